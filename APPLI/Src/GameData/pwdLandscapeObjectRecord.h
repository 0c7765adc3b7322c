// Landscape object design record (".blf").
#pragma once
#include <cstdint>

#include "core/krString.h"

class krBinaryReader;

class pwdLandscapeObjectRecord {
public:
    // Reads the fields in file order; true when every field came.
    bool Read(krBinaryReader& reader);

    krString m_Name; // the full path of the record file, not the list line
    std::int32_t m_Values[4] = {};
    krString m_Names[3];
};
