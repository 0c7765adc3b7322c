// Animal design record (".bni"): the live bait animals.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"
#include "core/krString.h"

class krBinaryReader;

// Simulation part (fields 1 to 9).
struct pwdAnimalData {
    std::int32_t m_Values[5] = {};
    std::int32_t m_Counter2Start = 0; // low 16 bits start the live animal's second counter
    float m_Nutrition = 0.0f;         // per unit of meat
    std::int32_t m_Key = 0;           // matched against an "AnimalBait" feature's food key
    float m_MeatAmount = 0.0f;
};

// Graphics part (fields 10 to 15).
struct pwdAnimalGraph {
    std::int32_t m_Values[3] = {};
    krString m_NamesA[5]; // stored as pairs A(i), B(i)
    krString m_NamesB[5];
    krString m_NameC;
    pwdArray<std::int32_t> m_List;
};

class pwdAnimalRecord {
public:
    // Reads the fields in file order; true when every field came.
    bool Read(krBinaryReader& reader);

    krString m_Name;
    pwdAnimalData m_Data;
    pwdAnimalGraph m_Graph;
};
