// Objectives: the keyword table and the park measurements behind it.
#include "APPLI/Src/Scenario/snoObjective.h"

#include <climits>
#include <cstdlib>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/Scenario/snoParkPort.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spViewPoint.h"
#include "core/krErrorRegistry.h"
#include "core/krNumber.h"

namespace {

using Answer = std::int32_t;
constexpr Answer kPending = snoObjective::kPending;
constexpr Answer kMet = snoObjective::kMet;
constexpr Answer kFailed = snoObjective::kFailed;

// Ids of the keywords the code refers to by number.
enum : std::int32_t {
    // Each value is the keyword's row in kKeywords counted from 0, so genotypedinos is 4 and
    // delaylimit is 28. Inserting or moving a row there shifts the ids, and these numbers must
    // follow.
    kTreasury = 0,
    kGenotypeDinos = 4,
    kNotConnectedBuildings = 7,
    kConnectedBuildings = 8,
    kDelayLimit = 28,
    kBankrupt = 32
};

// ---------------------------------------------------------------------------
// Park access

spSimuManager* Simu(const snoObjective& o) { return o.GetOwner() ? o.GetOwner()->GetSimuManager() : nullptr; }

// Null when the objective has no owner or the owner has no simulation manager. Evaluators that
// measure the park answer kPending on null, so an objective without a park is neither won nor
// lost.
spPark* Park(const snoObjective& o)
{
    spSimuManager* simu = Simu(o);
    return simu ? simu->GetPark() : nullptr;
}

const pwdDesignDataBase* Design(const snoObjective& o)
{
    pwdWorldManager* world = o.GetOwner() ? o.GetOwner()->GetWorldManager() : nullptr;
    return world ? world->GetDesignDataBase() : nullptr;
}

// Without a park this gives day 0. Parse takes the start day from here and DelayLimit the current
// one, so both ends of a deadline are read from the same clock.
std::int32_t CurrentDay(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return 0;
    std::int32_t hour = 0, minute = 0, day = 0;
    park->GetScheduleManager().GetClock().GetTime(hour, minute, day);
    return day;
}

// ---------------------------------------------------------------------------
// Name tables

struct NameValue {
    const char* m_Name;
    std::int32_t m_Value;
};

// The values index the design database's m_VisitorTypes. Both spellings "hooligan" and "holligan"
// give 1, so a line may use either.
constexpr NameValue kProfiles[] = {{"surfer", 0},   {"hooligan", 1}, {"holligan", 1}, {"parent", 2},
                                   {"blase", 3},    {"retraite", 4}, {"riche", 5},    {"scientific", 6},
                                   {"amoureux", 7}, {"spd", 8},      {"enfant", 9}};

// These numbers are compared directly with spBuilding::GetCategory, so they must stay equal to the
// building categories.
constexpr NameValue kBuildingTypes[] = {{"park", 0},       {"restaurant", 1},  {"self", 2},      {"shop", 3},
                                        {"blackbox", 4},   {"pointofview", 5}, {"seats", 6},     {"security", 7},
                                        {"farm", 8},       {"station", 9},     {"entrance", 10}, {"lunchdoor", 11},
                                        {"decoration", 12}};

// "all" is 0 because ShowTest reads type 0 as no filter; the other values are compared with a
// show's judge kind.
constexpr NameValue kShowTypes[] = {{"race", 1}, {"obstacle", 2}, {"fight", 3}, {"destruction", 4},
                                    {"team", 5}, {"capture", 6},  {"fence", 7}, {"all", 0}};

// The show type no show has: what an unknown type name selects.
constexpr std::int32_t kNoShowType = 8;

// The table's length is deduced, so rows can be added freely. Case is ignored and the first match
// wins. The caller chooses the answer for an unknown name: 0 for profiles, -1 for building and
// show types.
template <std::size_t N>
std::int32_t Lookup(const NameValue (&table)[N], const char* name, std::int32_t missing)
{
    for (const NameValue& entry : table)
        if (krString::StrCmpI(entry.m_Name, name) == 0)
            return entry.m_Value;
    return missing;
}

bool Is(const krString& text, const char* word) { return krString::StrCmpI(text.GetText(), word) == 0; }

// ---------------------------------------------------------------------------
// Visitor profiles

// The position in the park's profile table of a profile name (through its
// visitor design record); -1 when that profile is not in play.
int ProfilePosition(const snoObjective& o, const char* name)
{
    spSimuManager* simu = Simu(o);
    const pwdDesignDataBase* design = Design(o);
    if (!simu || !simu->GetProfiles() || !design)
        return -1;
    // ProfileIndexOf answers 0 for an unknown name, so such a selector measures the same profile
    // as "surfer". The bounds test below still matters for a design database with fewer visitor
    // types than the name table.
    const int index = snoObjective::ProfileIndexOf(name);
    if (index < 0 || index >= design->m_VisitorTypes.size())
        return -1;
    // The design index and the position in the park's table are different numberings; the visitor
    // record is the link between them.
    const pwdVisitorData* key = design->m_VisitorTypes[index].GetKey();
    return key ? simu->GetProfiles()->Find(key) : -1;
}

// Visitor test. Only the profiles the park keeps averages for (the first
// spAVERAGE_PROFILES of the table) have a satisfaction; later profiles and
// profiles that are not in play count as not satisfied.
Answer VisitorTest(const snoObjective& o, const krString& selector, std::int32_t visitors, std::int32_t satisfaction,
                   bool kept)
{
    spSimuManager* simu = Simu(o);
    spPark* park = Park(o);
    const spVisitorProfileTable* profiles = simu ? simu->GetProfiles() : nullptr;
    if (!park || !profiles)
        return kPending;
    // Row 0 is the satisfaction row and the only one read here.
    std::int32_t averages[3][spAVERAGE_PROFILES] = {};
    park->GetVisitorAverages(averages);
    const int count = profiles->GetCount();
    // Caps the profiles at the columns of averages, so that happy never reads past the row when
    // the park has more profiles.
    const int rated = count < spAVERAGE_PROFILES ? count : spAVERAGE_PROFILES;
    // A profile without a count entry counts as 0 visitors. Only the upper end is tested, so
    // callers must pass p >= 0.
    auto countOf = [&](int p) {
        return p < static_cast<int>(profiles->m_VisitorCounts.size()) ? profiles->m_VisitorCounts[p] : 0;
    };
    auto happy = [&](int p) { return p >= 0 && p < rated && averages[0][p] >= satisfaction; };

    if (Is(selector, "all")) {
        // This head count is for the whole park, not for each profile. The two satisfaction
        // keywords pass 0 visitors, so they always get past it.
        if (static_cast<std::int32_t>(park->m_Visitors.size()) < visitors)
            return kept ? kFailed : kPending;
        if (!kept) {
            // A single unhappy profile keeps the objective pending; a table without profiles has
            // none and gives kMet.
            for (int p = 0; p < count; ++p)
                if (!happy(p))
                    return kPending;
            return kMet;
        }
        for (int p = 0; p < count; ++p)
            if (happy(p))
                return kMet;
        return kFailed;
    }
    if (Is(selector, "one")) {
        if (!kept) {
            // One profile must reach both limits by itself. Asking for 20 visitors at satisfaction
            // 50, a profile of 30 visitors at 40 and another of 10 visitors at 80 do not add up to
            // a success.
            for (int p = 0; p < count; ++p)
                if (countOf(p) >= visitors && happy(p))
                    return kMet;
            return kPending;
        }
        for (int p = 0; p < count; ++p)
            if (countOf(p) < visitors || !happy(p))
                return kFailed;
        return kMet;
    }
    const int p = ProfilePosition(o, selector.GetText());
    // The sign test comes first because countOf must not be given the -1 of a profile that is not
    // in play.
    if (p >= 0 && countOf(p) >= visitors && happy(p))
        return kMet;
    return kept ? kFailed : kPending;
}

// ---------------------------------------------------------------------------
// Dinosaurs

constexpr int kValueCount = 10;

// The compared values in their order: beauty, aggressivity,
// conventionality, rarity, food need, agility, walking speed (truncated),
// stamina, size category, intelligence.
void DinosaurValues(const saDinosaur& d, std::int32_t out[kValueCount])
{
    // The slots must keep the order of the kBeauty to kIntelligence enum, through which the
    // evaluators set their thresholds.
    const saPhenotype& p = d.GetPhenotype();
    out[0] = p.m_Beauty;
    out[1] = p.m_Aggressivity;
    out[2] = p.m_Conventionality;
    out[3] = p.m_Rarity;
    out[4] = d.m_Needs[saDNEED_FOOD];
    out[5] = p.m_Agility;
    // Truncation means a speed of 7.9 is compared as 7 and misses a threshold of 8.
    out[6] = static_cast<std::int32_t>(p.m_WalkingSpeed);
    out[7] = p.m_Stamina;
    out[8] = p.m_SizeCategory;
    out[9] = p.m_Intelligence;
}

enum Outcome { kEqual, kBelow, kAbove, kMixed };

// Gives kAbove when at least one value is higher and none is lower, kBelow for the reverse, and
// kEqual when all ten match. Against a reference of 0 with beauty 50, a dinosaur with beauty 50,
// rarity 3 and 0 elsewhere is kAbove, since an equal value does not count against it; with beauty
// 40 it is kMixed.
Outcome Compare(const saDinosaur& d, const std::int32_t reference[kValueCount])
{
    std::int32_t values[kValueCount];
    DinosaurValues(d, values);
    Outcome outcome = kEqual;
    for (int i = 0; i < kValueCount; ++i) {
        if (values[i] > reference[i]) {
            if (outcome == kBelow)
                return kMixed;
            outcome = kAbove;
        } else if (values[i] < reference[i]) {
            if (outcome == kAbove)
                return kMixed;
            outcome = kBelow;
        }
    }
    return outcome;
}

// A reference record whose every value is the filler but one.
struct Reference {
    std::int32_t m_Values[kValueCount];
    // The filler takes the other values out of the comparison. With 0, values that are not
    // negative can't spoil a wanted kAbove; with INT_MAX, no value can exceed it and spoil a
    // wanted kBelow.
    Reference(std::int32_t filler)
    {
        for (std::int32_t& v : m_Values)
            v = filler;
    }
    // Returning the object itself lets calls chain, and makes &r.Set(...) the address of the
    // caller's named Reference, which outlives the DinosaurTest call.
    Reference& Set(int index, std::int32_t value)
    {
        m_Values[index] = value;
        return *this;
    }
};
enum {
    // Positions in the array DinosaurValues fills; the two lists must be changed together.
    kBeauty = 0,
    kAggressivity,
    kConventionality,
    kRarity,
    kFoodNeed,
    kAgility,
    kSpeed,
    kStamina,
    kSize,
    kIntelligence
};

// Count -1: every candidate must qualify; -2: any number (even none) will
// do; other negative counts were reported when parsed and count as 0.
Answer DinosaurTest(const snoObjective& o, const Reference* reference, Outcome wanted, std::int32_t count,
                    bool fenceCondition)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    std::int32_t candidates = 0, qualifying = 0;
    for (const saDinosaur* d : park->m_Dinosaurs) {
        ++candidates;
        if (!reference || Compare(*d, reference->m_Values) == wanted)
            ++qualifying;
    }
    // With 6 dinosaurs of which 4 qualify, a count of 3 is reached, -1 asks for 6 and stays
    // pending, and -2 asks for the 4 found and always passes. In an empty park -1 asks for 0 and
    // passes too.
    std::int32_t needed = count;
    if (count == -1)
        needed = candidates;
    else if (count == -2)
        needed = qualifying;
    else if (count < 0)
        needed = 0;
    if (qualifying < needed)
        return kPending;
    if (!fenceCondition)
        return kMet;
    // The second pass looks at the qualifying dinosaurs only, and one that shares its fence is
    // enough to keep the objective pending.
    for (const saDinosaur* d : park->m_Dinosaurs) {
        if (reference && Compare(*d, reference->m_Values) != wanted)
            continue;
        for (const stFence* fence : park->m_Fences)
            if (fence->ContainsDinosaur(d)) {
                // The size counts everyone in the fence, so a companion that does not itself
                // qualify also breaks the isolation.
                if (fence->m_Dinosaurs.size() >= 2)
                    return kPending;
                // The first fence that holds the dinosaur settles it. A dinosaur found in no fence
                // raises no objection.
                break;
            }
    }
    return kMet;
}

