// A show's cage: holds one contestant until the show opens it; opening takes
// a second, after which its cells are cleared and the arena is open.
#pragma once
#include "SIMU/Src/SimuAttraction/stElement.h"

enum stCageState { stCAGE_CLOSED = 0, stCAGE_OPENING = 1, stCAGE_OPEN = 2 };

class stCage : public stElement {
public:
    stCage(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
           krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    void Reset() override;
    // The base form, progress, team, cage state, occupant id.
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;
    void BeginBout() override;
    // While opening: progress grows by the step; past 1 the cage is open and
    // its cells are cleared.
    bool Update(float timeStep) override;
    void Open() override;
    bool Accepts(std::int32_t judgeKind) const override;

    // Empty, and the dinosaur's size class fits the cage.
    bool CanHold(const saDinosaur* dinosaur) const;
    void SetOccupant(saDinosaur* dinosaur) { m_pOccupant = dinosaur; }
    void ClearOccupant() { m_pOccupant = nullptr; }
    // Gives the occupant the cage's team as its show team.
    void ApplyTeam();
    // Moves the occupant to the cage's centre, facing out of the cage; an
    // occupant whose footprint does not fit there goes to the nearest spot
    // on the arena's side of the walls where it does.
    void PlaceOccupant();
    // The occupant's footprint at the cell meets only free cells, its own
    // and the cage's band.
    bool FitsAt(std::int32_t x, std::int32_t y) const;

    float m_Progress = 0.0f;
    saDinosaur* m_pOccupant = nullptr;
    std::int32_t m_CageState = stCAGE_CLOSED;
    std::int32_t m_Team = 0;

private:
    void Close();
};

// The facing of an element's rotation: (1, 0), (0, 1), (-1, 0), (0, -1).
void stRotationDirection(std::int32_t rotation, float direction[2]);
