// The committed videos: videogen films the intro's first two seconds again
// and they come out as the committed intro's first video packets, byte for
// byte (the park filmed through the program on the off-screen driver; a
// picture is coded from those before it only, so a short run stands for the
// start of the whole one: filming every clip takes minutes). Each clip opens
// with a picture of the game's screen size that the engine's renderers can
// take and a sound track, and lasts long enough to be watched. The clips are
// coded finely enough for edges to stay sharp, the intro films the park from
// its first second, the credits show no sky over the park and the
// campaigns' endings hold no words.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// The coarsest quantiser any slice of the pictures is coded at: an MPEG-1
// slice starts with the start code 00 00 01 and a number from 01 to AF,
// followed by its quantiser scale in five bits (a clip coded at a fixed
// quantiser changes it in no macroblock). 0 when there is no slice.
int CoarsestQuantiser(const std::vector<std::string>& packets)
{
    int coarsest = 0;
    for (const std::string& packet : packets) {
        const auto* b = reinterpret_cast<const unsigned char*>(packet.data());
        for (std::size_t i = 0; i + 4 < packet.size(); ++i)
            if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && b[i + 3] >= 0x01 && b[i + 3] <= 0xAF)
                coarsest = std::max(coarsest, b[i + 4] >> 3);
    }
    return coarsest;
}

// The first picture of every second of a clip, in order, handed to the
// look as 0x00RRGGBB pixels with its width and height; false when the clip
// cannot be decoded.
bool LookEverySecond(const fs::path& path,
                     const std::function<void(const std::vector<std::uint32_t>&, int, int)>& lookAt)
{
    const port::dshow::FFmpegFunctions* av = port::dshow::FFmpeg();
    AVFormatContext* format = nullptr;
    if (!av || av->avformat_open_input(&format, path.string().c_str(), nullptr, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    const int stream = av->avformat_find_stream_info(format, nullptr) >= 0
                           ? av->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                           : -1;
    AVCodecContext* decoder = stream >= 0 && codec ? av->avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || av->avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0 ||
        av->avcodec_open2(decoder, codec, nullptr) < 0) {
        av->avcodec_free_context(&decoder);
        av->avformat_close_input(&format);
        return false;
    }
    AVPacket* packet = av->av_packet_alloc();
    AVFrame* picture = av->av_frame_alloc();
    std::vector<std::uint32_t> pixels;
    int index = 0;
    auto look = [&] {
        for (; av->avcodec_receive_frame(decoder, picture) >= 0; ++index) {
            if (index % 25 != 0)
                continue;
            const int width = picture->width, height = picture->height;
            SwsContext* convert = av->sws_getContext(width, height, AVPixelFormat(picture->format), width, height,
                                                     AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
            if (!convert)
                continue;
            pixels.assign(std::size_t(width) * std::size_t(height), 0);
            std::uint8_t* rows[4] = {reinterpret_cast<std::uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
            int strides[4] = {width * 4, 0, 0, 0};
            av->sws_scale(convert, picture->data, picture->linesize, 0, height, rows, strides);
            av->sws_freeContext(convert);
            lookAt(pixels, width, height);
        }
    };
    while (packet && picture && av->av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && av->avcodec_send_packet(decoder, packet) >= 0)
            look();
        av->av_packet_unref(packet);
    }
    if (av->avcodec_send_packet(decoder, nullptr) >= 0)
        look();
    av->av_frame_free(&picture);
    av->av_packet_free(&packet);
    av->avcodec_free_context(&decoder);
    av->avformat_close_input(&format);
    return true;
}

// For the first picture of every second of a clip, the share of its pixels
// (per thousand) that are sea or sky: blue above red and green. Empty when
// the clip cannot be decoded.
std::vector<int> SeaAndSkyShares(const fs::path& path)
{
    std::vector<int> shares;
    LookEverySecond(path, [&](const std::vector<std::uint32_t>& pixels, int, int) {
        long blue = 0;
        for (const std::uint32_t p : pixels) {
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            blue += b > r + 10 && b > g + 5;
        }
        shares.push_back(int(blue * 1000 / long(pixels.size())));
    });
    return shares;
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
        // Eight seconds at least, at 25 pictures a second; under ten
        // megabytes in the repository (the 20 s intro, the most detailed,
        // takes about nine at its fine quantiser).
        EXPECT_GE(VideoPacketsOf(path, 100000).size(), 200u);
        EXPECT_LT(fs::file_size(path), 10u * 1024u * 1024u);
    }
}

// A quantiser of 4 keeps the fences' posts and the titles' letters sharp,
// without rings around them; 6 blurred the posts into the grass and ringed
// the letters.
TEST(videogen, EveryCommittedClipIsCodedFinelyEnoughForSharpEdges)
{
    for (const char* name : kClips) {
        const int quantiser = CoarsestQuantiser(VideoPacketsOf(fs::path("data/video") / name, 100000));
        EXPECT_GE(quantiser, 2) << name << ": no coded slice found";
        EXPECT_LE(quantiser, 4) << name << ": coded too coarsely for sharp edges";
    }
}

// The intro's camera is close over the park from its first second (filmed
// from far above, the island was a patch in the sea and the park a few
// pixels wide), and the credits look down on the park up to the picture's
// top edge (their sky showed as a pale band with a hard edge behind the
// lines). Sea and sky are what is blue.
TEST(videogen, TheIntroOpensOverTheParkAndTheCreditsShowNoSky)
{
    struct Framing {
        const char* clip;
        int lastSecond; // the seconds looked at, from the first
        int mostPerMille;
    };
    const Framing framings[] = {{"intro.mpg", 9, 100}, {"generic.mpg", 1000, 20}};
    for (const Framing& framing : framings) {
        const std::vector<int> shares = SeaAndSkyShares(fs::path("data/video") / framing.clip);
        ASSERT_GE(shares.size(), 10u) << framing.clip;
        int worst = 0;
        for (int second = 1; second <= framing.lastSecond && second < int(shares.size()); ++second)
            if (shares[std::size_t(second)] > shares[std::size_t(worst)])
                worst = second;
        EXPECT_LE(shares[std::size_t(worst)], framing.mostPerMille)
            << framing.clip << " at " << worst << " s: sea and sky fill " << shares[std::size_t(worst)]
            << " of every thousand pixels";
    }
}

// The campaigns' endings play as one file in every language, so their
// pictures hold no words: no title is set over the park. A title stood on a
// band darkened to less than half across the whole picture from row 50
// down: the columns that turn that much darker from row 47 to row 53 show
// it (the park itself has no edge straight across the picture there).
namespace {

int ColumnsDarkenedAtTheTitleBand(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    if (height <= 53)
        return 0;
    auto lum = [&](int x, int y) {
        const std::uint32_t p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    int columns = 0;
    for (int x = 0; x < width; ++x)
        columns += lum(x, 53) * 10 < lum(x, 47) * 6;
    return columns;
}

} // namespace

TEST(videogen, TheCampaignEndingsHoldNoWords)
{
    for (const char* name : {"campaign1.mpg", "campaign2.mpg", "campaign3.mpg"}) {
        int seconds = 0, most = 0;
        const bool decoded = LookEverySecond(
            fs::path("data/video") / name, [&](const std::vector<std::uint32_t>& pixels, int width, int height) {
                ++seconds;
                most = std::max(most, ColumnsDarkenedAtTheTitleBand(pixels, width, height));
            });
        ASSERT_TRUE(decoded) << name;
        EXPECT_GE(seconds, 5) << name;
        EXPECT_LT(most, 200) << name << ": " << most << " columns darkened at the title band";
    }
}
