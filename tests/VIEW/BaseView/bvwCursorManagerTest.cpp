// The game's own mouse cursors: loading the description files (the
// committed ones and broken ones), the animation clock, and drawing at the
// mouse position on the real engine (off-screen driver), read back pixel by
// pixel. The cursor pictures come from tools/cursorgen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
#include "VIEW/Src/BaseView/bvwAnimatedCursor.h"
#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "bvwTestSupport.h"
#include "graph/kgEngineStateCtrl.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the tests that need a running engine. It opens a 160 by 120 engine and holds one
// cursor manager per test; DrawFrame renders a frame with the manager's cursor and Pixel reads a
// point back. The tests therefore judge drawing by the colours in the back buffer.
class CursorTest : public EngineTest {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    // Differs clearly from the black, white and coin colours the tests look for, so a single pixel
    // tells whether the cursor covered it.
    static constexpr std::uint32_t kBackground = 0xFF2040A0u;

    void SetUp() override
    {
        EngineTest::SetUp();
        // A failed ASSERT leaves SetUp at once, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_pEngine = std::make_unique<kgFrameEngine>();
        m_pEngine->CreateCtrls();
        m_pEngine->SetWindowRect(0, 0, kWidth, kHeight);
        ASSERT_TRUE(m_pEngine->Begin3DInit() && m_pEngine->Begin3D()) << std::hex << m_pEngine->GetErrorKind();
        m_pEngine->GetStateCtrl()->LoadDefaultStates(krString("data/states"));
        m_pEngine->SetBackgroundColor(kgColor(kBackground));
        // Recording starts once the engine is up and its states are loaded, so the tests look at
        // warnings from their own cursor work.
        bvwtest::RecordWarnings(*m_pRegistry);
    }
    void TearDown() override
    {
        // The cursors hold images loaded while the engine was running, so they go before it is
        // closed.
        m_pCursors.reset();
        kgCloseEngineWindow(m_pEngine);
        EngineTest::TearDown();
    }

    // A description file in the scratch folder.
    std::string Write(const char* name, const std::string& text)
    {
        const fs::path path = Scratch() / name;
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the path is handed out. Binary mode and the string's own length keep zero
        // bytes and line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Colour and depth are cleared each time, so a cursor drawn by an earlier frame leaves no
    // trace in the next one.
    void DrawFrame()
    {
        m_pEngine->BeginScene();
        m_pEngine->Clear();
        m_pEngine->ClearZ(1.0f);
        m_pCursors->Draw();
        m_pEngine->EndScene();
    }
    std::uint32_t Pixel(int x, int y) { return kgBackBufferPixel(*m_pEngine, x, y); }

    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgFrameEngine> m_pEngine;
    // Built together with the fixture, before SetUp creates the engine, so the manager's
    // constructor must not need one.
    std::unique_ptr<bvwCursorManager> m_pCursors = std::make_unique<bvwCursorManager>();
};

TEST_F(CursorTest, CommittedCursorFilesLoadUnderTheNamesTheInterfacesUse)
{
    EXPECT_EQ(m_pCursors->GetCurrent(), -1);
    EXPECT_EQ(m_pCursors->GetX(), 100);
    EXPECT_EQ(m_pCursors->GetY(), 100);
    EXPECT_TRUE(m_pCursors->IsVisible());

    // The result is the cursor's index, counted from 0 in the order of adding.
    EXPECT_EQ(m_pCursors->AddCursor(bvwCURSOR_MAIN_FILE), 0);
    EXPECT_EQ(m_pCursors->AddCursor(bvwCURSOR_INSERT_FENCE_FILE), 1);
    EXPECT_EQ(m_pCursors->AddCursor(bvwCURSOR_SELL_FILE), 2);
    EXPECT_EQ(m_pCursors->AddCursor(bvwCURSOR_MENU_FILE), 3);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(bvwtest::Warnings().empty()) << bvwtest::Warnings().front();

    for (int i = 0; i < 4; ++i) {
        const bvwAnimatedCursor* cursor = m_pCursors->GetCursor(i);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetFrameCount(), 4) << i;
        EXPECT_EQ(cursor->GetWidth(), 32) << i;
        EXPECT_EQ(cursor->GetHeight(), 32) << i;
        std::uint32_t w = 0, h = 0;
        cursor->GetFrame(0)->GetImageSize(w, h);
        EXPECT_EQ(w, 32u) << "the picture itself was read, not the stand-in";
    }
    EXPECT_EQ(m_pCursors->GetCursor(0)->GetSpeed(), 4.0f);
    // The park's "cursorMain.ini" and the menu's "cursormain.ini" are one
    // file; the cursors share its textures.
    EXPECT_EQ(m_pCursors->GetCursor(0)->GetFrame(2)->GetID(), m_pCursors->GetCursor(3)->GetFrame(2)->GetID());
    // Two images of one cursor must differ, or the equal IDs above would prove nothing about
    // sharing.
    EXPECT_NE(m_pCursors->GetCursor(0)->GetFrame(0)->GetID(), m_pCursors->GetCursor(0)->GetFrame(1)->GetID());
    EXPECT_EQ(m_pCursors->GetCursor(4), nullptr);
    EXPECT_EQ(m_pCursors->GetCursor(-1), nullptr);
}

