// User settings, island list and player progress.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "APPLI/GameData/pwdDesignTestSupport.h"
#include "APPLI/Src/GameData/GameData.h"
#include "Port/fs/PortPath.h"
#include "core/krFile.h"
#include "core/krINI.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koTextCtrl.h"

namespace {

// Checks the user settings, the island list with its display names, and the saved progress record,
// mostly against files written to the scratch folder. A test writes the bytes it needs, lets the
// class read them and compares the fields; the tests of writing compare the stored file byte for
// byte. Display names depend on a text controller held in static state, so a test that wants texts
// opens a TextCtrlScope first. The tests of shipped files use relative paths and need the working
// folder that holds data.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Narrow(const krStringW& text) { return WideToNarrow(text).GetText(); }

// The closing slash is part of the form these classes are given, as in "data/config/".
krString Folder(const std::filesystem::path& path) { return krString((path.string() + "/").c_str()); }

// Gives the localised-text controller for the test's lifetime.
class TextCtrlScope {
public:
    // The manager is only eight zeroed bytes behind a cast pointer. Tests may use the text
    // controller, but nothing that reaches into the manager itself.
    TextCtrlScope() { koOverlayWidgetInternalCtrl::Init(reinterpret_cast<koWidgetManager*>(&m_Manager)); }
    // The controller is static state; left in place, its texts would change the display names seen
    // by later tests.
    ~TextCtrlScope() { koOverlayWidgetInternalCtrl::Clear(); }
    void Add(const char* key, const char16_t* text)
    {
        koOverlayWidgetInternalCtrl::GetTextCtrl()->AddText(key, krStringW(text));
    }

private:
    alignas(8) char m_Manager[8] = {};
};

class GameDataTest : public pwdDesignTest {
protected:
    // Replaces tavo.ini and reads it into a fresh object on each call, so a key absent from the
    // text shows its default and nothing carries over from the case before.
    gdtGameSettings ReadSettings(const std::string& ini)
    {
        WriteFile(Scratch() / "tavo.ini", ini);
        gdtGameSettings settings;
        settings.Read(Folder(Scratch()));
        return settings;
    }
};

} // namespace

TEST_F(GameDataTest, SettingsDefaultsWhenTheFileIsMissing)
{
    gdtGameSettings settings;
    settings.Read(Folder(Scratch()));
    EXPECT_EQ(settings.m_Width, 800);
    EXPECT_EQ(settings.m_Height, 600);
    EXPECT_EQ(settings.m_BitsPerPixel, 16);
    EXPECT_EQ(settings.m_TextureDepth, 16);
    EXPECT_FALSE(settings.m_bHardwareTnL);
    EXPECT_FALSE(settings.m_bHardwareSound);
    EXPECT_TRUE(settings.m_bUseSound);
    EXPECT_TRUE(settings.m_bUseIntroVideo);
    EXPECT_FALSE(settings.m_bDebugInfo);
    EXPECT_EQ(settings.m_GameSpeed, 50);
    EXPECT_STREQ(settings.m_Language.GetText(), "Fra");
    EXPECT_EQ(settings.m_FXVolume, 50);
    EXPECT_EQ(settings.m_MusicVolume, 50);
    EXPECT_EQ(settings.m_TextureQuality, gdtQUALITY_AUTO);
    EXPECT_EQ(settings.m_LODQuality, gdtQUALITY_AUTO);
}

