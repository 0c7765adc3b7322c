// Base of shows and fences: a rectangle of the park enclosed by walls,
// holding placed elements and attracting visitors by the dinosaurs inside.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "core/krGrid.h"
#include "core/krString.h"

class krStream;
class pwdFeatureRecord;
class spFinanceInterface;
struct pwdShowTiming;
class spOccupantSet;
class spVisitorProfileTable;
class stPerimeter;
struct pwdWallData;

// Cost of walling the rectangle: 2 x (x2 + y2 - x1 - y1) cut into sections
// (unsigned division), times the section price. 0 for a record without a
// positive section length.
std::int32_t ComputePerimeterCost(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  const pwdWallData* wallRecord);

class stAttraction : public saIDObject {
public:
    using ElementList = stList<stElement*>;
    using OccupantSetList = stList<spOccupantSet*>;

    // The appeal with fun divisor 1.0 sized to the profiles; the id as grid
    // objects take it (0 asks for a new one); the rectangular perimeter
    // walls the corners.
    stAttraction(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
                 krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id);
    // Deletes the perimeter (its walls clear their cells), then every
    // element.
    virtual ~stAttraction();
    stAttraction(const stAttraction&) = delete;
    stAttraction& operator=(const stAttraction&) = delete;

    // The design's show-timing block, given by the park that holds the
    // attraction. Without one the interest does not fade (rate 0) and a
    // show's victory lasts no time.
    void SetShowTiming(const pwdShowTiming* timing) { m_pShowTiming = timing; }
    const pwdShowTiming* GetShowTiming() const { return m_pShowTiming; }
    // The park's finances, given by the park that holds the attraction
    // before any element is added; the food sources of the elements added
    // afterwards pay their refills with them.
    void SetFinance(spFinanceInterface* finance) { m_pFinance = finance; }
    spFinanceInterface* GetFinance() const { return m_pFinance; }

    // From version 23 the name, then each existing element's own form; the
    // elements' links are resolved once all are read. False when the form
    // ends early or is damaged (what was read stays).
    virtual bool Load(krStream& stream, std::int32_t version);
    virtual bool Save(krStream& stream) const;
    virtual stElement* AddElement(std::int32_t x, std::int32_t y, std::int32_t rotation,
                                  const pwdFeatureRecord* feature, std::int32_t id) = 0;
    virtual void RemoveElement(std::int32_t index) = 0;
    // The walls' cost plus every element's feature price.
    virtual std::int32_t GetValue() const;
    virtual void UpdateAppeal(float timeStep) = 0;
    virtual bool IsVictoryRun() const = 0;

    void ResizeAppeal();
    void AddBoundBuilding(spOccupantSet* occupants);
    void RemoveBoundBuilding(spOccupantSet* occupants);
    // The element's position; the element count when it is absent.
    std::int32_t IndexOfElement(const stElement* element) const;
    // The element with the id, or null.
    stElement* FindElementByID(std::int32_t id) const;
    // Whether a rectangle of width x depth at corner 1 + (x, y), turned by
    // the rotation, shares a cell with an element.
    bool OverlapsElements(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t width,
                          std::int32_t depth) const;
    // Moves a point relative to corner 1 onto the border (relative result).
    void GetBorderPoint(const std::int32_t point[2], std::int32_t out[2]) const;
    // The same just outside the walls, at distance d on the left and lower
    // sides.
    void GetOuterBorderPoint(const std::int32_t point[2], std::int32_t distance, std::int32_t out[2]) const;
    // Moves the appeal's per-profile interests towards what the members
    // offer (see the cpp).
    void UpdateAppealFromMembers(float timeStep, const stDinosaurList& members);

    std::int32_t GetX1() const { return m_X1; }
    std::int32_t GetY1() const { return m_Y1; }
    std::int32_t GetX2() const { return m_X2; }
    std::int32_t GetY2() const { return m_Y2; }
    std::int32_t GetID() const { return m_Id; }

    krStringW m_Name;
    std::int32_t m_BoundCapacity = 0;
    std::uint8_t m_Notify = 0;
    krGrid<std::uint16_t>* m_pOccupationGrid = nullptr;
    stPerimeter* m_pPerimeter = nullptr;
    OccupantSetList m_BoundSets;
    ElementList m_Elements;
    saVisitorAppeal m_Appeal;
    std::int32_t m_Id = 0;
    const spVisitorProfileTable* m_pProfiles = nullptr;

protected:
    std::int32_t m_X1, m_Y1, m_X2, m_Y2;
    const pwdWallData* m_pWallRecord = nullptr;
    const pwdShowTiming* m_pShowTiming = nullptr;
    spFinanceInterface* m_pFinance = nullptr;
};
