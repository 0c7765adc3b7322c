/*
 * Keeps an element's rectangle, hit points and damage state in step with its marks on the shared
 * occupation grid. Reset and BeginBout restore the element and mark its cells; destruction, by
 * damage or from a save, clears them. Changes raise events together with m_Changed, and the next
 * Update drops both. The owner's notify flag is only ever raised here, not lowered.
 */
#include "SIMU/Src/SimuAttraction/stElement.h"

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "core/krErrorRegistry.h"

saDinosaur* stFindDinosaur(std::int32_t id) { return saFindSaved<saDinosaur>(id); }

stElement::stElement(std::int16_t index, std::int32_t x1, std::int32_t y1, std::int32_t rotation,
                     const pwdFeatureRecord* feature, krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag,
                     std::int32_t id)
    : m_X1(x1), m_Y1(y1), m_pNotify(notifyFlag), m_Index(index), m_Rotation(rotation), m_pFeature(feature),
      m_pOccupationGrid(occupationGrid), m_Id(id)
{
    std::int32_t width = feature ? feature->m_Data.m_Width : 1;
    std::int32_t depth = feature ? feature->m_Data.m_Depth : 1;
    // The corners are inclusive: width 4 and depth 2 at (10, 20) with rotation 1 become 2 by 4
    // cells, ending at (11, 23).
    if (rotation == 1 || rotation == 3) {
        const std::int32_t t = width;
        width = depth;
        depth = t;
    }
    m_X2 = x1 + width - 1;
    m_Y2 = y1 + depth - 1;
    m_HitPoints = FeatureHitPoints();
    if (!g_pIDProvider)
        return;
    // Id 0 skips registration and goes straight to a new id. Without a registry the given id stays
    // as it is.
    if (id == 0 || !g_pIDProvider->Register(static_cast<std::uint32_t>(id), this))
        m_Id = static_cast<std::int32_t>(g_pIDProvider->NewID(this));
}

stElement::~stElement()
{
    // Clearing reads both the grid and the feature record, so these must outlive the element.
    MarkCells(true);
    if (g_pIDProvider && m_Id > 0)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_Id), this);
}

std::int32_t stElement::FeatureHitPoints() const { return m_pFeature ? m_pFeature->m_Data.m_HitPoints : 0; }

bool stElement::IsKind(const char* kind) const { return m_pFeature && m_pFeature->IsKind(kind); }

void stElement::Reset()
{
    Notify();
    m_Changed = 1;
    m_State = stELEMENT_INTACT;
    m_HitPoints = FeatureHitPoints();
    m_HitEvent = 0;
    m_StateChangedEvent = 1;
    m_ActionEvent = 0;
    MarkCells(false);
}

// Unlike Reset, leaves pending hit and action events alone; the next Update clears them.
void stElement::BeginBout()
{
    m_State = stELEMENT_INTACT;
    m_HitPoints = FeatureHitPoints();
    m_StateChangedEvent = 1;
    Notify();
    m_Changed = 1;
    MarkCells(false);
}

bool stElement::Update(float)
{
    // Events last until the first Update after they are raised. Code that raises one must also set
    // m_Changed, or it would stay on.
    if (m_Changed) {
        m_Changed = 0;
        m_HitEvent = m_StateChangedEvent = m_ActionEvent = 0;
    }
    return false;
}

void stElement::Open() {}

bool stElement::Accepts(std::int32_t judgeKind) const
{
    if (!m_pFeature)
        return false;
    for (std::uint8_t kind : m_pFeature->m_Data.m_JudgeKinds)
        if (kind == judgeKind)
            return true;
    return false;
}

// The plain element holds no references to others, so there is nothing to resolve.
void stElement::ResolveLinks(const stAttraction&) {}

bool stElement::Load(krStream& stream, std::int32_t)
{
    saStreamReader in(stream);
    std::int32_t state = 0;
    std::int32_t hitPoints = 0;
    in.Read(state);
    in.Read(hitPoints);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Element %d: its saved form ends early", m_Id);
        return false;
    }
    if (state < stELEMENT_INTACT || state > stELEMENT_DESTROYED) {
        krREPORT(krERR_WARNING, "Element %d: invalid state %d in a save; it is intact", m_Id, state);
        state = stELEMENT_INTACT;
        // Hit points saved beside an invalid state are dropped too, so an element made intact is
        // also at full strength.
        hitPoints = FeatureHitPoints();
    }
    if (hitPoints < 0) {
        krREPORT(krERR_WARNING, "Element %d: invalid hit points %d in a save", m_Id, hitPoints);
        hitPoints = 0;
    }
    m_State = state;
    m_HitPoints = hitPoints;
    // A destroyed element stands on no cell until the next reset.
    if (m_State == stELEMENT_DESTROYED)
        MarkCells(true);
    return true;
}

