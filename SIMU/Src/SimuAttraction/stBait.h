// A show's prize: a tile the first participant to reach it takes, while the
// bait is open. The show opens its baits when the main phase begins and
// closes them at a victory.
#pragma once
#include "SIMU/Src/SimuAttraction/stTile.h"

class stBait : public stTile {
public:
    stBait(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
           krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The tile's reset, no taker, closed.
    void Reset() override;
    // The tile's form; from version 36 the taker's id, from 52 the closed
    // byte.
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;
    // Ignored while closed or once taken; otherwise the dinosaur takes it.
    void Reached(saDinosaur* dinosaur) override;

    void OpenBait() { m_Closed = 0; }
    void CloseBait()
    {
        m_Closed = 1;
        m_pTaker = nullptr;
    }

    std::uint8_t m_Closed = 1;
    saDinosaur* m_pTaker = nullptr;
};
