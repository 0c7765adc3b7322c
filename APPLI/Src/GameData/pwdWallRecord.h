// Wall design record (".bwi"): the walls of shows and fences.
#pragma once
#include <cstdint>

#include "core/krString.h"

class krBinaryReader;

// Simulation part: what the attraction's walls read.
struct pwdWallData {
    std::int32_t m_SectionLength = 0; // cells per wall section
    std::int32_t m_Value2 = 0;
    std::int32_t m_Strength = 0; // strength of one section
    std::int32_t m_Value4 = 0;
    std::int32_t m_Price = 0; // price of one section
    std::uint8_t m_Flag = 0;
};

// Graphics part, handed whole to the park scene.
struct pwdWallGraph {
    std::int32_t m_Values[7] = {};
    krString m_NamesA[3];
    krString m_NamesB[4];
    std::int32_t m_Value = 0;
    krString m_NamesC[2];
};

class pwdWallRecord {
public:
    // Reads the fields in file order; a short read keeps the defaults of the
    // fields not reached. Sets the loaded flag; true when every field came.
    bool Read(krBinaryReader& reader);

    krString m_Name;
    pwdWallData m_Data;
    pwdWallGraph m_Graph;
    std::uint8_t m_Loaded = 0;
};
