#include "APPLI/Src/ParkAppli/papIslandFile.h"

#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdBuildingList.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "Port/fs/PortPath.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krMemoryStream.h"
#include "graph/kgImageClass.h"
#include "graph/kgImageDecoder.h"

namespace {

// One counted text of an island file: cut short when its count or bytes
// run past the end, bad content when the count is no text's or its bytes
// hold control characters (before the zero that may end it).
gdtFileFault ReadIslandText(krBinaryReader& reader, krString& text)
{
    std::int32_t count = 0;
    if (!reader.ReadInt32(count))
        return gdtFILE_CUT_SHORT;
    if (count < 0 || count > papIslandFile::kMaxTextBytes)
        return gdtFILE_BAD_CONTENT;
    if (reader.GetRemaining() < static_cast<std::size_t>(count))
        return gdtFILE_CUT_SHORT;
    char bytes[papIslandFile::kMaxTextBytes + 1] = {};
    reader.ReadBytes(bytes, static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && bytes[i]; ++i)
        if (static_cast<unsigned char>(bytes[i]) < 0x20 || bytes[i] == 0x7F)
            return gdtFILE_BAD_CONTENT;
    text.Assign(bytes);
    return gdtFILE_SOUND;
}

// The damaged file named as the player's folder shows it: the island's
// design paths ("Data\Design\...") become the path on disk, relative to
// the game's folder, with its own spelling and '/'.
gdtFileProblem IslandProblem(const krString& file, gdtFileFault fault)
{
    gdtFileProblem problem;
    problem.m_File.Assign(port::fs::Resolve(file.GetText() ? file.GetText() : "").c_str());
    problem.m_Fault = fault;
    return problem;
}

// Whether every entrance building stands whole on the island at (x, y) turned
// by the orientation.
bool IslandEntranceFits(std::int32_t x, std::int32_t y, std::int32_t orientation)
{
    pwdArray<pwdBuildingRecord> buildings;
    pwdReadBuildingRecords(g_DesignPaths[pwdPATH_BUILDINGS], buildings);
    for (const pwdBuildingRecord& building : buildings)
        if (building.m_Data.m_Category == pwdBUILDING_ENTRANCE &&
            !spOccupationGrid::IsIslandFootprint(x, y, building.m_Data.m_Width, building.m_Data.m_Depth, orientation))
            return false;
    return true;
}

// Whether the ground picture decodes as the park will load it.
bool IslandPictureDecodes(const char* file, const std::vector<std::uint8_t>& bytes)
{
    kgImageClass image;
    return kgDecodeImageFile(kgImageFileFormatOf(file), bytes.data(), bytes.size(), file, image);
}

} // namespace

krString papIslandFile::PathOf(const krString& islandName)
{
    char code[3] = {0, 0, 0};
    const char* name = islandName.GetText() ? islandName.GetText() : "";
    int length = 0;
    while (name[length] && length < 5)
        ++length;
    if (length > 3)
        code[0] = name[3];
    if (length > 4)
        code[1] = name[4];
    krString path("Data\\Design\\Landscape\\isl");
    path.AppendText(code);
    path.AppendText("\\isl");
    path.AppendText(code);
    path.AppendText(".lnd");
    return path;
}

