/*
 * Reads the simulation fields, then the graphics fields, in one chain that stops at the first
 * failure; m_Name is not part of the stored data and is left alone.
 */
#include "APPLI/Src/GameData/pwdAnimalRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdAnimalRecord::Read(krBinaryReader& r)
{
    pwdAnimalData& d = m_Data;
    pwdAnimalGraph& g = m_Graph;
    bool ok = pwdReadInts(r, d.m_Values, 5) && r.ReadInt32(d.m_Counter2Start) && r.ReadFloat(d.m_Nutrition) &&
              r.ReadInt32(d.m_Key) && r.ReadFloat(d.m_MeatAmount) && pwdReadInts(r, g.m_Values, 3);
    // The names alternate in the file, A(0), B(0), A(1), B(1), so the two arrays must be filled
    // together.
    for (int i = 0; ok && i < 5; ++i)
        ok = r.ReadString(g.m_NamesA[i]) && r.ReadString(g.m_NamesB[i]);
    return ok && r.ReadString(g.m_NameC) && pwdReadIntList(r, g.m_List);
}