// ---------------------------------------------------------------------------
// Buildings

bool Qualifies(const spBuilding* b, bool road)
{
    // The nominal state is required in both modes. Without the road flag the connection is simply
    // not looked at, so connected buildings count for notconnectedbuildings as well.
    return b->m_State == spBUILDING_NOMINAL && (!road || b->m_RoadConnected);
}

// Counts of one pass: objects seen and those that qualify; met as soon as
// the qualifying ones reach a non-negative target.
struct Tally {
    std::int32_t m_Seen = 0;
    std::int32_t m_Qualifying = 0;
    bool m_Reached = false;
    void Add(bool qualifies, std::int32_t target)
    {
        ++m_Seen;
        if (qualifies)
            ++m_Qualifying;
        // m_Qualifying never goes down, so a target once reached stays reached for the rest of the
        // pass.
        if (target >= 0 && m_Qualifying >= target)
            m_Reached = true;
    }
    Answer Result(std::int32_t target) const
    {
        // A negative target asks that everything seen qualify: 5 of 5 is met, 4 of 5 is pending,
        // and nothing seen at all is met.
        if (target < 0)
            return m_Qualifying == m_Seen ? kMet : kPending;
        // m_Reached is only set inside Add, so a target of 0 still needs at least one object to
        // have been seen.
        return m_Reached ? kMet : kPending;
    }
};

