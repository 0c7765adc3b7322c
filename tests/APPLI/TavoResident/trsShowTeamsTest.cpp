// A show resident gives the cages of its simulated show their teams.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/SimuAttraction/stFenceShowTestSupport.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stShow.h"

namespace {

// A show's scene element that writes the team borders it is asked to colour.
class TeamRecordingElement : public trsSceneElement {
public:
    void SetMark(bool) override {}
    void ShowTeam(std::int32_t element, std::int32_t team) override { borders.emplace_back(element, team); }
    std::vector<std::pair<std::int32_t, std::int32_t>> borders;
};

using trsShowTeamsTest = sttest::AttractionTest;

TEST_F(trsShowTeamsTest, CagesTakeTheirTeamsAndMissingEntriesGiveTeamZero)
{
    stShow show(10, 10, 40, 40, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    pwdFeatureRecord* cage = Feature("Cage", 2, 2);
    auto* c0 = static_cast<stCage*>(show.AddElement(2, 2, 0, cage, 0));
    auto* c1 = static_cast<stCage*>(show.AddElement(6, 2, 0, cage, 0));
    show.AddElement(15, 15, 0, JudgeFeature(0), 0); // element 2: no team
    auto* c3 = static_cast<stCage*>(show.AddElement(10, 2, 0, cage, 0));
    show.SetCageTeam(c0, 3);

    trsShow resident;
    TeamRecordingElement element;
    resident.Bind(&show, nullptr, &element, nullptr);
    resident.m_Teams[1] = 2;
    resident.m_Teams[3] = 1;
    resident.ApplyTeams();

    EXPECT_EQ(c0->m_Team, 0); // no entry: team 0, and the entry is added
    EXPECT_EQ(c1->m_Team, 2);
    EXPECT_EQ(c3->m_Team, 1);
    EXPECT_EQ(resident.m_Teams.size(), 4u);
    EXPECT_EQ(resident.m_Teams[0], 0);
    EXPECT_EQ(element.borders, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 2}, {3, 1}}));
    EXPECT_EQ(resident.m_SimulationValue, show.GetID());
}

} // namespace
