/*
 * Runs a rectangular attraction: it owns its perimeter and elements, totals their cost, answers
 * placement questions on the cell grid and tracks how much each visitor profile is drawn to it.
 * Interests come from the dinosaurs passed in, weighed by the profile table, and then fade over
 * time rather than follow each drop at once. Elements work in absolute cells, whereas the
 * placement and border queries take positions relative to the first corner. Loading fills elements
 * that already exist, so they must be built in the saved order beforehand.
 */
#include "SIMU/Src/SimuAttraction/stAttraction.h"

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuBase/spOccupantSet.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

// Only whole sections are charged: a 10 by 5 rectangle has a length of 30, which at section length
// 4 makes 7 sections, or 700 at a price of 100. The corners must be in order, since a negative
// length would turn into a huge unsigned one. A section length of 0 or less costs nothing, which
// also keeps the division valid.
std::int32_t ComputePerimeterCost(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                  const pwdWallData* wallRecord)
{
    if (!wallRecord || wallRecord->m_SectionLength <= 0)
        return 0;
    const auto length = static_cast<std::uint32_t>(2 * (x2 + y2 - x1 - y1));
    const std::uint32_t sections = length / static_cast<std::uint32_t>(wallRecord->m_SectionLength);
    return static_cast<std::int32_t>(sections * static_cast<std::uint32_t>(wallRecord->m_Price));
}

stAttraction::stAttraction(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           const pwdWallData* wallRecord, krGrid<std::uint16_t>* occupationGrid,
                           const spVisitorProfileTable* profiles, std::int32_t id)
    : m_pOccupationGrid(occupationGrid), m_Appeal(1.0f), m_Id(id), m_pProfiles(profiles), m_X1(x1), m_Y1(y1), m_X2(x2),
      m_Y2(y2), m_pWallRecord(wallRecord)
{
    // Id 0 asks for a new id, and so does an id that Register refuses. Without a provider the
    // given id is kept as it is.
    if (g_pIDProvider && (id == 0 || !g_pIDProvider->Register(static_cast<std::uint32_t>(id), this)))
        m_Id = static_cast<std::int32_t>(g_pIDProvider->NewID(this));
    m_Name.Reserve(20);
    m_pPerimeter = krNEW(krMEM_SLOT_DEFAULT, stRectPerimeter, x1, y1, x2, y2, wallRecord, occupationGrid);
    ResizeAppeal();
}

// The bound occupant sets are not deleted here, as the attraction only points to them. The id is
// given back last, after the elements are gone.
stAttraction::~stAttraction()
{
    krDELETE(m_pPerimeter);
    m_pPerimeter = nullptr;
    for (stElement* element : m_Elements)
        krDELETE(element);
    m_Elements.clear();
    if (g_pIDProvider && m_Id > 0)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_Id), this);
}

void stAttraction::ResizeAppeal() { m_Appeal.SetProfileCount(m_pProfiles ? m_pProfiles->GetCount() : 0); }

// The same set added twice is listed and counted twice, and each removal takes out one entry.
void stAttraction::AddBoundBuilding(spOccupantSet* occupants)
{
    if (!occupants)
        return;
    m_BoundSets.push_back(occupants);
    m_BoundCapacity += occupants->GetCapacity();
}

void stAttraction::RemoveBoundBuilding(spOccupantSet* occupants)
{
    for (auto it = m_BoundSets.begin(); it != m_BoundSets.end(); ++it)
        if (*it == occupants) {
            m_BoundSets.erase(it);
            // The capacity is asked for again here, so the set must still be alive and have the
            // capacity it was added with, or the total drifts.
            m_BoundCapacity -= occupants->GetCapacity();
            return;
        }
}

// An element that is not in the list gives the element count, not -1, so compare the result with
// the size before using it as an index.
std::int32_t stAttraction::IndexOfElement(const stElement* element) const
{
    const std::size_t n = m_Elements.size();
    for (std::size_t i = 0; i < n; ++i)
        if (m_Elements[i] == element)
            return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(n);
}

