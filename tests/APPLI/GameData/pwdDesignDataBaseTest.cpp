// The design database: loading from list files, lookups, availability and
// its saved section, damaged inputs, and the shipped data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "../../Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "APPLI/Src/GameData/pwdDesignCheck.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "pwdDesignTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

pwdBytes FeatureRecord(const std::string& kind, std::int32_t foodKey, const std::vector<std::string>& actions)
{
    pwdBytes b;
    b.I32(1).I32(1).I32(0).I32(0).U8(0).I32(0).I32(0).I32(100).I32(0).I32(0).I32(0).I32(0).Str(kind).I32(0);
    b.I32(1).U8(0).I32(foodKey).I32(10).I32(20).I32(static_cast<std::int32_t>(actions.size()));
    for (const std::string& a : actions)
        b.Str(a);
    b.Seq(0, 3).Names("g", 8).Str("").I32(0).Names("h", 7).Seq(0, 3).Str("").I32(0).I32(0);
    b.Names("s", 3).I32(0).I32(0).I32(0).Names("m", 2).U8(0);
    return b;
}

pwdBytes ActionRecord(std::uint8_t setFlag)
{
    pwdBytes b;
    b.Raw(std::string(20, 'a')).Seq(1, 3).U8(setFlag).I32(0).U8(0).Seq(0, 4).Seq(0, 8).U8(0);
    b.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
    return b;
}

pwdBytes FoodRecord(std::int32_t key, float nutrition)
{
    pwdBytes b;
    b.F32(100).F32(nutrition).U32(200).I32(key).I32(0).I32(0).U8(0).I32(0).Names("n", 3).Names("m", 6).I32(0).Str("");
    return b;
}

pwdBytes VisitorRecord(std::int32_t value1)
{
    pwdBytes b;
    b.I32(0).I32(value1).Seq(0, 3).I32(0).I32(0).F32(1).F32(1).F32(1).F32(1).F32(1).I32(0).I32(0).Seq(0, 7);
    b.Seq(0, 3).Names("v", 26).Str("").Str("").I32(0).Seq(0, 6).Names("s", 3);
    return b;
}

pwdBytes BuildingRecord(std::int32_t category)
{
    pwdBytes b;
    b.I32(2).I32(2).I32(0).U8(0).I32(100).I32(0).I32(1000).I32(5).I32(10).F32(10).F32(0).I32(5).I32(1);
    b.I32(category).F32(0).F32(0).F32(0).F32(0).F32(0).F32(1).I32(0).I32(0).I32(0).F32(0).F32(0).F32(0).F32(0);
    b.I32(0).Seq(0, 3).Names("a", 10).I32(0).Names("d", 2).I32(0).U8(0).Names("e", 3).U8(0).Str("f");
    b.Str("snd").I32(0).I32(0).I32(0).Names("n", 7).Str("g");
    return b;
}