// Attractions with a qualifying bound building of the category (seats for
// shows, points of view for fences).
template <class List>
void TallyAttractions(const spPark& park, const List& attractions, std::int32_t category, bool road,
                      std::int32_t target, Tally& tally)
{
    // Each attraction is added once, however many buildings serve it: a show with three qualifying
    // seats counts as one.
    for (const stAttraction* attraction : attractions) {
        bool served = false;
        // The category is tested before the cast, and the order of the && operands keeps buildings
        // of other categories from being read as an spViewPoint.
        for (const spBuilding* b : park.m_BoundBuildings)
            if (b->GetCategory() == category && static_cast<const spViewPoint*>(b)->m_pAttraction == attraction &&
                Qualifies(b, road)) {
                served = true;
                break;
            }
        tally.Add(served, target);
    }
}

// Both ends of the category range are included; a single type is passed as first and last alike.
void TallyBuildings(const spPark& park, std::int32_t first, std::int32_t last, bool road, std::int32_t target,
                    Tally& tally)
{
    for (const spBuilding* b : park.m_Buildings) {
        const std::int32_t category = b->GetCategory();
        if (category >= first && category <= last)
            tally.Add(Qualifies(b, road), target);
    }
}

Answer BuildingTest(const snoObjective& o, bool road)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    const krString& kind = o.GetAText();
    const std::int32_t target = o.GetB();
    // One tally serves every pass of "all", so the target, or the rule that everything must
    // qualify, applies to the sum.
    Tally tally;
    if (Is(kind, "show")) {
        TallyAttractions(*park, park->m_Shows, pwdBUILDING_SEATS, road, target, tally);
    } else if (Is(kind, "fence")) {
        TallyAttractions(*park, park->m_Fences, pwdBUILDING_POINTOFVIEW, road, target, tally);
    } else if (Is(kind, "buildings")) {
        TallyBuildings(*park, pwdBUILDING_PARK, pwdBUILDING_BLACKBOX, road, target, tally);
    } else if (Is(kind, "all")) {
        // Points of view and seats, 5 and 6 in the name table, lie between the two building ranges
        // below. They are counted through the fences and shows they serve instead.
        TallyAttractions(*park, park->m_Shows, pwdBUILDING_SEATS, road, target, tally);
        TallyAttractions(*park, park->m_Fences, pwdBUILDING_POINTOFVIEW, road, target, tally);
        TallyBuildings(*park, pwdBUILDING_PARK, pwdBUILDING_BLACKBOX, road, target, tally);
        TallyBuildings(*park, pwdBUILDING_SECURITY, pwdBUILDING_DECORATION, road, target, tally);
        // The total is compared directly, so here a target of 0 is met even when nothing was seen.
        // A negative target goes on to Tally::Result.
        if (target >= 0)
            return tally.m_Qualifying >= target ? kMet : kPending;
    } else {
        const std::int32_t category = snoObjective::BuildingCategoryOf(kind.GetText());
        // An unknown type stays pending without a report, as Parse has already given one for the
        // line.
        if (category < 0)
            return kPending;
        TallyBuildings(*park, category, category, road, target, tally);
    }
    return tally.Result(target);
}

