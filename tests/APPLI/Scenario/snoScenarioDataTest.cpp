// The committed scenario data: every campaign's missions, the free game and
// the market load into a park without a report, every objective is a known
// keyword, every text they name has an English and a French text, and each
// campaign's first mission gives the money its cheapest build costs.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/Scenario/snoMission.h"
#include "APPLI/Scenario/snoScenarioTestSupport.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"

namespace {

using snotest::ScenarioTest;
using snotest::Warnings;

constexpr const char* kScenario = "data/design/scenario/";
// The keyword every mission checks by itself, named by no mission file.
constexpr std::int32_t kBankrupt = 32;
constexpr const char* kTextFiles[] = {"data/overlay/ParkEng.loc", "data/overlay/ParkFra.loc"};

class snoScenarioDataTest : public ScenarioTest {
protected:
    // Loads the mission with set-up into the park and collects the keys it
    // shows.
    void LoadMission(const char* folder, const char* name, int difficulty, bool objectives)
    {
        Warnings().clear();
        snoMission mission(&m_Park, difficulty);
        mission.Load(folder, name, true);
        const std::string where = std::string(folder) + name;
        EXPECT_TRUE(Warnings().empty()) << where << ": " << Warnings().front();
        EXPECT_EQ(mission.GetObjectiveCount() > 0, objectives) << where;
        m_Keys.emplace_back(mission.GetTitle().GetText());
        m_Keys.emplace_back(mission.GetDescription().GetText());
        m_Keys.emplace_back(mission.GetHint().GetText());
        for (int slot = 0; slot < snoMission::kObjectiveSlots; ++slot) {
            const snoObjective& o = mission.GetObjective(slot);
            if (!o.IsDefined())
                continue;
            EXPECT_TRUE(o.HasEvaluator()) << where << " objective " << slot + 1;
            m_Keys.emplace_back(o.GetDescription().GetText());
            m_Keywords.push_back(o.GetKeywordId());
        }
        for (int i = 0; i < m_pSim->GetStore()->GetEntryCount(); ++i)
            m_Keys.emplace_back(m_pSim->GetStore()->GetEntry(i)->m_DescriptionKey.GetText());
        ExpectEveryOfferedBuildingBuildable(where);
        ExpectEveryOfferedFeaturePlaceable(where);
        const spVisitorProfileTable& profiles = *m_pSim->GetProfiles();
        const pwdDesignDataBase* design = m_pWorld->GetDesignDataBase();
        for (const pwdVisitorData* record : profiles.m_Records)
            for (int i = 0; i < design->m_VisitorTypes.size(); ++i)
                if (design->m_VisitorTypes[i].GetKey() == record)
                    m_Profiles.insert(i);
    }

