// Food source design record (".bsi"): the food of lunch boxes and baits.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"
#include "core/krString.h"

class krBinaryReader;

// Display part (fields 5 to 22).
struct pwdFoodSourceDisplay {
    std::int32_t m_Value5 = 0;
    std::int32_t m_Value6 = 0;
    std::uint8_t m_Flag = 0;
    // Field 8: above 1 (unsigned) the file holds names 4 to 6.
    std::int32_t m_Value8 = 0;
    krString m_Names[13]; // names 1 to 13 (4 to 6 stay empty when absent)
    pwdArray<std::int32_t> m_Values;
};

// Simulation part, in the order the food sources of the park read it.
struct pwdFoodSourceData {
    float m_Nutrition = 0.0f; // per unit of food
    float m_MaxQuantity = 0.0f;
    std::uint32_t m_Price = 0; // of the maximum quantity
    std::int32_t m_Key = 0;    // matched against the features' food key
    pwdFoodSourceDisplay* m_pDisplay = nullptr;
};

class pwdFoodSourceRecord {
public:
    pwdFoodSourceRecord() { m_Data.m_pDisplay = &m_Display; }
    pwdFoodSourceRecord(const pwdFoodSourceRecord&) = delete;
    pwdFoodSourceRecord& operator=(const pwdFoodSourceRecord&) = delete;

    // Reads the fields in file order (the maximum quantity comes first);
    // sets the available flag; true when every field came.
    bool Read(krBinaryReader& reader);

    krString m_Name;
    pwdFoodSourceData m_Data;
    pwdFoodSourceDisplay m_Display;
    std::uint8_t m_Available = 0;
};