// ---------------------------------------------------------------------------
// Shows

// Show test: type 0 takes every type; selector "all", "one" or a profile
// name; n shows must count.
Answer ShowTest(const snoObjective& o, std::int32_t type, const char* selector, float threshold, std::int32_t n,
                std::int32_t contestants)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    // An unknown type arrives as -1. It must not become 0, which would accept every show, so it is
    // replaced by a type that matches none.
    if (type < 0) {
        krREPORT(krERR_WARNING, "unknown show type");
        type = kNoShowType;
    }
    const bool all = krString::StrCmpI(selector, "all") == 0;
    const bool one = krString::StrCmpI(selector, "one") == 0;
    const int position = all || one ? -1 : ProfilePosition(o, selector);
    std::int32_t counted = 0;
    for (const stShow* show : park->m_Shows) {
        if (type != 0 && show->GetJudgeKind() != type)
            continue;
        if (static_cast<std::int32_t>(show->m_Contestants.size()) < contestants)
            continue;
        // A show without statistics has no values, so it can't count for "one" or for a named
        // profile.
        const saVisitorAppeal::InterestList* values =
            show->m_pStatistics ? &show->m_pStatistics->m_Average.m_Interests : nullptr;
        const int size = values ? static_cast<int>(values->size()) : 0;
        bool counts = false;
        if (all) {
            counts = true;
            for (int i = 0; i < size; ++i)
                if ((*values)[i] < threshold)
                    counts = false;
        } else if (one) {
            // The loop stops at the first value that reaches the threshold, since one satisfied
            // profile is enough.
            for (int i = 0; i < size && !counts; ++i)
                counts = (*values)[i] >= threshold;
        } else {
            // The position is checked against both ends before it is used as an index, as the
            // profile may not be in play or may have no value in this show.
            counts = position >= 0 && position < size && (*values)[position] >= threshold;
        }
        // The count only rises for a show that counts, because && skips the increment otherwise.
        // The callers here pass n = 1, so the first such show ends the search.
        if (counts && ++counted >= n)
            return kMet;
    }
    return kPending;
}

