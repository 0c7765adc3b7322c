// The committed scenario data: every campaign's missions, the free game and
// the market load into a park without a report, every objective is a known
// keyword, and every text they name has an English and a French text.
#include <string>
#include <vector>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/Scenario/snoMission.h"
#include "APPLI/Scenario/snoScenarioTestSupport.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"

namespace {

using snotest::ScenarioTest;
using snotest::Warnings;

constexpr const char* kScenario = "data/design/scenario/";
constexpr const char* kTextFiles[] = {"data/overlay/ParkEng.loc", "data/overlay/ParkFra.loc"};

class snoScenarioDataTest : public ScenarioTest {
protected:
    // A new park, as at the start of a campaign or a free game.
    void NewPark()
    {
        m_pWorld.reset();
        Start();
        m_Park.m_pSimu = m_pSim.get();
        m_pWorld = std::make_unique<pwdWorldManager>(m_pSim.get(), nullptr, nullptr, nullptr, nullptr);
        m_pWorld->Init(g_DesignPaths);
        m_Park.m_pWorld = m_pWorld.get();
    }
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
    }

    std::vector<std::string> m_Keys;
    std::vector<std::int32_t> m_Keywords;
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
    EXPECT_GT(m_pWorld->GetShowDataBase()->GetCount(), 0);

    Warnings().clear();
    snoMission market(&m_Park, 0);
    market.ReloadStore(kScenario, "Market");
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(m_pSim->GetStore()->GetEntryCount(), 8);

    // The missions use a good part of the keyword table.
    std::vector<bool> used(snoObjective::kKeywordCount, false);
    for (std::int32_t id : m_Keywords)
        used[static_cast<std::size_t>(id)] = true;
    int kinds = 0;
    for (bool u : used)
        kinds += u;
    EXPECT_GE(kinds, 25);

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

} // namespace
