/*
 * Keeps a teleport's one-way links to other teleports and carries them through a save as element
 * ids. Loading takes two steps: Load only stores the ids, and ResolveLinks later looks them up in
 * the owner and adds them through Link. The links are plain pointers that are never deleted here,
 * and Link and Unlink change this teleport's list only, not the other's.
 */
#include "SIMU/Src/SimuAttraction/stTeleport.h"

#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

stTeleport::stTeleport(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                       krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stTile(x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

bool stTeleport::IsLinked(const stTeleport* other) const
{
    for (const stTeleport* t : m_Links)
        if (t == other)
            return true;
    return false;
}

void stTeleport::Link(stTeleport* other)
{
    if (other && other != this && !IsLinked(other))
        m_Links.push_back(other);
}

void stTeleport::Unlink(const stTeleport* other)
{
    for (auto it = m_Links.begin(); it != m_Links.end(); ++it)
        if (*it == other) {
            // The erase makes the iterator invalid, so the loop must end here. One removal is
            // enough because Link admits no duplicates.
            m_Links.erase(it);
            return;
        }
}

void stTeleport::ResolveLinks(const stAttraction& owner)
{
    m_Links.clear();
    for (std::int32_t id : m_PendingLinks) {
        // An unknown id and an element of another type both give null here, so one test covers
        // them.
        auto* t = dynamic_cast<stTeleport*>(owner.FindElementByID(id));
        if (!t || t == this) {
            krREPORT(krERR_WARNING, "Teleport %d: link %d is not another teleport of its show", m_Id, id);
            continue;
        }
        // Link drops repeats silently: pending ids 5, 5, 7 give two links.
        Link(t);
    }
    m_PendingLinks.clear();
}

bool stTeleport::Load(krStream& stream, std::int32_t version)
{
    if (!stTile::Load(stream, version))
        return false;
    m_Links.clear();
    m_PendingLinks.clear();
    if (version < spSAVE_ELEMENTS)
        return true;
    saStreamReader in(stream);
    std::int32_t count = 0;
    if (!in.Read(count) || count < 0 || count > stMAX_SAVED_ENTRIES) {
        krREPORT(krERR_WARNING, "Teleport %d: damaged link count %d in a save", m_Id, count);
        return false;
    }
    stList<std::int32_t> ids;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!in.Read(id)) {
            krREPORT(krERR_WARNING, "Teleport %d: its saved links end early", m_Id);
            return false;
        }
        ids.push_back(id);
    }
    // The ids are taken over only once all are read, so a list that ends early leaves nothing
    // pending.
    m_PendingLinks.swap(ids);
    return true;
}

bool stTeleport::Save(krStream& stream) const
{
    bool ok = stTile::Save(stream);
    saStreamWriter out(stream);
    out.Write(static_cast<std::int32_t>(m_Links.size()));
    for (const stTeleport* t : m_Links)
        out.Write(t->GetID());
    return ok && !out.IsFailed();
}
