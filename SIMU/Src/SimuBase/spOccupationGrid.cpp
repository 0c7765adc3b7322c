/*
 * Fills the occupation grid from a file with one byte per cell and clears it again on Reset. The
 * constructor calls Load when it is given a file name, and LoadBytes does the decoding.
 */
#include "SIMU/Src/SimuBase/spOccupationGrid.h"

#include <vector>

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krWholeFile.h"
#include "core/krMemSTL.h"

spOccupationGrid::spOccupationGrid(std::int32_t width, std::int32_t height, float cellSize, const char* blockedFile,
                                   std::uint16_t blockedCode)
    : krGrid<spOccupationCell>(width, height, cellSize)
{
    if (blockedFile)
        m_bLoaded = Load(blockedFile, blockedCode);
}

bool spOccupationGrid::Load(const char* blockedFile, std::uint16_t code)
{
    std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t>> data;
    const krWholeFileResult loaded = krLoadWholeFile(blockedFile, data);
    if (loaded != krWHOLE_FILE_LOADED) {
        if (loaded == krWHOLE_FILE_MISSING)
            krREPORT(krERR_WARNING, "spOccupationGrid: cannot open blocked-cell file %s",
                     blockedFile ? blockedFile : "(null)");
        return false;
    }
    return LoadBytes(data.data(), data.size(), code, blockedFile);
}

bool spOccupationGrid::LoadBytes(const std::uint8_t* data, std::size_t size, std::uint16_t code, const char* name)
{
    if (!IsValid())
        return false;
    krBinaryReader reader(data, size, name);
    // Here m_Rows counts x and m_Columns counts y. On a grid 4 wide and 3 high, byte 0 belongs to
    // cell (0, 2) and byte 4 to (0, 1).
    for (std::int32_t y = m_Columns - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < m_Rows; ++x) {
            // Past the end of a short file (reported once by the reader) the
            // cells are left free.
            std::uint8_t b = 0;
            reader.ReadUInt8(b);
            spOccupationCell& cell = At(x, y);
            // The whole cell is cleared, low bits included, so loading wipes out any earlier
            // occupant.
            cell = 0;
            if (b != 0)
                cell = spOccWithCode(cell, code);
        }
    return !reader.IsFailed();
}

void spOccupationGrid::Reset()
{
    // Only code 9 is spared, so cells loaded with another code are lost here: 0x9005 stays as it
    // is, 0x6003 becomes 0.
    for (std::int32_t x = 0; x < m_Rows; ++x) {
        spOccupationCell* line = GetLine(x);
        for (std::int32_t y = 0; y < m_Columns; ++y)
            if (spOccCode(line[y]) != spOCC_BLOCKED)
                line[y] = 0;
    }
}