TEST_F(CursorTest, BrokenDescriptionsAreReportedAndGiveDefaults)
{
    // 300 names are 44 more than the reader keeps; the same name repeated still counts each time.
    std::string many = "[GRAPH]\nSequence =";
    for (int i = 0; i < 300; ++i)
        many += " same.tga";
    many += "\n";
    // Each row gives the file, the expected warning and the values left afterwards. Without a
    // usable entry the defaults are speed 1 and 32 by 32. A bad value affects only its own field:
    // SizeX = -4 falls back to 32 while SizeY = 8 stays, and SizeY = 2000000000 is cut to 512
    // while SizeX = 64 stays. The binary row passes its length of 12 because its first byte is
    // zero and would otherwise end the text.
    const struct {
        const char* m_pName;
        std::string m_Text;
        const char* m_pWarning; // null: none expected
        int m_Frames;
        float m_Speed;
        int m_Width, m_Height;
    } cases[] = {
        {"nosection.ini", "[OTHER]\nSpeed = 3\n", "no section GRAPH", 0, 1.0f, 32, 32},
        {"nosequence.ini", "[GRAPH]\nSpeed = 3\nSizeX = 16\n", "names no images", 0, 3.0f, 16, 32},
        {"negative.ini", "[GRAPH]\nSequence = a.tga\nSizeX = -4\nSizeY = 8\n", "is negative", 1, 1.0f, 32, 8},
        {"huge.ini", "[GRAPH]\nSequence = a.tga\nSizeX = 64\nSizeY = 2000000000\n", "too large", 1, 1.0f, 64, 512},
        {"nan.ini", "[GRAPH]\nSequence = a.tga\nSpeed = nan\n", "Speed", 1, 1.0f, 32, 32},
        {"inf.ini", "[GRAPH]\nSequence = a.tga\nSpeed = -1e30\n", "Speed", 1, 1.0f, 32, 32},
        {"many.ini", many, "the first 256 used", 256, 1.0f, 32, 32},
        {"binary.ini", std::string("\x00\xff[GRAPH\n=\x01\x02", 12), "names no images", 0, 1.0f, 32, 32},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so a warning from the previous file cannot satisfy this one.
        bvwtest::Warnings().clear();
        const std::string path = Write(c.m_pName, c.m_Text);
        bvwAnimatedCursor::Description d;
        // Faulty contents still count as a successful read; the missing file further down is what
        // gives false.
        EXPECT_TRUE(bvwAnimatedCursor::ReadDescription(path.c_str(), d)) << c.m_pName;
        EXPECT_TRUE(bvwtest::Warned(c.m_pWarning)) << c.m_pName;
        EXPECT_EQ(d.m_Images.size(), c.m_Frames) << c.m_pName;
        EXPECT_EQ(d.m_Speed, c.m_Speed) << c.m_pName;
        EXPECT_EQ(d.m_Width, c.m_Width) << c.m_pName;
        EXPECT_EQ(d.m_Height, c.m_Height) << c.m_pName;
    }

    // The image names are the path and the word put together unchanged.
    bvwAnimatedCursor::Description d;
    // No separator is inserted between path and name, and the two blanks between the names count
    // as one gap.
    ASSERT_TRUE(bvwAnimatedCursor::ReadDescription(
        Write("path.ini", "[GRAPH]\nPath = some\\dir_\nSequence = a.tga  b.tga\n").c_str(), d));
    ASSERT_EQ(d.m_Images.size(), 2);
    EXPECT_STREQ(d.m_Images[0].GetText(), "some\\dir_a.tga");
    EXPECT_STREQ(d.m_Images[1].GetText(), "some\\dir_b.tga");

    // A missing file: reported, a cursor without images that draws nothing.
    bvwtest::Warnings().clear();
    EXPECT_FALSE(bvwAnimatedCursor::ReadDescription((Scratch() / "missing.ini").string().c_str(), d));
    // The description still held two images from the read before, so a failed read has to empty
    // it.
    EXPECT_EQ(d.m_Images.size(), 0);
    // The unreadable cursor still takes an index, so those added after it keep their expected
    // numbers.
    EXPECT_EQ(m_pCursors->AddCursor((Scratch() / "missing.ini").string().c_str()), 0);
    EXPECT_TRUE(bvwtest::Warned("cannot read cursor file"));
    m_pCursors->SetCurrent(0);
    m_pCursors->Update(1.0f);
    EXPECT_EQ(m_pCursors->GetCursor(0)->GetFrameIndex(), 0);
    DrawFrame();
    // The position is still the default 100, 100, so this point would lie within a drawn cursor.
    EXPECT_TRUE(kgNearColour(Pixel(101, 103), kBackground, 3));
}