// ---------------------------------------------------------------------------
// Evaluators, in keyword order

Answer Treasury(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    if (park->GetFinance().m_Balance >= o.GetA())
        return kMet;
    // B decides what a shortfall means. With A 10000 and B 0, a balance of 9999 fails the
    // objective for good, which makes A a floor to hold from the first check; with B 1 it only
    // waits.
    return o.GetB() <= 0 ? kFailed : kPending;
}

Answer Marchandizing(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    const spFinanceReport& last = park->GetFinance().m_LastPeriod;
    // Widening the first operand makes the whole sum 64-bit, because the additions run from left
    // to right.
    const std::int64_t income =
        static_cast<std::int64_t>(last.m_BuildingIncome[1]) + last.m_BuildingIncome[2] + last.m_BuildingIncome[3];
    return income > o.GetA() ? kMet : kPending;
}

Answer DyingDinos(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    const std::int64_t dead = static_cast<std::int64_t>(park->m_StarvedCount) + park->m_KilledCount;
    // This is met from the start and stays so up to A deaths. With A 2 the third death turns it
    // into kFailed, which Evaluate then keeps.
    return dead > o.GetA() ? kFailed : kMet;
}

// A is the count and B the highest aggressivity accepted. With B 30, a dinosaur at 30 qualifies
// because its other values lie below the INT_MAX filler, while 31 gives kMixed.
Answer AggressiveDinos(const snoObjective& o)
{
    Reference r(INT_MAX);
    return DinosaurTest(o, &r.Set(kAggressivity, o.GetB()), kBelow, o.GetA(), false);
}

Answer GenotypeDinos(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    // With "all" the genotype is ignored and B becomes a plain number of dinosaurs. Without a
    // loaded genotype no dinosaur matches.
    const bool every = Is(o.GetAText(), "all");
    std::int32_t carriers = 0;
    for (const saDinosaur* d : park->m_Dinosaurs)
        if (every || (o.HasGenotype() && d->m_Genotype.IsSameAs(o.GetGenotype())))
            ++carriers;
    return carriers >= o.GetB() ? kMet : kPending;
}

// A is the count and B the lowest beauty accepted. Exactly B qualifies as long as some other value
// is above 0; with every other value at 0 the comparison gives kEqual and the dinosaur is not
// counted. The other tests built on a filler of 0 work in the same way.
Answer CuteDinos(const snoObjective& o)
{
    Reference r(0);
    return DinosaurTest(o, &r.Set(kBeauty, o.GetB()), kAbove, o.GetA(), false);
}

Answer HybridDinos(const snoObjective& o)
{
    Reference r(INT_MAX);
    return DinosaurTest(o, &r.Set(kConventionality, o.GetB()), kBelow, o.GetA(), false);
}

Answer NotConnectedBuildings(const snoObjective& o) { return BuildingTest(o, false); }

Answer ConnectedBuildings(const snoObjective& o) { return BuildingTest(o, true); }

// Asking for satisfaction 0 leaves the visitor count as the main condition, but the profile must
// still be one the park keeps averages for.
Answer Visitors(const snoObjective& o) { return VisitorTest(o, o.GetAText(), o.GetB(), 0, false); }

Answer ScarityDinos(const snoObjective& o)
{
    Reference r(0);
    return DinosaurTest(o, &r.Set(kRarity, o.GetB()), kAbove, o.GetA(), false);
}

Answer SpeedDinos(const snoObjective& o)
{
    Reference r(0);
    return DinosaurTest(o, &r.Set(kSpeed, o.GetB()), kAbove, o.GetA(), false);
}