// A small design tree in a scratch folder: list files with comments and
// CR LF, actions, features, food sources (two with key 1), visitors,
// buildings; walls, objects, employees and animals are empty lists.
class DataBaseTest : public pwdDesignTest {
protected:
    void SetUp() override
    {
        pwdDesignTest::SetUp();
        const fs::path root = Scratch();
        Write("walls/walllist.ini", "0\r\n");
        Write("actions/actionlist.ini",
              "// actions\r\n3\r\nExploration\r\nsleep   // lower case in the list\r\n\r\nRunAway\r\n");
        WriteFile(root / "actions/Exploration.bai", ActionRecord(0).Data());
        WriteFile(root / "actions/sleep.bai", ActionRecord(0).Data());
        WriteFile(root / "actions/RunAway.bai", ActionRecord(1).Data());
        Write("features/featurelist.ini", "3\nLunchBox\nTile\nNoFile\n");
        WriteFile(root / "features/LunchBox.bfi", FeatureRecord("LunchBox", 1, {"SLEEP", "Missing"}).Data());
        WriteFile(root / "features/Tile.bfi", FeatureRecord("tile", 9, {"RunAway"}).Data());
        Write("buildings/buildinglist.ini", "2\nEntrance\nShop\n");
        WriteFile(root / "buildings/Entrance.bbi", BuildingRecord(10).Data());
        WriteFile(root / "buildings/Shop.bbi", BuildingRecord(3).Data());
        Write("objects/objectlist.ini", "0\n");
        Write("visitors/visitorlist.ini", "2\n2\nDad\nMum\n1\nKid\n");
        WriteFile(root / "visitors/Dad.bvi", VisitorRecord(1).Data());
        WriteFile(root / "visitors/Mum.bvi", VisitorRecord(2).Data());
        WriteFile(root / "visitors/Kid.bvi", VisitorRecord(3).Data());
        Write("employees/employeelist.ini", "0\n");
        Write("food/foodsourcelist.ini", "3\nGrass\nFruit\nHay\n");
        WriteFile(root / "food/Grass.bsi", FoodRecord(1, 1.0f).Data());
        WriteFile(root / "food/Fruit.bsi", FoodRecord(2, 2.0f).Data());
        WriteFile(root / "food/Hay.bsi", FoodRecord(1, 3.0f).Data());
        Write("animals/animallist.ini", "0\n");

        const char* sub[] = {"walls/",    "actions/",   "features/", "buildings/", "objects/",
                             "visitors/", "employees/", "food/",     "animals/"};
        for (int i = 0; i < 9; ++i)
            m_Paths[i] = (root / sub[i]).string();
        m_Paths[9] = (root / "general.bgd").string();
        for (int i = 0; i < 10; ++i)
            m_pPaths[i] = m_Paths[i].c_str();
    }

    void Write(const std::string& name, const std::string& text) { WriteFile(Scratch() / name, text); }

    std::string m_Paths[10];
    const char* m_pPaths[10] = {};
};

} // namespace

TEST_F(DataBaseTest, LoadsListsResolvesActionsAndLinksFoodSources)
{
    DebugCapture capture;
    pwdDesignDataBase base(m_pPaths);

    ASSERT_EQ(base.m_Actions.size(), 3);
    EXPECT_EQ(base.FindAction("SLEEP"), &base.m_Actions[1]);
    EXPECT_EQ(base.FindAction("runaway"), &base.m_Actions[2]);
    EXPECT_EQ(base.FindAction("Nothing"), nullptr);

    ASSERT_EQ(base.m_Features.size(), 3);
    const pwdFeatureRecord& lunch = base.m_Features[0];
    EXPECT_STREQ(lunch.m_Name.GetText(), "LunchBox");
    EXPECT_EQ(lunch.m_ActionSet.m_ValueA, 10);
    EXPECT_EQ(lunch.m_ActionSet.m_ValueB, 20);
    ASSERT_EQ(lunch.m_ActionSet.GetCount(), 1); // "Missing" has no record: left out and reported
    EXPECT_EQ(lunch.m_ActionSet.GetAction(0), &base.m_Actions[1]);
    EXPECT_EQ(lunch.m_ActionSet.m_Flag, 0);
    EXPECT_NE(capture.Text().find("Missing"), std::string::npos);
    EXPECT_EQ(base.m_Features[1].m_ActionSet.m_Flag, 1); // RunAway has its set flag
    EXPECT_EQ(base.m_Features[1].m_Simple, 1);

    // A missing record file leaves a named default record that is available.
    const pwdFeatureRecord& none = base.m_Features[2];
    EXPECT_STREQ(none.m_Name.GetText(), "NoFile");
    EXPECT_EQ(none.m_Data.m_Price, 0);
    EXPECT_EQ(none.m_Available, 1);
    EXPECT_EQ(none.m_ActionSet.GetCount(), 0);
    EXPECT_EQ(none.m_ActionSet.m_Flag, 0);
    EXPECT_NE(capture.Text().find("NoFile"), std::string::npos);

    // Food sources link the features with their key; the last one wins.
    EXPECT_EQ(lunch.m_pFoodSource, &base.m_FoodSources[2]);
    EXPECT_EQ(base.m_Features[1].m_pFoodSource, nullptr);
    EXPECT_EQ(base.FindFoodSource(1), &base.m_FoodSources[2]);
    EXPECT_EQ(base.FindFoodSource(2), &base.m_FoodSources[1]);
    EXPECT_EQ(base.FindFoodSource(7), nullptr);
    ASSERT_EQ(g_pFoodSourceList, &base.m_FoodSourceList);
    ASSERT_EQ(g_pFoodSourceList->size(), 3);
    EXPECT_EQ((*g_pFoodSourceList)[1], &base.m_FoodSources[1]);

    // The general sets keep only the actions that exist, in order.
    ASSERT_EQ(base.m_GeneralActions.GetCount(), 3);
    EXPECT_EQ(base.m_GeneralActions.GetAction(1), &base.m_Actions[2]);
    EXPECT_EQ(base.m_GeneralActions.m_ValueA, 10000);
    EXPECT_EQ(base.m_GeneralActions.m_Flag, 0);
    EXPECT_EQ(base.m_AttackActions.GetCount(), 0);
}

