/*
 * Reads a wall record in file order, simulation fields before graphics fields, in one chain that
 * ends at the first failure.
 */
#include "APPLI/Src/GameData/pwdWallRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdWallRecord::Read(krBinaryReader& r)
{
    pwdWallData& d = m_Data;
    pwdWallGraph& g = m_Graph;
    const bool ok = r.ReadInt32(d.m_SectionLength) && r.ReadInt32(d.m_Value2) && r.ReadInt32(d.m_Strength) &&
                    r.ReadInt32(d.m_Value4) && r.ReadInt32(d.m_Price) && r.ReadUInt8(d.m_Flag) &&
                    pwdReadInts(r, g.m_Values, 7) && pwdReadStrings(r, g.m_NamesA, 3) &&
                    pwdReadStrings(r, g.m_NamesB, 4) && r.ReadInt32(g.m_Value) && pwdReadStrings(r, g.m_NamesC, 2);
    // Set after a short read too; completeness is told by the return value alone.
    m_Loaded = 1;
    return ok;
}
