// The video player and the back-buffer renderer on the engine's own small
// window: a generated clip plays to its end into the centre of the back
// buffer (read back), can be stopped and played again; bad files are
// reported and fail; the renderer centres, crops, takes only the back
// buffer's format and drops frames while the main thread holds one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../graph/kgFrameTestSupport.h"
#include "Port/dshow/ClipWriter.h"
#include "Port/win32/Win32Event.h"
#include "core/krErrorRegistry.h"
#include "graph/kgColorTypeDx8.h"
#include "video/kvMovie.h"
#include "video/kvVideo.h"
#include "video/kvVideoRenderer.h"

namespace {

constexpr int kClipWidth = 48;
constexpr int kClipHeight = 32;
constexpr std::uint32_t kClipColour = 0x30C050;

std::vector<std::string>& Reports()
{
    static std::vector<std::string> s_Reports;
    return s_Reports;
}
void Capture(krErrorInfo* info) { Reports().push_back(info->m_Text); }

class kvVideoTest : public kgFrameTest {
protected:
    void SetUp() override
    {
        kgFrameTest::SetUp();
        m_pSaved = g_pErrorRegistry;
        m_pRegistry = std::make_unique<krErrorRegistry>();
        m_pRegistry->Register(-1, "Message", &Capture);
        Reports().clear();
        m_Folder = std::filesystem::temp_directory_path() / ("tavo_kvVideo_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        m_pRegistry.reset();
        g_pErrorRegistry = m_pSaved;
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
        kgFrameTest::TearDown();
    }

    std::string WriteClip(const char* name, int frames, bool sound)
    {
        std::string path = (m_Folder / name).string();
        port::dshow::ClipWriter writer;
        EXPECT_TRUE(writer.Open(path.c_str(), kClipWidth, kClipHeight, 25, sound));
        std::vector<std::uint32_t> pixels(kClipWidth * kClipHeight, kClipColour);
        std::vector<std::int16_t> tone(port::dshow::ClipWriter::kSoundRate / 25, 0);
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(writer.AddFrame(pixels.data()));
            if (sound) {
                EXPECT_TRUE(writer.AddSound(tone.data(), int(tone.size())));
            }
        }
        EXPECT_TRUE(writer.Close());
        return path;
    }

    static void Pump()
    {
        port::MSG msg;
        while (port::PeekMessageA(&msg, nullptr, 0, 0, port::PM_REMOVE))
            port::DispatchMessageA(&msg);
    }

    // Runs the menu's loop until the video ends (bounded); the number of
    // frames shown. Each shown frame is checked in the back buffer.
    int PlayToEnd(kvVideo& video)
    {
        int shown = 0;
        for (int i = 0; i < 300 && video.IsPlaying(); ++i) {
            Begin();
            if (video.WaitForFrame()) {
                ++shown;
                const int x = (kWidth - kClipWidth) / 2, y = (kHeight - kClipHeight) / 2;
                EXPECT_TRUE(Near(Pixel(x + 2, y + 2), kClipColour, 24));
                EXPECT_TRUE(Near(Pixel(x + kClipWidth - 3, y + kClipHeight - 3), kClipColour, 24));
                EXPECT_TRUE(Near(Pixel(x - 2, y - 2), kBackground & 0xFFFFFF));
                EXPECT_TRUE(Near(Pixel(x + kClipWidth + 1, y + kClipHeight + 1), kBackground & 0xFFFFFF));
                video.ReleaseFrame();
            }
            End();
            Pump();
        }
        return shown;
    }

    krErrorRegistry* m_pSaved = nullptr;
    std::unique_ptr<krErrorRegistry> m_pRegistry;
    std::filesystem::path m_Folder;
};

} // namespace

