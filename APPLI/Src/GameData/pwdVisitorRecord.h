// Visitor appearance design record (".bvi"): one appearance of a visitor
// type. The data part of a type's first appearance is the type's key.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"
#include "core/krString.h"

class krBinaryReader;

// Simulation part (fields 2 to 21).
struct pwdVisitorData {
    std::int32_t m_Values1To4[4] = {};
    std::int32_t m_Value5 = 0;
    std::int32_t m_Value6 = 0;   // stored before value 5 in the file
    float m_NeedWeights[5] = {}; // cute, danger, spectacular, conventional, taming
    std::int32_t m_Value7 = 0;
    std::int32_t m_Value8 = 0;
    std::int32_t m_Values9To15[7] = {};
};

// Graphics part (fields 22 to 28).
struct pwdVisitorGraph {
    std::int32_t m_Values[3] = {};
    krString m_NamesA[13]; // stored as pairs A(i), B(i)
    krString m_NamesB[13];
    krString m_NameC;
    krString m_NameD;
    pwdArray<std::int32_t> m_List;
};

// Sound part (fields 29 to 37); the first appearance's is also the crowd
// sound of every show and fence.
struct pwdVisitorSound {
    std::int32_t m_Values[6] = {};
    krString m_Names[3];
};

class pwdVisitorRecord {
public:
    // Reads the fields in file order (the first int32 is skipped); true when
    // every field came.
    bool Read(krBinaryReader& reader);

    krString m_Name;
    pwdVisitorData m_Data;
    pwdVisitorGraph m_Graph;
    pwdVisitorSound m_Sound;
};

// A visitor type: its appearances in list order.
struct pwdVisitorType {
    pwdArray<pwdVisitorRecord> m_Appearances;

    // The type's key: the data of its first appearance (null without one).
    const pwdVisitorData* GetKey() const { return m_Appearances.empty() ? nullptr : &m_Appearances[0].m_Data; }
};
