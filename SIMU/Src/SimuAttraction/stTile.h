// A show tile: a spot each participant of a bout has to reach. It keeps one
// flag per registered participant; reaching it sets that participant's flag.
#pragma once
#include "SIMU/Src/SimuAttraction/stElement.h"

class stTile : public stElement {
public:
    stTile(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
           krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The base reset, then no participant.
    void Reset() override;
    // From version 36: armed, the flags and the participants' ids. The flag
    // and participant counts must agree and stay within the element's
    // bounds; ids that name no dinosaur are dropped with their flag.
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;
    // Armed, every flag 0.
    void BeginBout() override;

    // The dinosaur arrived: a single-use tile disarms; its flag is set.
    virtual void Reached(saDinosaur* dinosaur);

    void RegisterParticipant(saDinosaur* dinosaur);
    void ClearFlag(const saDinosaur* dinosaur);
    void SetAllFlags();
    // The flag of the dinosaur's first position; false when not registered.
    bool GetFlag(const saDinosaur* dinosaur) const;

    std::uint8_t m_Armed = 0;
    stList<std::uint8_t> m_Flags;
    stDinosaurList m_Participants;
};
