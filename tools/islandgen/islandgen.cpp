// islandgen: writes the island files of the free-game islands under
// data/design/landscape/.
//
//   islandgen [landscape-folder]
//
// default: data/design/landscape (run from the repository root). Each island
// of the table below gets its folder and "<name>/<name>.lnd". For now an
// island file holds its first field only, the island's name key (an int32
// byte count, then the key and a terminating zero byte), which the island
// list shows as the island's localised name; the landscape itself follows
// that field once the park application reads it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct IslandSource {
    const char* m_pName; // folder and file name
    const char* m_pKey;  // localised-text key of the display name
};

const IslandSource kIslands[] = {
    {"isl01", "&ISLAND_ISL01"},
};

void PutInt32(std::string& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("data/design/landscape");
    int failures = 0;
    for (const IslandSource& island : kIslands) {
        const std::string key = island.m_pKey;
        std::string bytes;
        PutInt32(bytes, static_cast<std::int32_t>(key.size() + 1));
        bytes += key;
        bytes.push_back('\0');

        const fs::path folder = root / island.m_pName;
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path file = folder / (std::string(island.m_pName) + ".lnd");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "islandgen: cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return failures ? 1 : 0;
}
