// Damaged game data as a player meets it, on a scratch copy of the data: an
// island whose files are cut, emptied or overwritten stops the park's opening
// with a box over the menu naming the file and its fault, and the design
// files the game cannot be played without stop the start with fatal errors
// naming them. Nothing the player has (settings, saves, progress) is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidget.h"
#include "support/ParkPlay.h"
#include "support/TextOnScreen.h"

namespace {

// The damaged forms a file is given.
enum class DamagedForm { kMissing, kEmpty, kGarbage, kCut };

class DamagedDataPlayTest : public ParkPlayFixture {
protected:
    // Gives the scratch copy's file the damaged form; the cut keeps the
    // bytes before the offset.
    void Damage(const char* file, DamagedForm form, std::size_t cut = 0)
    {
        switch (form) {
        case DamagedForm::kMissing: m_Driver.RemoveFile(file); break;
        case DamagedForm::kEmpty: m_Driver.WriteFile(file, ""); break;
        case DamagedForm::kGarbage: m_Driver.WriteFile(file, std::string(300, '\xA5') + "\x01 garbage [[["); break;
        case DamagedForm::kCut: m_Driver.WriteFile(file, m_Driver.ReadFile(file).substr(0, cut)); break;
        }
    }

    // The player's files in the scratch folder, name and bytes.
    std::vector<std::pair<std::string, std::string>> PlayersFiles() const
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Driver.Root() / "save"))
            if (entry.is_regular_file())
                files.emplace_back(
                    entry.path().string(),
                    m_Driver.ReadFile(entry.path().lexically_relative(m_Driver.Root()).string().c_str()));
        files.emplace_back("tavo.ini", m_Driver.ReadFile("data/config/tavo.ini"));
        return files;
    }
};

} // namespace

// Each damaged island file in turn, in one run of the program: the free
// game's Start (and once the campaign's) leaves the player on the main menu
// with a box naming the file and what is wrong with it, in the game's
// language, and no park is opened and nothing written. The file mended, the
// same Start opens the park.
TEST_F(DamagedDataPlayTest, ADamagedIslandFileIsNamedOverTheMenuAndNoParkOpens)
{
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    const auto players = PlayersFiles();

    constexpr const char* kIsland = "data/design/landscape/isl01/isl01.lnd";
    constexpr const char* kHeight = "data/design/landscape/isl01/isl01_height.raw";
    constexpr const char* kBlocked = "data/design/landscape/isl01/isl01_blocked.raw";
    constexpr const char* kGround = "data/graphics/textures/landscape/isl01_ground.tga";
    const struct {
        const char* m_File;
        DamagedForm m_Form;
        std::size_t m_Cut;
        bool m_Campaign;
        const char* m_Named; // how the box names the file
        const char* m_Fault; // the fault's words, in French
    } cases[] = {
        {kIsland, DamagedForm::kEmpty, 0, false, "isl01.lnd", "est vide"},
        {kIsland, DamagedForm::kGarbage, 0, false, "isl01.lnd", "ne contient pas ce qu'il devrait"},
        {kIsland, DamagedForm::kCut, 190, false, "isl01.lnd", "est tronqu"},
        {kIsland, DamagedForm::kCut, 190, true, "isl01.lnd", "est tronqu"},
        {kHeight, DamagedForm::kMissing, 0, false, "isl01_height.raw", "est absent ou illisible"},
        {kHeight, DamagedForm::kEmpty, 0, false, "isl01_height.raw", "est vide"},
        {kHeight, DamagedForm::kCut, 4000, false, "isl01_height.raw", "est tronqu"},
        {kBlocked, DamagedForm::kMissing, 0, false, "isl01_blocked.raw", "est absent ou illisible"},
        {kBlocked, DamagedForm::kGarbage, 0, false, "isl01_blocked.raw", "est tronqu"},
        {kGround, DamagedForm::kMissing, 0, false, "isl01_ground.tga", "est absent ou illisible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_File) + " " + std::to_string(static_cast<int>(c.m_Form)));
        const std::string good = m_Driver.ReadFile(c.m_File);
        Damage(c.m_File, c.m_Form, c.m_Cut);
        if (c.m_Campaign)
            ASSERT_NO_FATAL_FAILURE(ClickFirstCampaignStart());
        else
            ASSERT_NO_FATAL_FAILURE(ClickFreeGameStart());
        for (int i = 0; i < 10 && m_Driver.GetMenuPage() != mvwPAGE_MAIN_MENU; ++i)
            ASSERT_TRUE(m_Driver.Step());
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_EQ(m_Driver.GetMode(), vwmMODE_MENU);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
        koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsVisible());
        const std::string text = MessageBoxText(m_Driver);
        EXPECT_NE(text.find(c.m_Named), std::string::npos) << text;
        EXPECT_NE(text.find(c.m_Fault), std::string::npos) << text;
        EXPECT_EQ(PlayersFiles(), players) << "a refused park wrote the player's files";
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
        m_Driver.Step(2);
        EXPECT_FALSE(panel->IsVisible());
        m_Driver.WriteFile(c.m_File, good);
    }

    // Mended, the island opens.
    ASSERT_NO_FATAL_FAILURE(OpenFreeGame());
    EXPECT_FALSE(m_Driver.ReadFile("save/auto/auto.sav").empty());
}

// The park's rules and the buildings' list emptied or overwritten, and the
// menu's picture list gone: the start stops with a fatal error naming each
// and its fault, before any menu or park, and writes nothing of the
// player's (no progress file, the settings as they were).
TEST_F(DamagedDataPlayTest, EmptyOrGarbageDesignFilesAndAMissingMenuPictureListAreFatal)
{
    const std::string settings = m_Driver.ReadFile("data/config/tavo.ini");
    Damage("data/design/generalparams/GeneralParams.bgd", DamagedForm::kEmpty);
    Damage("data/design/buildings/buildinglist.ini", DamagedForm::kGarbage);
    Damage("data/overlay/MenuGraphicDB.ini", DamagedForm::kMissing);
    ::testing::internal::CaptureStderr();
    const bool started = m_Driver.Start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    for (const char* fault :
         {"data/design/generalparams/GeneralParams.bgd, which is empty",
          "data/design/buildings/buildinglist.ini, which does not hold what a file of its kind holds",
          "data/overlay/MenuGraphicDB.ini, which is missing"})
        EXPECT_NE(errors.find(std::string("[Fatal Error] The game cannot be played without the file ") + fault),
                  std::string::npos)
            << fault << "\n"
            << errors;
    EXPECT_FALSE(std::filesystem::exists(m_Driver.Root() / "save" / "tavo.dat"));
    EXPECT_EQ(m_Driver.ReadFile("data/config/tavo.ini"), settings);
}

// Both files cut short: the same, each named as cut.
TEST_F(DamagedDataPlayTest, CutDesignFilesAreFatal)
{
    Damage("data/design/generalparams/GeneralParams.bgd", DamagedForm::kCut, 100);
    Damage("data/design/buildings/buildinglist.ini", DamagedForm::kCut,
           m_Driver.ReadFile("data/design/buildings/buildinglist.ini").find("Entrance"));
    ::testing::internal::CaptureStderr();
    const bool started = m_Driver.Start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    for (const char* file : {"data/design/generalparams/GeneralParams.bgd", "data/design/buildings/buildinglist.ini"})
        EXPECT_NE(errors.find(std::string("[Fatal Error] The game cannot be played without the file ") + file +
                              ", which is cut short"),
                  std::string::npos)
            << file << "\n"
            << errors;
    EXPECT_FALSE(std::filesystem::exists(m_Driver.Root() / "save" / "tavo.dat"));
}