Answer StaminaDinos(const snoObjective& o)
{
    Reference r(0);
    return DinosaurTest(o, &r.Set(kStamina, o.GetB()), kAbove, o.GetA(), false);
}

Answer CleverDinos(const snoObjective& o)
{
    Reference r(0);
    return DinosaurTest(o, &r.Set(kIntelligence, o.GetB()), kAbove, o.GetA(), false);
}

// Both thresholds sit in one reference, so the same dinosaur has to reach size A and agility B;
// one such dinosaur is enough.
Answer SizedAgilityDinos(const snoObjective& o)
{
    Reference r(0);
    r.Set(kSize, o.GetA()).Set(kAgility, o.GetB());
    return DinosaurTest(o, &r, kAbove, 1, false);
}

Answer QuidelStrangeDinos(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    for (const saDinosaur* d : park->m_Dinosaurs) {
        const saPhenotype& p = d->GetPhenotype();
        // A single dinosaur must meet all five conditions. The limits from the line are strict:
        // aggressivity equal to A or intelligence equal to B does not pass.
        if (p.m_Diet == 1 && p.m_Quadruped == 0 && p.m_SizeCategory >= 2 && p.m_Aggressivity < o.GetA() &&
            p.m_Intelligence > o.GetB())
            return kMet;
    }
    return kPending;
}

Answer Employees(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    return static_cast<std::int32_t>(park->m_Employees.size()) >= o.GetB() ? kMet : kPending;
}

Answer HungryDinos(const snoObjective& o)
{
    Reference r(0);
    return DinosaurTest(o, &r.Set(kFoodNeed, o.GetB()), kAbove, o.GetA(), false);
}

// The count -2 makes the number of dinosaurs irrelevant, so the fence condition alone decides. A
// park without any dinosaur of that aggressivity passes.
Answer IsolatedDinos(const snoObjective& o)
{
    Reference r(0);
    return DinosaurTest(o, &r.Set(kAggressivity, o.GetA()), kAbove, -2, true);
}

Answer HappyVisitors(const snoObjective& o) { return VisitorTest(o, o.GetAText(), 0, o.GetB(), false); }

// With the last argument true a miss is kFailed instead of kPending, and Evaluate does not run a
// failed objective again, so one bad check loses it.
Answer KeepHappyVisitors(const snoObjective& o) { return VisitorTest(o, o.GetAText(), 0, o.GetB(), true); }

Answer CarnivorDinos(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    for (const saDinosaur* d : park->m_Dinosaurs)
        if (d->GetPhenotype().m_Diet == 1 && d->GetPhenotype().m_Stamina >= o.GetA())
            return kMet;
    return kPending;
}

Answer OrnatedDinos(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    std::int32_t ornate = 0;
    for (const saDinosaur* d : park->m_Dinosaurs) {
        for (std::int32_t slot : d->GetPhenotype().m_Decorations)
            if (slot != 0) {
                // One filled slot is enough, and leaving the loop keeps a dinosaur with several
                // decorations from being counted more than once.
                ++ornate;
                break;
            }
        if (ornate >= o.GetA())
            return kMet;
    }
    // The loop has already tested the count after each dinosaur, so this can only give kMet in a
    // park without dinosaurs when A is 0 or less.
    return ornate >= o.GetA() ? kMet : kPending;
}

Answer CameraAltitude(const snoObjective& o)
{
    if (!o.GetOwner())
        return kPending;
    float position[3] = {0.0f, 0.0f, 0.0f};
    o.GetOwner()->GetCameraPosition(position);
    return position[2] >= static_cast<float>(o.GetA()) ? kMet : kPending;
}

Answer HappyShow(const snoObjective& o)
{
    return ShowTest(o, 0, o.GetAText().GetText(), static_cast<float>(o.GetB()), 1, 0);
}

Answer FightShow(const snoObjective& o)
{
    return ShowTest(o, snoObjective::ShowTypeOf("fight"), "hooligan", static_cast<float>(o.GetA()), 1, 0);
}

Answer ScientificShow(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    const int position = ProfilePosition(o, "scientific");
    if (position < 0)
        return kPending;
    for (const stShow* show : park->m_Shows) {
        // Shows without contestants are skipped because the conventionality loop below would find
        // nothing against them and let them pass.
        if (!show->m_pStatistics || show->m_Contestants.empty())
            continue;
        const saVisitorAppeal::InterestList& values = show->m_pStatistics->m_Average.m_Interests;
        // The value must be strictly above A, unlike the thresholds of ShowTest. Written as a
        // negated comparison, the test also drops a value that is not a number.
        if (position >= static_cast<int>(values.size()) || !(values[position] > static_cast<float>(o.GetA())))
            continue;
        bool conventional = true;
        // One contestant above B rules the show out; exactly B is still accepted.
        for (const saDinosaur* d : show->m_Contestants)
            if (d->GetPhenotype().m_Conventionality > o.GetB())
                conventional = false;
        if (conventional)
            return kMet;
    }
    return kPending;
}

