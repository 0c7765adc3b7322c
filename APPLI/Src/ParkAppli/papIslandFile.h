// The island file (".lnd"): what an island is made of. It has no header;
// integers are little-endian int32 and a text is an int32 byte count followed
// by that many bytes, taken up to the first zero byte among them. Fields in
// file order: the display-name key, landscape textures A and B, the height
// map, the sky, water textures A and B, the blocked-cell file, the water
// value, the entrance (x, y, orientation 0..3), the ambience, and 25 layer
// files ("None" marks an empty slot).
#pragma once
#include <cstddef>
#include <cstdint>

#include "APPLI/Src/GameData/gdtFileCheck.h"
#include "core/krString.h"

constexpr int papISLAND_LAYER_COUNT = 25;

struct papIslandFile {
    krString m_DisplayNameKey;
    krString m_TextureA;
    krString m_TextureB;
    krString m_HeightmapFile;
    krString m_Sky;
    krString m_WaterA;
    krString m_WaterB;
    krString m_BlockedFile;
    std::int32_t m_WaterValue = 0;
    std::int32_t m_EntranceX = 0;
    std::int32_t m_EntranceY = 0;
    std::int32_t m_EntranceOrientation = 0;
    krString m_Ambience;
    krString m_Layers[papISLAND_LAYER_COUNT];
    // Whether the three entrance fields were read and the entrance's cell is
    // on the island's grid (a missing or short file gives none).
    bool m_bHasEntrance = false;

    // The file of an island: "Data\Design\Landscape\isl" + XX + "\isl" + XX +
    // ".lnd", XX being the name's characters at positions 3 and 4 (a shorter
    // name gives what it has there).
    static krString PathOf(const krString& islandName);

    // Reads the fields in order from the bytes; the fields after the first
    // one that cannot be read whole keep their empty values. The answer says
    // what was wrong (Load reports it): cut short (a field ends past the file),
    // bad content (a text count no island file has, a text with control
    // bytes, an orientation outside 0..3, an entrance cell off the island's
    // grid, no height map, blocked-cell file or ground texture named, bytes
    // after the last layer) or empty.
    gdtFileFault Read(const void* data, std::size_t size, const char* name);
    // Reads the island's file; a missing file leaves every field empty
    // (reported). False when the file did not open.
    bool Load(const krString& islandName);

    // Checks the island as the park will read it, before anything of the
    // park is made: the island file whole (Read) with every entrance
    // building's footprint on the island, the height map and the blocked-cell
    // file at their exact sizes, and the two ground pictures decoding. The
    // first damaged file with its fault, named by its path on disk relative
    // to the game's folder; a sound problem when every file is.
    static gdtFileProblem Check(const krString& islandName);

    // Longest text of an island file (a name or a path).
    static constexpr std::int32_t kMaxTextBytes = 1024;
    // Largest ground texture checked.
    static constexpr std::size_t kMaxTextureBytes = 64u << 20;
    // Largest island file read (a hostile size never becomes an allocation).
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
};