TEST_F(GameDataTest, SettingsResolutionFallsBackAsAWhole)
{
    // One bad part discards the good ones too: "1024x768" has no depth and gives 800x600x16, not
    // 1024x768x16. A width of 9999 is taken, 0 and 10000 are not; a depth of 24 is refused, while
    // something after a complete depth, as in "640x480x32x", does no harm.
    const struct {
        const char* value;
        int w, h, d;
    } cases[] = {
        {"1024X768x32", 1024, 768, 32},                             // lower-cased first
        {"9999x1x16", 9999, 1, 16},     {"1024x768", 800, 600, 16}, // two parts
        {"0x600x16", 800, 600, 16},     {"10000x600x16", 800, 600, 16}, {"800x600x24", 800, 600, 16},
        {"x600x16", 800, 600, 16},      {"800xx16", 800, 600, 16},      {"800x600x", 800, 600, 16},
        {"800x600x3", 800, 600, 16}, // the depth must start before the last character
        {"640x480x32x", 640, 480, 32},  {"wide", 800, 600, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const gdtGameSettings s = ReadSettings(std::string("[GRAPHIC]\nResolution=") + c.value + "\n");
        EXPECT_EQ(s.m_Width, c.w);
        EXPECT_EQ(s.m_Height, c.h);
        EXPECT_EQ(s.m_BitsPerPixel, c.d);
    }
}

TEST_F(GameDataTest, SettingsValueRules)
{
    gdtGameSettings s = ReadSettings("[TAVO]\nDebugInfo=1\nUseIntroVideo=2\nLanguage=Eng\nGameSpeed=90\n"
                                     "[GRAPHIC]\nTextureDepth=24\nTextureQuality=medium\nLODQuality=ultra\n"
                                     "HardwareTNL=3\n"
                                     "[SOUND]\nUseSound=0\nHardwareSound=1\nFXVolume=150\nMusicVolume=-5\n");
    EXPECT_TRUE(s.m_bDebugInfo);
    EXPECT_FALSE(s.m_bUseIntroVideo); // lowest bit of 2
    EXPECT_STREQ(s.m_Language.GetText(), "Eng");
    EXPECT_EQ(s.m_GameSpeed, 50); // whatever the file holds
    // A depth of 24 is not accepted and falls back to 16; 32 is kept, as the second reading shows.
    EXPECT_EQ(s.m_TextureDepth, 16);
    EXPECT_EQ(s.m_TextureQuality, gdtQUALITY_MEDIUM);
    // An unknown word such as "ultra" gives the automatic quality, while known words are matched
    // without case: "medium", "High" and "LOW" all count.
    EXPECT_EQ(s.m_LODQuality, gdtQUALITY_AUTO);
    // Switches look at the lowest bit alone: 3 is on, just as 2 above is off.
    EXPECT_TRUE(s.m_bHardwareTnL);
    EXPECT_FALSE(s.m_bUseSound);
    EXPECT_TRUE(s.m_bHardwareSound);
    // Volumes are clamped to 0 to 100, not reset to their default of 50: 150 becomes 100 and -5
    // becomes 0.
    EXPECT_EQ(s.m_FXVolume, 100);
    EXPECT_EQ(s.m_MusicVolume, 0);

    s = ReadSettings("[GRAPHIC]\nTextureDepth=32\nTextureQuality=High\nLODQuality=LOW\n");
    EXPECT_EQ(s.m_TextureDepth, 32);
    EXPECT_EQ(s.m_TextureQuality, gdtQUALITY_HIGH);
    EXPECT_EQ(s.m_LODQuality, gdtQUALITY_LOW);

    // A file stored shifted reads the same.
    krString shifted("[SOUND]\nFXVolume=7\n");
    krINI::Shift(shifted);
    // The length is passed along so that the copy would not stop at a zero byte, should shifting
    // produce one.
    s = ReadSettings(std::string(shifted.GetText(), static_cast<std::size_t>(shifted.GetLength())));
    EXPECT_EQ(s.m_FXVolume, 7);
}

TEST_F(GameDataTest, SettingsAreWrittenByteForByte)
{
    gdtGameSettings s = ReadSettings("[TAVO]\nDebugInfo=1\nLanguage=Eng\n[GRAPHIC]\nResolution=1024x768x32\n"
                                     "TextureQuality=LOW\nLODQuality=MEDIUM\nHardwareTNL=1\n"
                                     "[SOUND]\nUseSound=0\nFXVolume=20\nMusicVolume=80\n");
    // Reading leaves the speed at 50, so a 75 in the file can only come from this field.
    s.m_GameSpeed = 75; // the speed in force at exit
    ASSERT_TRUE(s.Write(Folder(Scratch())));
    // Text mode: every line feed is stored as CR LF; DebugInfo is not written.
    const std::string expected = "\r\n[TAVO]\r\nUseIntroVideo=1\r\nLanguage=Eng\r\nGameSpeed=75\r\n"
                                 "\r\n[GRAPHIC]\r\nResolution=1024x768x32\r\nTextureDepth=16\r\n"
                                 "TextureQuality=LOW\r\nLODQuality=MEDIUM\r\nHardwareTNL=1\r\n"
                                 "\r\n[SOUND]\r\nUseSound=0\r\nHardwareSound=0\r\nFXVolume=20\r\nMusicVolume=80\r\n";
    // TextureDepth, HardwareSound and UseIntroVideo were not in the text read; the writer puts
    // their defaults in the file all the same.
    EXPECT_EQ(ReadBytes(Scratch() / "tavo.ini"), expected);
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "tavo.ini.tmp"));

    // Read back: the same settings, but DebugInfo is gone.
    gdtGameSettings back;
    back.Read(Folder(Scratch()));
    EXPECT_EQ(back.m_Width, 1024);
    EXPECT_EQ(back.m_LODQuality, gdtQUALITY_MEDIUM);
    EXPECT_EQ(back.m_MusicVolume, 80);
    EXPECT_FALSE(back.m_bDebugInfo);
    EXPECT_FALSE(back.Write(Folder(Scratch() / "missing"))); // no such folder
    // Writing the values read back gives the same bytes (but the speed).
    back.m_GameSpeed = 75;
    ASSERT_TRUE(back.Write(Folder(Scratch())));
    EXPECT_EQ(ReadBytes(Scratch() / "tavo.ini"), expected);
}

