#include "SIMU/Src/SimuAttraction/stJudge.h"

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stBait.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

stJudge::stJudge(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                 krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stElement(0, x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

stJudge* stJudge::Create(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                         krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
{
    const std::int32_t kind = feature ? feature->m_Data.m_JudgeParam : 0;
    switch (kind) {
    case 1:
    case 2: return krNEW(krMEM_SLOT_DEFAULT, stBaitJudge, x1, y1, rotation, feature, occupationGrid, notifyFlag, id);
    case 3: return krNEW(krMEM_SLOT_DEFAULT, stTeamJudge, x1, y1, rotation, feature, occupationGrid, notifyFlag, id);
    case 4:
    case 5:
    case 6: break;
    default: krREPORT(krERR_WARNING, "Judge kind %d unknown; the show ends by time", kind); break;
    }
    return krNEW(krMEM_SLOT_DEFAULT, stTimeJudge, x1, y1, rotation, feature, occupationGrid, notifyFlag, id);
}

void stJudge::Reset()
{
    stElement::Reset();
    m_Winners.clear();
    m_Losers.clear();
}

bool stJudge::Accepts(std::int32_t) const { return true; }

void stJudge::SplitTeams(std::int32_t team)
{
    if (!m_pParticipants)
        return;
    for (saDinosaur* dinosaur : *m_pParticipants) {
        if (dinosaur->m_ShowTeam == team)
            m_Winners.push_back(dinosaur);
        else
            m_Losers.push_back(dinosaur);
    }
}

bool stJudge::IsLoser(const saDinosaur* dinosaur) const
{
    for (const saDinosaur* d : m_Losers)
        if (d == dinosaur)
            return true;
    return false;
}

bool stBaitJudge::IsVictory()
{
    if (!m_pBaits)
        return false;
    for (const stBait* bait : *m_pBaits) {
        if (!bait->m_pTaker)
            continue;
        m_WinningTeam = bait->m_pTaker->m_ShowTeam;
        SplitTeams(m_WinningTeam);
        return true;
    }
    return false;
}

bool stTeamJudge::IsVictory()
{
    // The split is redone at every call: appending each time would grow the
    // lists by every participant once per frame of the main phase. It is
    // also redone when fewer than two are left, so that the split of the
    // last frame with rivals, which names the first participant's team
    // whoever it was, does not make a knocked-out fighter the winner: the
    // last one standing wins, and with nobody left nobody does.
    m_Winners.clear();
    m_Losers.clear();
    m_WinningTeam = stNO_TEAM;
    if (!m_pParticipants || m_pParticipants->empty())
        return true;
    const std::int32_t team = m_pParticipants->front()->m_ShowTeam;
    m_WinningTeam = team;
    SplitTeams(team);
    if (m_pParticipants->size() < 2)
        return true;
    if (team == stNO_TEAM)
        return false;
    for (const saDinosaur* dinosaur : *m_pParticipants)
        if (dinosaur->m_ShowTeam != team)
            return false;
    return true;
}
