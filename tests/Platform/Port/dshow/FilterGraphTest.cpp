// The filter graph on FFmpeg, against clips written by the clip writer: a
// clip decodes to its frames in the renderer's format (rows bottom-up), the
// format offers follow the renderer's answers, the end posts the completion
// event, and bad files fail cleanly (a FIFO in a clip's place at once).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Port/dshow/ClipWriter.h"
#include "Port/dshow/DShow.h"

using namespace port;

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr std::uint32_t kTop = 0xE02020;    // red upper half
constexpr std::uint32_t kBottom = 0x2020E0; // blue lower half

std::filesystem::path Folder()
{
    auto dir = std::filesystem::temp_directory_path() / ("tavo_dshow_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A clip of `frames` pictures at 25 fps, red above and blue below, with a
// tone when asked.
std::string WriteClip(const char* name, int frames, bool sound)
{
    std::string path = (Folder() / name).string();
    dshow::ClipWriter writer;
    EXPECT_TRUE(writer.Open(path.c_str(), kWidth, kHeight, 25, sound));
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y * kWidth + x)] = y < kHeight / 2 ? kTop : kBottom;
    std::vector<std::int16_t> tone(dshow::ClipWriter::kSoundRate / 25);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int16_t((i / 20) % 2 ? 4000 : -4000);
    for (int i = 0; i < frames; ++i) {
        EXPECT_TRUE(writer.AddFrame(pixels.data()));
        if (sound) {
            EXPECT_TRUE(writer.AddSound(tone.data(), int(tone.size())));
        }
    }
    EXPECT_TRUE(writer.Close());
    return path;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Accepts the listed subtypes; keeps the connected format and the frames'
// first and last row colours.
class TestRenderer final : public CBaseVideoRenderer {
public:
    explicit TestRenderer(std::vector<GUID> accepted)
        : CBaseVideoRenderer(IID_IBaseFilter, nullptr, nullptr), m_Accepted(std::move(accepted))
    {
    }
    HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override
    {
        m_Offered.push_back(type->subtype);
        for (const GUID& g : m_Accepted)
            if (IsEqualGUID(g, type->subtype))
                return S_OK;
        return E_FAIL;
    }
    HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override
    {
        m_Type = *type;
        m_Info = *reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
        return S_OK;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        if (m_Info.bmiHeader.biBitCount != 32)
            return S_OK;
        auto pixel = [&](int row) {
            return *reinterpret_cast<const std::uint32_t*>(data + row * kWidth * 4) & 0xFFFFFF;
        };
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Frames;
        m_FirstRow = pixel(0); // the bottom of the picture
        m_LastRow = pixel(kHeight - 1);
        return S_OK;
    }

    std::vector<GUID> m_Accepted;
    std::vector<GUID> m_Offered;
    AM_MEDIA_TYPE m_Type{};
    VIDEOINFOHEADER m_Info{};
    std::mutex m_Mutex;
    int m_Frames = 0;
    std::uint32_t m_FirstRow = 0, m_LastRow = 0;
};

bool Near(std::uint32_t got, std::uint32_t want)
{
    for (int shift : {16, 8, 0}) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > 24 || b - a > 24)
            return false;
    }
    return true;
}

struct Graph {
    Graph()
    {
        EXPECT_EQ(CreateFilterGraph(IID_IGraphBuilder, reinterpret_cast<void**>(&builder)), S_OK);
        builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
        builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
        builder->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&position));
    }
    ~Graph()
    {
        if (source)
            source->Release();
        position->Release();
        events->Release();
        control->Release();
        builder->Release();
    }
    HRESULT Open(const std::string& path)
    {
        return builder->AddSourceFilter(Wide(path).c_str(), u"Source Filter", &source);
    }
    // Moves the test's clock a frame time at a time (at most a minute of it)
    // until the completion event.
    bool Completes()
    {
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        for (int turn = 0; turn < 1500; ++turn) {
            while (SUCCEEDED(events->GetEvent(&code, &p1, &p2, 0)))
                if (code == EC_COMPLETE)
                    return true;
            AdvanceVideoClock(0.04);
        }
        return false;
    }

    IGraphBuilder* builder = nullptr;
    IMediaControl* control = nullptr;
    IMediaEventEx* events = nullptr;
    IMediaPosition* position = nullptr;
    IBaseFilter* source = nullptr;
};

