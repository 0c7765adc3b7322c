// A damaged model file as a player meets it, on a scratch copy of the data:
// the farm's skeleton with one byte changed. Building a farm reports the
// file's bad checksum, the farm stands (drawn without its moving parts, as
// any model that fails to load) and the game goes on; the damaged file is
// left as it was, never rebuilt from itself into an empty model.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "graph/kgEngineDx8.h"
#include "support/ParkViewClicks.h"

namespace {

class DamagedModelCachePlayTest : public ParkViewClickFixture {};

TEST_F(DamagedModelCachePlayTest, AFarmWithADamagedSkeletonIsReportedBuiltAndTheFileKept)
{
    const char* file = "data/graphics/buildings/farm/farm.skel";
    std::string damaged = m_Driver.ReadFile(file);
    ASSERT_GT(damaged.size(), 13u);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x01);
    m_Driver.WriteFile(file, damaged);

    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    krTestReportCapture capture({kgERR_MAX_PARSING, krERR_WARNING});
    OpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    Clock()->Pause();
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    DragRoad({{ex, ey}, {ex + 120, ey}});

    ClickButton("OPEN_TRANSPORT");
    ClickButton("CONSTRUC_FARM_BUTTON");
    PressKey(kDikPeriod);
    const std::size_t before = World()->GetBuildings().size();
    ClickWorld(static_cast<float>(ex + 64), static_cast<float>(ey + 4));
    EXPECT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    ASSERT_EQ(World()->GetBuildings().size(), before + 1) << "the farm was not placed";
    auto* farm = dynamic_cast<spFarm*>(World()->GetBuildings().back()->GetBuilding());
    ASSERT_NE(farm, nullptr);
    ClickButton("PUTBACK_PANEL_BUTTON");
    // Built, in view, drawn.
    for (int i = 0; i < 1000 && farm->m_State != spBUILDING_NOMINAL; ++i)
        TickPark();
    EXPECT_EQ(farm->m_State, spBUILDING_NOMINAL);
    ASSERT_TRUE(m_Driver.Step(5));
    EXPECT_TRUE(m_Driver.IsRunning());

    bool badCrc = false;
    for (const auto& report : capture.Reports())
        badCrc = badCrc || report.text.find("Bad CRC for") != std::string::npos;
    EXPECT_TRUE(badCrc) << "the damaged skeleton was not reported";
    EXPECT_EQ(m_Driver.ReadFile(file), damaged) << "the damaged skeleton was written over";
}

} // namespace
