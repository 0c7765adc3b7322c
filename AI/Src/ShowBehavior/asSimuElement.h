// A simulated attraction element as an item's element: its rectangle, id
// and index, the food of a lunch box or a static bait, and the hits of
// attacks. The perception ranges are the feature's action source's.
// A show's tiles (tiles, baits, waypoints, teleports) restrict access: the
// dinosaurs they admit are the bout's participants registered with them,
// each while its flag is clear (the flag is its mark: set when it reached
// the tile or was sent away by it); an open bait nobody took, a waypoint
// the chain walk made the dinosaur's next, a teleport that has not sent the
// dinosaur away in this bout. Other elements admit every dinosaur.
// A feature whose action set holds an automatic action (the set's flag) is
// of the trigger kind: a listed contestant that steps inside one of its
// tiles is booked on that action at once, wherever its own choice was.
#pragma once
#include <cstdint>

#include "AI/Src/ShowBehavior/asItemElement.h"

class stElement;
class stTile;
class stBait;
class saDinosaur;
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
    bool HasAccessRule() const override { return m_pTile != nullptr; }
    bool Admits(const apPlannerDinosaur& dinosaur) const override;
    void Triggered(apPlannerDinosaur& dinosaur) override;
    void Reached(apPlannerDinosaur& dinosaur) override;
    std::int32_t GetTypeValue() const override;
    bool IsTriggerKind() const override;
    bool KeepsAdmittedList() const override { return m_pTile != nullptr; }
    // A participant of the tile while the tile admits at all: armed, not
    // destroyed and, for a bait, open and not yet taken.
    bool IsListed(const apPlannerDinosaur& dinosaur) const override;
    bool IsMarked(const apPlannerDinosaur& dinosaur) const override;
    // The marks stay for the bout: a teleport's too, as its action is not
    // one a dinosaur starts by stepping on it, so nothing sees it step off.
    bool KeepsMarks() const override { return true; }
    void Left(apPlannerDinosaur& dinosaur) override;

    stElement& GetElement() const { return m_Element; }

private:
    // The food of a lunch box or a static bait, or null.
    saFoodSource* Food() const;
    // The participant position of the dinosaur on the tile, or -1.
    std::int32_t TileSlot(const apPlannerDinosaur& dinosaur) const;

    stElement& m_Element;
    stTile* m_pTile = nullptr;
    stBait* m_pBait = nullptr;
    std::int32_t m_Range1;
    std::int32_t m_Range2;
};
