// Decoding the shipped pictures: the project's TGA and BMP reader
// (kgImageClass::LoadFromMemory, keeping the file's colour type, as the
// textures load them) against FreeImage's decoding of the same bytes, the
// library the game read its pictures through before and still links to write
// them. Every .tga and .bmp below data/ is read into memory once, before the
// timing; each iteration decodes all of them (or those of one kind) and frees
// the pictures. The table at the end gives the reader's time over
// FreeImage's ("port" against "baseline"). Run from the repository root.
#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchBaseline.h"
#include "graph/kgImageClass.h"

namespace {

struct ShippedPicture {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool runLength = false; // a run-length TGA
};

// The shipped pictures of a kind: all, the run-length TGAs, the others.
enum class PictureKind { All, RunLength, Raw };

const std::vector<ShippedPicture>& ShippedPictures()
{
    static const std::vector<ShippedPicture> pictures = [] {
        std::vector<ShippedPicture> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("data", error)) {
            std::string extension = entry.path().extension().string();
            for (char& c : extension)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (!entry.is_regular_file() || (extension != ".tga" && extension != ".bmp"))
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            ShippedPicture picture;
            picture.name = entry.path().string();
            picture.bytes.assign(std::istreambuf_iterator<char>(file), {});
            picture.runLength = extension == ".tga" && picture.bytes.size() > 2 && picture.bytes[2] >= 9;
            found.push_back(std::move(picture));
        }
        // The same order on every run, whatever the directory's.
        std::sort(found.begin(), found.end(),
                  [](const ShippedPicture& a, const ShippedPicture& b) { return a.name < b.name; });
        return found;
    }();
    return pictures;
}

bool OfKind(const ShippedPicture& picture, PictureKind kind)
{
    return kind == PictureKind::All || picture.runLength == (kind == PictureKind::RunLength);
}

// Skips the case when there is nothing to decode (not run from the root).
bool HavePictures(benchmark::State& state)
{
    if (ShippedPictures().empty()) {
        state.SkipWithError("no pictures below data/ (run from the repository root)");
        return false;
    }
    return true;
}

// Decodes every shipped picture of the kind once an iteration through
// `decode`, which answers whether the decoder took the picture; a refusal
// ends the case with the decoder's name and the file's.
template <typename Decode>
void DecodeShipped(benchmark::State& state, PictureKind kind, const char* decoder, Decode decode)
{
    if (!HavePictures(state))
        return;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const ShippedPicture& picture : ShippedPictures()) {
            if (!OfKind(picture, kind))
                continue;
            if (!decode(picture)) {
                state.SkipWithError((std::string(decoder) + " refused " + picture.name).c_str());
                return;
            }
            bytes += std::int64_t(picture.bytes.size());
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_Reader(benchmark::State& state, PictureKind kind)
{
    DecodeShipped(state, kind, "the reader", [](const ShippedPicture& picture) {
        kgImageClass image;
        if (!image.LoadFromMemory(picture.bytes.data(), picture.bytes.size(), picture.name.c_str()))
            return false;
        benchmark::DoNotOptimize(image.GetPixels());
        return true;
    });
}

void BM_FreeImage(benchmark::State& state, PictureKind kind)
{
    DecodeShipped(state, kind, "FreeImage", [](const ShippedPicture& picture) {
        FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(picture.bytes.data()), DWORD(picture.bytes.size()));
        const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(picture.name.c_str());
        FIBITMAP* bitmap = memory ? FreeImage_LoadFromMemory(format, memory, 0) : nullptr;
        if (memory)
            FreeImage_CloseMemory(memory);
        if (!bitmap)
            return false;
        benchmark::DoNotOptimize(FreeImage_GetBits(bitmap));
        FreeImage_Unload(bitmap);
        return true;
    });
}

void RegisterCases()
{
    const struct {
        const char* name;
        PictureKind kind;
    } kinds[] = {{"ShippedPictures", PictureKind::All},
                 {"RunLengthTga", PictureKind::RunLength},
                 {"UncompressedPictures", PictureKind::Raw}};
    for (const auto& k : kinds) {
        const PictureKind kind = k.kind;
        benchmark::RegisterBenchmark((std::string(k.name) + "/port").c_str(), [kind](benchmark::State& state) {
            BM_Reader(state, kind);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(k.name) + "/baseline").c_str(), [kind](benchmark::State& state) {
            BM_FreeImage(state, kind);
        })->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    FreeImage_Initialise(FALSE);
    RegisterCases();
    std::printf("%zu shipped pictures\n", ShippedPictures().size());
    const int result = tavobench::RunWithBaselines(argc, argv);
    FreeImage_DeInitialise();
    return result;
}