// The graphs pace their frames on the test's clock.
class FilterGraphTest : public ::testing::Test {
protected:
    void SetUp() override { UseVideoClock(true); }
    void TearDown() override
    {
        UseVideoClock(false);
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    }
};

} // namespace

TEST_F(FilterGraphTest, ClipPlaysToItsEndWithFramesBottomUpAndRewindReplays)
{
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "with sound" : "without sound");
        std::string path = WriteClip(sound ? "sound.mpg" : "silent.mpg", 8, sound);
        Graph g;
        ASSERT_EQ(g.Open(path), S_OK);
        auto* renderer = new TestRenderer({MEDIASUBTYPE_RGB32});
        ASSERT_EQ(g.builder->AddFilter(renderer, u"TEXTURE RENDERER"), S_OK);
        ASSERT_EQ(g.builder->ConnectVideo(g.source, renderer), S_OK);
        EXPECT_EQ(g.builder->HasAudio(g.source), sound);
        // The sound goes to the (null) OpenAL device through DirectSound.
        EXPECT_EQ(g.builder->RenderAudio(g.source), sound ? S_OK : S_FALSE);
        EXPECT_EQ(renderer->m_Info.bmiHeader.biWidth, kWidth);
        EXPECT_EQ(renderer->m_Info.bmiHeader.biHeight, kHeight);
        EXPECT_EQ(renderer->m_Info.AvgTimePerFrame, 400000); // 40 ms

        ASSERT_EQ(g.control->Run(), S_OK);
        ASSERT_TRUE(g.Completes());
        {
            std::lock_guard<std::mutex> lock(renderer->m_Mutex);
            EXPECT_GE(renderer->m_Frames, 7);
            EXPECT_TRUE(Near(renderer->m_FirstRow, kBottom)) << std::hex << renderer->m_FirstRow;
            EXPECT_TRUE(Near(renderer->m_LastRow, kTop)) << std::hex << renderer->m_LastRow;
            renderer->m_Frames = 0;
        }
        // Rewound while running, the clip plays once more.
        ASSERT_EQ(g.position->put_CurrentPosition(0), S_OK);
        ASSERT_TRUE(g.Completes());
        {
            std::lock_guard<std::mutex> lock(renderer->m_Mutex);
            EXPECT_GE(renderer->m_Frames, 7);
        }
        EXPECT_EQ(g.control->Stop(), S_OK);
        EXPECT_EQ(g.builder->RemoveFilter(renderer), S_OK);
    }
}

TEST_F(FilterGraphTest, FormatsAreOfferedInOrderAndARefusalOfAllFailsTheConnection)
{
    std::string path = WriteClip("formats.mpg", 2, false);
    struct Case {
        std::vector<GUID> accepted;
        HRESULT result;
        int bits;
    } cases[] = {
        {{MEDIASUBTYPE_RGB565}, S_OK, 16},
        {{MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB555}, S_OK, 24},
        {{}, VFW_E_NO_ACCEPTABLE_TYPES, 0},
    };
    for (const Case& c : cases) {
        Graph g;
        ASSERT_EQ(g.Open(path), S_OK);
        auto* renderer = new TestRenderer(c.accepted);
        g.builder->AddFilter(renderer, u"R");
        EXPECT_EQ(g.builder->ConnectVideo(g.source, renderer), c.result);
        EXPECT_EQ(renderer->m_Info.bmiHeader.biBitCount, c.bits);
        ASSERT_GE(renderer->m_Offered.size(), 1u);
        EXPECT_TRUE(IsEqualGUID(renderer->m_Offered[0], MEDIASUBTYPE_RGB32));
        if (c.accepted.empty()) {
            EXPECT_EQ(renderer->m_Offered.size(), 8u); // two rounds of four
            // A renderer that chose after seeing the offers connects on a
            // second attempt, and the clip plays.
            renderer->m_Accepted = {MEDIASUBTYPE_RGB555};
            EXPECT_EQ(g.builder->ConnectVideo(g.source, renderer), S_OK);
            EXPECT_TRUE(IsEqualGUID(renderer->m_Type.subtype, MEDIASUBTYPE_RGB555));
            ASSERT_EQ(g.control->Run(), S_OK);
            EXPECT_TRUE(g.Completes());
        }
    }
}