TEST_F(DataBaseTest, VisitorTypesAndBuildingLookups)
{
    pwdDesignDataBase base(m_pPaths);
    ASSERT_EQ(base.m_VisitorTypes.size(), 2);
    ASSERT_EQ(base.m_VisitorTypes[0].m_Appearances.size(), 2);
    EXPECT_STREQ(base.m_VisitorTypes[0].m_Appearances[1].m_Name.GetText(), "Mum");
    const pwdVisitorData* kid = base.m_VisitorTypes[1].GetKey();
    EXPECT_EQ(kid->m_Values1To4[0], 3);
    EXPECT_EQ(base.FindVisitorType(kid), &base.m_VisitorTypes[1].m_Appearances[0]);
    EXPECT_EQ(base.IndexOfVisitorType(kid), 1);
    // The second appearance is not a key; an unknown key gives index 0.
    const pwdVisitorData* mum = &base.m_VisitorTypes[0].m_Appearances[1].m_Data;
    EXPECT_EQ(base.FindVisitorType(mum), nullptr);
    EXPECT_EQ(base.IndexOfVisitorType(mum), 0);
    EXPECT_EQ(base.IndexOfVisitorType(nullptr), 0);

    EXPECT_EQ(base.FindBuildingRecord(&base.m_Buildings[1].m_Data), &base.m_Buildings[1]);
    EXPECT_EQ(base.FindBuildingRecord(nullptr), nullptr);
    EXPECT_EQ(base.m_Buildings[0].m_Data.m_Category, pwdBUILDING_ENTRANCE);
}

TEST_F(DataBaseTest, AvailabilitySetters)
{
    pwdDesignDataBase base(m_pPaths);
    krStringList names;
    names.Add("tile");
    names.Add("SHOP");
    names.Add("hay");
    base.SetAvailableFeatures(names);
    base.SetAvailableBuildings(names);
    base.SetAvailableFoodSources(names);
    EXPECT_EQ(base.m_Features[0].m_Available, 0);
    EXPECT_EQ(base.m_Features[1].m_Available, 1);
    EXPECT_EQ(base.m_Buildings[0].m_Available, 0);
    EXPECT_EQ(base.m_Buildings[1].m_Available, 1);
    EXPECT_EQ(base.m_FoodSources[0].m_Available, 0);
    EXPECT_EQ(base.m_FoodSources[2].m_Available, 1);

    const std::uint8_t selling[6] = {1, 0, 1, 0, 1, 0};
    base.SetSellingFlags(selling);
    EXPECT_EQ(base.m_SellingFlags[pwdSELL_BUILDING], 0);
    EXPECT_EQ(base.m_SellingFlags[pwdSELL_SHOWFEATURE], 1);

    base.SetAllAvailable(0);
    for (const pwdFeatureRecord& f : base.m_Features)
        EXPECT_EQ(f.m_Available, 0);
    for (const pwdFoodSourceRecord& f : base.m_FoodSources)
        EXPECT_EQ(f.m_Available, 0);
    for (std::uint8_t flag : base.m_SellingFlags)
        EXPECT_EQ(flag, 1);
}

