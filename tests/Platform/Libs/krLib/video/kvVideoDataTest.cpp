// The committed videos: videogen films the intro's first two seconds again
// and they come out as the committed intro's first video packets, byte for
// byte (the park filmed through the program on the off-screen driver; a
// picture is coded from those before it only, so a short run stands for the
// start of the whole one: filming every clip takes minutes). Each clip opens
// with a picture of the game's screen size that the engine's renderers can
// take and a sound track, and lasts long enough to be watched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Port/dshow/DShow.h"
#include "Port/dshow/FFmpegLibrary.h"
#include "graph/kgColorTypeDx8.h"
#include "video/kvVideoRenderer.h"

namespace fs = std::filesystem;

namespace {

// The coded pictures of a clip's video stream in order, at most limit of
// them; empty when the file cannot be read.
std::vector<std::string> VideoPacketsOf(const fs::path& path, std::size_t limit)
{
    std::vector<std::string> packets;
    const port::dshow::FFmpegFunctions* av = port::dshow::FFmpeg();
    if (!av)
        return packets;
    AVFormatContext* format = nullptr;
    if (av->avformat_open_input(&format, path.string().c_str(), nullptr, nullptr) < 0)
        return packets;
    // A program stream names its streams as their packets come.
    AVPacket* packet = av->av_packet_alloc();
    while (packet && packets.size() < limit && av->av_read_frame(format, packet) >= 0) {
        if (format->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            packets.emplace_back(reinterpret_cast<const char*>(packet->data), std::size_t(packet->size));
        av->av_packet_unref(packet);
    }
    av->av_packet_free(&packet);
    av->avformat_close_input(&format);
    return packets;
}

const char* const kClips[] = {"intro.mpg", "generic.mpg", "campaign1.mpg", "campaign2.mpg", "campaign3.mpg"};

} // namespace

TEST(videogen, RegeneratesTheCommittedIntrosFirstPicturesByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = fs::temp_directory_path() / ("tavo_videogen_" + std::to_string(::getpid()));
    fs::remove_all(out);
    constexpr std::size_t kFrames = 50;
    const std::string command = std::string("\"") + tools + "/videogen\" --intro-frames " + std::to_string(kFrames) +
                                " \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> made = VideoPacketsOf(out / "intro.mpg", kFrames + 1);
    fs::remove_all(out);
    const std::vector<std::string> kept = VideoPacketsOf("data/video/intro.mpg", kFrames);
    ASSERT_EQ(made.size(), kFrames);
    ASSERT_EQ(kept.size(), kFrames);
    // Compared whole, but never printed: a picture is kilobytes of binary.
    for (std::size_t i = 0; i < kFrames; ++i)
        EXPECT_TRUE(made[i] == kept[i]) << "picture " << i << " of data/video/intro.mpg (" << kept[i].size()
                                        << " bytes) differs from videogen's (" << made[i].size()
                                        << " bytes): run videogen and commit the clips";
}

TEST(videogen, EveryCommittedClipHasAPictureAndASound)
{
    for (const char* name : kClips) {
        SCOPED_TRACE(name);
        port::IGraphBuilder* graph = nullptr;
        ASSERT_EQ(port::CreateFilterGraph(port::IID_IGraphBuilder, reinterpret_cast<void**>(&graph)), port::S_OK);
        const std::string path = std::string("data/video/") + name;
        const std::u16string wide(path.begin(), path.end());
        port::IBaseFilter* source = nullptr;
        ASSERT_EQ(graph->AddSourceFilter(wide.c_str(), u"Source Filter", &source), port::S_OK);
        port::HRESULT made = port::S_OK;
        auto* renderer = new kvBackBufferRenderer(nullptr, &made);
        renderer->SetTargetColorType(kgCOLOR_X8R8G8B8);
        renderer->SetBackBufferSize(800, 600);
        ASSERT_EQ(graph->AddFilter(renderer, u"TEXTURE RENDERER"), port::S_OK);
        EXPECT_EQ(graph->ConnectVideo(source, renderer), port::S_OK);
        EXPECT_TRUE(graph->HasAudio(source));
        EXPECT_EQ(renderer->GetVideoWidth(), 800); // the whole screen
        EXPECT_EQ(renderer->GetVideoHeight(), 600);
        EXPECT_FLOAT_EQ(renderer->GetFrameDuration(), 40.0f);
        EXPECT_EQ(renderer->GetDestX(), 0);
        EXPECT_EQ(renderer->GetDestY(), 0);
        source->Release();
        graph->Release();
        // Eight seconds at least, at 25 pictures a second; a few megabytes
        // at most in the repository.
        EXPECT_GE(VideoPacketsOf(path, 100000).size(), 200u);
        EXPECT_LT(fs::file_size(path), 6u * 1024u * 1024u);
    }
}
