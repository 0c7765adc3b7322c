// Objectives: parsing the objective line and every keyword measured on a
// small real park whose dinosaurs, visitors, buildings and shows the tests
// set to known values.
#include <climits>
#include <string>
#include <vector>

#include "APPLI/Src/Scenario/snoObjective.h"
#include "APPLI/Scenario/snoScenarioTestSupport.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"

namespace {

using snotest::ScenarioTest;
using snotest::Warnings;

// The values the dinosaur tests compare, in their order.
struct DinoValues {
    // Brace initialisers fill these fields by position, so reordering them would silently shift
    // the numbers in every test's dinosaur rows. Food is the odd one out: Dino() stores it as a
    // current need of the dinosaur, not in its phenotype.
    std::int32_t beauty, aggressivity, conventionality, rarity, food, agility;
    float speed;
    std::int32_t stamina, size, intelligence;
    // The defaults let most rows stop after intelligence. Only rows that test diet or gait, such
    // as the Rex with 1 and 0, spell out the last two.
    std::int32_t diet = 0, quadruped = 1;
};

class snoObjectiveTest : public ScenarioTest {
protected:
    // Builds a fresh objective for each line, so a failed state, which is final, cannot leak from
    // one case into the next. The owner is set before Parse because parsing may already read the
    // park: delaylimit takes the current day from its clock.
    std::int32_t Answer(const std::string& line)
    {
        snoObjective objective;
        objective.SetOwner(&m_Park);
        objective.Parse(line.c_str());
        return objective.Evaluate();
    }
    // Overwrites the values the objectives measure, so the answers depend on the row given here
    // and not on what AddDinosaur set up. The genotype matters only to tests that look for
    // carriers by name.
    saDinosaur* Dino(const DinoValues& v, const char* genotype = "Trike")
    {
        saDinosaur* d = AddDinosaur(genotype);
        saPhenotype& p = d->m_Phenotype;
        p.m_Beauty = v.beauty;
        p.m_Aggressivity = v.aggressivity;
        p.m_Conventionality = v.conventionality;
        p.m_Rarity = v.rarity;
        d->m_Needs[saDNEED_FOOD] = v.food;
        p.m_Agility = v.agility;
        p.m_WalkingSpeed = v.speed;
        p.m_Stamina = v.stamina;
        p.m_SizeCategory = v.size;
        p.m_Intelligence = v.intelligence;
        p.m_Diet = v.diet;
        p.m_Quadruped = v.quadruped;
        // With all slots cleared, ornateddinos sees only the decorations a test sets itself.
        for (std::int32_t& slot : p.m_Decorations)
            slot = 0;
        return d;
    }
    void SetDay(std::int32_t day) { Park().GetScheduleManager().GetClock().m_Day = day; }
    spFinance& Finance() { return Park().GetFinance(); }