TEST_F(kvVideoTest, ClipPlaysToItsEndIntoTheCentreAndPlaysAgain)
{
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "with sound" : "without sound");
        std::string path = WriteClip(sound ? "sound.mpg" : "silent.mpg", 10, sound);
        kvVideo video;
        ASSERT_TRUE(video.Play(path.c_str(), 3));
        ASSERT_TRUE(video.Run());
        EXPECT_TRUE(video.IsPlaying());
        EXPECT_EQ(video.GetFrameTimeout(), 400u); // 25 frames a second
        EXPECT_GE(PlayToEnd(video), 3);
        EXPECT_FALSE(video.IsPlaying());

        // Played again: the same file keeps its graph and starts over.
        ASSERT_TRUE(video.Play(path.c_str(), 3));
        EXPECT_TRUE(video.GetMovie()->IsBuilt());
        ASSERT_TRUE(video.Run());
        EXPECT_GE(PlayToEnd(video), 3);
        EXPECT_FALSE(video.IsPlaying());
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(kvVideoTest, StopEndsPlayingAndAnotherFileRebuildsTheGraph)
{
    std::string first = WriteClip("first.mpg", 25, false);
    std::string second = WriteClip("second.mpg", 5, false);
    kvVideo video;
    ASSERT_TRUE(video.Play(first.c_str(), 3));
    ASSERT_TRUE(video.Run());
    Begin();
    ASSERT_TRUE(video.WaitForFrame());
    video.ReleaseFrame();
    End();
    EXPECT_TRUE(video.Stop());
    EXPECT_FALSE(video.IsPlaying());

    ASSERT_TRUE(video.Play(second.c_str(), 3));
    EXPECT_FALSE(video.GetMovie()->IsBuilt());
    ASSERT_TRUE(video.Run());
    EXPECT_GE(PlayToEnd(video), 2);
    EXPECT_FALSE(video.IsPlaying());
}

TEST_F(kvVideoTest, BadFilesAreReportedAndDoNotRun)
{
    std::string whole = WriteClip("whole.mpg", 10, true);
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text = (m_Folder / "text.mpg").string();
    std::ofstream(text) << "no movie here\n";
    std::string cut = (m_Folder / "cut.mpg").string();
    std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 3));

    for (const std::string& path : {(m_Folder / "missing.mpg").string(), text}) {
        SCOPED_TRACE(path);
        Reports().clear();
        kvVideo video;
        ASSERT_TRUE(video.Play(path.c_str(), 3));
        EXPECT_FALSE(video.Run());
        EXPECT_FALSE(video.IsPlaying());
        EXPECT_FALSE(video.WaitForFrame()); // no graph: the menu ends the video
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_NE(Reports()[0].find("Video File Error"), std::string::npos);
    }
    // A truncated clip plays what it holds and ends.
    kvVideo video;
    ASSERT_TRUE(video.Play(cut.c_str(), 3));
    ASSERT_TRUE(video.Run());
    PlayToEnd(video);
    EXPECT_FALSE(video.IsPlaying());

    // A movie without a file name says so.
    Reports().clear();
    kvMovie movie;
    EXPECT_TRUE(port::FAILED(movie.Run()));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], "No File Name");
}

namespace {

// A video-info media type of the given size and subtype.
struct MediaType {
    MediaType(const port::GUID& subtype, int width, int height, long long perFrame = 400000)
    {
        info.AvgTimePerFrame = perFrame;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        type.majortype = port::MEDIATYPE_Video;
        type.subtype = subtype;
        type.formattype = port::FORMAT_VideoInfo;
        type.cbFormat = sizeof(info);
        type.pbFormat = reinterpret_cast<port::BYTE*>(&info);
    }
    port::VIDEOINFOHEADER info{};
    port::AM_MEDIA_TYPE type{};
};

struct Sample final : port::IMediaSample {
    port::HRESULT GetPointer(port::BYTE** buffer) override
    {
        *buffer = data.data();
        return port::S_OK;
    }
    long GetActualDataLength() override { return long(data.size()); }
    std::vector<port::BYTE> data;
};

// Holds a renderer for a test (renderers start without a reference).
struct Held {
    Held() : renderer(new kvBackBufferRenderer(nullptr, &result)) { renderer->AddRef(); }
    ~Held() { renderer->Release(); }
    port::HRESULT result = port::S_OK;
    kvBackBufferRenderer* renderer;
};

} // namespace