TEST_F(GameDataTest, SettingsWriteFailureKeepsTheOldFile)
{
    // The target cannot be replaced (it is a folder): the write fails and
    // leaves neither a changed target nor its temporary file behind.
    std::filesystem::create_directories(Scratch() / "tavo.ini");
    gdtGameSettings s;
    EXPECT_FALSE(s.Write(Folder(Scratch())));
    EXPECT_TRUE(std::filesystem::is_directory(Scratch() / "tavo.ini"));
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "tavo.ini.tmp"));
}

// A write that fails at any step (a full disk shows at the flush or the
// close) leaves the old settings whole and no temporary file behind.
TEST_F(GameDataTest, SettingsWriteFailingAtAnyStepKeepsTheOldFile)
{
    gdtGameSettings s;
    // The two volumes differ, so if any part of the second write reached the file, the bytes would
    // no longer match.
    s.m_FXVolume = 11;
    ASSERT_TRUE(s.Write(Folder(Scratch())));
    const std::string before = ReadBytes(Scratch() / "tavo.ini");
    s.m_FXVolume = 99;
    for (port::fs::WriteStep step :
         {port::fs::WriteStep::CreateTemporary, port::fs::WriteStep::Write, port::fs::WriteStep::Flush,
          port::fs::WriteStep::Close, port::fs::WriteStep::Rename}) {
        // The hook is asked at each step and makes the one named by step fail. The lambda captures
        // nothing, as a plain function pointer requires, so the step travels through user.
        port::fs::SetWriteFaultHook(
            [](port::fs::WriteStep at, void* user) { return at == *static_cast<port::fs::WriteStep*>(user); }, &step);
        EXPECT_FALSE(s.Write(Folder(Scratch()))) << static_cast<int>(step);
        // Cleared within the round, since the hook holds the address of the loop variable, which
        // ends with it.
        port::fs::SetWriteFaultHook(nullptr, nullptr);
        EXPECT_EQ(ReadBytes(Scratch() / "tavo.ini"), before) << static_cast<int>(step);
        // Counts each name containing "tavo.ini", so a temporary file with any suffix would raise
        // the count above the one settings file.
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Scratch()))
            entries += entry.path().filename().string().find("tavo.ini") != std::string::npos;
        EXPECT_EQ(entries, 1) << static_cast<int>(step);
    }
}