    // One objective line with the state it must evaluate to, written as a number to keep the
    // tables short: 0 is pending, 1 is met and 2 is failed.
    struct Case {
        const char* line;
        std::int32_t answer;
    };
    // Evaluates each line against the park as it stands at the call, so tests change the park
    // between calls. The line is added to the failure message because the numbers alone would not
    // tell which row of the table broke.
    void Expect(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(Answer(c.line), c.answer) << c.line;
    }
};

TEST_F(snoObjectiveTest, ParseReadsThreeWordsAndTheKeywordWithoutCase)
{
    snoObjective o;
    EXPECT_EQ(o.GetState(), snoObjective::kUndefined);
    EXPECT_FALSE(o.IsDefined());
    o.SetOwner(&m_Park);
    // Leading blanks, a tab and a line break all act as separators, the keyword matches in mixed
    // case, and the fourth word is dropped.
    o.Parse("  TreaSury\t1500 \r\n 1 extra");
    EXPECT_TRUE(o.IsDefined());
    EXPECT_EQ(o.GetState(), snoObjective::kPending);
    EXPECT_EQ(o.GetKeywordId(), 0);
    EXPECT_STREQ(o.GetAText().GetText(), "1500");
    EXPECT_EQ(o.GetA(), 1500);
    EXPECT_EQ(o.GetB(), 1);

    // Parsing again on the same object must wipe the old arguments. Without that, the 1500 and 1
    // of the previous line would survive behind a keyword given without any.
    o.Parse("employees");
    EXPECT_STREQ(o.GetAText().GetText(), "");
    EXPECT_STREQ(o.GetBText().GetText(), "");
    EXPECT_EQ(o.GetA(), 0);
    EXPECT_EQ(o.GetB(), 0);

    // Numbers are read from the leading digits: "12abc" gives 12 and "all" gives 0. Neither is
    // worth a warning, since words are legal arguments for many keywords.
    o.Parse("visitors all 12abc");
    EXPECT_EQ(o.GetA(), 0);
    EXPECT_EQ(o.GetB(), 12);
    EXPECT_TRUE(Warnings().empty());

    // Reset drops the parsed line but keeps the owner, so the objective can be parsed again
    // without another SetOwner.
    o.Reset();
    EXPECT_FALSE(o.IsDefined());
    EXPECT_EQ(o.GetState(), snoObjective::kUndefined);
    EXPECT_EQ(o.GetOwner(), &m_Park);
}

TEST_F(snoObjectiveTest, EveryKeywordOfTheTableIsFound)
{
    for (std::int32_t id = 0; id < snoObjective::kKeywordCount; ++id) {
        snoObjective o;
        o.SetOwner(&m_Park);
        o.Parse(snoObjective::GetKeywordName(id));
        EXPECT_EQ(o.GetKeywordId(), id) << snoObjective::GetKeywordName(id);
        EXPECT_TRUE(o.HasEvaluator());
    }
    // Two fixed positions pin the order of the table. The loop above would still pass if keywords
    // were swapped, because it compares the table only with itself.
    EXPECT_EQ(snoObjective::FindKeyword("quidelstrangedinos"), 15);
    EXPECT_EQ(snoObjective::FindKeyword("bankrupt"), 32);
}

TEST_F(snoObjectiveTest, AnUnknownKeywordIsReportedAndStaysPendingForEver)
{
    snoObjective o;
    o.SetOwner(&m_Park);
    o.Parse("winthegame 1 2");
    EXPECT_TRUE(Warned("unknown objective"));
    EXPECT_TRUE(o.IsDefined());
    EXPECT_FALSE(o.HasEvaluator());
    EXPECT_EQ(o.GetKeywordId(), snoObjective::kUnknownKeyword);
    // With no evaluator there is nothing to measure, so the answer is pending: a misspelt keyword
    // can neither win nor lose.
    EXPECT_EQ(o.Evaluate(), snoObjective::kPending);
}

TEST_F(snoObjectiveTest, FailedIsFinalWhileMetMayFallBack)
{
    snoObjective o;
    o.SetOwner(&m_Park);
    // The second argument of treasury chooses what a shortfall means: 0 fails the objective at
    // once, 1 leaves it pending.
    o.Parse("treasury 1000 0");
    Finance().m_Balance = 1000;
    EXPECT_EQ(o.Evaluate(), snoObjective::kMet);
    Finance().m_Balance = 999;
    EXPECT_EQ(o.Evaluate(), snoObjective::kFailed);
    // The balance is now well above 1000, yet the earlier failure stands. Only the new Parse below
    // clears it, which is why the same balance then answers met.
    Finance().m_Balance = 5000;
    EXPECT_EQ(o.Evaluate(), snoObjective::kFailed);

    o.Parse("treasury 1000 1");
    EXPECT_EQ(o.Evaluate(), snoObjective::kMet);
    Finance().m_Balance = 10;
    EXPECT_EQ(o.Evaluate(), snoObjective::kPending);
}

TEST_F(snoObjectiveTest, MoneyKeywords)
{
    Finance().m_Balance = 999;
    Finance().m_LastPeriod.m_BuildingIncome[0] = 1000; // park buildings are no merchandise
    Finance().m_LastPeriod.m_BuildingIncome[1] = 100;
    Finance().m_LastPeriod.m_BuildingIncome[2] = 200;
    Finance().m_LastPeriod.m_BuildingIncome[3] = 300;
    // A balance equal to the treasury target is enough, while marchandizing must be exceeded: the
    // income counted is 100 + 200 + 300 = 600, so 599 is met and 600 is still pending.
    Expect({{"treasury 1000 0", 2},
            {"treasury 1000 1", 0},
            {"treasury 999 0", 1},
            {"marchandizing 599", 1},
            {"marchandizing 600", 0},
            {"bankrupt", 0}});
    Finance().m_Bankrupt = 1;
    Expect({{"bankrupt", 2}});
}

TEST_F(snoObjectiveTest, DyingDinosCountsStarvedAndKilled)
{
    Expect({{"dyingdinos 0", 1}});
    Park().m_StarvedCount = 1;
    Park().m_KilledCount = 1;
    // One starved and one killed make 2 deaths. The argument is the number tolerated, so 2 still
    // holds and 1 has been passed, which is a failure and not a wait.
    Expect({{"dyingdinos 2", 1}, {"dyingdinos 1", 2}});
}

TEST_F(snoObjectiveTest, DinosaurTestsCompareEveryValueWithTheReference)
{
    //   beauty aggr conv rarity food agility speed stamina size intel
    Dino({60, 20, 40, 30, 50, 10, 6.9f, 40, 2, 35});
    Dino({70, 80, 90, 60, 10, 40, 3.0f, 20, 3, 10});
    Dino({40, 10, 30, 10, 90, 20, 9.5f, 60, 1, 50});
    Expect({
        // cutedinos: beauty above 50 and nothing below 0: two qualify; the
        // third is below in beauty and above elsewhere (mixed).
        {"cutedinos 2 50", 1},
        {"cutedinos 3 50", 0},
        {"cutedinos -1 50", 0}, // every dinosaur must qualify
        {"cutedinos -1 30", 1},
        {"cutedinos -2 95", 1}, // any number of qualifying ones will do
        // below a reference of INT_MAX but for one value
        {"aggressivedinos 2 25", 1},
        {"aggressivedinos 3 25", 0},
        {"hybriddinos 2 45", 1},
        {"hybriddinos 3 45", 0},
        {"scaritydinos 2 20", 1},
        {"scaritydinos 3 20", 0},
        {"hungrydinos 2 40", 1},
        {"hungrydinos 3 40", 0},
        {"speeddinos 1 9", 1}, // 9.5 truncates to 9: equal is not above, but the rest is
        {"speeddinos 2 6", 1},
        {"speeddinos 3 6", 0}, // 3.0 is below
        {"staminadinos 2 30", 1},
        {"staminadinos 3 30", 0},
        {"cleverdinos 2 30", 1},
        {"cleverdinos 3 30", 0},
        {"sizedagilitydinos 3 30", 1},
        {"sizedagilitydinos 3 41", 0},
        {"sizedagilitydinos 4 0", 0},
    });
}

TEST_F(snoObjectiveTest, AWrongDinosaurCountIsReportedOnceAndCountsAsNone)
{
    Dino({10, 10, 10, 10, 10, 10, 1.0f, 10, 1, 10});
    // The only dinosaur has beauty 10, so none exceeds 99. The answer is still met because the
    // invalid count -3 is taken as 0, and none is what 0 asks for.
    EXPECT_EQ(Answer("cutedinos -3 99"), 1);
    EXPECT_TRUE(Warned("unknown tag"));
}

TEST_F(snoObjectiveTest, IsolatedDinosWantsEveryAggressiveOneAloneInItsFence)
{
    saDinosaur* fierce = Dino({10, 80, 10, 10, 10, 10, 1.0f, 10, 1, 10});
    saDinosaur* calm = Dino({10, 20, 10, 10, 10, 10, 1.0f, 10, 1, 10});
    EXPECT_EQ(Answer("isolateddinos 50"), 1); // in no fence
    stFence* a = AddFence(520, 530, 570, 580, "FenceWood");
    stFence* b = AddFence(600, 530, 650, 580, "FenceWood");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->AddDinosaur(fierce);
    EXPECT_EQ(Answer("isolateddinos 50"), 1);
    a->AddDinosaur(calm);
    // The calm one is below the threshold of 50 itself, but its presence in the same fence is
    // enough to spoil the isolation of the fierce one.
    EXPECT_EQ(Answer("isolateddinos 50"), 0);
    EXPECT_EQ(Answer("isolateddinos 90"), 1); // nobody that aggressive
    a->RemoveDinosaur(calm);
    b->AddDinosaur(calm);
    EXPECT_EQ(Answer("isolateddinos 50"), 1);
}

TEST_F(snoObjectiveTest, DinosaurKeywordsOfOneDinosaur)
{
    //   beauty aggr conv rarity food agility speed stamina size intel diet quadruped
    saDinosaur* rex = Dino({30, 40, 80, 50, 50, 20, 5.0f, 70, 3, 40, 1, 0}, "Rex");
    Dino({80, 10, 20, 10, 50, 20, 2.0f, 30, 1, 10, 0, 1});
    // Each keyword combines several conditions on the same dinosaur. The Rex, with aggressivity 40
    // and intelligence 40, meets "50 30"; its stamina of 70 just reaches carnivordinos 70. The
    // second dinosaur, with beauty 80 and conventionality 20, answers prettystrangedino.
    Expect({
        {"quidelstrangedinos 50 30", 1},
        {"quidelstrangedinos 40 30", 0}, // aggressivity must be below
        {"quidelstrangedinos 50 40", 0}, // intelligence must be above
        {"carnivordinos 70", 1},
        {"carnivordinos 71", 0},
        {"prettystrangedino 70 30", 1},
        {"prettystrangedino 80 30", 0},
        {"ornateddinos 1", 0},
        {"ornateddinos 0", 1},
    });
    // Turning the Rex into a quadruped alone undoes the earlier match, so quidelstrangedinos also
    // requires an animal that is not four-legged.
    rex->m_Phenotype.m_Quadruped = 1;
    Expect({{"quidelstrangedinos 50 30", 0}});
    // The slot value 4 adds one to the count, not four: "ornateddinos 2" stays pending.
    rex->m_Phenotype.m_Decorations[22] = 4;
    Expect({{"ornateddinos 1", 1}, {"ornateddinos 2", 0}});
}

TEST_F(snoObjectiveTest, GenotypeDinosCountsTheCarriersOfTheNamedGenotype)
{
    Dino({1, 1, 1, 1, 1, 1, 1.0f, 1, 1, 1}, "Trike");
    Dino({1, 1, 1, 1, 1, 1, 1.0f, 1, 1, 1}, "Trike");
    Dino({1, 1, 1, 1, 1, 1, 1.0f, 1, 1, 1}, "Rex");
    Expect({{"genotypedinos Trike 2", 1},
            {"genotypedinos trike 3", 0},
            {"genotypedinos Rex 1", 1},
            {"genotypedinos Stego 1", 0},
            {"genotypedinos all 3", 1},
            {"genotypedinos ALL 4", 0}});
    EXPECT_TRUE(Warnings().empty());
    // A name that leaves the genotype folder is refused and matches nothing.
    EXPECT_EQ(Answer("genotypedinos ../genotype/Trike 1"), 0);
    EXPECT_TRUE(Warned("genotype folder"));
}

TEST_F(snoObjectiveTest, VisitorKeywordsOverTheProfilesInPlay)
{
    // Profiles in play: design records 0 (surfer) and 2 (parent).
    AddWorldProfile(0, 1, 10);
    AddWorldProfile(2, 1, 10);
    // The profile here is the position in the list of profiles in play, not the design record.
    // Position 1 is therefore the parent, whose design record is 2.
    auto visitor = [&](int profile, std::int32_t fun) { AddVisitor(profile)->m_Needs[saVISITOR_FUN] = fun; };
    visitor(0, 70);
    visitor(0, 50); // surfers: average 60
    visitor(1, 40); // parents: average 40
    // "all" and "one" swap their strictness between the two happiness keywords. With averages 60
    // and 40, happyvisitors all needs both profiles at the level, while keephappyvisitors all
    // holds as long as one is. Falling short is pending for the first keyword and failed for the
    // second.
    Expect({
        {"visitors all 3", 1},
        {"visitors all 4", 0},
        {"visitors one 2", 1},
        {"visitors one 3", 0},
        {"visitors surfer 2", 1},
        {"visitors parent 2", 0},
        {"visitors nobody 2", 1},     // an unknown name means surfer
        {"visitors scientific 0", 0}, // not in play
        {"happyvisitors all 40", 1},
        {"happyvisitors all 60", 0}, // stays pending while one is below
        {"happyvisitors one 60", 1},
        {"happyvisitors parent 41", 0},
        {"keephappyvisitors all 60", 1}, // one profile is enough
        {"keephappyvisitors all 61", 2},
        {"keephappyvisitors one 40", 1},
        {"keephappyvisitors one 41", 2}, // fails as soon as one drops below
        {"keephappyvisitors parent 40", 1},
        {"keephappyvisitors parent 41", 2},
    });
}

TEST_F(snoObjectiveTest, BuildingKeywordsCountNominalAndConnectedBuildings)
{
    // Nothing built yet: B = -1 holds for all of none, B = 0 waits for one,
    // except for "all".
    Expect({{"connectedbuildings restaurant -1", 1},
            {"connectedbuildings restaurant 0", 0},
            {"connectedbuildings show 0", 0},
            {"connectedbuildings fence -1", 1},
            {"connectedbuildings buildings 0", 0},
            {"connectedbuildings all 0", 1}});

    spBuilding* restaurant = AddBuilding(480, 507, 0, "Restaurant");
    spBuilding* office = AddBuilding(600, 507, 0, "ParkOffice");
    stShow* show = AddShow(400, 520, 460, 580, "ShowArena");
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    spBuilding* stand = AddBuilding(465, 540, 0, "Stand", show);
    spBuilding* view = AddBuilding(575, 540, 0, "ViewPoint", fence);
    // Everything starts unfinished and off the road, so each later step changes only the flags it
    // is about.
    for (spBuilding* b : {restaurant, office, stand, view}) {
        b->m_State = spBUILDING_CONSTRUCTION;
        b->m_RoadConnected = 0;
    }
    Expect({{"connectedbuildings restaurant 0", 1}, // one exists, whatever its state
            {"connectedbuildings restaurant 1", 0},
            {"notconnectedbuildings restaurant -1", 0},
            {"connectedbuildings show 0", 1},
            {"connectedbuildings show 1", 0},
            {"connectedbuildings buildings 0", 1}});

    restaurant->m_State = spBUILDING_NOMINAL;
    stand->m_State = spBUILDING_NOMINAL;
    // The "not" keyword does not ask for missing roads, it just ignores them, and counts finished
    // buildings. Buildings -1 wants every free-standing one finished, and the office is not. The
    // stand counts for its show and as seats, but not under buildings, so "buildings 2" stays
    // pending.
    Expect({{"notconnectedbuildings restaurant 1", 1},
            {"notconnectedbuildings restaurant -1", 1},
            {"connectedbuildings restaurant 1", 0},
            {"notconnectedbuildings show 1", 1},
            {"notconnectedbuildings show -1", 1},
            {"notconnectedbuildings fence 1", 0},
            {"notconnectedbuildings buildings 1", 1},
            {"notconnectedbuildings buildings 2", 0},
            {"notconnectedbuildings buildings -1", 0},
            {"notconnectedbuildings all 2", 1},
            {"notconnectedbuildings all 3", 0},
            {"notconnectedbuildings seats 1", 1},
            {"notconnectedbuildings pointofview 1", 0}});

    restaurant->m_RoadConnected = 1;
    view->m_State = spBUILDING_NOMINAL;
    view->m_RoadConnected = 1;
    // The connected form needs both flags: the view point has them and serves its fence, while the
    // stand is finished but has no road, so the show stays at 0. The office, still under
    // construction, keeps the total at 3.
    Expect({{"connectedbuildings restaurant 1", 1},
            {"connectedbuildings fence 1", 1},
            {"connectedbuildings show 1", 0},
            {"notconnectedbuildings all 3", 1}, // the show, the fence and the restaurant
            {"notconnectedbuildings all 4", 0}});

    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(Answer("connectedbuildings castle 0"), 0);
    EXPECT_TRUE(Warned("unknown building type"));
}

TEST_F(snoObjectiveTest, ShowKeywordsReadTheShowsStatisticsAndContestants)
{
    AddWorldProfile(0, 1, 10); // surfer
    AddWorldProfile(1, 1, 10); // hooligan
    AddWorldProfile(6, 1, 10); // scientific
    stShow* show = AddShow(400, 520, 460, 580, "ShowArena");
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->m_pStatistics, nullptr);
    auto& interests = show->m_pStatistics->m_Average.m_Interests;
    // There is one interest per profile in play, in the order added, so slot 2 belongs to
    // scientific although its design record is 6. The assertion stops the test before the writes
    // below could run past the end.
    ASSERT_EQ(interests.size(), 3u);
    interests[0] = 50.0f;
    interests[1] = 20.0f;
    interests[2] = 70.0f;
    Expect({{"happyshow all 20", 1},
            {"happyshow all 21", 0},
            {"happyshow one 70", 1},
            {"happyshow one 71", 0},
            {"happyshow surfer 50", 1},
            {"happyshow hooligan 21", 0},
            {"happyshow scientific 70", 1},
            {"happydinoshow 20 0", 1},
            {"happydinoshow 20 1", 0},    // no contestant yet
            {"scientificshow 60 100", 0}, // needs a contestant
            {"fightshow 10", 0},          // no fight judge in the arena
            {"dinoexclusiveshow", 1}});

