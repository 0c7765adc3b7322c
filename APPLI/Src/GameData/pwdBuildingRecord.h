// Building design record (".bbi"): buildings of every category.
#pragma once
#include <cstdint>

#include "core/krString.h"

class krBinaryReader;

// Building categories (field 14): they select the building's class, its
// lists and its income category.
enum pwdBuildingCategory : std::int32_t {
    pwdBUILDING_PARK = 0,
    pwdBUILDING_RESTAURANT = 1,
    pwdBUILDING_SELF = 2,
    pwdBUILDING_SHOP = 3,
    pwdBUILDING_BLACKBOX = 4,
    pwdBUILDING_POINTOFVIEW = 5,
    pwdBUILDING_SEATS = 6,
    pwdBUILDING_SECURITY = 7,
    pwdBUILDING_FARM = 8,
    pwdBUILDING_STATION = 9,
    pwdBUILDING_ENTRANCE = 10,
    pwdBUILDING_LUNCHDOOR = 11,
    pwdBUILDING_DECORATION = 12,
    pwdBUILDING_CATEGORY_COUNT = 13
};

// Simulation part (fields 1 to 28).
struct pwdBuildingData {
    std::int32_t m_Width = 0; // cells, unrotated
    std::int32_t m_Depth = 0;
    std::int32_t m_Value3 = 0;
    std::uint8_t m_Flag = 0;
    std::int32_t m_Condition = 0; // starting condition of the simulated building
    std::int32_t m_Value6 = 0;
    std::int32_t m_Price = 0;
    std::int32_t m_AdmissionPrice = 0; // the entrance fee for an entrance
    std::int32_t m_RunningCost = 0;    // upkeep booked each day
    float m_ConstructionTime = 0.0f;   // seconds
    float m_Value11 = 0.0f;
    std::int32_t m_OccupantCapacity = 0;
    std::int32_t m_StaffCapacity = 0;
    std::int32_t m_Category = 0;
    float m_Appeal[5] = {}; // cute, danger, spectacular, conventional, taming
    float m_FunDivisor = 0.0f;
    std::int32_t m_Value21 = 0;
    std::int32_t m_RestValue = 0;
    std::int32_t m_FoodValue = 0;
    float m_Access1X = 0.0f; // access points: offsets in cells from the footprint's corner
    float m_Access1Y = 0.0f;
    float m_Access2X = 0.0f;
    float m_Access2Y = 0.0f;
    std::int32_t m_Value28 = 0;
};

// Graphics part (fields 29 to 51), handed whole to the park scene.
struct pwdBuildingGraph {
    std::int32_t m_Values[3] = {};
    krString m_NamesA[4];
    krString m_NamesB[4];
    krString m_NamesC[2];
    std::int32_t m_Value1 = 0;
    krString m_NamesD[2];
    std::int32_t m_Value2 = 0;
    std::uint8_t m_Flag1 = 0;
    krString m_NamesE[3];
    std::uint8_t m_Flag2 = 0;
    krString m_NameF;
};

// Sound part (fields 52 to 54).
struct pwdBuildingSound {
    krString m_Name;
    std::int32_t m_Value1 = 0;
    std::int32_t m_Value2 = 0; // stored before value 1 in the file
};

class pwdBuildingRecord {
public:
    // Reads the fields in file order; a short read keeps the defaults of the
    // fields not reached. Sets the available flag; true when every field came.
    bool Read(krBinaryReader& reader);

    krString m_Name;
    pwdBuildingData m_Data;
    pwdBuildingGraph m_Graph;
    pwdBuildingSound m_Sound;
    std::int32_t m_Value55 = 0;
    krString m_Names[7];
    krString m_NameG;
    std::uint8_t m_Available = 0;
};