    // Every building the mission makes available is one a player gets: the
    // entrance comes with the park and a lunch door with its enclosure; any
    // other has its construction button on a panel of the park screen, in a
    // category a construction state places (the building panel's 0 to 4 and
    // 12, the enclosure panel's view points (5) and seats (6), the transport
    // panel's farm (8) and station (9)).
    void ExpectEveryOfferedBuildingBuildable(const std::string& where)
    {
        static const std::string interface = [] {
            std::ifstream file("data/overlay/ParkInterface.ini", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        }();
        ASSERT_FALSE(interface.empty());
        const pwdDesignDataBase* design = m_pWorld->GetDesignDataBase();
        for (int i = 0; i < design->m_Buildings.size(); ++i) {
            const pwdBuildingRecord& b = design->m_Buildings[i];
            const std::int32_t category = b.m_Data.m_Category;
            if (!b.m_Available || category == 10 || category == 11)
                continue;
            const std::string button = b.m_Names[0].GetText();
            const bool placed = category <= 6 || category == 8 || category == 9 || category == 12;
            EXPECT_TRUE(placed && !button.empty() && interface.find("[" + button + "]") != std::string::npos)
                << where << " offers " << b.m_Name.GetText() << ", which no panel builds";
        }
    }

    // Every feature the mission makes available is one a player gets: its
    // construction button is on the park screen, a show feature's in one of
    // the kit's six feature groups (the tab that shows it), an enclosure
    // feature's on the enclosure panel.
    void ExpectEveryOfferedFeaturePlaceable(const std::string& where)
    {
        static const std::string interface = [] {
            std::ifstream file("data/overlay/ParkInterface.ini", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        }();
        ASSERT_FALSE(interface.empty());
        const pwdDesignDataBase* design = m_pWorld->GetDesignDataBase();
        for (int i = 0; i < design->m_Features.size(); ++i) {
            const pwdFeatureRecord& f = design->m_Features[i];
            if (!f.m_Available)
                continue;
            const std::string button = f.m_Names[0].GetText();
            const std::size_t at = button.empty() ? std::string::npos : interface.find("[" + button + "]");
            std::string parent;
            if (at != std::string::npos) {
                const std::size_t key = interface.find("PARENT = ", at);
                const std::size_t next = interface.find("\n[", at + 1);
                if (key != std::string::npos && key < next)
                    parent = interface.substr(key + 9, interface.find_first_of("\r\n", key) - key - 9);
            }
            const bool onItsPanel = f.m_Flag52 ? parent == "FENCE_CONSTRUCTION_AND_INFO_PANEL"
                                               : parent.rfind("CONSTRUCTION_KIT_", 0) == 0 && parent.size() > 14 &&
                                                     parent.compare(parent.size() - 14, 14, "_FEATURE_GROUP") == 0;
            EXPECT_TRUE(onItsPanel) << where << " offers " << f.m_Name.GetText() << ", which no panel places (button \""
                                    << button << "\" under \"" << parent << "\")";
        }
    }

    // Adds what feeding the dinosaurs costs: a farm, a lunch door and a lunch
    // box (all of which the mission must offer), a keeper's salary and a day
    // of the cheapest plant food offered, at every hour.
    void AddFeedingCost(const std::string& where, std::int32_t& cost)
    {
        // What the mission makes available for it.
        const pwdDesignDataBase* offered = m_pWorld->GetDesignDataBase();
        for (const char* name : {"Farm", "LunchDoor"}) {
            bool available = false;
            for (int i = 0; i < offered->m_Buildings.size(); ++i)
                available = available ||
                            (offered->m_Buildings[i].m_Name.IsEqualNoCase(name) && offered->m_Buildings[i].m_Available);
            EXPECT_TRUE(available) << where << ": no " << name;
            ASSERT_NE(Building(name), nullptr) << name;
            cost += Building(name)->m_Price;
        }
        bool box = false;
        for (int i = 0; i < offered->m_Features.size(); ++i)
            box =
                box || (offered->m_Features[i].m_Name.IsEqualNoCase("LunchBox") && offered->m_Features[i].m_Available);
        EXPECT_TRUE(box) << where << ": no lunch box";
        ASSERT_NE(Feature("LunchBox"), nullptr);
        cost += Feature("LunchBox")->m_Data.m_Price;
        ASSERT_NE(Employee("Keeper"), nullptr);
        cost += Employee("Keeper")->m_Salary;
        std::int32_t food = -1;
        for (int i = 0; i < offered->m_FoodSources.size(); ++i) {
            const pwdFoodSourceRecord& f = offered->m_FoodSources[i];
            if (f.m_Available && f.m_Data.m_Key <= 4 &&
                (food < 0 || static_cast<std::int32_t>(f.m_Data.m_Price) < food))
                food = static_cast<std::int32_t>(f.m_Data.m_Price);
        }
        ASSERT_GE(food, 0) << where << ": no plant food";
        cost += stLunchBox::kSlotCount * food;
    }

    // Buys the store's cheapest line that many times, or with -1 its whole
    // offer, each line once; the dinosaurs are made in the park.
    void BuyDinosaurs(std::int32_t cheapestDinosaurs, const std::string& where, std::vector<saDinosaur*>& dinosaurs,
                      std::int32_t& cost)
    {
        spDinosaurStore* store = m_pSim->GetStore();
        auto buy = [&](std::int32_t line) {
            cost += store->GetEntry(line)->m_Price;
            dinosaurs.push_back(m_pSim->NewDinosaur(store->GetEntry(line)->m_Genotype, 0));
        };
        // A campaign's store sells each line once.
        store->SetUnlimitedStock(false);
        if (cheapestDinosaurs < 0) {
            for (std::int32_t lines = store->GetEntryCount(); lines > 0; --lines) {
                buy(0);
                store->RemoveEntry(0);
            }
        } else if (cheapestDinosaurs > 0) {
            ASSERT_GT(store->GetEntryCount(), 0) << where;
            std::int32_t cheapest = 0;
            for (std::int32_t i = 1; i < store->GetEntryCount(); ++i)
                if (store->GetEntry(i)->m_Price < store->GetEntry(cheapest)->m_Price)
                    cheapest = i;
            for (std::int32_t i = 0; i < cheapestDinosaurs; ++i)
                buy(cheapest);
        }
    }

    // Fences the dinosaurs in the smallest square wooden enclosure that holds
    // them all, and adds its perimeter's cost.
    void FenceDinosaurs(const std::vector<saDinosaur*>& dinosaurs, const std::string& where, std::int32_t& cost)
    {
        stFence* fence = nullptr;
        for (std::int32_t side = 8; side <= 128 && !fence; side += 4) {
            stFence* tried = AddFence(300, 300, 300 + side, 300 + side, "FenceWood");
            float space = 0.0f;
            for (saDinosaur* d : dinosaurs)
                space += tried->SpaceOf(d);
            if (space <= tried->m_Capacity)
                fence = tried;
            else
                m_pSim->GetPark()->RemoveFence(tried);
        }
        ASSERT_NE(fence, nullptr) << where;
        for (saDinosaur* d : dinosaurs) {
            ASSERT_TRUE(fence->CanAccept(d)) << where;
            fence->AddDinosaur(d);
        }
        cost += ComputePerimeterCost(fence->GetX1(), fence->GetY1(), fence->GetX2(), fence->GetY2(), Wall("FenceWood"));
    }

    std::vector<std::string> m_Keys;
    std::vector<std::int32_t> m_Keywords;
    // The visitor types some mission brings.
    std::set<int> m_Profiles;
};

TEST_F(snoScenarioDataTest, TheCommittedCampaignsFreeGameAndMarketLoadWithoutAReport)
{
    snoCampaignDataBase campaigns;
    campaigns.Load(kScenario, (Scratch().string() + "/").c_str());
    EXPECT_TRUE(Warnings().empty()) << Warnings().front();
    ASSERT_EQ(campaigns.GetCampaignCount(), 3);
    for (int c = 0; c < campaigns.GetCampaignCount(); ++c) {
        const snoCampaign& campaign = *campaigns.GetCampaign(c);
        EXPECT_EQ(campaign.GetMissionCount(), 3) << c;
        m_Keys.emplace_back(campaign.GetEndingText().GetText());
        // The missions one after the other in the campaign's park; the
        // profiles they bring stay within those the park keeps averages for.
        NewPark();
        for (const krString& name : campaign.GetMissionList())
            LoadMission(campaign.GetFolder().GetText(), name.GetText(), 0, true);
        EXPECT_LE(m_pSim->GetProfiles()->GetCount(), spAVERAGE_PROFILES) << c;
    }
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        NewPark();
        LoadMission(kScenario, "FreeGame", difficulty, false);
        EXPECT_LE(m_pSim->GetProfiles()->GetCount(), spAVERAGE_PROFILES);
    }
    // Every visitor type of our data comes to some park.
    const pwdDesignDataBase* design = m_pWorld->GetDesignDataBase();
    for (int i = 0; i < design->m_VisitorTypes.size(); ++i)
        EXPECT_EQ(m_Profiles.count(i), 1u) << "no mission brings the visitor type " << i << " ("
                                           << design->m_VisitorTypes[i].m_Appearances[0].m_Name.GetText() << ")";
    // Each profile name a mission gives brings the visitor design its name
    // means: the hooligans of a fight show are hooligans, the parents
    // families, and so on.
    const std::pair<const char*, const char*> kMeanings[] = {
        {"surfer", "Surfer"},      {"hooligan", "Hooligan"}, {"parent", "FamilyFather"},  {"blase", "Blase"},
        {"retraite", "SeniorMan"}, {"riche", "Vip"},         {"scientific", "Scientist"}, {"amoureux", "Lovers"},
        {"spd", "Tourist"},        {"enfant", "ChildBoy"}};
    for (const auto& [profile, look] : kMeanings) {
        const std::int32_t index = snoObjective::ProfileIndexOf(profile);
        ASSERT_LT(index, design->m_VisitorTypes.size()) << profile;
        EXPECT_STREQ(design->m_VisitorTypes[index].m_Appearances[0].m_Name.GetText(), look) << profile;
    }
    EXPECT_GT(m_pWorld->GetShowDataBase()->GetCount(), 0);

    Warnings().clear();
    snoMission market(&m_Park, 0);
    market.ReloadStore(kScenario, "Market");
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(m_pSim->GetStore()->GetEntryCount(), 8);

    // Every keyword of the table is named by some mission, so a player meets
    // each of them; bankrupt is checked by every mission on its own.
    std::vector<bool> used(snoObjective::kKeywordCount, false);
    for (std::int32_t id : m_Keywords)
        used[static_cast<std::size_t>(id)] = true;
    for (std::int32_t id = 0; id < snoObjective::kKeywordCount; ++id)
        EXPECT_TRUE(used[static_cast<std::size_t>(id)] || id == kBankrupt) << "no mission names objective " << id;

    m_Keys.emplace_back("&MISSION_DONE");
    m_Keys.emplace_back("&MISSION_FAILED");
    for (const char* file : kTextFiles) {
        ASSERT_TRUE(koOverlayWidgetInternalCtrl::GetTextCtrl()->SetFile(file)) << file;
        for (const std::string& key : m_Keys) {
            if (key.empty())
                continue;
            EXPECT_FALSE(koOverlayWidgetInternalCtrl::GetText(key.c_str()).IsEmpty()) << file << ": " << key;
        }
    }
}

// The campaigns as their missions set up the park one after the other:
// each mission sells back at its campaign's rate (a mission's set-up starts
// the finances again with its own factor), and every dinosaur its store
// offers prefers a food that mission lets the player put in a lunch box (the
// food its panels show); what the earlier missions left in the store is
// still sold.
TEST_F(snoScenarioDataTest, EachMissionSellsAtItsCampaignsRateAndOffersTheFoodItsDinosaursPrefer)
{
    snoCampaignDataBase campaigns;
    campaigns.Load("data/design/scenario/", (Scratch().string() + "/").c_str());
    ASSERT_EQ(campaigns.GetCampaignCount(), 3);
    for (int c = 0; c < campaigns.GetCampaignCount(); ++c) {
        const snoCampaign& campaign = *campaigns.GetCampaign(c);
        NewPark();
        spFinance& finance = m_pSim->GetPark()->GetFinance();
        finance.Init(campaign.GetBudget(), campaign.GetSellBackFactor());
        EXPECT_LT(campaign.GetSellBackFactor(), 1.0f) << campaign.GetFolder().GetText();
        spDinosaurStore* store = m_pSim->GetStore();
        store->SetUnlimitedStock(false);
        for (const krString& name : campaign.GetMissionList()) {
            const std::string where = std::string(campaign.GetFolder().GetText()) + name.GetText();
            snoMission mission(&m_Park, 0);
            mission.Load(campaign.GetFolder().GetText(), name.GetText(), true);
            EXPECT_FLOAT_EQ(finance.m_SellBackFactor, campaign.GetSellBackFactor()) << where;

            // The whole offer: what the earlier missions left in the store
            // is still sold.
            const pwdDesignDataBase* design = m_pWorld->GetDesignDataBase();
            ASSERT_NE(g_pFoodSourceList, nullptr);
            for (std::int32_t i = 0; i < store->GetEntryCount(); ++i) {
                const spDinosaurStoreEntry* entry = store->GetEntry(i);
                saDinosaur* dinosaur = m_pSim->NewDinosaur(entry->m_Genotype, 0);
                ASSERT_NE(dinosaur, nullptr) << where;
                const std::int32_t food = dinosaur->GetPhenotype().m_FoodSourceIndex;
                ASSERT_GE(food, 0);
                ASSERT_LT(food, g_pFoodSourceList->size());
                const pwdFoodSourceRecord* preferred = (*g_pFoodSourceList)[food];
                bool offered = false;
                for (int f = 0; f < design->m_FoodSources.size(); ++f)
                    offered =
                        offered || (&design->m_FoodSources[f] == preferred && design->m_FoodSources[f].m_Available);
                EXPECT_TRUE(offered) << where << ": " << WideToNarrow(entry->m_DisplayName).GetText() << " prefers "
                                     << preferred->m_Name.GetText() << ", which the mission does not offer";
                m_pSim->RemoveDinosaur(dinosaur);
            }
        }
    }
}

// The cheapest build that wins each campaign's first mission, priced from
// the design data, the mission's store and the laboratory's prices, against
// the money the campaign and the mission give at each difficulty: the
// buildings the objectives ask for, the road to them, the dinosaurs bought
// (the store's cheapest line as often as asked, or its whole offer), a
// wooden enclosure just large enough for them and their young, the
// breedings, and the money an objective asks to keep. Where the mission
// sells dinosaurs, they must be fed, so the build also has a lunch box in
// the enclosure's wall, its door, a farm with a farmer, the road to them and
// a day of the cheapest plant food the mission offers, ordered at every
// hour.
// The dinosaurs are made and fenced in the park, and the objectives on
// dinosaurs must then be met.
TEST_F(snoScenarioDataTest, EachCampaignsFirstMissionPaysForItsCheapestWin)
{
    struct Build {
        const char* buildings[3];
        std::int32_t roadCells;
        std::int32_t cheapestDinosaurs; // -1: every line of the store
        bool breed;                     // the first two bought dinosaurs crossed once
        bool enclosure;
        bool feed; // a lunch box, its door, a farm and a farmer, a day of food
    };
    const Build builds[] = {
        {{"SnackBar", "SnackBar"}, 60, 0, false, false, false},
        {{"ViewPoint"}, 40, -1, false, true, true},
        {{}, 0, -1, true, true, true},
    };
    // The road from the park's road to the farm and to the lunch door.
    constexpr std::int32_t kFeedingRoadCells = 24;
    snoCampaignDataBase campaigns;
    campaigns.Load(kScenario, (Scratch().string() + "/").c_str());
    ASSERT_EQ(campaigns.GetCampaignCount(), 3);
    for (int c = 0; c < campaigns.GetCampaignCount(); ++c) {
        const snoCampaign& campaign = *campaigns.GetCampaign(c);
        const Build& build = builds[c];
        ASSERT_FALSE(campaign.GetMissionList().empty()) << c;
        const char* mission = campaign.GetMissionList()[0].GetText();
        std::int32_t previousMoney = 0;
        for (int difficulty = 0; difficulty < 3; ++difficulty) {
            const std::string where =
                std::string(campaign.GetFolder().GetText()) + mission + " difficulty " + std::to_string(difficulty);
            NewPark();
            spFinance& finance = m_pSim->GetPark()->GetFinance();
            finance.Init(campaign.GetBudget(), campaign.GetSellBackFactor());
            snoMission loaded(&m_Park, difficulty);
            loaded.Load(campaign.GetFolder().GetText(), mission, true);
            const std::int32_t money = finance.m_Balance;

            std::int32_t cost = 0;
            for (const char* name : build.buildings)
                if (name) {
                    ASSERT_NE(Building(name), nullptr) << name;
                    cost += Building(name)->m_Price;
                }
            std::int32_t roadCells = build.roadCells;
            if (build.feed) {
                ASSERT_NO_FATAL_FAILURE(AddFeedingCost(where, cost));
                roadCells += kFeedingRoadCells;
            }
            cost += roadCells / 4 * m_pDesign->m_General.m_FurtherValues[0];
            for (int slot = 0; slot < snoMission::kObjectiveSlots; ++slot)
                if (loaded.GetObjective(slot).IsDefined() && loaded.GetObjective(slot).GetKeywordId() == 0)
                    cost += loaded.GetObjective(slot).GetA(); // treasury: money kept

            // The dinosaurs bought, made in the park as the store sells them.
            std::vector<saDinosaur*> dinosaurs;
            ASSERT_NO_FATAL_FAILURE(BuyDinosaurs(build.cheapestDinosaurs, where, dinosaurs, cost));
            if (build.breed) {
                ASSERT_GE(dinosaurs.size(), 2u) << where;
                spLaboratory* lab = m_pSim->GetLaboratory();
                ASSERT_TRUE(lab->IsReproductionAvailable()) << where;
                lab->SetParents(dinosaurs[0], dinosaurs[1]);
                lab->CombineParents();
                cost += lab->GetModificationCost();
                dinosaurs.push_back(m_pSim->NewDinosaur(lab->GetResultGenotype(), 0));
            }
            // The smallest square wooden enclosure that holds them all.
            if (build.enclosure) {
                ASSERT_NO_FATAL_FAILURE(FenceDinosaurs(dinosaurs, where, cost));
            }
            std::printf("%s: money %d, cheapest win %d, margin %d\n", where.c_str(), money, cost, money - cost);
            EXPECT_GE(money, cost) << where << ": the cheapest win costs more than the mission gives";
            if (difficulty > 0) {
                EXPECT_LE(money, previousMoney) << where << ": a harder mission gives more money";
            }
            previousMoney = money;

            // What the build bought and bred meets the objectives on dinosaurs
            // (keywords dyingdinos, genotypedinos, hybriddinos, hungrydinos,
            // ornateddinos, buyalldinos, prettystrangedino).
            for (int slot = 0; slot < snoMission::kObjectiveSlots; ++slot) {
                snoObjective objective = loaded.GetObjective(slot);
                const std::int32_t id = objective.GetKeywordId();
                if (!objective.IsDefined() ||
                    !(id == 2 || id == 4 || id == 6 || id == 17 || id == 22 || id == 29 || id == 31))
                    continue;
                EXPECT_EQ(objective.Evaluate(), 1) << where << " objective " << slot + 1;
            }
        }
    }
}

} // namespace
