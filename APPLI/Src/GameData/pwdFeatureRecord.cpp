/*
 * Reads a feature record in file order and then derives two flags from it. One long && chain moves
 * through the simulation, action, graphics and sound fields, so the first failure leaves the later
 * members as they were. The local helpers read counted lists, taking the count first, sizing the
 * array to it and then filling it.
 */
#include "APPLI/Src/GameData/pwdFeatureRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

namespace {

bool ReadNameLists(krBinaryReader& r, pwdArray<krStringList>& lists)
{
    std::int32_t count;
    if (!r.ReadCount(count, pwdMAX_DESIGN_ENTRIES, 4))
        return false;
    if (!lists.Resize(count)) {
        // The count itself was read well, so the lack of memory has to be put on the reader by
        // hand.
        r.Fail("no memory for the name lists");
        return false;
    }
    // A failure in list 2 of 5 leaves the array at five entries, with the later ones not read.
    for (krStringList& list : lists)
        if (!pwdReadStringList(r, list))
            return false;
    return true;
}

bool ReadByteList(krBinaryReader& r, pwdArray<std::uint8_t>& list)
{
    std::int32_t count;
    if (!r.ReadCount(count, pwdMAX_DESIGN_ENTRIES, 1))
        return false;
    if (!list.Resize(count)) {
        r.Fail("no memory for a list");
        return false;
    }
    return r.ReadBytes(list.begin(), static_cast<std::size_t>(count));
}

} // namespace

// The match covers the whole name and ignores case: "tile" is simple, while "Cage" and "Judge" are
// not.
bool pwdFeatureRecord::IsSimpleKind(const krString& kind)
{
    static const char* const kSimple[] = {"Tile", "StaticBait", "AnimalBait", "Waypoint", "Teleport"};
    for (const char* name : kSimple)
        if (kind.IsEqualNoCase(name))
            return true;
    return false;
}

bool pwdFeatureRecord::Read(krBinaryReader& r)
{
    pwdFeatureData& d = m_Data;
    pwdFeatureGraph& g = m_Graph;
    const bool ok =
        r.ReadInt32(d.m_Width) && r.ReadInt32(d.m_Depth) && r.ReadInt32(d.m_Value3) && r.ReadInt32(d.m_CageSizeClass) &&
        r.ReadUInt8(d.m_Destructible) && r.ReadInt32(d.m_HitPoints) && r.ReadInt32(d.m_Armour) &&
        r.ReadInt32(d.m_Price) && r.ReadInt32(d.m_WaypointTeam) && r.ReadInt32(d.m_CellShape) &&
        r.ReadInt32(d.m_Value11) && r.ReadInt32(d.m_SingleUse) && r.ReadString(d.m_Kind) &&
        r.ReadInt32(d.m_JudgeParam) && ReadByteList(r, d.m_JudgeKinds) && r.ReadInt32(d.m_FoodKey) &&
        r.ReadInt32(m_ActionValueA) && r.ReadInt32(m_ActionValueB) && pwdReadStringList(r, m_ActionNames) &&
        // graphics part
        pwdReadInts(r, g.m_Values, 3) && pwdReadStrings(r, g.m_NamesA, 8) && r.ReadString(g.m_Name1) &&
        r.ReadInt32(g.m_Value) && pwdReadStrings(r, g.m_NamesB, 7) && pwdReadInts(r, g.m_Values2, 3) &&
        r.ReadString(g.m_Name2) && ReadNameLists(r, g.m_NameLists) && pwdReadIntList(r, g.m_List) &&
        // sound part: value 2 comes first
        pwdReadStrings(r, m_Sound.m_Names, 3) && r.ReadInt32(m_Sound.m_Value2) && r.ReadInt32(m_Sound.m_Value1) &&
        r.ReadInt32(m_Value49) && pwdReadStrings(r, m_Names, 2) && r.ReadUInt8(m_Flag52);
    // Must follow the chain, as it tests the kind just read. It also runs after a failed read, and
    // then judges whatever kind the record holds at that point.
    m_Simple = IsSimpleKind(d.m_Kind) ? 1 : 0;
    // Set even when a field is missing, so only the return value tells whether the record is
    // complete.
    m_Available = 1;
    return ok;
}
