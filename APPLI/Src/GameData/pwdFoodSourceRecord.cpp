/*
 * Reads a food source in file order, where the value of field 8 decides whether three of the names
 * are present.
 */
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdFoodSourceRecord::Read(krBinaryReader& r)
{
    pwdFoodSourceData& d = m_Data;
    pwdFoodSourceDisplay& s = m_Display;
    d.m_pDisplay = &m_Display;
    bool ok = r.ReadFloat(d.m_MaxQuantity) && r.ReadFloat(d.m_Nutrition) && r.ReadUInt32(d.m_Price) &&
              r.ReadInt32(d.m_Key) && r.ReadInt32(s.m_Value5) && r.ReadInt32(s.m_Value6) && r.ReadUInt8(s.m_Flag) &&
              r.ReadInt32(s.m_Value8) && pwdReadStrings(r, s.m_Names, 3);
    // The cast makes a negative value count as large: -1 becomes 4294967295 and names 4 to 6 are
    // read, while 0 and 1 skip them.
    if (ok && static_cast<std::uint32_t>(s.m_Value8) > 1)
        ok = pwdReadStrings(r, s.m_Names + 3, 3);
    // Starts at index 6 in either case, so a name keeps its index whether or not the optional
    // three were stored.
    ok = ok && pwdReadStrings(r, s.m_Names + 6, 6) && pwdReadIntList(r, s.m_Values) && r.ReadString(s.m_Names[12]);
    m_Available = 1;
    return ok;
}
