// What the path finder needs of a dinosaur: where it stands, the radius and
// owner index of its footprint on the occupation grid, the item it is
// registered for, and how clever it is. The dinosaur implements it, so the
// path finder stays below the simulation.
#pragma once
#include <cstdint>

class apfPathDinosaur {
public:
    virtual std::int32_t GetPathCellX() const = 0;
    virtual std::int32_t GetPathCellY() const = 0;
    virtual std::int32_t GetPathFootprintRadius() const = 0;
    // The index its footprint cells carry (bits 0-10 of a code-1 cell).
    virtual std::uint16_t GetPathOwnerIndex() const = 0;
    virtual std::uint16_t GetPathItemID() const = 0;
    virtual std::uint16_t GetPathItemClass() const = 0;
    virtual std::int32_t GetPathIntelligence() const = 0;

protected:
    ~apfPathDinosaur() = default;
};
