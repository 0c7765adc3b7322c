/*
 * Fills a building record from one chain of reads in file order: simulation, graphics, sound, then
 * the closing value and names. m_Name is not among the stored fields and is left as it was.
 */
#include "APPLI/Src/GameData/pwdBuildingRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdBuildingRecord::Read(krBinaryReader& r)
{
    pwdBuildingData& d = m_Data;
    pwdBuildingGraph& g = m_Graph;
    // Each && stops the chain at the first field that fails, so later fields are not touched.
    // Swapping two reads of the same type would still compile but put values in the wrong members.
    // Flags take one byte, so nothing after them is aligned: m_Condition starts at byte 13, after
    // three int32 and m_Flag.
    const bool ok = r.ReadInt32(d.m_Width) && r.ReadInt32(d.m_Depth) && r.ReadInt32(d.m_Value3) &&
                    r.ReadUInt8(d.m_Flag) && r.ReadInt32(d.m_Condition) && r.ReadInt32(d.m_Value6) &&
                    r.ReadInt32(d.m_Price) && r.ReadInt32(d.m_AdmissionPrice) && r.ReadInt32(d.m_RunningCost) &&
                    r.ReadFloat(d.m_ConstructionTime) && r.ReadFloat(d.m_Value11) &&
                    r.ReadInt32(d.m_OccupantCapacity) && r.ReadInt32(d.m_StaffCapacity) && r.ReadInt32(d.m_Category) &&
                    pwdReadFloats(r, d.m_Appeal, 5) && r.ReadFloat(d.m_FunDivisor) && r.ReadInt32(d.m_Value21) &&
                    r.ReadInt32(d.m_RestValue) && r.ReadInt32(d.m_FoodValue) && r.ReadFloat(d.m_Access1X) &&
                    r.ReadFloat(d.m_Access1Y) && r.ReadFloat(d.m_Access2X) && r.ReadFloat(d.m_Access2Y) &&
                    r.ReadInt32(d.m_Value28) &&
                    // graphics part
                    pwdReadInts(r, g.m_Values, 3) && pwdReadStrings(r, g.m_NamesA, 4) &&
                    pwdReadStrings(r, g.m_NamesB, 4) && pwdReadStrings(r, g.m_NamesC, 2) && r.ReadInt32(g.m_Value1) &&
                    pwdReadStrings(r, g.m_NamesD, 2) && r.ReadInt32(g.m_Value2) && r.ReadUInt8(g.m_Flag1) &&
                    pwdReadStrings(r, g.m_NamesE, 3) && r.ReadUInt8(g.m_Flag2) && r.ReadString(g.m_NameF) &&
                    // sound part: value 2 comes first
                    r.ReadString(m_Sound.m_Name) && r.ReadInt32(m_Sound.m_Value2) && r.ReadInt32(m_Sound.m_Value1) &&
                    r.ReadInt32(m_Value55) && pwdReadStrings(r, m_Names, 7) && r.ReadString(m_NameG);
    // Set whether or not the read succeeded, so a record cut short is still marked available; only
    // the return value tells the two apart.
    m_Available = 1;
    return ok;
}