TEST_F(DataBaseTest, SavedAvailabilityFollowsTheVersionGates)
{
    pwdDesignDataBase base(m_pPaths);
    const std::uint8_t selling[6] = {0, 1, 0, 1, 0, 1};
    base.SetAllAvailable(0);
    base.m_Features[1].m_Available = 1;
    base.m_FoodSources[0].m_Available = 1;
    base.SetSellingFlags(selling);
    krTestMemoryStream saved;
    ASSERT_TRUE(base.SaveAvailability(saved, false));
    const pwdBytes expected = pwdBytes()
                                  .I32(3)
                                  .U8(0)
                                  .U8(1)
                                  .U8(0)
                                  .I32(2)
                                  .U8(0)
                                  .U8(0)
                                  .I32(3)
                                  .U8(1)
                                  .U8(0)
                                  .U8(0)
                                  .I32(6)
                                  .U8(0)
                                  .U8(1)
                                  .U8(0)
                                  .U8(1)
                                  .U8(0)
                                  .U8(1);
    ASSERT_EQ(std::string(saved.Bytes().begin(), saved.Bytes().end()), expected.Data());

    krTestMemoryStream world;
    EXPECT_TRUE(base.SaveAvailability(world, true));
    EXPECT_TRUE(world.Bytes().empty());

    struct Case {
        std::int32_t version;
        bool worldFile;
        int featureFlag; // of feature 1 after the load
        int sellingRoad; // selling flag 0 after the load
    };
    // Before each load: every flag 1 except the selling flags, all 0.
    const Case cases[] = {{13, false, 1, 0}, {14, false, 1, 1}, {49, false, 1, 1},
                          {50, false, 1, 0}, {53, true, 1, 0},  {53, false, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        base.SetAllAvailable(1);
        base.m_Features[0].m_Available = 1;
        const std::uint8_t none[6] = {};
        base.SetSellingFlags(none);
        krTestMemoryStream in(saved.Bytes());
        ASSERT_TRUE(base.LoadAvailability(in, c.version, c.worldFile));
        const bool read = !c.worldFile && c.version > 13;
        EXPECT_EQ(base.m_Features[0].m_Available, read ? 0 : 1);
        EXPECT_EQ(base.m_Features[1].m_Available, c.featureFlag);
        EXPECT_EQ(base.m_FoodSources[1].m_Available, read ? 0 : 1);
        EXPECT_EQ(base.m_SellingFlags[0], c.sellingRoad);
        EXPECT_EQ(base.m_SellingFlags[1], read && c.version > 49 ? 1 : c.sellingRoad);
    }
}

TEST_F(DataBaseTest, SavedListsLongerThanTheDataSkipTheirExtras)
{
    pwdDesignDataBase base(m_pPaths);
    DebugCapture capture;
    // Five feature flags for three features, two building flags, one food
    // source flag of three, and eight selling flags; then a marker.
    const pwdBytes saved = pwdBytes()
                               .I32(5)
                               .U8(0)
                               .U8(0)
                               .U8(1)
                               .U8(7)
                               .U8(7)
                               .I32(2)
                               .U8(0)
                               .U8(1)
                               .I32(1)
                               .U8(0)
                               .I32(8)
                               .U8(0)
                               .U8(0)
                               .U8(1)
                               .U8(1)
                               .U8(0)
                               .U8(0)
                               .U8(9)
                               .U8(9)
                               .I32(0x55AA);
    krTestMemoryStream in(std::vector<unsigned char>(saved.Data().begin(), saved.Data().end()));
    ASSERT_TRUE(base.LoadAvailability(in, 53, false));
    EXPECT_EQ(base.m_Features[2].m_Available, 1);
    EXPECT_EQ(base.m_Buildings[1].m_Available, 1);
    EXPECT_EQ(base.m_FoodSources[0].m_Available, 0);
    EXPECT_EQ(base.m_FoodSources[1].m_Available, 1); // not in the save: kept
    EXPECT_EQ(base.m_SellingFlags[2], 1);
    EXPECT_EQ(base.m_SellingFlags[5], 0);
    std::int32_t marker = 0;
    ASSERT_EQ(in.Read(&marker, 4, 1), 1u);
    EXPECT_EQ(marker, 0x55AA); // the extras were consumed, nothing more
    EXPECT_NE(capture.Text().find("skipped"), std::string::npos);

    // A truncated section and a negative count fail with a report.
    for (const pwdBytes& bad :
         {pwdBytes().I32(3).U8(1), pwdBytes().I32(-1), pwdBytes().I32(0).I32(0).I32(0).I32(0x7FFFFFFF)}) {
        capture.Clear();
        krTestMemoryStream s(std::vector<unsigned char>(bad.Data().begin(), bad.Data().end()));
        EXPECT_FALSE(base.LoadAvailability(s, 53, false));
        EXPECT_FALSE(capture.Text().empty());
    }
}

TEST_F(DataBaseTest, DamagedListsAndRecordsAreReportedAndLoadWhatTheyCan)
{
    Write("actions/actionlist.ini", "many\nExploration\n");               // no count
    Write("features/featurelist.ini", "5\nLunchBox\nTile\n");             // count above the names
    Write("buildings/buildinglist.ini", "99999999\nEntrance\n");          // count above the maximum
    WriteFile(Scratch() / "food/Grass.bsi", FoodRecord(1, 1.0f).Cut(30)); // truncated
    std::string bytes = FeatureRecord("Tile", 9, {}).Data();
    // The action-name count: after four int32, a byte, seven int32, the kind
    // "Tile", the judge parameter, one judge kind, the food key and values a, b.
    const std::size_t countAt = 4 * 4 + 1 + 7 * 4 + (4 + 4) + 4 + (4 + 1) + 4 + 4 + 4;
    bytes.replace(countAt, 4, std::string("\xff\xff\xff\x7f", 4));
    WriteFile(Scratch() / "features/Tile.bfi", bytes);
    fs::remove(Scratch() / "visitors/visitorlist.ini");

    DebugCapture capture;
    pwdDesignDataBase base(m_pPaths);
    EXPECT_EQ(base.m_Actions.size(), 0);
    EXPECT_EQ(base.m_Features.size(), 2);
    EXPECT_EQ(base.m_Buildings.size(), 0);
    EXPECT_EQ(base.m_VisitorTypes.size(), 0);
    EXPECT_EQ(base.m_Features[1].m_ActionNames.size(), 0);
    EXPECT_EQ(base.m_Features[1].m_ActionValueB, 20); // read before the bad count
    EXPECT_EQ(base.m_FoodSources[0].m_Data.m_Key, 1);
    EXPECT_EQ(base.m_FoodSources[0].m_Display.m_Names[0].IsEmpty(), true);
    EXPECT_EQ(base.IndexOfVisitorType(nullptr), 0);
    EXPECT_EQ(base.FindVisitorType(nullptr), nullptr);
    for (const char* what : {"actionlist.ini", "featurelist.ini", "buildinglist.ini", "Grass.bsi", "Tile.bfi",
                             "visitorlist.ini", "general.bgd"})
        EXPECT_NE(capture.Text().find(what), std::string::npos) << what;
}

TEST_F(pwdDesignTest, ShippedDataSetLoadsWithoutAReport)
{
    DebugCapture capture;
    {
        pwdDesignDataBase base(g_DesignPaths);
        EXPECT_EQ(capture.Text(), "");
        EXPECT_EQ(base.m_Walls.size(), 4);
        for (const pwdWallRecord& wall : base.m_Walls)
            EXPECT_EQ(wall.m_Loaded, 1);
        // One building of every category.
        std::set<int> categories;
        for (const pwdBuildingRecord& b : base.m_Buildings)
            categories.insert(b.m_Data.m_Category);
        EXPECT_EQ(categories.size(), static_cast<std::size_t>(pwdBUILDING_CATEGORY_COUNT));
        EXPECT_EQ(base.m_VisitorTypes.size(), 10);
        for (const char* kind :
             {"LunchBox", "Cage", "Tile", "StaticBait", "AnimalBait", "Waypoint", "Teleport", "Judge"}) {
            bool found = false;
            for (const pwdFeatureRecord& f : base.m_Features)
                found = found || f.IsKind(kind);
            EXPECT_TRUE(found) << kind;
        }
        EXPECT_EQ(base.m_GeneralActions.GetCount(), 4);
        EXPECT_EQ(base.m_AttackActions.GetCount(), 2);
        EXPECT_FALSE(base.m_Employees.empty());
        EXPECT_FALSE(base.m_Animals.empty());
        EXPECT_FALSE(base.m_Objects.empty());
        EXPECT_GT(base.GetTimeScale(), 0.0f);
        // The general-parameter block: the attack reach grows with the sizes
        // of attacker and target, and its first row, the jump distance of
        // each size category, gives every category a jump, the larger ones
        // a longer one.
        const float* block = base.GetGeneralTable();
        for (int attacker = 0; attacker < 4; ++attacker) {
            for (int target = 0; target < 4; ++target) {
                const float reach = block[attacker * 4 + target];
                EXPECT_GT(reach, 0.0f) << attacker << " " << target;
                if (target > 0) {
                    EXPECT_GE(reach, block[attacker * 4 + target - 1]) << attacker << " " << target;
                }
                if (attacker > 0) {
                    EXPECT_GE(reach, block[(attacker - 1) * 4 + target]) << attacker << " " << target;
                }
            }
        }
        for (int size = 1; size < 4; ++size)
            EXPECT_GT(block[size], block[size - 1]) << size;
        // Every feature's food key finds its food source, or its animal for an animal bait.
        for (const pwdFeatureRecord& f : base.m_Features) {
            if (f.m_Data.m_FoodKey == 0)
                continue;
            bool animal = false;
            for (const pwdAnimalRecord& a : base.m_Animals)
                animal = animal || a.m_Data.m_Key == f.m_Data.m_FoodKey;
            EXPECT_TRUE(f.m_pFoodSource || (f.IsKind("AnimalBait") && animal)) << f.m_Name.GetText();
        }
    }
    EXPECT_EQ(g_pFoodSourceList, nullptr);
}

// The features of the trigger kind (an automatic action in their set) are
// the tiles that keep a list of the bout's contestants; the bonuses, the
// waypoints and the meat bait are of that kind and mark no cell, so that a
// contestant can step inside them and be booked on their action. (A live
// bait's pen stands closed: it is hunted, not stepped into.)
// A save older than the food sources' present order holds their flags in
// the former one (the plant foods, then the meat foods): loaded, each flag
// goes back to its food. A mission offering grass, ferns and hay keeps
// offering them, and not the meat now second in the list.
TEST_F(pwdDesignTest, AnOlderSaveKeepsItsFoodSourcesAvailable)
{
    pwdDesignDataBase base(g_DesignPaths);
    const char* const offered[] = {"Grass", "Ferns", "Hay"};
    const auto isOffered = [&](const pwdFoodSourceRecord& food) {
        return std::any_of(std::begin(offered), std::end(offered),
                           [&](const char* name) { return food.m_Name.IsEqualNoCase(name); });
    };
    const auto flagsOf = [](const pwdDesignDataBase& design) {
        pwdBytes bytes;
        bytes.I32(design.m_Features.size());
        for (const pwdFeatureRecord& feature : design.m_Features)
            bytes.U8(feature.m_Available);
        bytes.I32(design.m_Buildings.size());
        for (const pwdBuildingRecord& building : design.m_Buildings)
            bytes.U8(building.m_Available);
        return bytes;
    };
    // Grass, ferns and hay in the former order.
    pwdBytes older = flagsOf(base);
    older.I32(10);
    for (int flag : {1, 1, 0, 0, 1, 0, 0, 0, 0, 0})
        older.U8(static_cast<std::uint8_t>(flag));
    older.I32(pwdSELLING_FLAG_COUNT);
    for (int i = 0; i < pwdSELLING_FLAG_COUNT; ++i)
        older.U8(1);
    base.SetAllAvailable(1);
    krTestMemoryStream in(std::vector<unsigned char>(older.Data().begin(), older.Data().end()));
    ASSERT_TRUE(base.LoadAvailability(in, pwdSAVE_FOOD_ORDER - 1, false));
    ASSERT_EQ(base.m_FoodSources.size(), 10);
    for (const pwdFoodSourceRecord& food : base.m_FoodSources)
        EXPECT_EQ(food.m_Available, isOffered(food) ? 1 : 0) << food.m_Name.GetText();

    // The present form is read in the present order.
    krTestMemoryStream saved;
    ASSERT_TRUE(base.SaveAvailability(saved, false));
    base.SetAllAvailable(0);
    krTestMemoryStream again(saved.Bytes());
    ASSERT_TRUE(base.LoadAvailability(again, pwdSAVE_FOOD_ORDER, false));
    for (const pwdFoodSourceRecord& food : base.m_FoodSources)
        EXPECT_EQ(food.m_Available, isOffered(food) ? 1 : 0) << food.m_Name.GetText();
}

TEST_F(pwdDesignTest, TriggerFeaturesAreTilesAContestantCanStepOnto)
{
    pwdDesignDataBase base(g_DesignPaths);
    int steppedOn = 0;
    for (const pwdFeatureRecord& f : base.m_Features) {
        const char* name = f.m_Name.GetText();
        if (f.m_ActionSet.m_Flag == 1) {
            EXPECT_EQ(f.m_Simple, 1) << name << " is of the trigger kind but keeps no list of contestants";
        }
        if (!(f.IsKind("Tile") || f.IsKind("Waypoint") || f.IsKind("StaticBait")) || f.m_ActionSet.GetCount() == 0)
            continue;
        ++steppedOn;
        EXPECT_EQ(f.m_ActionSet.m_Flag, 1) << name << " is not of the trigger kind";
        const std::int32_t shape = f.m_Data.m_CellShape;
        EXPECT_TRUE(shape != 0 && shape != 1 && shape != 4) << name << " marks cells a contestant cannot enter";
    }
    EXPECT_GE(steppedOn, 9) << "the three bonuses, the four teams' waypoints and the meat and fruit baits";
}

TEST_F(pwdDesignTest, RegeneratingTheDesignDataGivesTheSameBytes)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    if (!tools)
        GTEST_FAIL() << "TAVO_TOOLS_DIR is not set";
    const fs::path out = Scratch() / "design";
    const std::string command =
        std::string("\"") + tools + "/designgen\" tools/designgen/source \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> generated;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const std::string rel = fs::relative(entry.path(), out).generic_string();
        generated.insert(rel);
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(fs::path("data/design") / rel)) << rel;
    }
    EXPECT_GT(generated.size(), 50u);
    // No file of the generated folders is left over from older sources.
    for (const char* folder : {"attractions/walls", "attractions/actions", "attractions/features", "buildings",
                               "landscape/objects", "visitors", "employees", "foodsource", "animal", "generalparams"}) {
        for (const auto& entry : fs::directory_iterator(fs::path("data/design") / folder))
            EXPECT_TRUE(generated.count(fs::relative(entry.path(), "data/design").generic_string())) << entry.path();
    }
}

