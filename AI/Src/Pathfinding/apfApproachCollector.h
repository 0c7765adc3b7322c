// Collects the cells of a circle, inside the path finder's bounds, where the
// asking dinosaur's footprint would be free, keeping the one nearest to the
// dinosaur (the first of equals in visiting order).
#pragma once
#include <cstdint>

#include "core/krGrid.h"

class apfDinoPath;
class apfPathDinosaur;

class apfApproachCollector : public krGridVisitor<std::uint16_t> {
public:
    apfApproachCollector(const apfDinoPath& path, const apfPathDinosaur& dinosaur);

    // Never stops the walk.
    bool Visit(std::int32_t row, std::int32_t column, std::uint16_t* cell) override;

    const apfDinoPath& m_Path;
    const apfPathDinosaur& m_Dinosaur;
    std::int32_t m_DinoX;
    std::int32_t m_DinoY;
    std::uint8_t m_Found = 0;
    std::int32_t m_BestX = -1;
    std::int32_t m_BestY = -1;
    std::int64_t m_BestDistance = 0;
};
