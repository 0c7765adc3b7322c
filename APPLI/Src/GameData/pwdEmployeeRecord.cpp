/*
 * Fills an employee record from a binary stream, taking the fields in the order the file stores
 * them and stopping at the first read that fails.
 */
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdEmployeeRecord::Read(krBinaryReader& r)
{
    pwdEmployeeData& d = m_Data;
    pwdEmployeeGraph& g = m_Graph;
    bool ok = r.ReadInt32(d.m_StaffKind) && pwdReadInts(r, d.m_Values, 5) && r.ReadInt32(d.m_Value8) &&
              r.ReadInt32(d.m_Value7) && r.ReadInt32(d.m_Salary) && r.ReadInt32(d.m_Value10) &&
              r.ReadInt32(d.m_Value11) && r.ReadInt32(d.m_Value12) && pwdReadInts(r, g.m_Values, 3);
    // The names are interleaved as A(0), B(0), A(1), B(1), so two array reads would mix them up;
    // ok in the condition ends the loop after a failed pair.
    for (int i = 0; ok && i < 5; ++i)
        ok = r.ReadString(g.m_NamesA[i]) && r.ReadString(g.m_NamesB[i]);
    ok = ok && r.ReadString(g.m_NameC) && r.ReadString(g.m_NameD) && pwdReadIntList(r, g.m_List) &&
         pwdReadStrings(r, m_Sound.m_Names, 2) && pwdReadInts(r, m_Sound.m_Values, 2);
    // A stream that ends exactly here gives true with the tool lists untouched; any further data
    // makes all three lists required.
    if (!ok || r.IsAtEnd())
        return ok;
    return pwdReadIntList(r, d.m_ActivityTools) && pwdReadStringList(r, m_Tools.m_Names) &&
           pwdReadStringList(r, m_Tools.m_Folders);
}