gdtFileFault papIslandFile::Read(const void* data, std::size_t size, const char* name)
{
    if (size == 0)
        return gdtFILE_EMPTY;
    krBinaryReader reader(data, size, name);
    krString* const leading[] = {&m_DisplayNameKey, &m_TextureA, &m_TextureB,   &m_HeightmapFile, &m_Sky,
                                 &m_WaterA,         &m_WaterB,   &m_BlockedFile};
    for (krString* text : leading)
        if (const gdtFileFault fault = ReadIslandText(reader, *text))
            return fault;
    std::int32_t x = 0, y = 0, orientation = 0;
    if (!reader.ReadInt32(m_WaterValue) || !reader.ReadInt32(x) || !reader.ReadInt32(y) ||
        !reader.ReadInt32(orientation))
        return gdtFILE_CUT_SHORT;
    m_EntranceX = x;
    m_EntranceY = y;
    m_EntranceOrientation = orientation;
    // An entrance off the island's grid is no entrance the park can place.
    const bool onGrid = spOccupationGrid::IsIslandCell(x, y);
    m_bHasEntrance = onGrid;
    if (const gdtFileFault fault = ReadIslandText(reader, m_Ambience))
        return fault;
    for (krString& layer : m_Layers)
        if (const gdtFileFault fault = ReadIslandText(reader, layer))
            return fault;
    const bool named = !m_HeightmapFile.IsEmpty() && !m_BlockedFile.IsEmpty() && !m_TextureA.IsEmpty();
    if (orientation < 0 || orientation > 3 || !onGrid || !named || !reader.IsAtEnd()) {
        krREPORT(krERR_WARNING, "%s: not the fields of an island file", name ? name : "island file");
        return gdtFILE_BAD_CONTENT;
    }
    return gdtFILE_SOUND;
}

bool papIslandFile::Load(const krString& islandName)
{
    const krString path = PathOf(islandName);
    krMemoryStream bytes;
    if (!bytes.ReadFile(path, kMaxFileBytes)) {
        krREPORT(krERR_WARNING, "can't open file %s", path.GetText());
        return false;
    }
    const gdtFileFault fault = Read(bytes.GetBytes().data(), bytes.GetSize(), path.GetText());
    if (fault != gdtFILE_SOUND)
        krREPORT(krERR_WARNING, "the island file %s %s", path.GetText(), gdtFileFaultWords(fault));
    return true;
}

gdtFileProblem papIslandFile::Check(const krString& islandName)
{
    const krString path = PathOf(islandName);
    std::vector<std::uint8_t> bytes;
    gdtFileFault fault = gdtReadDataFile(path.GetText(), kMaxFileBytes, bytes);
    papIslandFile island;
    if (fault == gdtFILE_SOUND)
        fault = island.Read(bytes.data(), bytes.size(), path.GetText());
    if (fault != gdtFILE_SOUND)
        return IslandProblem(path, fault);
    // The entrance of a new game: a footprint off the island would give a
    // park without a gate, so without visitors.
    if (!IslandEntranceFits(island.m_EntranceX, island.m_EntranceY, island.m_EntranceOrientation)) {
        krREPORT(krERR_WARNING, "%s: the entrance at (%d, %d) is not on the island", path.GetText(),
                 static_cast<int>(island.m_EntranceX), static_cast<int>(island.m_EntranceY));
        return IslandProblem(path, gdtFILE_BAD_CONTENT);
    }

    // The two grids the simulation reads, one byte a sample or cell.
    const struct {
        const krString& m_File;
        std::size_t m_Size;
    } grids[] = {
        {island.m_HeightmapFile,
         static_cast<std::size_t>(spParkHeightmap::kParkSamples) * spParkHeightmap::kParkSamples},
        {island.m_BlockedFile, static_cast<std::size_t>(spOccupationGrid::kParkSize) * spOccupationGrid::kParkSize},
    };
    for (const auto& grid : grids)
        if ((fault = gdtCheckFixedSizeFile(grid.m_File.GetText(), grid.m_Size)) != gdtFILE_SOUND)
            return IslandProblem(grid.m_File, fault);

    // The ground's two pictures, decoded as the park will load them: one that
    // does not decode would give a park on the engine's checkerboard.
    for (const krString* texture : {&island.m_TextureA, &island.m_TextureB}) {
        const krString file = gpkLandscapeTexturePath(*texture);
        if ((fault = gdtReadDataFile(file.GetText(), kMaxTextureBytes, bytes)) != gdtFILE_SOUND)
            return IslandProblem(file, fault);
        if (!IslandPictureDecodes(file.GetText(), bytes))
            return IslandProblem(file, gdtFILE_BAD_CONTENT);
    }
    return gdtFileProblem();
}