stElement* stAttraction::FindElementByID(std::int32_t id) const
{
    if (id == 0)
        return nullptr;
    for (stElement* element : m_Elements)
        if (element->GetID() == id)
            return element;
    return nullptr;
}

bool stAttraction::OverlapsElements(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t width,
                                    std::int32_t depth) const
{
    // A quarter turn swaps the sides: width 4 and depth 2 at rotation 1 cover 2 by 4 cells.
    if (rotation == 1 || rotation == 3) {
        const std::int32_t t = width;
        width = depth;
        depth = t;
    }
    const std::int32_t ax1 = m_X1 + x;
    const std::int32_t ay1 = m_Y1 + y;
    // Both ends are inclusive. With the attraction's corner at x 10, an offset of 2 and a width of
    // 2 cover cells 12 and 13, so an element starting at 14 only touches and does not overlap.
    const std::int32_t ax2 = ax1 + width - 1;
    const std::int32_t ay2 = ay1 + depth - 1;
    for (const stElement* e : m_Elements)
        if (ax1 <= e->m_X2 && e->m_X1 <= ax2 && ay1 <= e->m_Y2 && e->m_Y1 <= ay2)
            return true;
    return false;
}

// Moves a point, given relative to the first corner, onto the nearer of the two sides that bound
// its quarter. With w 10 and h 6, the point (2, 4) is 2 from both x = 0 and y = h; the tie goes to
// x = 0 and gives (0, 4). In the quarter far from the origin a tie goes to y = h instead.
void stAttraction::GetBorderPoint(const std::int32_t point[2], std::int32_t out[2]) const
{
    const std::int32_t w = m_X2 - m_X1;
    const std::int32_t h = m_Y2 - m_Y1;
    std::int32_t x = point[0];
    std::int32_t y = point[1];
    if (x <= w / 2 && y <= h / 2) {
        if (x <= y)
            x = 0;
        else
            y = 0;
    } else if (x > w / 2 && y <= h / 2) {
        if (w - x <= y)
            x = w;
        else
            y = 0;
    } else if (x > w / 2) {
        if (w - x < h - y)
            x = w;
        else
            y = h;
    } else {
        if (x <= h - y)
            x = 0;
        else
            y = h;
    }
    out[0] = x;
    out[1] = y;
}

void stAttraction::GetOuterBorderPoint(const std::int32_t point[2], std::int32_t distance, std::int32_t out[2]) const
{
    const std::int32_t w = m_X2 - m_X1 - 3;
    const std::int32_t h = m_Y2 - m_Y1 - 3;
    std::int32_t x = point[0];
    std::int32_t y = point[1];
    // The distance applies only to the two sides near the origin, where the result is negative:
    // with w and h 17 and a distance of 2, the point (1, 5) becomes (-2, 5).
    if (x <= w / 2 && y <= h / 2) {
        if (x <= y)
            x = -distance;
        else
            y = -distance;
    } else if (x > w / 2 && y <= h / 2) {
        if (w - x <= y)
            x = w;
        else
            y = -distance;
    } else if (x > w / 2) {
        if (x != w && y != h) {
            if (x < y)
                y = h;
            else
                x = w;
        }
    } else {
        if (x <= h - y)
            x = -distance;
        else
            y = h;
    }
    out[0] = x;
    out[1] = y;
}

namespace {

// An appeal record counts only while it offers something: a record with
// every score 0 gives every profile an interest of 0.
bool IsActive(const saVisitorAppeal& appeal)
{
    for (float score : appeal.m_Scores)
        if (score != 0.0f)
            return true;
    return false;
}

} // namespace

