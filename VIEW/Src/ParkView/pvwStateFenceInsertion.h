// The park's FENCE_INSERTION state: puts a dinosaur into the enclosure the
// player clicks. A store purchase left pending by DINOSAUR_PURCHASE is
// created, named, paid for and placed; a move begun in DINOSAUR_SELECTED
// teleports the dinosaur from its enclosure to the clicked one. A new
// dinosaur stays hidden until half of its arrival (the enclosure manager's
// transfer record) has run, then the state returns to NEUTRAL. A refused click (no room, no spot, not enough money,
// nothing clicked) keeps the purchase for another enclosure.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkState.h"

class saDinosaur;
class saGenotype;
class spEnclosureManager;
class spPark;
class spSimuManager;
class trsDinosaur;
class trsFence;

class pvwStateFenceInsertion : public pvwParkState {
public:
    // Longest display name kept for a bought dinosaur.
    static constexpr int kNameLength = 10;

    pvwStateFenceInsertion(pvwParkContext* context, pvwLabContext* lab);

    void Enter() override;
    void Exit() override;
    void Update(float time) override;
    void OnMouseDown(int button, koWidgetInput* input) override;

    bool IsWaiting() const { return m_bWaiting != 0; }
    trsResident* GetDinosaur() const { return m_pDinosaur; }
    trsFence* GetTargetEnclosure() const { return m_pTarget; }

    // The enclosure of the park holding the dinosaur; null when none.
    static trsFence* EnclosureOf(const pwdWorldManager* world, const trsResident* dinosaur);

private:
    // The work of a click: false when the click was refused.
    bool Insert();
    // Insert's steps.
    trsDinosaur* CreatePlacedDinosaur(pwdWorldManager* world, const saGenotype& genotype);
    void NameBoughtDinosaur(saDinosaur* simulated, spPark* park);
    bool MoveDinosaur(saDinosaur* simulated, trsFence* source, const float position[2], const float heading[2]);
    void WelcomeDinosaur(trsResident* dinosaur, saDinosaur* simulated, const float position[2], const float heading[2]);
    void EndLabPlacement(spSimuManager* simulation);
    void Reveal();
    // Starts the teleport effect and sound of the transfer just begun, so
    // that they come with the click rather than a frame later.
    void StartTeleport();

    pvwLabContext* m_pLab;
    trsResident* m_pDinosaur = nullptr;
    std::uint8_t m_bWaiting = 0;
    // Entered from the laboratory screen whose egg waits: the egg is placed.
    std::uint8_t m_bLabEgg = 0;
    trsFence* m_pTarget = nullptr;
    spEnclosureManager* m_pEnclosures = nullptr;
    // The simulated dinosaur whose arrival is awaited (compared, never
    // dereferenced: it may have gone meanwhile).
    const saDinosaur* m_pArriving = nullptr;
};
