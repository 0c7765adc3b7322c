/*
 * Reads one visitor appearance in file order, stopping at the first failure, so members not
 * reached keep their earlier values.
 */
#include "APPLI/Src/GameData/pwdVisitorRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdVisitorRecord::Read(krBinaryReader& r)
{
    pwdVisitorData& d = m_Data;
    pwdVisitorGraph& g = m_Graph;
    // The skipped four bytes must still be consumed, or every later field would be read from the
    // wrong place.
    bool ok = r.Skip(4) && pwdReadInts(r, d.m_Values1To4, 4) && r.ReadInt32(d.m_Value6) && r.ReadInt32(d.m_Value5) &&
              pwdReadFloats(r, d.m_NeedWeights, 5) && r.ReadInt32(d.m_Value7) && r.ReadInt32(d.m_Value8) &&
              pwdReadInts(r, d.m_Values9To15, 7) && pwdReadInts(r, g.m_Values, 3);
    // Thirteen pairs stored A(i) then B(i), hence one loop over both arrays.
    for (int i = 0; ok && i < 13; ++i)
        ok = r.ReadString(g.m_NamesA[i]) && r.ReadString(g.m_NamesB[i]);
    return ok && r.ReadString(g.m_NameC) && r.ReadString(g.m_NameD) && pwdReadIntList(r, g.m_List) &&
           pwdReadInts(r, m_Sound.m_Values, 6) && pwdReadStrings(r, m_Sound.m_Names, 3);
}