void stAttraction::UpdateAppealFromMembers(float timeStep, const stDinosaurList& members)
{
    const int profiles = m_pProfiles ? m_pProfiles->GetCount() : 0;
    // The list only grows here, for profiles added to the table since it was last sized; the
    // indexing below relies on it.
    if (static_cast<int>(m_Appeal.m_Interests.size()) < profiles)
        m_Appeal.SetProfileCount(profiles);
    // Without show timing the rate is 0: interests still jump to a stronger target but do not
    // fade.
    const float rate = m_pShowTiming ? m_pShowTiming->m_InterestFading : 0.0f;

    for (int p = 0; p < profiles; ++p) {
        const pwdVisitorData* profile = m_pProfiles->m_Records[static_cast<std::size_t>(p)];
        float target = 0.0f;
        if (profile && !members.empty()) {
            // The best member counts in full, every other one adds 7 percent
            // of a positive interest, or all of a negative one.
            std::size_t best = 0;
            float bestInterest = -3.4028235e38f;
            for (std::size_t i = 0; i < members.size(); ++i) {
                const float interest = saVisitor::ComputeInterest(members[i]->m_Appeal[0], *profile);
                if (interest > bestInterest) {
                    bestInterest = interest;
                    best = i;
                }
            }
            target = bestInterest;
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i == best)
                    continue;
                const float interest = saVisitor::ComputeInterest(members[i]->m_Appeal[0], *profile);
                // Interests of 50, 20 and -10 give 50 + 1.4 - 10 = 41.4.
                target += interest > 0.0f ? interest * 0.07f : interest;
            }
            // Records 1 and 2 count in full for every member, the best one included, with no 7
            // percent reduction.
            for (const saDinosaur* member : members)
                for (int r = 1; r <= 2; ++r)
                    if (IsActive(member->m_Appeal[r]))
                        target += saVisitor::ComputeInterest(member->m_Appeal[r], *profile);
        }
        target = target < -130.0f ? -130.0f : (target > 130.0f ? 130.0f : target);

        float& current = m_Appeal.m_Interests[static_cast<std::size_t>(p)];
        // A target further from 0 is taken at once, and a weaker one of the same sign is
        // approached by timeStep * rate: from 60 towards 41.4, a step of 0.5 at rate 2 gives 59. A
        // target of 0, as with no members, takes the second branch, so a positive interest drops
        // to 0 immediately while a negative one climbs back gradually.
        if (target > 0.0f) {
            if (target >= current)
                current = target;
            else
                current -= timeStep * rate;
        } else {
            if (target <= current)
                current = target;
            else
                current += timeStep * rate;
        }
    }
}

// Elements without a feature record add nothing. The sum runs in 64 bits, but the total has to fit
// int32.
std::int32_t stAttraction::GetValue() const
{
    std::int64_t value = ComputePerimeterCost(m_X1, m_Y1, m_X2, m_Y2, m_pWallRecord);
    for (const stElement* element : m_Elements)
        if (element->m_pFeature)
            value += element->m_pFeature->m_Data.m_Price;
    return static_cast<std::int32_t>(value);
}

bool stAttraction::Load(krStream& stream, std::int32_t version)
{
    if (version >= spSAVE_ATTRACTION_NAMES) {
        // The name keeps its old value when its stored form is damaged.
        krStringW name;
        if (name.Read(stream))
            m_Name = name;
        else {
            krREPORT(krERR_WARNING, "Attraction %d: its saved name is damaged", m_Id);
            // Stops before the elements, because after a damaged name the stream position can no
            // longer be relied on. Links are not resolved and m_Notify is not set in this case.
            return false;
        }
    }
    bool ok = true;
    for (stElement* element : m_Elements)
        if (!element->Load(stream, version)) {
            krREPORT(krERR_WARNING, "Attraction %d: element %d of its save is refused", m_Id, element->GetID());
            ok = false;
            // Later elements would read from the wrong position, so the first refusal ends the
            // loop; those before it keep what they loaded.
            break;
        }
    // A second pass, so that each element resolves its links after the loading loop is over. It
    // runs after a refused element too.
    for (stElement* element : m_Elements)
        element->ResolveLinks(*this);
    m_Notify = 1;
    return ok;
}

bool stAttraction::Save(krStream& stream) const
{
    bool ok = m_Name.Write(stream);
    for (const stElement* element : m_Elements)
        ok = element->Save(stream) && ok;
    return ok;
}
