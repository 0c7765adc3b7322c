// A feature placed inside a show or a fence: a rectangle of cells it marks
// on the occupation grid (element code and its index), hit points, a damage
// state and the one-frame events the display reads. The base also serves as
// the plain (decorative) element.
#pragma once
#include <cstdint>
#include <vector>

#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "core/krGrid.h"
#include "core/krMemSTL.h"

class krStream;
class pwdFeatureRecord;
class saDinosaur;
class stAttraction;

template <class T>
using stList = std::vector<T, krMemSTLAllocator<T>>;
using stDinosaurList = stList<saDinosaur*>;

enum stElementState { stELEMENT_INTACT = 0, stELEMENT_DAMAGED = 1, stELEMENT_DESTROYED = 2 };

// Cell shapes of the feature record.
enum stCellShape { stSHAPE_RECT = 0, stSHAPE_BORDER = 1, stSHAPE_LINE = 4 };

// No team: a participant outside every cage team.
constexpr std::int32_t stNO_TEAM = 5;

// The largest count of saved participants, flags or links an element
// accepts; anything beyond is damaged data.
constexpr std::int32_t stMAX_SAVED_ENTRIES = 4096;

class stElement : public saIDObject {
public:
    // The rectangle from the feature's width and depth (swapped for
    // rotations 1 and 3); an id of 0 asks the id registry for a new one, any
    // other is registered (a refused one is replaced by a new id). The cells
    // are marked by the owner's Reset.
    stElement(std::int16_t index, std::int32_t x1, std::int32_t y1, std::int32_t rotation,
              const pwdFeatureRecord* feature, krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag,
              std::int32_t id);
    // Clears the cells; the registry stops answering the id.
    virtual ~stElement();
    stElement(const stElement&) = delete;
    stElement& operator=(const stElement&) = delete;

    // Intact with the feature's hit points; marks the cells.
    virtual void Reset();
    // State and hit points. A short form is reported and refused (false),
    // leaving the element as it was; bad values are reported and replaced.
    virtual bool Load(krStream& stream, std::int32_t version);
    virtual bool Save(krStream& stream) const;
    virtual void BeginBout();
    // Clears the changed flag and the events once they were shown; false.
    virtual bool Update(float timeStep);
    virtual void Open();
    // Whether the feature may be used with a judge of the kind.
    virtual bool Accepts(std::int32_t judgeKind) const;
    // Called by the owner once all its elements are loaded: turns the
    // element ids a save gave into references to the owner's elements.
    virtual void ResolveLinks(const stAttraction& owner);

    // Writes the element code and index into the shape's cells, or clears
    // the code from them.
    void MarkCells(bool clear);
    void SetIndex(std::int16_t index);
    // Damage beyond the armour (see the cpp); true when it took effect.
    bool TakeDamage(std::uint32_t amount);

    // The feature's kind name, compared without regard to case.
    bool IsKind(const char* kind) const;
    // The centre cell, integer halves.
    std::int32_t CentreX() const { return (m_X1 + m_X2) / 2; }
    std::int32_t CentreY() const { return (m_Y1 + m_Y2) / 2; }
    void Notify()
    {
        if (m_pNotify)
            *m_pNotify = 1;
    }
    std::int32_t FeatureHitPoints() const;
    std::int32_t GetID() const { return m_Id; }

    std::int32_t m_X1 = 0, m_Y1 = 0, m_X2 = 0, m_Y2 = 0;
    std::uint8_t m_Changed = 1;
    std::uint8_t* m_pNotify = nullptr;
    std::int32_t m_HitPoints = 0;
    std::int16_t m_Index = 0;
    std::int32_t m_Rotation = 0;
    const pwdFeatureRecord* m_pFeature = nullptr;
    krGrid<std::uint16_t>* m_pOccupationGrid = nullptr;
    std::uint8_t m_HitEvent = 0;
    std::uint8_t m_StateChangedEvent = 0;
    std::uint8_t m_ActionEvent = 0;
    std::int32_t m_State = stELEMENT_INTACT;
    std::int32_t m_Id = 0;
};

// Saved ids of dinosaurs and elements, turned into references. Registry
// entries of another kind, and unknown ids, give null.
saDinosaur* stFindDinosaur(std::int32_t id);
