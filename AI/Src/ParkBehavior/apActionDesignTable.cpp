/*
 * Turns the action records of a set into planner designs and keeps the result for later calls. Get
 * looks the set up by address and, on a miss, allocates one array and runs Convert on each record.
 * The table owns these arrays, while the sources it returns only point into them. Since each array
 * is its own allocation, the pointers stay good when m_Entries grows.
 */
#include "AI/Src/ParkBehavior/apActionDesignTable.h"

#include <algorithm>

#include "APPLI/Src/GameData/pwdActionRecord.h"
#include "APPLI/Src/GameData/pwdActionSet.h"
#include "core/krMem.h"

apActionDesignTable::~apActionDesignTable() { Clear(); }

// Frees the design arrays, so sources returned earlier by Get must not be used after this.
void apActionDesignTable::Clear()
{
    for (Entry& e : m_Entries)
        if (e.m_pDesigns)
            krDELETE_ARRAY(e.m_pDesigns);
    m_Entries.clear();
}

asActionSource apActionDesignTable::Get(const pwdActionSet& set)
{
    asActionSource source;
    // The two ranges are read from the set at each call; only the designs are kept in the entry.
    source.m_Range1 = set.m_ValueA;
    source.m_Range2 = set.m_ValueB;
    for (const Entry& e : m_Entries) {
        if (e.m_pSet == &set) {
            source.m_pDesigns = e.m_pDesigns;
            source.m_Count = e.m_Count;
            return source;
        }
    }
    Entry entry;
    entry.m_pSet = &set;
    const int n = set.GetCount();
    if (n > 0)
        entry.m_pDesigns = krNEW_ARRAY(krMEM_SLOT_DEFAULT, apActionDesign, static_cast<std::size_t>(n));
    if (entry.m_pDesigns) {
        entry.m_Count = n;
        // A null record is skipped without closing the gap, so design i still belongs to action i
        // of the set.
        for (int i = 0; i < n; ++i)
            if (const pwdActionRecord* record = set.GetAction(i))
                Convert(*record, entry.m_pDesigns[i]);
    }
    // An empty set or a failed allocation is stored too, with a null array and count 0, and later
    // calls return that same empty result.
    m_Entries.push_back(entry);
    source.m_pDesigns = entry.m_pDesigns;
    source.m_Count = entry.m_Count;
    return source;
}

void apActionDesignTable::Convert(const pwdActionRecord& r, apActionDesign& d)
{
    // Starting from a default design clears whatever lies beyond the counts copied below.
    d = apActionDesign{};
    d.m_pName = r.m_ShortName;
    d.m_BaseScore = r.m_Values1To3[0];
    d.m_ItemKind = r.m_Values1To3[1];
    d.m_TriggerType = r.m_Values1To3[2];
    d.m_FencePercent = r.m_Value4;
    d.m_PenaltyPercent = r.m_Values5To8[0];
    d.m_PenaltyDuration = static_cast<float>(r.m_Values5To8[1]);
    d.m_TimeLimit = static_cast<float>(r.m_Values5To8[2]);
    d.m_ReachRule = r.m_Values5To8[3];
    d.m_ShowTypeCount = 8;
    for (int i = 0; i < 8; ++i)
        d.m_ShowPercent[i] = r.m_EightValues[i];
    d.m_Feeding = r.m_Flag3;
    d.m_NotifyElement = r.m_Flag2;
    d.m_Automatic = r.m_SetFlag;
    d.m_RandomRange = r.m_Value9;
    // The lists are cut to the design's arrays: of ten requirements the first eight are copied.
    d.m_RequirementCount = std::min(r.m_ListA.size(), apActionDesign::kMaxRequirements);
    for (int i = 0; i < d.m_RequirementCount; ++i)
        d.m_Requirements[i] = {r.m_ListA[i].m_Values[0], r.m_ListA[i].m_Values[1], r.m_ListA[i].m_Values[2]};
    // A stored 25 becomes a reach of 2.5; an empty list gives 0.
    d.m_Reach = r.m_ListB.size() > 0 ? static_cast<float>(r.m_ListB[0].m_Values[0]) * 0.1f : 0.0f;
    d.m_ModifierCount = std::min(r.m_ListC.size(), apActionDesign::kMaxModifiers);
    for (int i = 0; i < d.m_ModifierCount; ++i)
        d.m_Modifiers[i] = {r.m_ListC[i].m_Values[0], r.m_ListC[i].m_Values[1]};
    d.m_RollAttributeCount = std::min(r.m_ListD.size(), apActionDesign::kMaxModifiers);
    for (int i = 0; i < d.m_RollAttributeCount; ++i)
        d.m_RollAttributes[i] = {r.m_ListD[i].m_Values[0], r.m_ListD[i].m_Values[1]};
    d.m_OutcomeCount = std::min(r.m_Steps.size(), apActionDesign::kMaxOutcomes);
    for (int i = 0; i < d.m_OutcomeCount; ++i) {
        const pwdActionStep& s = r.m_Steps[i];
        apActionOutcome& o = d.m_Outcomes[i];
        o.m_Threshold = s.m_Value1;
        o.m_CodeCount = std::min(s.m_Values.size(), apActionOutcome::kMaxCodes);
        for (int k = 0; k < o.m_CodeCount; ++k)
            o.m_Codes[k] = s.m_Values[k];
        o.m_DisplayRecord = s.m_Value2;
        // Only the pointer is kept, so the step's name must outlive the design and stay unchanged.
        o.m_pName = s.m_Name.c_str();
        o.m_EffectCount = std::min(s.m_Items.size(), apActionOutcome::kMaxEffects);
        for (int k = 0; k < o.m_EffectCount; ++k)
            o.m_Effects[k] = {s.m_Items[k].m_Values[0], static_cast<float>(s.m_Items[k].m_Values[1]),
                              s.m_Items[k].m_Values[2]};
        o.m_EffectKind = s.m_Value3;
        o.m_ShowNotification = s.m_Value4;
        // 100 is the percent that ApplyPenalty ignores, so a step with 0 here gives no penalty.
        o.m_PenaltyPercent = s.m_Value10 != 0 ? s.m_Value10 : 100;
        o.m_PenaltyDuration = static_cast<float>(s.m_Value11);
    }
}
