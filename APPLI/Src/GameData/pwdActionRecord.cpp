/*
 * Reads an action record front to back from one reader: short name, fixed fields, four lists, then
 * the steps, each of which reads its own lists. The fields carry no tags, so the order of the
 * calls is the file format. The first read that fails ends the whole chain, and what was read
 * before it stays in the record.
 */
#include "APPLI/Src/GameData/pwdActionRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

namespace {

// Smallest stored step: nine int32, a string length and two list counts.
constexpr std::size_t kMinStepBytes = 14 * 4;

template <class Item>
bool ReadItems(krBinaryReader& r, pwdArray<Item>& list)
{
    // The item type sets the stored size: a triple gives n = 3 and 12 bytes, a pair n = 2 and 8
    // bytes.
    constexpr int n = static_cast<int>(sizeof(Item::m_Values) / sizeof(std::int32_t));
    std::int32_t count;
    if (!r.ReadCount(count, pwdMAX_DESIGN_ENTRIES, n * 4))
        return false;
    if (!list.Resize(count)) {
        r.Fail("no memory for a list");
        return false;
    }
    for (Item& item : list)
        if (!pwdReadInts(r, item.m_Values, n))
            return false;
    return true;
}

} // namespace

bool pwdActionStep::Read(krBinaryReader& r)
{
    return r.ReadInt32(m_Value1) && pwdReadIntList(r, m_Values) && r.ReadInt32(m_Value2) && r.ReadString(m_Name) &&
           ReadItems(r, m_Items) && r.ReadInt32(m_Value3) && r.ReadInt32(m_Value4) && pwdReadInts(r, m_Values5To9, 5) &&
           r.ReadInt32(m_Value10) && r.ReadInt32(m_Value11);
}

bool pwdActionRecord::Read(krBinaryReader& r)
{
    // The stored short name need not be terminated: the array keeps a zero
    // after its 20 bytes.
    char name[pwdACTION_SHORT_NAME_BYTES];
    if (!r.ReadBytes(name, sizeof name))
        return false;
    // Copied only once all 20 bytes came, so a failed read leaves the old short name.
    for (int i = 0; i < pwdACTION_SHORT_NAME_BYTES; ++i)
        m_ShortName[i] = name[i];
    m_ShortName[pwdACTION_SHORT_NAME_BYTES] = '\0';

    bool ok = pwdReadInts(r, m_Values1To3, 3) && r.ReadUInt8(m_SetFlag) && r.ReadInt32(m_Value4) &&
              r.ReadUInt8(m_Flag3) && pwdReadInts(r, m_Values5To8, 4) && pwdReadInts(r, m_EightValues, 8) &&
              r.ReadUInt8(m_Flag2) && ReadItems(r, m_ListA) && ReadItems(r, m_ListB) && ReadItems(r, m_ListC) &&
              ReadItems(r, m_ListD) && r.ReadInt32(m_Value9);
    std::int32_t steps;
    // The smallest step is 56 bytes: eleven int32, two list counts and a name length. The count is
    // set only if this read succeeds, and the test of ok below keeps an unset one from Resize.
    ok = ok && r.ReadCount(steps, pwdMAX_DESIGN_ENTRIES, kMinStepBytes);
    if (ok && !m_Steps.Resize(steps)) {
        r.Fail("no memory for the steps");
        ok = false;
    }
    for (int i = 0; ok && i < m_Steps.size(); ++i)
        ok = m_Steps[i].Read(r);
    return ok;
}