    saDinosaur* d = Dino({10, 10, 40, 10, 10, 10, 1.0f, 10, 1, 10});
    show->m_Contestants.push_back(d);
    // The contestant has conventionality 40 and the scientific interest is 70. The first argument
    // of scientificshow must be exceeded by the interest, and the second is the highest
    // conventionality allowed, so 40 passes and 39 does not.
    Expect({{"happydinoshow 20 1", 1},
            {"scientificshow 60 40", 1},
            {"scientificshow 70 40", 0}, // above, not equal
            {"scientificshow 60 39", 0}});

    stShow* second = AddShow(300, 520, 360, 580, "ShowArena");
    ASSERT_NE(second, nullptr);
    // The same dinosaur now appears in two shows, which is what dinoexclusiveshow forbids. The
    // answer is pending, not failed, so it can still be put right.
    second->m_Contestants.push_back(d);
    Expect({{"dinoexclusiveshow", 0}});
    // Both lists hold the same raw pointer, so they are emptied before the fixture takes the park
    // down.
    second->m_Contestants.clear();
    show->m_Contestants.clear();
}

TEST_F(snoObjectiveTest, ParkKeywords)
{
    m_pSim->GetStore()->AddEntry("Trike", 10, "Trike.gen");
    // The dash only fills the first argument, because employees reads its number from the second.
    Expect({{"employees - 1", 0}, {"buyalldinos", 0}});
    AddEmployee("Keeper");
    Expect({{"employees - 1", 1}, {"employees - 2", 0}});

    m_pSim->GetStore()->Clear();
    // An empty store counts as everything bought; a single remaining entry was enough to keep this
    // pending.
    Expect({{"buyalldinos", 1}});

    m_Park.m_Camera[2] = 149.5f;
    Expect({{"cameraaltitude 150", 0}, {"cameraaltitude 149", 1}});
}