TEST_F(CursorTest, AnimationShowsEachImageForItsShareOfASecondAndLoops)
{
    m_pCursors->AddCursor(bvwCURSOR_MAIN_FILE); // Speed 4, four images
    bvwAnimatedCursor* cursor = m_pCursors->GetCursor(0);

    // No current cursor: nothing advances.
    m_pCursors->Update(0.25f);
    EXPECT_EQ(cursor->GetFrameIndex(), 0);
    m_pCursors->SetCurrent(0);

    // At speed 4 an image lasts 0.25 seconds and the cycle one second. The steps add up to 0.125,
    // 0.25, 0.5, 0.625, 0.75 and 1.0, giving images 0, 1, 2, 2, 3 and 0 again; a full second more
    // returns to 0, and half a second leads to 2.
    const struct {
        float m_Step;
        int m_Frame;
    } steps[] = {{0.125f, 0}, {0.125f, 1}, {0.25f, 2}, {0.125f, 2}, {0.125f, 3}, {0.25f, 0}, {1.0f, 0}, {0.5f, 2}};
    for (const auto& s : steps) {
        m_pCursors->Update(s.m_Step);
        EXPECT_EQ(cursor->GetFrameIndex(), s.m_Frame) << "clock " << cursor->GetTime();
    }

    // Hidden, the clock goes on.
    m_pCursors->SetVisible(false);
    m_pCursors->Update(0.25f);
    EXPECT_EQ(cursor->GetFrameIndex(), 3);
    m_pCursors->SetVisible(true);

    // A long session keeps the cycle exact.
    for (int i = 0; i < 400000; ++i)
        m_pCursors->Update(0.25f);
    EXPECT_EQ(cursor->GetFrameIndex(), 3);
    // Shows that the clock is wrapped back instead of growing with the length of the session.
    EXPECT_LT(cursor->GetTime(), 4.0f);
    m_pCursors->Update(0.25f);
    EXPECT_EQ(cursor->GetFrameIndex(), 0);

    // An index outside the list neither advances nor draws anything.
    m_pCursors->SetCurrent(7);
    m_pCursors->Update(0.25f);
    EXPECT_EQ(cursor->GetFrameIndex(), 0);
    // The manager is visible again by now, so an empty picture comes from the index alone.
    DrawFrame();
    EXPECT_TRUE(kgNearColour(Pixel(101, 103), kBackground, 3));
}

TEST_F(CursorTest, CursorIsDrawnWithItsTipAtTheMousePosition)
{
    m_pCursors->AddCursor(bvwCURSOR_SELL_FILE); // drawn at the default 32 x 32
    m_pCursors->SetCurrent(0);
    m_pCursors->SetPosition(50, 40);
    DrawFrame();
    // The arrow's black rim at its tip, its white inside, clear pixels
    // beside it letting the background through.
    EXPECT_TRUE(kgNearColour(Pixel(50, 40), 0x000000, 3));
    EXPECT_TRUE(kgNearColour(Pixel(53, 50), 0xFFFFFF, 3));
    // Offset 20, 2 lies inside the 32 by 32 picture, so this checks its transparency and not just
    // its edge.
    EXPECT_TRUE(kgNearColour(Pixel(70, 42), kBackground, 3));
    EXPECT_TRUE(kgNearColour(Pixel(49, 40), kBackground, 3)) << "nothing left of the mouse point";
    // The coin of the first image right of the arrow.
    EXPECT_TRUE(kgNearColour(Pixel(50 + 23, 40 + 22), 0xF0BE28, 3));

    m_pCursors->SetPosition(100, 70);
    DrawFrame();
    EXPECT_TRUE(kgNearColour(Pixel(53, 50), kBackground, 3));
    // The same offset 3, 10 from the tip as before the move, now counted from 100, 70.
    EXPECT_TRUE(kgNearColour(Pixel(103, 80), 0xFFFFFF, 3));

    m_pCursors->SetVisible(false);
    DrawFrame();
    EXPECT_TRUE(kgNearColour(Pixel(103, 80), kBackground, 3));
}

TEST(cursorgen, RegeneratesTheCommittedPicturesByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    // The process number keeps test runs going on at the same time out of each other's folder.
    const fs::path out = fs::temp_directory_path() / ("tavo_cursorgen_" + std::to_string(::getpid()));
    fs::remove_all(out);
    // The quotes keep paths with blanks whole. The folder has just been removed, so the tool has
    // to create it.
    const std::string command = std::string("\"") + tools + "/cursorgen\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        // Relative path: the test must run from the directory that contains data.
        const fs::path committed = fs::path("data/graphics/cursors") / entry.path().filename();
        EXPECT_EQ(read(entry.path()), read(committed)) << committed;
        ++files;
    }
    // The loop compares only what the tool wrote, so without this count an empty folder would
    // pass.
    EXPECT_EQ(files, 12);
    fs::remove_all(out);
}

} // namespace
