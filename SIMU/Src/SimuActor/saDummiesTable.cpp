/*
 * Allocates a zero-filled table as one block of row pointers plus one block per row, and frees the
 * rows before the pointer array.
 */
#include "SIMU/Src/SimuActor/saDummiesTable.h"

#include "core/krMem.h"

saDummiesTable::saDummiesTable(std::uint32_t columns, std::uint32_t rows)
{
    // The row array exists even for 0 rows (one slot's worth of block).
    m_pRows =
        static_cast<std::int32_t**>(krALLOC(sizeof(std::int32_t*), rows ? rows : 1, krMEM_SLOT_DEFAULT, krMEM_ARRAY));
    if (!m_pRows)
        return;
    const std::uint32_t width = columns ? columns : 1;
    for (std::uint32_t r = 0; r < rows; ++r) {
        m_pRows[r] = static_cast<std::int32_t*>(krALLOC(sizeof(std::int32_t), width, krMEM_SLOT_DEFAULT, krMEM_ARRAY));
        if (!m_pRows[r])
            break;
        for (std::uint32_t c = 0; c < width; ++c)
            m_pRows[r][c] = 0;
        // Counts a row only once it is allocated and zeroed, so after a failed allocation HasRow
        // and the destructor see just the complete rows.
        m_RowCount = r + 1;
    }
}

saDummiesTable::~saDummiesTable()
{
    if (!m_pRows)
        return;
    for (std::uint32_t r = 0; r < m_RowCount; ++r)
        krFREE(m_pRows[r], krMEM_ARRAY);
    krFREE(m_pRows, krMEM_ARRAY);
}
