// The video player and its renderers on the engine's own small window: a
// generated clip plays to its last frame into the centre of the back buffer
// or into a grid of tile textures (both read back), ends and plays again, can
// be stopped and deleted while it plays; bad files are reported and fail; the
// back-buffer renderer centres, crops and takes only the back buffer's
// format; the texture renderer chooses a 16-bit format from the decoder's
// offers, tiles the video and converts its pixels; both drop frames while the
// main thread holds one. The videos run on the test's own clock, one frame
// time a turn, so what they show does not depend on the machine's speed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../graph/kgFrameTestSupport.h"
#include "Port/dshow/ClipWriter.h"
#include "Port/dshow/DShow.h"
#include "Port/win32/Win32Event.h"
#include "core/krErrorRegistry.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgTextureCtrl.h"
#include "video/kvMovie.h"
#include "video/kvVideo.h"
#include "video/kvVideoRenderer.h"

namespace {

constexpr int kClipWidth = 48;
constexpr int kClipHeight = 32;
constexpr std::uint32_t kClipColour = 0x30C050;
// The colour of a clip's last frames.
constexpr std::uint32_t kLastColour = 0xC05030;
constexpr double kFrameSeconds = 0.04; // 25 frames a second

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
        port::UseVideoClock(true);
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
        port::UseVideoClock(false);
        kgFrameTest::TearDown();
    }

    // A clip of that many frames of kClipColour, the last two kLastColour
    // (the decoder does not hand out the very last frame of these clips, so
    // the end shows as the one before).
    std::string WriteClip(const char* name, int frames, bool sound)
    {
        std::string path = (m_Folder / name).string();
        port::dshow::ClipWriter writer;
        EXPECT_TRUE(writer.Open(path.c_str(), kClipWidth, kClipHeight, 25, sound));
        std::vector<std::uint32_t> pixels(kClipWidth * kClipHeight, kClipColour);
        std::vector<std::uint32_t> last(kClipWidth * kClipHeight, kLastColour);
        std::vector<std::int16_t> tone(port::dshow::ClipWriter::kSoundRate / 25, 0);
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(writer.AddFrame(i >= frames - 2 ? last.data() : pixels.data()));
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

    // Runs the menu's loop until the video's end event stops it, the test's
    // clock a frame time further each turn (at most ten seconds of it); the
    // colour of the last frame shown (0 when none was). Each shown frame is
    // checked in the back buffer: one colour inside the clip's place, the
    // clear colour around it.
    std::uint32_t PlayToEnd(kvVideo& video)
    {
        std::uint32_t last = 0;
        port::AdvanceVideoClock(0);
        for (int turn = 0; turn < 250 && video.IsPlaying(); ++turn) {
            Begin();
            if (video.WaitForFrame()) {
                const int x = (kWidth - kClipWidth) / 2, y = (kHeight - kClipHeight) / 2;
                last = Pixel(x + kClipWidth / 2, y + kClipHeight / 2) & 0xFFFFFF;
                EXPECT_TRUE(Near(Pixel(x + 2, y + 2), last, 24));
                EXPECT_TRUE(Near(Pixel(x + kClipWidth - 3, y + kClipHeight - 3), last, 24));
                EXPECT_TRUE(Near(Pixel(x - 2, y - 2), kBackground & 0xFFFFFF));
                EXPECT_TRUE(Near(Pixel(x + kClipWidth + 1, y + kClipHeight + 1), kBackground & 0xFFFFFF));
                EXPECT_TRUE(Near(last, kClipColour, 24) || Near(last, kLastColour, 24)) << std::hex << last;
                video.ReleaseFrame();
            }
            End();
            port::AdvanceVideoClock(kFrameSeconds);
            Pump();
        }
        return last;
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
        // The clip's last frame is shown, then its end event stops it.
        EXPECT_TRUE(Near(PlayToEnd(video), kLastColour, 24));
        EXPECT_FALSE(video.IsPlaying());

        // Played again: the same file keeps its graph and starts over, from
        // its first frame to its last.
        ASSERT_TRUE(video.Play(path.c_str(), 3));
        EXPECT_TRUE(video.GetMovie()->IsBuilt());
        ASSERT_TRUE(video.Run());
        port::AdvanceVideoClock(0);
        Begin();
        ASSERT_TRUE(video.WaitForFrame());
        const int x = (kWidth - kClipWidth) / 2, y = (kHeight - kClipHeight) / 2;
        EXPECT_TRUE(Near(Pixel(x + kClipWidth / 2, y + kClipHeight / 2), kClipColour, 24));
        video.ReleaseFrame();
        End();
        port::AdvanceVideoClock(kFrameSeconds);
        EXPECT_TRUE(Near(PlayToEnd(video), kLastColour, 24));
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
    port::AdvanceVideoClock(0);
    Begin();
    ASSERT_TRUE(video.WaitForFrame());
    video.ReleaseFrame();
    End();
    EXPECT_TRUE(video.Stop());
    EXPECT_FALSE(video.IsPlaying());

    ASSERT_TRUE(video.Play(second.c_str(), 3));
    EXPECT_FALSE(video.GetMovie()->IsBuilt());
    ASSERT_TRUE(video.Run());
    EXPECT_TRUE(Near(PlayToEnd(video), kLastColour, 24));
    EXPECT_FALSE(video.IsPlaying());

    // Another render type rebuilds the graph with its renderer.
    ASSERT_TRUE(video.Play(second.c_str(), 1));
    EXPECT_FALSE(video.GetMovie()->IsBuilt());
    ASSERT_NE(video.GetMovie()->GetRenderer(), nullptr);
    EXPECT_EQ(video.GetMovie()->GetRenderer()->GetType(), 2);
    ASSERT_TRUE(video.Run());
    port::AdvanceVideoClock(0);
    Begin();
    EXPECT_TRUE(video.WaitForFrame());
    video.ReleaseFrame();
    End();
    EXPECT_TRUE(Reports().empty());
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

    // A sound file: 0.1 s of 8-bit mono silence, no picture.
    std::string sound = (m_Folder / "sound.wav").string();
    {
        const std::uint32_t rate = 8000, bytes = 800;
        std::ofstream out(sound, std::ios::binary);
        auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out << "RIFF";
        put32(36 + bytes);
        out << "WAVEfmt ";
        put32(16), put16(1), put16(1), put32(rate), put32(rate), put16(1), put16(8);
        out << "data";
        put32(bytes);
        out << std::string(bytes, char(0x80));
    }

    struct Case {
        std::string path;
        int type;
        const char* report;
    } cases[] = {
        {(m_Folder / "missing.mpg").string(), 3, "Video File Error"},
        {text, 3, "Video File Error"},
        {(m_Folder / "missing.mpg").string(), 1, "Video File Error"},
        {sound, 3, "Video Connection Error"},
        {sound, 1, "Video Connection Error"},
        // The graph's own window is not offered here.
        {whole, 2, "Video Window Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " type " + std::to_string(c.type));
        Reports().clear();
        kvVideo video;
        ASSERT_TRUE(video.Play(c.path.c_str(), c.type));
        EXPECT_FALSE(video.Run());
        EXPECT_FALSE(video.IsPlaying());
        EXPECT_FALSE(video.WaitForFrame()); // no graph: the menu ends the video
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_NE(Reports()[0].find(c.report), std::string::npos) << Reports()[0];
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
template <class Renderer = kvBackBufferRenderer>
struct Held {
    Held() : renderer(new Renderer(nullptr, &result)) { renderer->AddRef(); }
    ~Held() { renderer->Release(); }
    port::HRESULT result = port::S_OK;
    Renderer* renderer;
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
        Held<> held;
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
    const port::GUID* subtypes[] = {&port::MEDIASUBTYPE_RGB565, &port::MEDIASUBTYPE_RGB555, &port::MEDIASUBTYPE_RGB24,
                                    &port::MEDIASUBTYPE_RGB32};
    struct Case {
        std::int32_t target;
        int accepted; // index into subtypes, -1 none
    } cases[] = {
        {kgCOLOR_X8R8G8B8, 3}, {kgCOLOR_A8R8G8B8, 3}, {kgCOLOR_R8G8B8, 2},
        {kgCOLOR_R5G6B5, 0},   {kgCOLOR_X1R5G5B5, 1}, {kgCOLOR_A4R4G4B4, -1},
    };
    for (const Case& c : cases) {
        Held<> held;
        held.renderer->SetTargetColorType(c.target);
        for (int i = 0; i < 4; ++i) {
            MediaType type(*subtypes[i], 64, 48);
            EXPECT_EQ(held.renderer->CheckMediaType(&type.type), i == c.accepted ? port::S_OK : port::E_FAIL)
                << "target " << c.target << " subtype " << i;
        }
    }
    Held<> held;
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
    Held<> held;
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

namespace {

// Red, green and blue (0x00RRGGBB) of a 16-bit texel of that colour type.
std::uint32_t Texel(std::uint16_t p, std::int32_t type)
{
    auto widen = [](unsigned v, int bits) { return unsigned(v * 255 / ((1u << bits) - 1)); };
    unsigned r = 0, g = 0, b = 0;
    switch (type) {
    case kgCOLOR_R5G6B5: r = widen((p >> 11) & 31, 5), g = widen((p >> 5) & 63, 6), b = widen(p & 31, 5); break;
    case kgCOLOR_A1R5G5B5:
    case kgCOLOR_X1R5G5B5: r = widen((p >> 10) & 31, 5), g = widen((p >> 5) & 31, 5), b = widen(p & 31, 5); break;
    default: r = widen((p >> 8) & 15, 4), g = widen((p >> 4) & 15, 4), b = widen(p & 15, 4); break;
    }
    return (r << 16) | (g << 8) | b;
}

// The texel (x, y) of a tile, read back through a lock; 0xFFFFFFFF when the
// tile cannot be locked.
std::uint32_t TileTexel(kgTextureID& tile, int x, int y)
{
    kgImageClass view;
    if (!tile.Lock(0, view))
        return 0xFFFFFFFFu;
    std::uint16_t p = 0;
    std::memcpy(&p, view.GetRow(std::uint32_t(y)) + std::size_t(x) * 2, 2);
    tile.Unlock();
    return Texel(p, tile.GetColorType());
}

} // namespace

TEST_F(kvVideoTest, TexturePlaybackPutsEachFrameIntoTheTileGrid)
{
    std::string path = WriteClip("tiles.mpg", 10, false);
    kvVideo video;
    ASSERT_TRUE(video.Play(path.c_str(), 1)); // 1: textures
    auto* renderer = static_cast<kvTextureRenderer*>(video.GetMovie()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetType(), 2);
    // Tiles of at most 32 x 16: the 48 x 32 clip spans a 2 x 2 grid.
    std::uint32_t supported = 0;
    for (std::int32_t t : {kgCOLOR_R5G6B5, kgCOLOR_X1R5G5B5, kgCOLOR_A1R5G5B5, kgCOLOR_X4R4G4B4, kgCOLOR_A4R4G4B4})
        if (m_pEngine->IsTextureFormatSupported(t))
            supported |= 1u << t;
    ASSERT_NE(supported, 0u) << "no 16-bit texture format";
    renderer->SetTextureLimits(32, 16, supported);
    ASSERT_TRUE(video.Run());
    EXPECT_EQ(video.GetFrameTimeout(), 400u);

    int columns = 0, rows = 0;
    EXPECT_EQ(renderer->GetTileCount(&columns, &rows), 4);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 2);
    float x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(renderer->GetTileRect(1, 1, &x, &y, &w, &h));
    EXPECT_EQ(x, 32.0f);
    EXPECT_EQ(y, 16.0f);
    EXPECT_EQ(w, 16.0f); // the last column holds what is left
    EXPECT_EQ(h, 16.0f);
    EXPECT_FALSE(renderer->GetTileRect(2, 0, &x, &y, &w, &h));
    EXPECT_EQ(renderer->GetTileTexture(0, 2), nullptr);
    std::uint32_t tw = 0, th = 0;
    renderer->GetTileTexture(1, 0)->GetTextureSize(tw, th);
    EXPECT_EQ(tw, 16u);
    EXPECT_EQ(th, 16u);

    // On the test's clock until the end event: every tile holds the frame
    // shown, and the last one shown is the clip's last.
    std::uint32_t last = 0;
    port::AdvanceVideoClock(0);
    for (int turn = 0; turn < 250 && video.IsPlaying(); ++turn) {
        if (video.WaitForFrame()) {
            kgTextureID* first = renderer->GetTileTexture(0, 0);
            ASSERT_NE(first, nullptr);
            last = TileTexel(*first, 1, 1);
            EXPECT_TRUE(Near(last, kClipColour, 32) || Near(last, kLastColour, 32)) << std::hex << last;
            for (int row = 0; row < 2; ++row) {
                for (int column = 0; column < 2; ++column) {
                    kgTextureID* tile = renderer->GetTileTexture(column, row);
                    ASSERT_NE(tile, nullptr);
                    const int heldW = column == 0 ? 32 : 16;
                    EXPECT_TRUE(Near(TileTexel(*tile, 1, 1), last, 32)) << column << "," << row;
                    EXPECT_TRUE(Near(TileTexel(*tile, heldW - 2, 14), last, 32)) << column << "," << row;
                }
            }
            video.ReleaseFrame();
        }
        port::AdvanceVideoClock(kFrameSeconds);
        Pump();
    }
    EXPECT_TRUE(Near(last, kLastColour, 32)) << std::hex << last;
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(kvVideoTest, EveryPixelOfAFrameLandsInItsTileAtItsPlace)
{
    // A 48 x 32 frame over tiles of at most 32 x 16 (a 2 x 2 grid), each
    // pixel a value of its own: a pixel taken from another row or column,
    // or rows not turned top-down, show. The second frame shows that the
    // tiles are ready again once the frame is released.
    Held<kvTextureRenderer> held;
    kvTextureRenderer& r = *held.renderer;
    r.SetTextureLimits(32, 16, 1u << kgCOLOR_R5G6B5);
    MediaType offer(port::MEDIASUBTYPE_RGB565, kClipWidth, kClipHeight);
    r.CheckMediaType(&offer.type);
    r.ChooseFormat();
    ASSERT_EQ(r.CheckMediaType(&offer.type), port::S_OK);
    ASSERT_EQ(r.SetMediaType(&offer.type), port::S_OK);
    ASSERT_EQ(r.GetTileCount(nullptr, nullptr), 4);
    const auto value = [](int x, int y, int frame) { return std::uint16_t((y << 6) | x | (frame << 11)); };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Sample sample;
        sample.data.resize(std::size_t(r.GetStride()) * kClipHeight);
        for (int y = 0; y < kClipHeight; ++y) {
            for (int x = 0; x < kClipWidth; ++x) {
                const std::uint16_t p = value(x, y, frame);
                // Rows arrive bottom-up.
                std::memcpy(&sample.data[std::size_t(r.GetStride()) * (kClipHeight - 1 - y) + std::size_t(x) * 2], &p,
                            2);
            }
        }
        ASSERT_EQ(r.DoRenderSample(&sample), port::S_OK);
        ASSERT_TRUE(r.WaitForFrame(0));
        ASSERT_TRUE(r.UploadFrame());
        int wrong = 0;
        for (int y = 0; y < kClipHeight; ++y) {
            for (int x = 0; x < kClipWidth; ++x) {
                kgTextureID* tile = r.GetTileTexture(x / 32, y / 16);
                ASSERT_NE(tile, nullptr);
                kgImageClass view;
                ASSERT_TRUE(tile->Lock(0, view));
                std::uint16_t texel = 0;
                std::memcpy(&texel, view.GetRow(std::uint32_t(y % 16)) + std::size_t(x % 32) * 2, 2);
                tile->Unlock();
                wrong += texel != value(x, y, frame);
            }
        }
        EXPECT_EQ(wrong, 0);
        r.ReleaseFrame();
    }
}

TEST_F(kvVideoTest, DeletingAPlayingVideoIsQuickAndSafe)
{
    // Three seconds of picture and sound; each video is deleted after its
    // first frame, holding the frame or having released it. The test's
    // clock stands still: a deletion that waited for the clip to play out
    // would never return.
    std::string path = WriteClip("long.mpg", 75, true);
    for (int type : {1, 3}) {
        for (bool holding : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (holding ? " holding" : " released"));
            auto video = std::make_unique<kvVideo>();
            ASSERT_TRUE(video->Play(path.c_str(), type));
            ASSERT_TRUE(video->Run());
            port::AdvanceVideoClock(0);
            Begin();
            EXPECT_TRUE(video->WaitForFrame());
            if (!holding)
                video->ReleaseFrame();
            End();
            video.reset();
            // Whatever the graph posted before it went reaches the window
            // harmlessly.
            Pump();
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST(kvTextureRendererTest, ChoosesTheFirstFittingFormatFromTheOffers)
{
    const port::GUID& rgb565 = port::MEDIASUBTYPE_RGB565;
    const port::GUID& rgb555 = port::MEDIASUBTYPE_RGB555;
    const port::GUID& rgb32 = port::MEDIASUBTYPE_RGB32;
    constexpr std::uint32_t kAll16 = (1u << kgCOLOR_R5G6B5) | (1u << kgCOLOR_X1R5G5B5) | (1u << kgCOLOR_A1R5G5B5) |
                                     (1u << kgCOLOR_X4R4G4B4) | (1u << kgCOLOR_A4R4G4B4);
    struct Case {
        const char* name;
        std::vector<const port::GUID*> offers;
        std::uint32_t supported;
        const port::GUID* chosen; // null: none
        std::int32_t target;
    } cases[] = {
        {"565 first, everything supported", {&rgb32, &rgb555, &rgb565}, kAll16, &rgb565, kgCOLOR_R5G6B5},
        {"565 without 565 textures", {&rgb565}, 1u << kgCOLOR_A4R4G4B4, &rgb565, kgCOLOR_A4R4G4B4},
        {"555 only", {&rgb32, &rgb555}, kAll16, &rgb555, kgCOLOR_X1R5G5B5},
        {"555 on 565 textures", {&rgb555}, 1u << kgCOLOR_R5G6B5, &rgb555, kgCOLOR_R5G6B5},
        {"555 without 16-bit textures", {&rgb555}, 1u << kgCOLOR_X8R8G8B8, nullptr, 0},
        {"32-bit only", {&rgb32}, kAll16, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<kvTextureRenderer> held;
        kvTextureRenderer& r = *held.renderer;
        r.SetTextureLimits(256, 256, c.supported);
        // The first attempt is refused whole, and only collects.
        for (const port::GUID* offer : c.offers) {
            MediaType type(*offer, 64, 48);
            EXPECT_EQ(r.CheckMediaType(&type.type), port::E_FAIL);
        }
        EXPECT_EQ(r.GetOfferCount(), int(c.offers.size()));
        r.ChooseFormat();
        ASSERT_EQ(r.HasChosenFormat(), c.chosen != nullptr);
        if (!c.chosen) {
            EXPECT_EQ(r.GetOfferCount(), 0);
            continue;
        }
        EXPECT_TRUE(port::IsEqualGUID(r.GetChosenSubtype(), *c.chosen));
        EXPECT_EQ(r.GetTargetColorType(), c.target);
        // The second attempt takes the chosen subtype only.
        for (const port::GUID* offer : c.offers) {
            MediaType type(*offer, 64, 48);
            const bool take = port::IsEqualGUID(*offer, *c.chosen);
            EXPECT_EQ(r.CheckMediaType(&type.type), take ? port::S_OK : port::E_FAIL);
            if (take)
                break;
        }
        EXPECT_EQ(r.GetBytesPerPixel(), 2);
    }
}

TEST(kvTextureRendererTest, TilesTheVideoWithinTheTextureLimit)
{
    struct Case {
        int width, height, max, columns, rows, tileW, tileH, lastW, lastH;
    } cases[] = {
        {640, 480, 256, 3, 2, 256, 256, 128, 224},
        {640, 480, 1024, 1, 1, 1024, 512, 640, 480},
        {100, 60, 64, 2, 1, 64, 64, 36, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " max " << c.max);
        Held<kvTextureRenderer> held;
        kvTextureRenderer& r = *held.renderer;
        r.SetTextureLimits(c.max, c.max, 1u << kgCOLOR_R5G6B5);
        MediaType offer(port::MEDIASUBTYPE_RGB565, c.width, c.height);
        r.CheckMediaType(&offer.type);
        r.ChooseFormat();
        ASSERT_EQ(r.CheckMediaType(&offer.type), port::S_OK);
        ASSERT_EQ(r.SetMediaType(&offer.type), port::S_OK);
        int columns = 0, rows = 0;
        EXPECT_EQ(r.GetTileCount(&columns, &rows), c.columns * c.rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(r.GetTileWidth(), c.tileW);
        EXPECT_EQ(r.GetTileHeight(), c.tileH);
        float x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(r.GetTileRect(c.columns - 1, c.rows - 1, &x, &y, &w, &h));
        EXPECT_EQ(x, float((c.columns - 1) * c.tileW));
        EXPECT_EQ(y, float((c.rows - 1) * c.tileH));
        EXPECT_EQ(w, float(c.lastW));
        EXPECT_EQ(h, float(c.lastH));
        EXPECT_NE(r.GetTextureByIndex(c.columns * c.rows - 1), nullptr);
        EXPECT_EQ(r.GetTextureByIndex(c.columns * c.rows), nullptr);
    }
}

TEST(kvTextureRendererTest, ConvertsSixteenBitPixels)
{
    const port::GUID& rgb565 = port::MEDIASUBTYPE_RGB565;
    const port::GUID& rgb555 = port::MEDIASUBTYPE_RGB555;
    struct Case {
        const port::GUID* subtype;
        std::int32_t target;
        std::uint16_t in, out;
    } cases[] = {
        {&rgb565, kgCOLOR_R5G6B5, 0x1234, 0x1234},   {&rgb565, kgCOLOR_X1R5G5B5, 0xFFFF, 0xFFFF},
        {&rgb565, kgCOLOR_A1R5G5B5, 0xF800, 0xFC00}, // pure red
        {&rgb565, kgCOLOR_A1R5G5B5, 0x07E0, 0x83E0}, // pure green
        {&rgb565, kgCOLOR_A4R4G4B4, 0xF81F, 0xFF0F}, // magenta
        {&rgb555, kgCOLOR_R5G6B5, 0x001F, 0x001F},   // blue stays out of green
        {&rgb555, kgCOLOR_R5G6B5, 0x03E0, 0x07E0},   // full green stays full
        {&rgb555, kgCOLOR_R5G6B5, 0x7C00, 0xF800},   {&rgb555, kgCOLOR_A1R5G5B5, 0x7FFF, 0xFFFF},
        {&rgb555, kgCOLOR_A1R5G5B5, 0x8001, 0x8001}, // a set top bit stays set
        {&rgb555, kgCOLOR_X1R5G5B5, 0x2345, 0x2345}, {&rgb555, kgCOLOR_X4R4G4B4, 0x7C1F, 0xFF0F},
    };
    for (const Case& c : cases) {
        std::uint16_t out = 0;
        ASSERT_TRUE(kvTextureRenderer::ConvertRow(*c.subtype, c.target, &c.in, &out, 1));
        EXPECT_EQ(out, c.out) << std::hex << "in 0x" << c.in << " target " << std::dec << c.target;
    }
    std::uint16_t in = 0, out = 0;
    EXPECT_FALSE(kvTextureRenderer::ConvertRow(port::MEDIASUBTYPE_RGB32, kgCOLOR_R5G6B5, &in, &out, 1));
    EXPECT_FALSE(kvTextureRenderer::ConvertRow(rgb565, kgCOLOR_X8R8G8B8, &in, &out, 1));
}

TEST(kvTextureRendererTest, AnOddWidthFrameIsConvertedWholeAndHeldFramesAreDropped)
{
    Held<kvTextureRenderer> held;
    kvTextureRenderer& r = *held.renderer;
    r.SetTextureLimits(64, 64, 1u << kgCOLOR_A1R5G5B5);
    MediaType offer(port::MEDIASUBTYPE_RGB555, 3, 2);
    r.CheckMediaType(&offer.type);
    r.ChooseFormat();
    ASSERT_EQ(r.CheckMediaType(&offer.type), port::S_OK);
    ASSERT_EQ(r.SetMediaType(&offer.type), port::S_OK);
    EXPECT_EQ(r.GetStride(), 8); // 6 bytes padded to 8
    Sample sample;
    sample.data.assign(16, 0);
    EXPECT_FALSE(r.WaitForFrame(0));
    ASSERT_EQ(r.DoRenderSample(&sample), port::S_OK);
    EXPECT_TRUE(r.WaitForFrame(0));
    port::ResetEvent(r.GetFrameEvent());
    ASSERT_EQ(r.DoRenderSample(&sample), port::S_OK);
    EXPECT_FALSE(r.WaitForFrame(0)); // held: dropped
    r.ReleaseFrame();
    sample.data.resize(15); // shorter than two padded rows
    EXPECT_EQ(r.DoRenderSample(&sample), port::E_FAIL);
    EXPECT_FALSE(r.WaitForFrame(0));
}