bool stElement::Save(krStream& stream) const
{
    saStreamWriter out(stream);
    out.Write(m_State);
    out.Write(m_HitPoints);
    return !out.IsFailed();
}

void stElement::SetIndex(std::int16_t index)
{
    // The marked cells carry the index, so they are written again whenever it changes.
    m_Index = index;
    MarkCells(false);
}

bool stElement::TakeDamage(std::uint32_t amount)
{
    if (!m_pFeature || !m_pFeature->m_Data.m_Destructible)
        return false;
    // Widened to 64 bits so that the unsigned amount and the armour compare and subtract without
    // wrapping.
    const std::int64_t armour = m_pFeature->m_Data.m_Armour;
    // Damage must exceed the armour: with armour 10, an amount of 10 does nothing and raises no
    // event, while 25 takes 15 hit points.
    if (static_cast<std::int64_t>(amount) <= armour || m_State == stELEMENT_DESTROYED)
        return false;
    m_Changed = 1;
    m_HitEvent = 1;
    Notify();
    const std::int64_t net = static_cast<std::int64_t>(amount) - armour;
    // Only a net hit larger than the remaining points destroys: with 50 left, a net 51 destroys,
    // while a net 50 leaves the element standing at 0.
    if (m_HitPoints < net) {
        m_HitPoints = 0;
        m_StateChangedEvent = 1;
        m_State = stELEMENT_DESTROYED;
        MarkCells(true);
        return true;
    }
    m_HitPoints = static_cast<std::int32_t>(m_HitPoints - net);
    // Integer half: of 75 points it is 37, so 37 left is still intact and 36 is damaged. The
    // intact test makes the state event fire once, not at each later hit.
    const std::uint32_t half = static_cast<std::uint32_t>(FeatureHitPoints()) / 2u;
    if (m_State == stELEMENT_INTACT && static_cast<std::int64_t>(m_HitPoints) < static_cast<std::int64_t>(half)) {
        m_State = stELEMENT_DAMAGED;
        m_StateChangedEvent = 1;
    }
    return true;
}

namespace {

// Marks or clears one cell. Clearing only takes back this element's own
// code: a dinosaur that walked onto the cells of an opened cage keeps its
// mark when the cage is later deleted or reset.
void WriteCell(krGrid<std::uint16_t>* grid, std::int32_t x, std::int32_t y, bool clear, std::int16_t index)
{
    // An element reaching past the park's edge marks just the cells inside the grid.
    if (!grid->IsInside(x, y))
        return;
    std::uint16_t& cell = grid->At(x, y);
    if (clear) {
        if (spOccCode(cell) == g_ElementCode)
            cell = spOccWithCode(cell, spOCC_FREE);
        return;
    }
    // The keep bit survives from the old cell while the old code and index are replaced. Masking
    // stops a large or negative index from spilling into the other bits.
    const auto low =
        static_cast<std::uint16_t>((cell & spOCC_KEEP_BIT) | (static_cast<std::uint16_t>(index) & spOCC_INDEX_MASK));
    cell = static_cast<std::uint16_t>(low | ((g_ElementCode & 0xF) << 12));
}

} // namespace

void stElement::MarkCells(bool clear)
{
    // With no grid or no feature there is nothing to mark, so callers need no check of their own.
    if (!m_pOccupationGrid || !m_pFeature)
        return;
    switch (m_pFeature->m_Data.m_CellShape) {
    case stSHAPE_RECT:
        for (std::int32_t x = m_X1; x <= m_X2; ++x)
            for (std::int32_t y = m_Y1; y <= m_Y2; ++y)
                WriteCell(m_pOccupationGrid, x, y, clear, m_Index);
        break;
    // Leaves the inside free: a rectangle of 4 by 3 marks 10 of its 12 cells.
    case stSHAPE_BORDER:
        for (std::int32_t x = m_X1; x <= m_X2; ++x)
            for (std::int32_t y = m_Y1; y <= m_Y2; ++y)
                if (x == m_X1 || x == m_X2 || y == m_Y1 || y == m_Y2)
                    WriteCell(m_pOccupationGrid, x, y, clear, m_Index);
        break;
    case stSHAPE_LINE:
        // A line is one cell thick and follows the turned width: along y at m_X1 for rotations 1
        // and 3, otherwise along x at m_Y1. Any further depth stays unmarked.
        if (m_Rotation == 1 || m_Rotation == 3) {
            for (std::int32_t y = m_Y1; y <= m_Y2; ++y)
                WriteCell(m_pOccupationGrid, m_X1, y, clear, m_Index);
        } else {
            for (std::int32_t x = m_X1; x <= m_X2; ++x)
                WriteCell(m_pOccupationGrid, x, m_Y1, clear, m_Index);
        }
        break;
    // Any other shape leaves the grid untouched, both when marking and when clearing.
    default: break;
    }
}