// A is the threshold every profile's value must reach, and B the least number of contestants.
Answer HappyDinoShow(const snoObjective& o) { return ShowTest(o, 0, "all", static_cast<float>(o.GetA()), 1, o.GetB()); }

Answer DelayLimit(const snoObjective& o)
{
    // B holds the day on which the line was parsed. Parsed on day 12 with A 10, the objective is
    // met through day 22 and fails on day 23. The 64-bit sum keeps a large A from overflowing.
    const std::int64_t last = static_cast<std::int64_t>(o.GetB()) + o.GetA();
    return CurrentDay(o) <= last ? kMet : kFailed;
}

Answer BuyAllDinos(const snoObjective& o)
{
    spSimuManager* simu = Simu(o);
    if (!simu || !simu->GetStore())
        return kPending;
    return simu->GetStore()->GetEntryCount() == 0 ? kMet : kPending;
}

Answer DinoExclusiveShow(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    const spShowList& shows = park->m_Shows;
    // Each show is compared only with those after it, which covers every pair once and never sets
    // a show against itself. Two shows sharing one dinosaur are enough for kPending; no shows, or
    // a single one, give kMet.
    for (std::size_t s = 0; s < shows.size(); ++s)
        for (const saDinosaur* d : shows[s]->m_Contestants)
            for (std::size_t t = s + 1; t < shows.size(); ++t)
                for (const saDinosaur* e : shows[t]->m_Contestants)
                    if (d == e)
                        return kPending;
    return kMet;
}

Answer PrettyStrangeDino(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    for (const saDinosaur* d : park->m_Dinosaurs)
        if (d->GetPhenotype().m_Beauty > o.GetA() && d->GetPhenotype().m_Conventionality < o.GetB())
            return kMet;
    return kPending;
}

// This never answers kMet: it stays pending until the finances are bankrupt and can only lose.
Answer Bankrupt(const snoObjective& o)
{
    spPark* park = Park(o);
    if (!park)
        return kPending;
    return park->GetFinance().m_Bankrupt ? kFailed : kPending;
}

struct Keyword {
    const char* m_Name;
    snoObjective::Evaluator m_pEvaluator;
};

// A row's position is its keyword id, so the order must agree with the ids above and the cases of
// CountsDinosaurs. A missing row would leave a null name at the end, which FindKeyword would pass
// on to the comparison.
constexpr Keyword kKeywords[snoObjective::kKeywordCount] = {
    {"treasury", Treasury},
    {"marchandizing", Marchandizing},
    {"dyingdinos", DyingDinos},
    {"aggressivedinos", AggressiveDinos},
    {"genotypedinos", GenotypeDinos},
    {"cutedinos", CuteDinos},
    {"hybriddinos", HybridDinos},
    {"notconnectedbuildings", NotConnectedBuildings},
    {"connectedbuildings", ConnectedBuildings},
    {"visitors", Visitors},
    {"scaritydinos", ScarityDinos},
    {"speeddinos", SpeedDinos},
    {"staminadinos", StaminaDinos},
    {"cleverdinos", CleverDinos},
    {"sizedagilitydinos", SizedAgilityDinos},
    {"quidelstrangedinos", QuidelStrangeDinos},
    {"employees", Employees},
    {"hungrydinos", HungryDinos},
    {"isolateddinos", IsolatedDinos},
    {"happyvisitors", HappyVisitors},
    {"keephappyvisitors", KeepHappyVisitors},
    {"carnivordinos", CarnivorDinos},
    {"ornateddinos", OrnatedDinos},
    {"cameraaltitude", CameraAltitude},
    {"happyshow", HappyShow},
    {"fightshow", FightShow},
    {"scientificshow", ScientificShow},
    {"happydinoshow", HappyDinoShow},
    {"delaylimit", DelayLimit},
    {"buyalldinos", BuyAllDinos},
    {"dinoexclusiveshow", DinoExclusiveShow},
    {"prettystrangedino", PrettyStrangeDino},
    {"bankrupt", Bankrupt},
};

