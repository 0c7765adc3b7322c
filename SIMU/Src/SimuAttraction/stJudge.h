// The judge of a show: decides when a bout is won and splits the
// participants into winners and losers. One judge class per way of
// deciding: the bait judge (kinds 1 and 2: whoever takes a bait first), the
// team judge (kind 3: one team left) and the time judge (kinds 4 to 6: never
// a victory, the run ends when its time is up).
#pragma once
#include "SIMU/Src/SimuAttraction/stElement.h"

class stCage;
class stBait;

using stCageList = stList<stCage*>;
using stBaitList = stList<stBait*>;

class stJudge : public stElement {
public:
    // The judge for the feature's judge kind. A kind outside 1 to 6 is
    // reported and judged by time, so every placed judge feature has a
    // judge.
    static stJudge* Create(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                           krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The base reset, then no winner nor loser.
    void Reset() override;
    bool Accepts(std::int32_t judgeKind) const override;

    // Whether the bout is won; sets the winning team and the two lists.
    virtual bool IsVictory() = 0;

    // The show's lists, which the judge reads (not owned).
    void SetShowLists(const stCageList* cages, const stDinosaurList* participants, const stBaitList* baits)
    {
        m_pCages = cages;
        m_pParticipants = participants;
        m_pBaits = baits;
    }
    // The participants of the team are appended to the winners, the others
    // to the losers.
    void SplitTeams(std::int32_t team);
    bool IsLoser(const saDinosaur* dinosaur) const;

    std::int32_t m_WinningTeam = stNO_TEAM;
    const stCageList* m_pCages = nullptr;
    const stDinosaurList* m_pParticipants = nullptr;
    const stBaitList* m_pBaits = nullptr;
    stDinosaurList m_Winners;
    stDinosaurList m_Losers;

    // Judges are made through Create; the kinds inherit this.
    stJudge(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
            krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);
};

// Kinds 1 and 2: the first bait, in the show's order, that has a taker
// decides; the taker's team wins.
class stBaitJudge : public stJudge {
public:
    using stJudge::stJudge;
    bool IsVictory() override;
};

// Kind 3: won when fewer than two participants are left, or when every
// participant has the first one's team and none is without team. The
// winners and losers are those of the latest call only.
class stTeamJudge : public stJudge {
public:
    using stJudge::stJudge;
    bool IsVictory() override;
};

// Kinds 4 to 6: never won.
class stTimeJudge : public stJudge {
public:
    using stJudge::stJudge;
    bool IsVictory() override { return false; }
};
