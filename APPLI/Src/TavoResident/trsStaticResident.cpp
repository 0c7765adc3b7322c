/*
 * Keeps and saves what shows and fences share: a rectangle, a wall design, a list of placements
 * and two ids. ReadForm uses the save's version to decide which fields are present and derives the
 * missing ones, while WriteForm writes a single layout with every placement field. The id values
 * are not part of that base form; a derived class adds them through ReadValues and WriteValues.
 * TakeForm copies the saved state from another resident and leaves the bound parts alone.
 */
#include "APPLI/Src/TavoResident/trsStaticResident.h"

#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"

// Room for 64 placements up front, so the list does not reallocate until it grows past that.
trsStaticResident::trsStaticResident() { m_Placements.reserve(64); }

void trsStaticResident::Bind(stAttraction* attraction, trsSceneElement* element, trsAttractionSound* emitter)
{
    m_pAttraction = attraction;
    SetSceneElement(element);
    m_pSound = emitter;
}

void trsStaticResident::AddPlacement(const trsFeaturePlacement& placement) { m_Placements.push_back(placement); }

void trsStaticResident::RemovePlacement(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Placements.size())
        return;
    // Later entries move down one place: removing index 1 of three makes the old entry 2 the new
    // entry 1, so indices held elsewhere must be adjusted.
    m_Placements.erase(m_Placements.begin() + index);
}

std::int32_t trsStaticResident::ConvertOldDesign(std::int32_t design, std::int32_t version)
{
    // The version decides, because 21 and 8 are left as they are in newer saves: design 21 becomes
    // 0 in version 19 but stays 21 in version 20.
    if (version <= trsSAVE_OLD_WALL_DESIGNS) {
        if (design == 21)
            return 0;
        if (design == 8)
            return 1;
    }
    return design;
}

void trsStaticResident::BindValues(const stAttraction* attraction, const asAttractionBehavior* behavior)
{
    if (attraction)
        m_SimulationValue = attraction->GetID();
    if (behavior)
        m_BehaviorValue = behavior->GetID();
}

bool trsStaticResident::ReadRectangle(trsFormReader& reader, std::int32_t version)
{
    // The design goes through a local so that m_DesignIndex only ever receives the converted
    // number. The corners are read straight into the members, so a failure midway leaves the
    // earlier ones changed.
    std::int32_t design = 0;
    if (!reader.ReadInt32(design, "the design index") || !reader.ReadInt32(m_Corner1X, "the first corner") ||
        !reader.ReadInt32(m_Corner1Y, "the first corner") || !reader.ReadInt32(m_Corner2X, "the second corner") ||
        !reader.ReadInt32(m_Corner2Y, "the second corner"))
        return false;
    m_DesignIndex = ConvertOldDesign(design, version);
    return true;
}

void trsStaticResident::WriteRectangle(trsFormWriter& writer) const
{
    writer.WriteInt32(m_DesignIndex);
    writer.WriteInt32(m_Corner1X);
    writer.WriteInt32(m_Corner1Y);
    writer.WriteInt32(m_Corner2X);
    writer.WriteInt32(m_Corner2Y);
}

bool trsStaticResident::ReadValues(trsFormReader& reader, std::int32_t version, std::uint32_t behaviorOffset)
{
    if (version >= trsSAVE_ATTRACTION_VALUE && !reader.ReadInt32(m_SimulationValue, "the simulation value"))
        return false;
    if (version >= trsSAVE_BEHAVIOR_VALUES)
        return reader.ReadInt32(m_BehaviorValue, "the behaviour value");
    // A simulation id of 5 with the show offset 63332 gives 63337. The sum is unsigned so that a
    // large id wraps instead of overflowing.
    m_BehaviorValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetSimulationID()) + behaviorOffset);
    return true;
}

void trsStaticResident::WriteValues(trsFormWriter& writer) const
{
    writer.WriteInt32(m_SimulationValue);
    writer.WriteInt32(m_BehaviorValue);
}

bool trsStaticResident::ReadForm(trsFormReader& reader, std::int32_t version)
{
    if (!trsResident::ReadForm(reader, version) || !ReadRectangle(reader, version))
        return false;
    // Such a save has no list at this point in the form; reading a count here would consume the
    // derived class's fields.
    if (version < trsSAVE_PLACEMENTS)
        return true;
    std::int32_t count = 0;
    if (!reader.ReadCount(count, trsMAX_PLACEMENTS, "the placement count"))
        return false;
    m_Placements.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        trsFeaturePlacement p;
        // Versions below 3 keep element id 0 and so get second id 7777. From 3 to 36 the id is
        // read first because the second is derived from it: 12 gives 7789. From 37 on both come
        // from the save.
        if (version >= trsSAVE_ELEMENT_ID && !reader.ReadInt32(p.m_ElementID, "a placement's element id"))
            return false;
        if (version >= trsSAVE_SECOND_ID) {
            if (!reader.ReadInt32(p.m_SecondID, "a placement's second id"))
                return false;
        } else {
            // Wraps like the 32-bit sum it stands for, never overflows.
            p.m_SecondID = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.m_ElementID) + trsSECOND_ID_OFFSET);
        }
        if (!reader.ReadInt32(p.m_FeatureDesign, "a placement's feature") ||
            !reader.ReadInt32(p.m_Orientation, "a placement's orientation") ||
            !reader.ReadInt32(p.m_CellX, "a placement's cell") || !reader.ReadInt32(p.m_CellY, "a placement's cell"))
            return false;
        m_Placements.push_back(p);
    }
    return true;
}

void trsStaticResident::WriteForm(trsFormWriter& writer) const
{
    // The order must match what ReadForm expects of the newest version. The fields carry no names,
    // so a swapped pair would load without any error.
    trsResident::WriteForm(writer);
    WriteRectangle(writer);
    writer.WriteInt32(static_cast<std::int32_t>(m_Placements.size()));
    for (const trsFeaturePlacement& p : m_Placements) {
        writer.WriteInt32(p.m_ElementID);
        writer.WriteInt32(p.m_SecondID);
        writer.WriteInt32(p.m_FeatureDesign);
        writer.WriteInt32(p.m_Orientation);
        writer.WriteInt32(p.m_CellX);
        writer.WriteInt32(p.m_CellY);
    }
}

void trsStaticResident::TakeForm(const trsResident& staged)
{
    trsResident::TakeForm(staged);
    // The cast is unchecked, so staged must really be a static resident.
    const auto& s = static_cast<const trsStaticResident&>(staged);
    m_DesignIndex = s.m_DesignIndex;
    m_Corner1X = s.m_Corner1X;
    m_Corner1Y = s.m_Corner1Y;
    m_Corner2X = s.m_Corner2X;
    m_Corner2Y = s.m_Corner2Y;
    m_Placements = s.m_Placements;
    m_SimulationValue = s.m_SimulationValue;
    m_BehaviorValue = s.m_BehaviorValue;
}
