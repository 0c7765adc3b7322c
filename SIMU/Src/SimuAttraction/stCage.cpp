/*
 * Runs a contestant's cage from closed through opening to open, and sets its occupant down in the
 * arena. Open starts the change and repeated Update calls finish it; until then the cage's cells
 * stay marked on the occupation grid. Reset and BeginBout let the base mark the cells again and
 * then close the cage, keeping the occupant. PlaceOccupant relies on FitsAt and a wall check over
 * the same grid, so the marks around the cage decide where the dinosaur lands.
 */
#include "SIMU/Src/SimuAttraction/stCage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "core/krErrorRegistry.h"

void stRotationDirection(std::int32_t rotation, float direction[2])
{
    static const float kDirections[4][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    // The mask wraps a rotation outside 0 to 3 into the table: 5 gives entry 1, -1 gives entry 3.
    const std::int32_t r = rotation & 3;
    direction[0] = kDirections[r][0];
    direction[1] = kDirections[r][1];
}

stCage::stCage(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stElement(0, x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

// Touches neither the cells nor the occupant; the callers run the base method first, which marks
// the cells.
void stCage::Close()
{
    m_CageState = stCAGE_CLOSED;
    m_Progress = 0.0f;
    Notify();
    m_Changed = 1;
}

void stCage::Reset()
{
    stElement::Reset();
    Close();
}

void stCage::BeginBout()
{
    stElement::BeginBout();
    Close();
}

void stCage::Open()
{
    m_CageState = stCAGE_OPENING;
    // Stays set until the next Update, where the base clears it because m_Changed is set here too.
    m_ActionEvent = 1;
    Notify();
    m_Changed = 1;
}

bool stCage::Update(float timeStep)
{
    // The base must run first: it clears m_Changed, which the opening branch then sets again so
    // that each step of the opening is shown.
    stElement::Update(timeStep);
    if (m_CageState == stCAGE_OPENING) {
        Notify();
        m_Changed = 1;
        m_Progress += timeStep;
        // Steps of 0.4 give 0.4, 0.8 and 1.2, so the third update caps progress at 1 and opens the
        // cage. A progress of exactly 1 still counts as opening.
        if (m_Progress > 1.0f) {
            m_Progress = 1.0f;
            m_CageState = stCAGE_OPEN;
            MarkCells(true);
        }
    }
    return false;
}

// Overrides the base's search of the feature's judge kinds, so a cage goes with every kind.
bool stCage::Accepts(std::int32_t) const { return true; }

bool stCage::CanHold(const saDinosaur* dinosaur) const
{
    if (m_pOccupant || !dinosaur || !m_pFeature)
        return false;
    // The feature gives the largest category allowed: class 2 takes categories up to 2 and refuses
    // 3.
    return dinosaur->GetPhenotype().m_SizeCategory <= m_pFeature->m_Data.m_CageSizeClass;
}

void stCage::ApplyTeam()
{
    if (m_pOccupant)
        m_pOccupant->m_ShowTeam = m_Team;
}

namespace {

// A footprint test for a contestant set into its cage: free cells, the
// dinosaur's own and the cage's own (its band, cleared when it opens) let
// it stand; anything else (a wall, another element, another dinosaur)
// does not.
class stCageFootprintTest : public krGridVisitor<std::uint16_t> {
public:
    stCageFootprintTest(const stCage& cage, std::uint16_t ownIndex) : m_Cage(cage), m_Own(ownIndex) {}
    bool Visit(std::int32_t x, std::int32_t y, std::uint16_t* cell) override
    {
        // The top four bits of a cell are its code; under code 1 the low 11 bits are compared with
        // the occupant's index. 0x1005 is thus code 1 with index 5.
        const std::uint16_t code = static_cast<std::uint16_t>(*cell >> 12);
        const bool own = code == 1 && (*cell & 0x07FF) == m_Own;
        // Code 6 alone is not enough: the cell must also lie in this cage's rectangle, so a
        // neighbouring element still blocks.
        const bool band = code == 6 && x >= m_Cage.m_X1 && x <= m_Cage.m_X2 && y >= m_Cage.m_Y1 && y <= m_Cage.m_Y2;
        if (code == 0 || own || band)
            return false;
        m_Free = false;
        return true;
    }
    bool m_Free = true;

private:
    const stCage& m_Cage;
    std::uint16_t m_Own;
};

// Whether a straight walk between the two cells crosses a cell of the
// blocking codes (walls and the like, not elements nor dinosaurs): a spot
// past the arena's wall is not one to set a contestant on.
bool stCageLineCrossesWall(krGrid<std::uint16_t>& grid, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                           std::int32_t y1)
{
    // Taking the longer axis moves the walk at most one cell per axis each step: (0,0) to (4,2)
    // visits (1,1), (2,1), (3,2), (4,2). Equal cells give 0 steps, so the loop and its division
    // are skipped.
    const std::int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (std::int32_t i = 1; i <= steps; ++i) {
        const std::int32_t x = x0 + static_cast<std::int32_t>(std::lround(static_cast<double>(x1 - x0) * i / steps));
        const std::int32_t y = y0 + static_cast<std::int32_t>(std::lround(static_cast<double>(y1 - y0) * i / steps));
        // Leaving the grid counts as crossing a wall, and the test must come before the cell is
        // read.
        if (!grid.IsInside(x, y))
            return true;
        const std::uint16_t code = static_cast<std::uint16_t>(grid.At(x, y) >> 12);
        if (code != 0 && code != 1 && code != 6)
            return true;
    }
    return false;
}

} // namespace

bool stCage::FitsAt(std::int32_t x, std::int32_t y) const
{
    if (!m_pOccupationGrid || !m_pOccupant)
        return true;
    const std::int32_t radius = m_pOccupant->m_FootprintRadius > 0 ? m_pOccupant->m_FootprintRadius : 0;
    // Cut to the same 11 bits the visitor compares, or the dinosaur's own marks could look like
    // another's.
    stCageFootprintTest test(*this, static_cast<std::uint16_t>(m_pOccupant->m_SmallIndex & 0x07FF));
    m_pOccupationGrid->VisitFilledCircle(x, y, radius, test);
    return test.m_Free;
}

void stCage::PlaceOccupant()
{
    if (!m_pOccupant)
        return;
    float direction[2];
    stRotationDirection(m_Rotation, direction);
    // The cage's centre; a dinosaur whose footprint does not fit there
    // (the cage stands close to the arena's wall or to another feature)
    // would be stuck on that spot for the whole show, every step refused:
    // it is set on the nearest spot, on the arena's side of the walls,
    // where it fits.
    std::int32_t x = CentreX(), y = CentreY();
    if (!FitsAt(x, y) && m_pOccupationGrid) {
        // A radius of 3 gives a reach of 8, a search square of 17 by 17 cells around the centre.
        const std::int32_t reach = 2 * (m_pOccupant->m_FootprintRadius > 0 ? m_pOccupant->m_FootprintRadius : 0) + 2;
        std::int64_t best = -1;
        for (std::int32_t dy = -reach; dy <= reach; ++dy)
            for (std::int32_t dx = -reach; dx <= reach; ++dx) {
                const std::int64_t d = static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy;
                // The distance test comes first to spare the costlier grid checks. Equal distances
                // are skipped, so the first spot found wins, lower y before lower x. If no spot
                // qualifies, x and y keep the centre and the occupant is placed there anyway.
                if ((best >= 0 && d >= best) || !FitsAt(CentreX() + dx, CentreY() + dy) ||
                    stCageLineCrossesWall(*m_pOccupationGrid, CentreX(), CentreY(), CentreX() + dx, CentreY() + dy))
                    continue;
                best = d;
                x = CentreX() + dx;
                y = CentreY() + dy;
            }
    }
    m_pOccupant->MoveToCell(x, y, direction);
}

bool stCage::Load(krStream& stream, std::int32_t version)
{
    if (!stElement::Load(stream, version))
        return false;
    saStreamReader in(stream);
    float progress = 0.0f;
    std::int32_t team = 0;
    std::int32_t state = 0;
    std::int32_t occupantId = 0;
    in.Read(progress);
    in.Read(team);
    in.Read(state);
    in.Read(occupantId);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Cage %d: its saved form ends early", m_Id);
        return false;
    }
    // NaN would pass both range comparisons, so the finite test has to catch it.
    if (!std::isfinite(progress) || progress < 0.0f || progress > 1.0f) {
        krREPORT(krERR_WARNING, "Cage %d: invalid opening progress in a save", m_Id);
        progress = 0.0f;
    }
    if (team < 0 || team > 3) {
        krREPORT(krERR_WARNING, "Cage %d: invalid team %d in a save; team 0", m_Id, team);
        team = 0;
    }
    if (state < stCAGE_CLOSED || state > stCAGE_OPEN) {
        krREPORT(krERR_WARNING, "Cage %d: invalid cage state %d in a save; closed", m_Id, state);
        state = stCAGE_CLOSED;
        // A closed cage must start from zero, or its next opening would be cut short.
        progress = 0.0f;
    }
    saDinosaur* occupant = nullptr;
    if (occupantId != 0) {
        occupant = stFindDinosaur(occupantId);
        if (!occupant)
            krREPORT(krERR_WARNING, "Cage %d: occupant %d is no dinosaur; the cage is empty", m_Id, occupantId);
    }
    m_Progress = progress;
    m_Team = team;
    m_CageState = state;
    m_pOccupant = occupant;
    // Clears marks made before loading, since an open cage blocks no cell. A cage saved while
    // opening keeps them and goes on from its saved progress.
    if (m_CageState == stCAGE_OPEN)
        MarkCells(true);
    return true;
}

bool stCage::Save(krStream& stream) const
{
    bool ok = stElement::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_Progress);
    out.Write(m_Team);
    out.Write(m_CageState);
    // Load reads these values in the same order and takes id 0 as an empty cage.
    out.Write(m_pOccupant ? m_pOccupant->GetID() : std::int32_t{0});
    return ok && !out.IsFailed();
}