// The checks of the park's rules and the buildings' list: the shipped files
// are sound, and each damaged form is told by its fault.
namespace {

std::string ReadShippedDesignFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A damaged form of a design file and the fault its check gives.
struct DesignFileCase {
    const char* m_Form;
    std::string m_Bytes;
    gdtFileFault m_Fault;
};

gdtFileFault CheckedDesignBytes(gdtContentCheck check, const std::string& bytes)
{
    return check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

TEST(pwdDesignCheck, DamagedParkRulesAreToldByTheirFault)
{
    const std::string shipped = ReadShippedDesignFile("data/design/generalparams/GeneralParams.bgd");
    ASSERT_GT(shipped.size(), 120u);
    // The time scale sits after the four timings, the name, the four crowd
    // sounds and two integers; the shipped file's is found by its value.
    std::string stopped = shipped;
    const float scale = 60.0f;
    const std::size_t at = shipped.find(std::string(reinterpret_cast<const char*>(&scale), 4));
    ASSERT_NE(at, std::string::npos);
    std::memset(stopped.data() + at, 0, 4);
    const DesignFileCase cases[] = {
        {"shipped", shipped, gdtFILE_SOUND},
        {"empty", "", gdtFILE_EMPTY},
        {"cut inside the timings", shipped.substr(0, 10), gdtFILE_CUT_SHORT},
        {"cut inside the name", shipped.substr(0, 20), gdtFILE_CUT_SHORT},
        {"cut at the time scale", shipped.substr(0, at + 1), gdtFILE_CUT_SHORT},
        {"cut inside the visitors' choice", shipped.substr(0, shipped.size() - 3), gdtFILE_CUT_SHORT},
        {"bytes after the last block", shipped + "xxxx", gdtFILE_BAD_CONTENT},
        {"garbage", std::string(300, '\xA5'), gdtFILE_BAD_CONTENT},
        {"a clock that does not run", stopped, gdtFILE_BAD_CONTENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckedDesignBytes(&pwdCheckGeneralParams, c.m_Bytes), c.m_Fault) << c.m_Form;
}

TEST(pwdDesignCheck, DamagedBuildingListsAreToldByTheirFault)
{
    const std::string shipped = ReadShippedDesignFile("data/design/buildings/buildinglist.ini");
    ASSERT_NE(shipped.find("Entrance"), std::string::npos);
    const DesignFileCase cases[] = {
        {"shipped", shipped, gdtFILE_SOUND},
        {"empty", "", gdtFILE_EMPTY},
        {"only a comment", "// Buildings.\r\n\r\n", gdtFILE_EMPTY},
        {"a count of none", "0\n", gdtFILE_EMPTY},
        {"cut before the entrance", shipped.substr(0, shipped.find("Entrance")), gdtFILE_CUT_SHORT},
        {"cut after the count", shipped.substr(0, shipped.find("ParkOffice")), gdtFILE_CUT_SHORT},
        {"garbage", std::string(300, '\xA5') + "\x01 [[[", gdtFILE_BAD_CONTENT},
        {"a count past the largest", "99999\nA\n", gdtFILE_BAD_CONTENT},
        {"control bytes in a name", "1\nEnt\x02rance\n", gdtFILE_BAD_CONTENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckedDesignBytes(&pwdCheckDesignList, c.m_Bytes), c.m_Fault) << c.m_Form;
}