TEST_F(FilterGraphTest, BadFilesFailWithoutHanging)
{
    std::string good = WriteClip("whole.mpg", 10, true);
    std::ifstream in(good, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [](const char* name, const char* data, std::size_t size) {
        std::string path = (Folder() / name).string();
        std::ofstream(path, std::ios::binary).write(data, std::streamsize(size));
        return path;
    };
    std::string truncated = write("truncated.mpg", bytes.data(), bytes.size() / 2);
    std::string text = write("text.mpg", "this is not a movie\n", 20);

    Graph missing;
    EXPECT_EQ(missing.Open((Folder() / "nothing.mpg").string()), VFW_E_NOT_FOUND);
    Graph notVideo;
    EXPECT_TRUE(FAILED(notVideo.Open(text)));
    EXPECT_EQ(notVideo.control->Run(), VFW_E_NOT_CONNECTED);

    // A truncated clip plays what it holds and completes.
    Graph cut;
    ASSERT_EQ(cut.Open(truncated), S_OK);
    auto* renderer = new TestRenderer({MEDIASUBTYPE_RGB32});
    cut.builder->AddFilter(renderer, u"R");
    ASSERT_EQ(cut.builder->ConnectVideo(cut.source, renderer), S_OK);
    ASSERT_EQ(cut.control->Run(), S_OK);
    EXPECT_TRUE(cut.Completes());
}

// A FIFO named like a clip is refused without being opened: FFmpeg would
// wait in its open for a writer, where nothing ends the wait. The FIFO's
// writer here is the test's own thread, which would hand a whole clip to a
// player that opened it (so that such an open would succeed and the test
// fail rather than hang); the test then opens the reading end itself and
// drains it, so that the writer always finishes.
TEST_F(FilterGraphTest, AFifoInAClipsPlaceIsRefusedAtOnce)
{
    const std::string clip = WriteClip("clip.mpg", 10, false);
    std::ifstream in(clip, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::string fifo = (Folder() / "fifo.mpg").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A reader that went away fails the writer's write instead of ending
    // the process.
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &saved), 0);
    std::atomic<bool> written{false};
    std::thread writer([&fifo, &bytes, &written] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        if (fd >= 0)
            ::close(fd);
        written = true;
    });
    HRESULT opened = S_OK;
    {
        Graph graph;
        opened = graph.Open(fifo);
    }
    // The reading end opened (without waiting: the writer may be gone),
    // read until the writer is done.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader, 0);
    char drain[4096];
    while (reader >= 0 && (::read(reader, drain, sizeof drain) != 0 || !written))
        std::this_thread::yield();
    writer.join();
    if (reader >= 0)
        ::close(reader);
    ::sigaction(SIGPIPE, &saved, nullptr);
    EXPECT_EQ(opened, VFW_E_NOT_FOUND) << "the FIFO was opened as a clip";
}

TEST_F(FilterGraphTest, ClipWriterIsByteIdentical)
{
    std::string a = WriteClip("a.mpg", 5, true);
    std::string b = WriteClip("b.mpg", 5, true);
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::string da((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
    std::string db((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
    EXPECT_GT(da.size(), 0u);
    EXPECT_EQ(da, db);
}