TEST_F(GameDataTest, TheShippedSettingsReadAndWriteUnchanged)
{
    gdtGameSettings s;
    s.Read(krString("data/config/"));
    EXPECT_TRUE(s.m_bUseIntroVideo); // the setting's default: a player sees the intro
    krString text;
    s.BuildText(text);
    // The built text has bare line feeds while the file may hold CR LF, so the carriage returns
    // are dropped before comparing. The match also needs the shipped file to say GameSpeed=50 and
    // to have no DebugInfo line, because reading ignores the first and writing omits the second.
    std::string expected = ReadBytes("data/config/tavo.ini");
    std::string lf;
    for (char c : expected)
        if (c != '\r')
            lf += c;
    EXPECT_EQ(text.GetText(), lf);
}

TEST_F(GameDataTest, IslandDisplayNamesComeFromTheIslandFiles)
{
    const auto landscape = Scratch() / "design" / "landscape";
    // Comments, empty lines and lines of blanks do not count as names, so the 3 covers isl01,
    // isl02 and Short.
    WriteFile(landscape / "IslandList.ini", "// islands\n3\n\nisl01 // the first\nisl02\n  \nShort\n");
    // The first field is a length and 16 bytes: the 11 of the key, a zero byte and "junk". The key
    // must end at the zero, and "rest" lies beyond the field.
    WriteFile(landscape / "isl01" / "isl01.lnd", pwdBytes().Str(std::string("&ISLAND_ONE\0junk", 16)).Data() + "rest");
    // isl02 has no island file; Short's file ends inside its first field.
    WriteFile(landscape / "Short" / "Short.lnd", pwdBytes().I32(50).Raw("&IS").Data());

    gdtGameData data(Folder(Scratch()));
    data.LoadIslands(true); // no text controller: the names as written
    // Taken once and used after later loads too, which refill this same database.
    gdtIslandDataBase& islands = data.GetIslands();
    ASSERT_EQ(islands.GetCount(), 3);
    EXPECT_STREQ(islands.GetIsland(0)->m_Name.GetText(), "isl01");
    EXPECT_EQ(Narrow(islands.GetIsland(0)->m_DisplayName), "isl01");
    EXPECT_STREQ(islands.GetIsland(2)->m_Name.GetText(), "Short");
    // An index equal to the count gives null, not the last island.
    EXPECT_EQ(islands.GetIsland(3), nullptr);

    TextCtrlScope texts;
    texts.Add("&island_one", u"Tavo One"); // keys compare without case
    // A text under the empty key tells an unreadable key, which looks up "", from a missing file,
    // which keeps the island's name.
    texts.Add("", u"Unnamed");
    data.LoadIslands(true);
    // Loading again replaces the list; if it appended, there would be 6.
    ASSERT_EQ(islands.GetCount(), 3);
    EXPECT_EQ(Narrow(islands.GetIsland(0)->m_DisplayName), "Tavo One"); // key cut at its zero byte
    EXPECT_EQ(Narrow(islands.GetIsland(1)->m_DisplayName), "isl02");    // no file: the name
    EXPECT_EQ(Narrow(islands.GetIsland(2)->m_DisplayName), "Unnamed");  // short file: the text of ""

    // Without looking names up, the names stay.
    data.LoadIslands(false);
    EXPECT_EQ(Narrow(islands.GetIsland(0)->m_DisplayName), "isl01");
}

