// Rectangular table of 32-bit values: R rows of C values. The owner knows C.
#pragma once
#include <cstdint>

class saDummiesTable {
public:
    // R rows of C values, all 0. Zero rows give an empty row array.
    saDummiesTable(std::uint32_t columns, std::uint32_t rows);
    ~saDummiesTable();
    saDummiesTable(const saDummiesTable&) = delete;
    saDummiesTable& operator=(const saDummiesTable&) = delete;

    std::int32_t* operator[](std::uint32_t row) { return m_pRows[row]; }
    const std::int32_t* operator[](std::uint32_t row) const { return m_pRows[row]; }
    std::uint32_t GetRowCount() const { return m_RowCount; }
    bool HasRow(std::int32_t row) const { return row >= 0 && static_cast<std::uint32_t>(row) < m_RowCount; }

private:
    std::int32_t** m_pRows = nullptr;
    std::uint32_t m_RowCount = 0;
};
