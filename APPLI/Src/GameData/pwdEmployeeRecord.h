// Employee design record (".bei").
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"
#include "core/krString.h"

class krBinaryReader;

// Simulation part (fields 1 to 12).
struct pwdEmployeeData {
    std::int32_t m_StaffKind = 0;  // 0 or 1: salaries are booked by it
    std::int32_t m_Values[5] = {}; // employee values 2 to 6
    std::int32_t m_Value7 = 0;
    std::int32_t m_Value8 = 0; // stored before value 7 in the file
    std::int32_t m_Salary = 0; // paid on hiring and at every period end
    std::int32_t m_Value10 = 0;
    std::int32_t m_Value11 = 0;
    std::int32_t m_Value12 = 0;
    // Read with the tool part (field 24): the tool number of each of the
    // employee's activities, by activity number; -1 no tool. An activity
    // past the end of the list has no tool record.
    pwdArray<std::int32_t> m_ActivityTools;
};

// Graphics part (fields 13 to 19).
struct pwdEmployeeGraph {
    std::int32_t m_Values[3] = {};
    krString m_NamesA[5]; // stored as pairs A(i), B(i)
    krString m_NamesB[5];
    krString m_NameC;
    krString m_NameD;
    pwdArray<std::int32_t> m_List;
};

// Sound part (fields 20 to 23).
struct pwdEmployeeSound {
    krString m_Names[2];
    std::int32_t m_Values[2] = {};
};

// Tool part (fields 25 and 26), by tool number: the mesh of the tool an
// employee carries and the texture folder of that mesh.
struct pwdEmployeeTools {
    krStringList m_Names;
    krStringList m_Folders;
};

class pwdEmployeeRecord {
public:
    // Reads the fields in file order; true when every field came. The tool
    // part is optional: a record that ends after the sound part has none.
    bool Read(krBinaryReader& reader);

    krString m_Name;
    pwdEmployeeData m_Data;
    pwdEmployeeGraph m_Graph;
    pwdEmployeeSound m_Sound;
    pwdEmployeeTools m_Tools;
};
