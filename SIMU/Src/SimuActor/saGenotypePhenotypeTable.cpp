/*
 * Allocates a square table as an array of row pointers plus one zeroed block per row, and frees
 * both levels on destruction.
 */
#include "SIMU/Src/SimuActor/saGenotypePhenotypeTable.h"

#include "core/krMem.h"

saGenotypePhenotypeTable::saGenotypePhenotypeTable(std::uint32_t n)
{
    if (n == 0)
        return;
    m_pRows = static_cast<std::int32_t**>(krALLOC(sizeof(std::int32_t*), n, krMEM_SLOT_DEFAULT, krMEM_ARRAY));
    if (!m_pRows)
        return;
    for (std::uint32_t r = 0; r < n; ++r) {
        m_pRows[r] = static_cast<std::int32_t*>(krALLOC(sizeof(std::int32_t), n, krMEM_SLOT_DEFAULT, krMEM_ARRAY));
        if (!m_pRows[r]) {
            // Keep only the rows that came: the table shrinks to fit them.
            for (std::uint32_t k = 0; k < r; ++k)
                krFREE(m_pRows[k], krMEM_ARRAY);
            krFREE(m_pRows, krMEM_ARRAY);
            m_pRows = nullptr;
            return;
        }
        for (std::uint32_t c = 0; c < n; ++c)
            m_pRows[r][c] = 0;
    }
    // Set only once all rows exist. After a failed allocation, or for n = 0, the size stays 0 and
    // the row pointer null, so Holds refuses any index; check it before using operator[].
    m_Size = n;
}

saGenotypePhenotypeTable::~saGenotypePhenotypeTable()
{
    if (!m_pRows)
        return;
    for (std::uint32_t r = 0; r < m_Size; ++r)
        krFREE(m_pRows[r], krMEM_ARRAY);
    krFREE(m_pRows, krMEM_ARRAY);
}