TEST(kvBackBufferRendererTest, CentresOrCropsAgainstTheBackBuffer)
{
    struct Case {
        int width, height, destX, destY, sourceX, sourceY, copyWidth, copyHeight;
    } cases[] = {
        {640, 480, 80, 60, 0, 0, 640, 480},
        {1024, 768, 0, 0, 112, 84, 800, 600},
        {800, 600, 0, 0, 0, 0, 800, 600},
    };
    for (const Case& c : cases) {
        Held held;
        held.renderer->SetTargetColorType(kgCOLOR_X8R8G8B8);
        held.renderer->SetBackBufferSize(800, 600);
        MediaType type(port::MEDIASUBTYPE_RGB32, c.width, c.height);
        ASSERT_EQ(held.renderer->SetMediaType(&type.type), port::S_OK);
        EXPECT_EQ(held.renderer->GetDestX(), c.destX);
        EXPECT_EQ(held.renderer->GetDestY(), c.destY);
        EXPECT_EQ(held.renderer->GetSourceX(), c.sourceX);
        EXPECT_EQ(held.renderer->GetSourceY(), c.sourceY);
        EXPECT_EQ(held.renderer->GetCopyWidth(), c.copyWidth);
        EXPECT_EQ(held.renderer->GetCopyHeight(), c.copyHeight);
        EXPECT_FLOAT_EQ(held.renderer->GetFrameDuration(), 40.0f);
    }
}

TEST(kvBackBufferRendererTest, AcceptsOnlyTheSubtypeOfTheBackBufferFormat)
{
    const port::GUID* subtypes[] = {&port::MEDIASUBTYPE_RGB565, &port::MEDIASUBTYPE_RGB555,
                                    &port::MEDIASUBTYPE_RGB24, &port::MEDIASUBTYPE_RGB32};
    struct Case {
        std::int32_t target;
        int accepted; // index into subtypes, -1 none
    } cases[] = {
        {kgCOLOR_X8R8G8B8, 3}, {kgCOLOR_A8R8G8B8, 3}, {kgCOLOR_R8G8B8, 2},
        {kgCOLOR_R5G6B5, 0},   {kgCOLOR_X1R5G5B5, 1}, {kgCOLOR_A4R4G4B4, -1},
    };
    for (const Case& c : cases) {
        Held held;
        held.renderer->SetTargetColorType(c.target);
        for (int i = 0; i < 4; ++i) {
            MediaType type(*subtypes[i], 64, 48);
            EXPECT_EQ(held.renderer->CheckMediaType(&type.type), i == c.accepted ? port::S_OK : port::E_FAIL)
                << "target " << c.target << " subtype " << i;
        }
    }
    Held held;
    held.renderer->SetTargetColorType(kgCOLOR_X8R8G8B8);
    MediaType notVideoInfo(port::MEDIASUBTYPE_RGB32, 64, 48);
    notVideoInfo.type.formattype = port::MEDIATYPE_Video;
    EXPECT_EQ(held.renderer->CheckMediaType(&notVideoInfo.type), port::E_INVALIDARG);
    MediaType audio(port::MEDIASUBTYPE_RGB32, 64, 48);
    audio.type.majortype = port::MEDIATYPE_Audio;
    EXPECT_EQ(held.renderer->CheckMediaType(&audio.type), port::E_FAIL);
}

TEST(kvBackBufferRendererTest, AFrameArrivingWhileOneIsHeldIsDropped)
{
    Held held;
    kvBackBufferRenderer& r = *held.renderer;
    r.SetTargetColorType(kgCOLOR_R8G8B8);
    r.SetBackBufferSize(8, 8);
    // An odd width: 24-bit rows are padded to 4 bytes.
    MediaType type(port::MEDIASUBTYPE_RGB24, 5, 3);
    ASSERT_EQ(r.SetMediaType(&type.type), port::S_OK);
    EXPECT_EQ(r.GetStride(), 16);
    Sample sample;
    sample.data.assign(16 * 3, 0);

    EXPECT_FALSE(r.WaitForFrame(0));
    ASSERT_EQ(r.DoRenderSample(&sample), port::S_OK);
    EXPECT_TRUE(r.WaitForFrame(0));
    // The main thread holds the frame: a new one is dropped, not signalled.
    port::ResetEvent(r.GetFrameEvent());
    ASSERT_EQ(r.DoRenderSample(&sample), port::S_OK);
    EXPECT_FALSE(r.WaitForFrame(0));
    // Released, the next frame gets through.
    r.ReleaseFrame();
    ASSERT_EQ(r.DoRenderSample(&sample), port::S_OK);
    EXPECT_TRUE(r.WaitForFrame(0));
    // A sample shorter than the format is refused.
    r.ReleaseFrame();
    sample.data.resize(10);
    EXPECT_EQ(r.DoRenderSample(&sample), port::E_FAIL);
    EXPECT_FALSE(r.WaitForFrame(0));
}