TEST_F(GameDataTest, IslandListDamage)
{
    const auto folder = Scratch();
    gdtIslandDataBase islands;
    islands.Load(Folder(folder), false); // no list
    EXPECT_EQ(islands.GetCount(), 0);

    // The announced number is only an upper limit: 5 with two names gives 2, 1 with two names
    // gives 1. A negative number gives none, and the largest one without names must not lead to
    // empty islands.
    const struct {
        const char* list;
        int count;
    } cases[] = {{"5\nisl01\nisl02\n", 2}, {"-3\nisl01\n", 0}, {"2147483647\n", 0}, {"", 0}, {"1\nA\nB\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        WriteFile(folder / "IslandList.ini", c.list);
        islands.Load(Folder(folder), false);
        EXPECT_EQ(islands.GetCount(), c.count);
    }

    // An island file announcing a huge key gives an empty key, not a huge read.
    WriteFile(folder / "Big" / "Big.lnd", pwdBytes().I32(0x7FFFFFF0).Raw("&X").Data());
    TextCtrlScope texts;
    texts.Add("", u"Unnamed");
    gdtIsland island;
    island.m_Name.Assign("Big");
    // Set beforehand, so that a call which changed nothing would show "Big" instead of the text of
    // the empty key.
    island.m_DisplayName.Assign(u"Big");
    islands.ReadDisplayName(island, Folder(folder / "Big"));
    EXPECT_EQ(Narrow(island.m_DisplayName), "Unnamed");
}

TEST_F(GameDataTest, TheShippedIslandListNamesItsIslands)
{
    gdtGameData data(krString("data/"));
    TextCtrlScope texts;
    texts.Add("&ISLAND_ISL01", u"Tavo");
    data.LoadIslands(true);
    // Only the first island is fixed here; the shipped list may grow.
    ASSERT_GE(data.GetIslands().GetCount(), 1);
    EXPECT_STREQ(data.GetIslands().GetIsland(0)->m_Name.GetText(), "isl01");
    EXPECT_EQ(Narrow(data.GetIslands().GetIsland(0)->m_DisplayName), "Tavo");
}

TEST_F(GameDataTest, ProgressRecordRoundTrip)
{
    const std::string path = (Scratch() / "progress.bin").string();
    // Both indices are set before saving, but only the one belonging to the mode comes back: free
    // game returns island 3 and drops campaign 7, campaign returns campaign 1 and drops island 3.
    const struct {
        std::int32_t mode, difficulty, island, campaign;
        std::int32_t loadedIsland, loadedCampaign;
    } cases[] = {
        {gdtMODE_FREE_GAME, 2, 3, 7, 3, gdtNO_INDEX},
        {gdtMODE_CAMPAIGN, 0, 3, 1, gdtNO_INDEX, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gdtPlayerProgress saved;
        saved.m_Mode = c.mode;
        saved.m_Difficulty = c.difficulty;
        saved.m_IslandIndex = c.island;
        saved.m_CampaignIndex = c.campaign;
        {
            // The inner block closes the file before its size is checked and it is opened for
            // reading.
            krFile out(path.c_str(), "wb");
            ASSERT_TRUE(saved.Save(out));
        }
        // Three 32-bit values for four fields: just one of the two indices is stored.
        EXPECT_EQ(std::filesystem::file_size(path), 12u);
        gdtPlayerProgress loaded;
        // Neither index starts at gdtNO_INDEX, so Load must reset the unused one itself, not
        // merely leave it alone.
        loaded.m_IslandIndex = 5;
        loaded.m_CampaignIndex = 5;
        krFile in(path.c_str(), "rb");
        ASSERT_TRUE(loaded.Load(in, 53));
        EXPECT_EQ(loaded.m_Mode, c.mode);
        EXPECT_EQ(loaded.m_Difficulty, c.difficulty);
        EXPECT_EQ(loaded.m_IslandIndex, c.loadedIsland);
        EXPECT_EQ(loaded.m_CampaignIndex, c.loadedCampaign);
    }

    // A record cut short leaves the progress as it was.
    WriteFile(path, pwdBytes().I32(1).I32(2).Data());
    gdtPlayerProgress loaded;
    krFile in(path.c_str(), "rb");
    // Only 8 of the 12 bytes are there. The two values that can be read must not reach the object,
    // as a record counts only when whole.
    EXPECT_FALSE(loaded.Load(in, 53));
    EXPECT_EQ(loaded.m_Mode, gdtMODE_FREE_GAME);
    EXPECT_EQ(loaded.m_IslandIndex, gdtNO_INDEX);
}
