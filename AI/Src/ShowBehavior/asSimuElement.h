// A simulated attraction element as an item's element: its rectangle, id
// and index, the food of a lunch box or a static bait, and the hits of
// attacks. The perception ranges are the feature's action source's.
// Elements of the simulation keep no access rule and no admitted list yet:
// every dinosaur is admitted and nothing triggers.
#pragma once
#include <cstdint>

#include "AI/Src/ShowBehavior/asItemElement.h"

class stElement;
class saFoodSource;

class asSimuElement : public asItemElement {
public:
    asSimuElement(stElement& element, std::int32_t range1, std::int32_t range2);

    void GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const override;
    std::int32_t GetId() const override;
    std::int32_t GetIndex() const override;
    void GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const override;
    std::int32_t GetFoodType() const override;
    std::int32_t GetFoodQuantity() const override;
    std::int32_t TakeFood(std::int32_t amount) override;
    bool AcceptHit(std::int32_t strength) override;

    stElement& GetElement() const { return m_Element; }

private:
    // The food of a lunch box or a static bait, or null.
    saFoodSource* Food() const;

    stElement& m_Element;
    std::int32_t m_Range1;
    std::int32_t m_Range2;
};