TEST_F(snoObjectiveTest, DelayLimitCountsDaysFromTheDayItWasRead)
{
    SetDay(3);
    snoObjective o;
    o.SetOwner(&m_Park);
    o.Parse("delaylimit 10");
    // The line gives no second argument; Parse stores the current day there as the starting point.
    // The day must therefore be set before parsing. Day 13 is 13 - 3 = 10 days on and still within
    // the limit, day 14 is 11 and fails for good.
    EXPECT_EQ(o.GetB(), 3);
    SetDay(13);
    EXPECT_EQ(o.Evaluate(), snoObjective::kMet);
    SetDay(14);
    EXPECT_EQ(o.Evaluate(), snoObjective::kFailed);
}

TEST_F(snoObjectiveTest, NameTables)
{
    EXPECT_EQ(snoObjective::ProfileIndexOf("HOOLIGAN"), 1);
    // The misspelt form is accepted as well and maps to the same profile as the correct one.
    EXPECT_EQ(snoObjective::ProfileIndexOf("holligan"), 1);
    EXPECT_EQ(snoObjective::ProfileIndexOf("enfant"), 9);
    // An unknown profile falls back to index 0, the surfer, whereas an unknown building category
    // gives -1. Callers can detect a bad name only in the second case.
    EXPECT_EQ(snoObjective::ProfileIndexOf("martian"), 0);
    EXPECT_EQ(snoObjective::BuildingCategoryOf("Decoration"), 12);
    EXPECT_EQ(snoObjective::BuildingCategoryOf("castle"), -1);
    EXPECT_EQ(snoObjective::ShowTypeOf("capture"), 6);
    EXPECT_EQ(snoObjective::ShowTypeOf("fence"), 7);
    EXPECT_EQ(snoObjective::ShowTypeOf("all"), 0);
}

} // namespace
