// The visitors a mission names are the ones who come: the free game, started
// from the main menu, names its profiles (parents, children, surfers, the
// rich, scientists and the retired); the park runs until visitors have come
// through the entrance, and every one of them wears an appearance of the
// visitor design its profile's name means.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "support/ParkViewClicks.h"

namespace {

class MissionVisitorsPlayTest : public ParkViewClickFixture {};

} // namespace

TEST_F(MissionVisitorsPlayTest, TheFreeGamesProfilesBringTheVisitorsTheirNamesMean)
{
    SilenceSound();
    StartAndOpenFreeGame();
    const pwdDesignDataBase* design = World()->GetDesignDataBase();
    const spVisitorProfileTable* profiles = SimPark()->GetProfiles();
    ASSERT_NE(profiles, nullptr);

    // The free game's profiles in the order its mission names them, each
    // with the appearances of the design its name means.
    struct Profile {
        const char* name;
        std::set<std::string> looks;
    };
    const std::vector<Profile> kProfiles = {{"parent", {"FamilyFather", "FamilyMother"}},
                                            {"enfant", {"ChildBoy", "ChildGirl"}},
                                            {"surfer", {"Surfer"}},
                                            {"riche", {"Vip"}},
                                            {"scientific", {"Scientist"}},
                                            {"retraite", {"SeniorMan", "SeniorWoman"}}};
    ASSERT_EQ(profiles->GetCount(), static_cast<int>(kProfiles.size()));
    for (std::size_t i = 0; i < kProfiles.size(); ++i) {
        const pwdVisitorRecord* first = design->FindVisitorType(profiles->m_Records[i]);
        ASSERT_NE(first, nullptr) << kProfiles[i].name;
        EXPECT_EQ(kProfiles[i].looks.count(first->m_Name.GetText()), 1u)
            << kProfiles[i].name << " brings " << first->m_Name.GetText();
    }

    // The park runs until a few visitors have come (visitors arrive by
    // chance, a draw every few seconds); each wears a look of its profile.
    for (int minute = 0; minute < 30 && World()->GetVisitors().size() < 4; ++minute)
        RunPark(60.0);
    ASSERT_FALSE(World()->GetVisitors().empty()) << "no visitor came in thirty minutes";
    for (const trsVisitor* visitor : World()->GetVisitors()) {
        ASSERT_NE(visitor->GetVisitor(), nullptr);
        const pwdVisitorData* key = visitor->GetVisitor()->m_pProfileRecord;
        std::size_t profile = kProfiles.size();
        for (std::size_t i = 0; i < kProfiles.size(); ++i)
            if (profiles->m_Records[i] == key)
                profile = i;
        ASSERT_LT(profile, kProfiles.size()) << "a visitor of no profile in play";
        const pwdVisitorType& type = design->m_VisitorTypes[design->IndexOfVisitorType(key)];
        ASSERT_LT(visitor->m_AppearanceIndex, type.m_Appearances.size());
        const std::string look = type.m_Appearances[visitor->m_AppearanceIndex].m_Name.GetText();
        EXPECT_EQ(kProfiles[profile].looks.count(look), 1u)
            << "a visitor of the profile " << kProfiles[profile].name << " came as " << look;
    }
}
