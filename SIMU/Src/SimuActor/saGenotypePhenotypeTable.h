// Square table of 32-bit values indexed by two allele numbers: row allele B,
// column allele A.
#pragma once
#include <cstdint>

class saGenotypePhenotypeTable {
public:
    // N rows of N values, all 0.
    explicit saGenotypePhenotypeTable(std::uint32_t n);
    ~saGenotypePhenotypeTable();
    saGenotypePhenotypeTable(const saGenotypePhenotypeTable&) = delete;
    saGenotypePhenotypeTable& operator=(const saGenotypePhenotypeTable&) = delete;

    std::int32_t* operator[](std::uint32_t row) { return m_pRows[row]; }
    const std::int32_t* operator[](std::uint32_t row) const { return m_pRows[row]; }
    std::uint32_t GetSize() const { return m_Size; }
    // Whether (row, column) lies inside the table.
    bool Holds(std::int32_t row, std::int32_t column) const
    {
        return row >= 0 && column >= 0 && static_cast<std::uint32_t>(row) < m_Size &&
               static_cast<std::uint32_t>(column) < m_Size;
    }

private:
    std::int32_t** m_pRows = nullptr;
    std::uint32_t m_Size = 0;
};
