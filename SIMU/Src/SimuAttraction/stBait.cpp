/*
 * Records the one dinosaur that takes an open bait and ignores other arrivals until the bait is
 * closed or reset. Saves hold the taker as an id, so that dinosaur must be findable by id when the
 * bait loads, or the bait counts as not taken.
 */
#include "SIMU/Src/SimuAttraction/stBait.h"

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

stBait::stBait(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stTile(x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

void stBait::Reset()
{
    stTile::Reset();
    m_pTaker = nullptr;
    m_Closed = 1;
}

void stBait::Reached(saDinosaur* dinosaur)
{
    if (m_Closed || m_pTaker)
        return;
    m_pTaker = dinosaur;
    stTile::Reached(dinosaur);
}

bool stBait::Load(krStream& stream, std::int32_t version)
{
    if (!stTile::Load(stream, version))
        return false;
    saStreamReader in(stream);
    std::int32_t takerId = 0;
    // Starting from the current flag lets a form older than the closed byte leave the bait as it
    // stands.
    std::uint8_t closed = m_Closed;
    if (version >= spSAVE_ELEMENTS)
        in.Read(takerId);
    if (version >= spSAVE_BAIT_CLOSED)
        in.Read(closed);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Bait %d: its saved form ends early", m_Id);
        return false;
    }
    saDinosaur* taker = nullptr;
    if (takerId != 0) {
        taker = stFindDinosaur(takerId);
        if (!taker)
            krREPORT(krERR_WARNING, "Bait %d: taker %d is no dinosaur; the bait is not taken", m_Id, takerId);
    }
    // Set only after the reads have succeeded, so a short form leaves taker and flag alone.
    m_pTaker = taker;
    m_Closed = closed ? 1 : 0;
    return true;
}

bool stBait::Save(krStream& stream) const
{
    bool ok = stTile::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_pTaker ? m_pTaker->GetID() : std::int32_t{0});
    out.Write(m_Closed);
    return ok && !out.IsFailed();
}
