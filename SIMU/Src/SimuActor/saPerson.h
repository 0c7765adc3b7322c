// A person of the park (visitor or employee): a grid object with occupation
// code 0 holding the state, position and direction its behaviour drives, and
// a phase that lets the display desynchronise persons.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saGridObject.h"

class saPerson : public saGridObject {
public:
    // The grid object with code 0; state 0, direction (1, 0), phase drawn
    // from rand: (rand() mod 200) x 0.01.
    saPerson(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
             std::int32_t id);
    ~saPerson() override = default;

    // From version 4: the grid object, state, position and direction. A form
    // that ends early is reported; the person's own fields then stay as they
    // were and HasLoadFailed is true until the next Load.
    void Load(krStream& stream, std::int32_t version) override;
    void Save(krStream& stream) const override;
    virtual bool IsVisitor() const { return false; }

    // The cell and the position (as floats) at (x, y).
    void SetPosition(std::int32_t x, std::int32_t y);

    bool HasLoadFailed() const { return m_LoadFailed; }

    std::int32_t m_State = 0;
    float m_Position[2] = {};
    float m_Direction[2] = {1.0f, 0.0f};
    float m_Phase = 0.0f;
    std::int32_t m_Value = 0;

protected:
    bool m_LoadFailed = false;
};
