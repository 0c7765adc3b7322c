// The committed videos: videogen writes the intro again byte for byte (the
// park filmed through the program on the off-screen driver; the intro alone,
// since filming every clip takes over a minute), and each one opens with a
// picture the engine's renderers can take and a sound track.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Port/dshow/DShow.h"
#include "graph/kgColorTypeDx8.h"
#include "video/kvVideoRenderer.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* const kClips[] = {"intro.mpg", "generic.mpg", "campaign1.mpg", "campaign2.mpg", "campaign3.mpg"};

} // namespace

TEST(videogen, RegeneratesTheCommittedIntroByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = fs::temp_directory_path() / ("tavo_videogen_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = std::string("\"") + tools + "/videogen\" --intro \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const fs::path committed = fs::path("data/video") / entry.path().filename();
        // Compared whole, but never printed: a clip is a few hundred
        // kilobytes of binary.
        const std::string made = ReadBytes(entry.path()), kept = ReadBytes(committed);
        EXPECT_TRUE(made == kept) << committed << " (" << kept.size() << " bytes) differs from videogen's "
                                  << made.size() << " bytes: run videogen and commit the clips";
        ++files;
    }
    EXPECT_EQ(files, 1);
    fs::remove_all(out);
    for (const char* name : kClips)
        EXPECT_LT(fs::file_size(fs::path("data/video") / name), 256u * 1024u) << name << " is no longer small";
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
        EXPECT_EQ(renderer->GetVideoWidth(), 640);
        EXPECT_EQ(renderer->GetVideoHeight(), 480);
        EXPECT_FLOAT_EQ(renderer->GetFrameDuration(), 40.0f);
        EXPECT_EQ(renderer->GetDestX(), 80); // centred on 800 x 600
        EXPECT_EQ(renderer->GetDestY(), 60);
        source->Release();
        graph->Release();
    }
}