// Keywords whose A is the count of a dinosaur test.
bool CountsDinosaurs(std::int32_t id)
{
    // These are the rows whose evaluators hand A to DinosaurTest as the count. sizedagilitydinos
    // (14) and isolateddinos (18) use that test too, but with fixed counts, so their A is a
    // threshold and is left out.
    switch (id) {
    case 3:
    case 5:
    case 6:
    case 10:
    case 11:
    case 12:
    case 13:
    case 17: return true;
    default: return false;
    }
}

} // namespace

const char* snoObjective::GetKeywordName(std::int32_t id)
{
    return id >= 0 && id < kKeywordCount ? kKeywords[id].m_Name : nullptr;
}

std::int32_t snoObjective::FindKeyword(const char* keyword)
{
    for (std::int32_t id = 0; id < kKeywordCount; ++id)
        if (krString::StrCmpI(kKeywords[id].m_Name, keyword) == 0)
            return id;
    return kUnknownKeyword;
}

std::int32_t snoObjective::ProfileIndexOf(const char* name) { return Lookup(kProfiles, name, 0); }

std::int32_t snoObjective::BuildingCategoryOf(const char* name) { return Lookup(kBuildingTypes, name, -1); }

std::int32_t snoObjective::ShowTypeOf(const char* name) { return Lookup(kShowTypes, name, -1); }

// A line is a keyword followed by up to two words, A and B. The owner has to be set before this
// call, because delaylimit reads the current day through it and would otherwise start from day 0.
void snoObjective::Parse(const char* line)
{
    const krString text(line ? line : "");
    krString keyword;
    int position = 0;
    if (!keyword.ReadWord(text, position))
        keyword.Assign("");
    m_AText.Assign("");
    m_BText.Assign("");
    if (m_AText.ReadWord(text, position))
        m_BText.ReadWord(text, position);
    m_Defined = 1;
    m_State = kPending;
    // Both words are converted whatever the keyword; each evaluator then uses the text or the
    // number, as "all" with a count in B does for genotypedinos.
    m_A = krTextToInt(m_AText.GetText());
    m_B = krTextToInt(m_BText.GetText());
    m_KeywordId = FindKeyword(keyword.GetText());
    // The single upper test relies on kUnknownKeyword not being below kKeywordCount; a negative
    // marker would index before the table.
    m_pEvaluator = m_KeywordId < kKeywordCount ? kKeywords[m_KeywordId].m_pEvaluator : nullptr;
    m_HasGenotype = 0;
    // The slot already counts as defined here. Without an evaluator, Evaluate leaves it at
    // kPending.
    if (!m_pEvaluator) {
        krREPORT(krERR_WARNING, "unknown objective");
        return;
    }
    // What the checks would find wrong at every run is told once here.
    if (m_KeywordId == kDelayLimit)
        m_B = CurrentDay(*this);
    // -1 and -2 are the two negative counts with a meaning, every dinosaur and any number, so only
    // values below them are reported.
    if (CountsDinosaurs(m_KeywordId) && m_A < -2)
        krREPORT(krERR_WARNING, "unknown tag");
    if ((m_KeywordId == kConnectedBuildings || m_KeywordId == kNotConnectedBuildings) && !Is(m_AText, "show") &&
        !Is(m_AText, "fence") && !Is(m_AText, "buildings") && !Is(m_AText, "all") &&
        BuildingCategoryOf(m_AText.GetText()) < 0)
        krREPORT(krERR_WARNING, "unknown building type");
    if (m_KeywordId == kGenotypeDinos && !Is(m_AText, "all")) {
        krString file(m_AText.GetText());
        file.AppendText(".gen");
        // The name is checked before it is joined to the folder. A refused name leaves
        // m_HasGenotype at 0, so GenotypeDinos finds no carrier.
        if (spDinosaurStore::IsPlainFileName(m_AText.GetText())) {
            krString path(kGenotypeFolder);
            path.Append(file);
            m_Genotype.LoadFile(path.GetText());
            m_HasGenotype = 1;
        } else {
            krREPORT(krERR_WARNING, "Objective: genotype \"%s\" is not a file of the genotype folder",
                     m_AText.GetText());
        }
    }
}

std::int32_t snoObjective::Evaluate()
{
    // A met objective is measured again and can fall back to pending or fail, so success must
    // still hold at the latest check. A failed one is never measured again and keeps its result.
    if (m_pEvaluator && (m_State == kPending || m_State == kMet))
        m_State = m_pEvaluator(*this);
    return m_State;
}

void snoObjective::Reset()
{
    // The assignment below overwrites every member, the owner included, so the owner is saved
    // first. Without it a later Parse or Evaluate would have no park to measure.
    snoParkPort* owner = m_pOwner;
    *this = snoObjective();
    m_pOwner = owner;
}
