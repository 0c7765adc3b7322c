// Action design record (".bai"): an action that dinosaurs perform in shows
// and fences. Actions are named only through the design database's action
// name map.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"
#include "core/krString.h"

class krBinaryReader;

struct pwdActionTriple {
    std::int32_t m_Values[3] = {};
};

struct pwdActionPair {
    std::int32_t m_Values[2] = {};
};

// One step of an action, in file order.
struct pwdActionStep {
    std::int32_t m_Value1 = 0;
    pwdArray<std::int32_t> m_Values;
    std::int32_t m_Value2 = 0;
    krString m_Name;
    pwdArray<pwdActionTriple> m_Items;
    std::int32_t m_Value3 = 0;
    std::int32_t m_Value4 = 0;
    std::int32_t m_Values5To9[5] = {};
    std::int32_t m_Value10 = 0;
    std::int32_t m_Value11 = 0;

    bool Read(krBinaryReader& reader);
};

constexpr int pwdACTION_SHORT_NAME_BYTES = 20;

class pwdActionRecord {
public:
    // Reads the fields in file order; true when every field came.
    bool Read(krBinaryReader& reader);

    // The 20 stored bytes plus a terminator the file need not hold.
    char m_ShortName[pwdACTION_SHORT_NAME_BYTES + 1] = {};
    std::int32_t m_Values1To3[3] = {};
    // An action set holding an action with this flag gets its own flag set.
    std::uint8_t m_SetFlag = 0;
    std::int32_t m_Value4 = 0;
    std::uint8_t m_Flag3 = 0;
    std::int32_t m_Values5To8[4] = {};
    std::int32_t m_EightValues[8] = {};
    std::uint8_t m_Flag2 = 0;
    pwdArray<pwdActionTriple> m_ListA;
    pwdArray<pwdActionTriple> m_ListB;
    pwdArray<pwdActionPair> m_ListC;
    pwdArray<pwdActionPair> m_ListD;
    std::int32_t m_Value9 = 0;
    pwdArray<pwdActionStep> m_Steps;
};
