// islandgen: writes the island files of the free-game islands under
// data/design/landscape/.
//
//   islandgen [landscape-folder]
//
// default: data/design/landscape (run from the repository root). Each island
// of the table below gets its folder and "<name>/<name>.lnd", the island file
// the park application reads: texts as an int32 byte count then the bytes
// (with a terminating zero byte), integers little-endian int32, in this
// order: the name key (the island list shows its localised text), ground
// texture, detail texture, height map, sky, the two water textures, blocked
// cells, water level, the entrance (x, y, orientation), the ambience and the
// 25 object layers ("None" for an empty one). The height map, the blocked
// cells and the object layers (the island's palms, bushes, boulders and
// ferns) come from terraingen.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../ToolArgs.h"

namespace {

constexpr int kLayers = 25;

struct IslandSource {
    const char* m_pName; // folder and file name
    const char* m_pKey;  // localised-text key of the display name
    const char* m_pGround;
    const char* m_pDetail;
    const char* m_pHeightmap;
    const char* m_pSky;
    const char* m_pWaterA;
    const char* m_pWaterB;
    const char* m_pBlocked;
    std::int32_t m_WaterLevel;
    std::int32_t m_EntranceX, m_EntranceY, m_EntranceOrientation;
    const char* m_pAmbience;
    const char* m_pLayers[kLayers]; // null: "None"
};

// The entrance stands on the flat plain at the island's centre, facing east,
// so that its road (60 cells east of it) stays on the plain, which no
// landscape object takes.
const IslandSource kIslands[] = {
    {"isl01",
     "&ISLAND_ISL01",
     "isl01_ground.tga",
     "detail.tga",
     "DATA\\Design\\Landscape\\isl01\\isl01_height.raw",
     "day",
     "water1.tga",
     "water2.tga",
     "DATA\\Design\\Landscape\\isl01\\isl01_blocked.raw",
     16,
     480,
     512,
     0,
     "ambIsland",
     {"DATA\\Design\\Landscape\\isl01\\isl01_palms.lay", "DATA\\Design\\Landscape\\isl01\\isl01_bushes.lay",
      "DATA\\Design\\Landscape\\isl01\\isl01_boulders.lay", "DATA\\Design\\Landscape\\isl01\\isl01_ferns.lay"}},
};

void PutInt32(std::string& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
}

// A text with its terminating zero byte, counted.
void PutText(std::string& out, const std::string& text)
{
    PutInt32(out, static_cast<std::int32_t>(text.size() + 1));
    out += text;
    out.push_back('\0');
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv, "usage: islandgen [folder]\n  writes the islands' records (default data/design/landscape)\n",
            1);
        end >= 0)
        return end;
    namespace fs = std::filesystem;
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("data/design/landscape");
    int failures = 0;
    for (const IslandSource& island : kIslands) {
        std::string bytes;
        for (const char* text : {island.m_pKey, island.m_pGround, island.m_pDetail, island.m_pHeightmap, island.m_pSky,
                                 island.m_pWaterA, island.m_pWaterB, island.m_pBlocked})
            PutText(bytes, text);
        for (std::int32_t value :
             {island.m_WaterLevel, island.m_EntranceX, island.m_EntranceY, island.m_EntranceOrientation})
            PutInt32(bytes, value);
        PutText(bytes, island.m_pAmbience);
        for (const char* layer : island.m_pLayers)
            PutText(bytes, layer ? layer : "None");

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
