/*
 * Leads a dinosaur along a chain of waypoints by means of the tile's flags. A lowered flag marks
 * the waypoint it has still to reach: BeginBout raises them all, the chain walk lowers one, and
 * Reached raises it again and walks on from the next waypoint. Load keeps the neighbours as ids,
 * which ResolveLinks turns into pointers.
 */
#include "SIMU/Src/SimuAttraction/stWaypoint.h"

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

namespace {

// More steps than any chain of an attraction can hold: a walk that gets
// this far is going round a loop.
constexpr int kMaxChainSteps = 2048;

} // namespace

stWaypoint::stWaypoint(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                       krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stTile(x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

void stWaypoint::BeginBout()
{
    stTile::BeginBout();
    // This must follow the tile's BeginBout, which sets every flag to 0.
    SetAllFlags();
}

void stWaypoint::Reached(saDinosaur* dinosaur)
{
    stTile::Reached(dinosaur);
    WalkChain(m_pNext, dinosaur);
}

void stWaypoint::SendAlong(saDinosaur* dinosaur) { WalkChain(this, dinosaur); }

void stWaypoint::WalkChain(stWaypoint* first, saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    int steps = 0;
    for (stWaypoint* w = first; w && steps < kMaxChainSteps; w = w->m_pNext, ++steps) {
        // Waypoints where the dinosaur does not fit are passed over with their flags untouched. In
        // a chain A, B, C with B blocked, reaching A lowers the flag at C; if none fits, no flag
        // changes.
        if (dinosaur->GetMotion().IsCellFree(w->CentreX(), w->CentreY())) {
            w->ClearFlag(dinosaur);
            return;
        }
    }
}

void stWaypoint::ResolveLinks(const stAttraction& owner)
{
    const auto resolve = [&](std::int32_t id, const char* which) -> stWaypoint* {
        // Save writes 0 for a missing neighbour, so 0 is no error and is not reported.
        if (id == 0)
            return nullptr;
        auto* w = dynamic_cast<stWaypoint*>(owner.FindElementByID(id));
        if (!w || w == this)
            krREPORT(krERR_WARNING, "Waypoint %d: %s waypoint %d is not a waypoint of its show", m_Id, which, id);
        return w == this ? nullptr : w;
    };
    m_pPrevious = resolve(m_PendingPrevious, "previous");
    m_pNext = resolve(m_PendingNext, "next");
    // The ids are used up here: a second call without a new Load would set both links to null.
    m_PendingPrevious = m_PendingNext = 0;

    // A damaged save can chain the waypoints in a circle: the walk along the
    // next links would never end. The link that closes the circle is cut.
    const std::size_t limit = owner.m_Elements.size() + 1;
    std::size_t steps = 0;
    for (const stWaypoint* w = m_pNext; w; w = w->m_pNext) {
        // The first test finds a circle through this waypoint, the step limit one further along
        // that never returns here. With A and B naming each other as next, A resolves first while
        // B's link is still null; B then meets itself and is cut, leaving A to B.
        if (w == this || ++steps > limit) {
            krREPORT(krERR_WARNING, "Waypoint %d: its saved chain loops; the chain is cut here", m_Id);
            m_pNext = nullptr;
            break;
        }
    }
}

bool stWaypoint::Load(krStream& stream, std::int32_t version)
{
    if (!stTile::Load(stream, version))
        return false;
    // The links are cleared before the version test, so an older save leaves the waypoint
    // unchained.
    m_pPrevious = m_pNext = nullptr;
    m_PendingPrevious = m_PendingNext = 0;
    if (version < spSAVE_ELEMENTS)
        return true;
    saStreamReader in(stream);
    std::int32_t previous = 0;
    std::int32_t next = 0;
    in.Read(previous);
    in.Read(next);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Waypoint %d: its saved form ends early", m_Id);
        return false;
    }
    m_PendingPrevious = previous;
    m_PendingNext = next;
    return true;
}

bool stWaypoint::Save(krStream& stream) const
{
    bool ok = stTile::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_pPrevious ? m_pPrevious->GetID() : std::int32_t{0});
    out.Write(m_pNext ? m_pNext->GetID() : std::int32_t{0});
    return ok && !out.IsFailed();
}
