/*
 * Records which participants of a bout have reached a tile. m_Participants and m_Flags are
 * parallel lists, where entry i of one belongs to entry i of the other, so registering, resetting
 * and loading must change both together. BeginBout arms the tile and lowers the flags, then
 * Reached raises the flag of the dinosaur that arrived.
 */
#include "SIMU/Src/SimuAttraction/stTile.h"

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

stTile::stTile(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stElement(0, x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

void stTile::Reset()
{
    stElement::Reset();
    m_Participants.clear();
    m_Flags.clear();
}

void stTile::BeginBout()
{
    stElement::BeginBout();
    m_Armed = 1;
    for (std::uint8_t& flag : m_Flags)
        flag = 0;
}

void stTile::Reached(saDinosaur* dinosaur)
{
    // A single-use tile stays disarmed until the next BeginBout arms it again.
    if (m_pFeature && m_pFeature->m_Data.m_SingleUse == 1)
        m_Armed = 0;
    // The loop does not stop at the first match, so a dinosaur registered twice gets both flags
    // set.
    for (std::size_t i = 0; i < m_Participants.size(); ++i)
        if (m_Participants[i] == dinosaur)
            m_Flags[i] = 1;
    Notify();
    m_Changed = 1;
    m_ActionEvent = 1;
}

void stTile::RegisterParticipant(saDinosaur* dinosaur)
{
    m_Participants.push_back(dinosaur);
    m_Flags.push_back(0);
}

void stTile::ClearFlag(const saDinosaur* dinosaur)
{
    for (std::size_t i = 0; i < m_Participants.size(); ++i)
        if (m_Participants[i] == dinosaur)
            m_Flags[i] = 0;
}

void stTile::SetAllFlags()
{
    for (std::uint8_t& flag : m_Flags)
        flag = 1;
}

bool stTile::GetFlag(const saDinosaur* dinosaur) const
{
    for (std::size_t i = 0; i < m_Participants.size(); ++i)
        if (m_Participants[i] == dinosaur)
            return m_Flags[i] != 0;
    return false;
}

bool stTile::Load(krStream& stream, std::int32_t version)
{
    if (!stElement::Load(stream, version))
        return false;
    // An older save holds none of the values below, so the armed state and both lists stay as they
    // were.
    if (version < spSAVE_ELEMENTS)
        return true;
    saStreamReader in(stream);
    std::uint8_t armed = 0;
    std::int32_t flagCount = 0;
    in.Read(armed);
    in.Read(flagCount);
    if (in.IsFailed() || flagCount < 0 || flagCount > stMAX_SAVED_ENTRIES) {
        krREPORT(krERR_WARNING, "Tile %d: damaged flag count %d in a save", m_Id, flagCount);
        return false;
    }
    // Flags and ids are read into local lists first. A damaged form then returns before this
    // class's own members are touched.
    stList<std::uint8_t> flags;
    for (std::int32_t i = 0; i < flagCount && !in.IsFailed(); ++i) {
        std::uint8_t flag = 0;
        // Any non-zero byte counts as a raised flag and is stored as 1.
        if (in.Read(flag))
            flags.push_back(flag ? 1 : 0);
    }
    std::int32_t count = 0;
    in.Read(count);
    if (in.IsFailed() || count < 0 || count > stMAX_SAVED_ENTRIES) {
        krREPORT(krERR_WARNING, "Tile %d: damaged participant count %d in a save", m_Id, count);
        return false;
    }
    stList<std::int32_t> ids;
    for (std::int32_t i = 0; i < count && !in.IsFailed(); ++i) {
        std::int32_t id = 0;
        if (in.Read(id))
            ids.push_back(id);
    }
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Tile %d: its saved participants end early", m_Id);
        return false;
    }
    // Unequal counts are reported but not refused: with 2 flags for 3 participants the third gets
    // 0, and with 3 flags for 2 the last flag is ignored.
    if (flagCount != count)
        krREPORT(krERR_WARNING, "Tile %d: %d flags saved for %d participants", m_Id, flagCount, count);

    m_Armed = armed ? 1 : 0;
    m_Participants.clear();
    m_Flags.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The dinosaurs must already be findable by id when the tile is loaded.
        saDinosaur* dinosaur = stFindDinosaur(ids[i]);
        if (!dinosaur) {
            krREPORT(krERR_WARNING, "Tile %d: participant %d is no dinosaur; dropped", m_Id, ids[i]);
            continue;
        }
        m_Participants.push_back(dinosaur);
        // The flag is taken by the saved position i, not by the new list's size, so a dropped id
        // does not shift the rest. Ids 4, 9, 6 with flags 1, 1, 0 and no dinosaur 9 leave 4 with 1
        // and 6 with 0.
        m_Flags.push_back(i < flags.size() ? flags[i] : 0);
    }
    return true;
}

bool stTile::Save(krStream& stream) const
{
    bool ok = stElement::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_Armed);
    out.Write(static_cast<std::int32_t>(m_Flags.size()));
    for (std::uint8_t flag : m_Flags)
        out.Write(flag);
    out.Write(static_cast<std::int32_t>(m_Participants.size()));
    // A null entry is written as id 0, so the number of ids still matches the count before them.
    for (const saDinosaur* dinosaur : m_Participants)
        out.Write(dinosaur ? dinosaur->GetID() : std::int32_t{0});
    return ok && !out.IsFailed();
}
