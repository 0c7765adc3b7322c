// Feature design record (".bfi"): the elements placed in shows and fences.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdActionSet.h"
#include "APPLI/Src/GameData/pwdArray.h"
#include "core/krString.h"

class krBinaryReader;
class pwdFoodSourceRecord;

// Simulation part (fields 1 to 16).
struct pwdFeatureData {
    std::int32_t m_Width = 0; // footprint in cells
    std::int32_t m_Depth = 0;
    std::int32_t m_Value3 = 0;
    std::int32_t m_CageSizeClass = 0;
    std::uint8_t m_Destructible = 0;
    std::int32_t m_HitPoints = 0;
    std::int32_t m_Armour = 0;
    std::int32_t m_Price = 0;
    std::int32_t m_WaypointTeam = 0; // 1 to 4
    std::int32_t m_CellShape = 0;
    std::int32_t m_Value11 = 0;
    std::int32_t m_SingleUse = 0; // 1 = single use
    // "Cage", "Tile", "StaticBait", "AnimalBait", "Waypoint", "Teleport",
    // "Judge", "LunchBox", or any other name for a plain feature.
    krString m_Kind;
    std::int32_t m_JudgeParam = 0;       // the judge kind (1 to 6) of a "Judge"
    pwdArray<std::uint8_t> m_JudgeKinds; // judge kinds the feature may be used with
    std::int32_t m_FoodKey = 0;          // food source key; for an "AnimalBait" also its animal's
};

// Graphics part (fields 20 to 43), handed whole to the park scene.
struct pwdFeatureGraph {
    std::int32_t m_Values[3] = {};
    krString m_NamesA[8];
    krString m_Name1;
    std::int32_t m_Value = 0;
    krString m_NamesB[7];
    std::int32_t m_Values2[3] = {};
    krString m_Name2;
    pwdArray<krStringList> m_NameLists;
    pwdArray<std::int32_t> m_List;
};

// Sound part (fields 44 to 48).
struct pwdFeatureSound {
    krString m_Names[3];
    std::int32_t m_Value1 = 0;
    std::int32_t m_Value2 = 0; // stored before value 1 in the file
};

class pwdFeatureRecord {
public:
    // Reads the fields in file order and derives the simple-element flag;
    // the action set is resolved by the database. Sets the available flag;
    // true when every field came.
    bool Read(krBinaryReader& reader);

    // True for the kinds that are simple elements: "Tile", "StaticBait",
    // "AnimalBait", "Waypoint" and "Teleport", without regard to case.
    static bool IsSimpleKind(const krString& kind);
    bool IsKind(const char* kind) const { return m_Data.m_Kind.IsEqualNoCase(kind); }

    krString m_Name;
    pwdFeatureData m_Data;
    std::int32_t m_ActionValueA = 0; // fields 17 and 18
    std::int32_t m_ActionValueB = 0;
    krStringList m_ActionNames; // field 19
    pwdActionSet m_ActionSet;   // derived from fields 17 to 19
    pwdFeatureGraph m_Graph;
    pwdFeatureSound m_Sound;
    std::int32_t m_Value49 = 0;
    krString m_Names[2];
    std::uint8_t m_Flag52 = 0;

    std::uint8_t m_Simple = 0;
    pwdFoodSourceRecord* m_pFoodSource = nullptr;
    std::uint8_t m_Available = 0;
};
