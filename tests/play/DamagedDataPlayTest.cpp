// Damaged game data as a player meets it, on a scratch copy of the data: an
// island whose files are cut, emptied, overwritten or put off the island,
// or a save with a position off the island, stops the park's opening with a
// box over the menu naming the file as the player's folder shows it and its
// fault, and the design files the game
// cannot be played without stop the start with fatal errors naming them, in
// the player's language. Nothing the player has (settings, saves, progress)
// is written. A FIFO in a data file's place never holds the game, and a
// missing menu picture is told on the menu. A damaged progress file is put
// aside under the name the menu's box gives, and the progress won after it
// is kept.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taMessageText.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spRoadSegment.h"
#include "Port/dinput/DInput.h"
#include "Port/fs/PortPath.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidget.h"
#include "support/ParkPlay.h"
#include "support/SourceDir.h"
#include "support/TextOnScreen.h"

namespace {

// The damaged forms a file is given: garbage of its size keeps the file's
// size and replaces every byte.
enum class DamagedForm { kMissing, kEmpty, kGarbage, kCut, kGarbageOfItsSize, kReproducer };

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
        case DamagedForm::kGarbageOfItsSize: {
            std::string garbage = m_Driver.ReadFile(file);
            for (std::size_t i = 0; i < garbage.size(); ++i)
                garbage[i] = static_cast<char>(0xA5 ^ (i * 7));
            m_Driver.WriteFile(file, garbage);
            break;
        }
        case DamagedForm::kReproducer: break;
        }
    }

    // A reproducer kept among the fuzz target's regressions.
    static std::string Reproducer(const char* target, const char* name)
    {
        std::ifstream in(TestSourceDir(__FILE__).parent_path() / "fuzz" / "regressions" / target / name,
                         std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Steps until the program is back on the main menu after a refused
    // Start, and checks the box over it: the file named as the folder shows
    // it (no Windows path), its fault, nothing of the player's written. The
    // box is then closed.
    void ExpectRefusedOverTheMenu(const char* named, const char* fault,
                                  const std::vector<std::pair<std::string, std::string>>& players)
    {
        for (int i = 0; i < 10 && m_Driver.GetMenuPage() != mvwPAGE_MAIN_MENU; ++i)
            ASSERT_TRUE(m_Driver.Step());
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_EQ(m_Driver.GetMode(), vwmMODE_MENU);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
        koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsVisible());
        const std::string text = MessageBoxText(m_Driver);
        EXPECT_NE(text.find(named), std::string::npos) << text;
        EXPECT_NE(text.find(fault), std::string::npos) << text;
        EXPECT_EQ(text.find('\\'), std::string::npos) << text;
        EXPECT_EQ(PlayersFiles(), players) << "a refused park wrote the player's files";
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
        m_Driver.Step(2);
        EXPECT_FALSE(panel->IsVisible());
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

    // From the main menu: the first campaign opened and played to its end,
    // each mission won with the player's command, and the campaign's end
    // panel closed; steps until the menu is back.
    void WinTheFirstCampaign()
    {
        ASSERT_NO_FATAL_FAILURE(OpenFirstCampaign());
        Clock()->SetSpeed(100);
        for (int mission = 0; mission < 5 && !ParkInterface()->GetCampaignEndPanel().m_bShown; ++mission) {
            m_Driver.TypeText("quickgrabtip");
            m_Driver.PressKey(port::DIK_F11);
            for (int i = 0; i < 600 && !ParkInterface()->GetOutcomePanel().m_bShown &&
                            !ParkInterface()->GetCampaignEndPanel().m_bShown;
                 ++i) {
                if (ParkInterface()->GetInfoPanelController().GetShownPanel() == ivwPANEL_MISSION) {
                    ASSERT_TRUE(m_Driver.ClickWidget("MISSION_PANEL_OUTCOME_OK"));
                }
                ASSERT_TRUE(m_Driver.Step());
            }
            if (ParkInterface()->GetOutcomePanel().m_bShown)
                ParkInterface()->CloseOutcomePanel();
            for (int i = 0; i < 10 && !ParkInterface()->GetCampaignEndPanel().m_bShown; ++i)
                ASSERT_TRUE(m_Driver.Step());
        }
        ASSERT_TRUE(ParkInterface()->GetCampaignEndPanel().m_bShown);
        ParkInterface()->CloseCampaignEndPanel();
        StepUntilMenu();
        ASSERT_EQ(m_Driver.GetMode(), vwmMODE_MENU);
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
        const char* m_Reproducer; // the island file's bytes, for kReproducer
        const char* m_Fault;      // the fault's words, in French
    } cases[] = {
        {kIsland, DamagedForm::kEmpty, 0, false, nullptr, "est vide"},
        {kIsland, DamagedForm::kGarbage, 0, false, nullptr, "ne contient pas ce qu'il devrait"},
        {kIsland, DamagedForm::kCut, 190, false, nullptr, "est tronqu"},
        {kIsland, DamagedForm::kCut, 190, true, nullptr, "est tronqu"},
        // The entrance off the island: far off, and at x = 2147483647,
        // where its footprint would overflow.
        {kIsland, DamagedForm::kReproducer, 0, false, "entrance_far_off_the_island",
         "ne contient pas ce qu'il devrait"},
        {kIsland, DamagedForm::kReproducer, 0, true, "entrance_x_at_int_max", "ne contient pas ce qu'il devrait"},
        {kHeight, DamagedForm::kMissing, 0, false, nullptr, "est absent ou illisible"},
        {kHeight, DamagedForm::kEmpty, 0, false, nullptr, "est vide"},
        {kHeight, DamagedForm::kCut, 4000, false, nullptr, "est tronqu"},
        {kBlocked, DamagedForm::kMissing, 0, false, nullptr, "est absent ou illisible"},
        {kBlocked, DamagedForm::kGarbage, 0, false, nullptr, "est tronqu"},
        {kGround, DamagedForm::kMissing, 0, false, nullptr, "est absent ou illisible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_File) + " " + std::to_string(static_cast<int>(c.m_Form)));
        const std::string good = m_Driver.ReadFile(c.m_File);
        Damage(c.m_File, c.m_Form, c.m_Cut);
        if (c.m_Reproducer)
            m_Driver.WriteFile(c.m_File, Reproducer("IslandFile", c.m_Reproducer));
        if (c.m_Campaign)
            ASSERT_NO_FATAL_FAILURE(ClickFirstCampaignStart());
        else
            ASSERT_NO_FATAL_FAILURE(ClickFreeGameStart());
        // Named as the folder has it: the whole path below the game's folder.
        ASSERT_NO_FATAL_FAILURE(ExpectRefusedOverTheMenu(c.m_File, c.m_Fault, players));
        m_Driver.WriteFile(c.m_File, good);
    }

    // Mended, the island opens.
    ASSERT_NO_FATAL_FAILURE(OpenFreeGame());
    EXPECT_FALSE(m_Driver.ReadFile("save/auto/auto.sav").empty());
}

// The park's rules and the buildings' list emptied or overwritten, and the
// menu's picture list gone: the start stops with a fatal error naming each
// and its fault in the player's language (the game's French here), before
// any menu or park, and writes nothing of the player's (no progress file,
// the settings as they were).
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
    for (const char* fault : {"data/design/generalparams/GeneralParams.bgd, qui est vide",
                              "data/design/buildings/buildinglist.ini, qui ne contient pas ce qu'il devrait",
                              "data/overlay/MenuGraphicDB.ini, qui est absent ou illisible"})
        EXPECT_NE(errors.find(std::string("[Fatal Error] Le jeu ne peut pas être joué sans le fichier ") + fault),
                  std::string::npos)
            << fault << "\n"
            << errors;
    EXPECT_FALSE(std::filesystem::exists(m_Driver.Root() / "save" / "tavo.dat"));
    EXPECT_EQ(m_Driver.ReadFile("data/config/tavo.ini"), settings);
}

// Both files cut short, in the English game: the same, each named as cut,
// in English.
TEST_F(DamagedDataPlayTest, CutDesignFilesAreFatal)
{
    std::string settings = m_Driver.ReadFile("data/config/tavo.ini");
    const std::size_t language = settings.find("Language=Fra");
    ASSERT_NE(language, std::string::npos);
    settings.replace(language, 12, "Language=Eng");
    m_Driver.WriteFile("data/config/tavo.ini", settings);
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

// The ground's pictures there at their size but not pictures (cut after
// 1,000 bytes, or every byte replaced): each way into a park (the free game,
// a campaign, a saved game from the menu) stops on the main menu with the
// box naming the picture, instead of a park on a checkerboard, and writes
// nothing (no automatic save).
TEST_F(DamagedDataPlayTest, AGroundPictureThatDoesNotDecodeIsNamedOverTheMenuForEveryWayIn)
{
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    // A saved game to load from the menu.
    ASSERT_NO_FATAL_FAILURE(OpenFreeGame());
    ASSERT_TRUE(m_Driver.Step(5));
    ASSERT_TRUE(ParkInterface()->SaveToSlot("slot001.sav", NarrowToWide(krString("Park"))));
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_EXIT_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    StepUntilMenu();
    const auto players = PlayersFiles();

    constexpr const char* kGround = "data/graphics/textures/landscape/isl01_ground.tga";
    constexpr const char* kDetail = "data/graphics/textures/landscape/detail.tga";
    enum class Way { kFreeGame, kCampaign, kSavedGame };
    const struct {
        const char* m_File;
        DamagedForm m_Form;
        Way m_Way;
    } cases[] = {
        {kGround, DamagedForm::kCut, Way::kFreeGame},
        {kGround, DamagedForm::kGarbageOfItsSize, Way::kCampaign},
        {kGround, DamagedForm::kCut, Way::kSavedGame},
        {kDetail, DamagedForm::kGarbageOfItsSize, Way::kFreeGame},
        {kDetail, DamagedForm::kGarbageOfItsSize, Way::kSavedGame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_File) + " " + std::to_string(static_cast<int>(c.m_Way)));
        const std::string good = m_Driver.ReadFile(c.m_File);
        Damage(c.m_File, c.m_Form, 1000);
        switch (c.m_Way) {
        case Way::kFreeGame: ASSERT_NO_FATAL_FAILURE(ClickFreeGameStart()); break;
        case Way::kCampaign: ASSERT_NO_FATAL_FAILURE(ClickFirstCampaignStart()); break;
        case Way::kSavedGame:
            ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
            m_Driver.Step(2);
            ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_LOAD_GAME);
            ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
            ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
            break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectRefusedOverTheMenu(c.m_File, "ne contient pas ce qu'il devrait", players));
        m_Driver.WriteFile(c.m_File, good);
    }
}

// A FIFO nobody writes in a data file's place: the island's height map
// refuses the park by name as a file that cannot be read, and a picture of
// the park's screen (the clock's panel) leaves the park running without it.
// Before, each held the game in open() for ever.
TEST_F(DamagedDataPlayTest, AFifoInADataFilesPlaceNeverHoldsTheGame)
{
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    const auto players = PlayersFiles();
    const auto makeFifo = [this](const char* file) {
        m_Driver.RemoveFile(file);
        ASSERT_EQ(mkfifo((m_Driver.Root() / file).c_str(), 0644), 0) << file;
    };

    constexpr const char* kHeight = "data/design/landscape/isl01/isl01_height.raw";
    const std::string height = m_Driver.ReadFile(kHeight);
    ASSERT_NO_FATAL_FAILURE(makeFifo(kHeight));
    ASSERT_NO_FATAL_FAILURE(ClickFreeGameStart());
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedOverTheMenu(kHeight, "est absent ou illisible", players));
    m_Driver.RemoveFile(kHeight);
    m_Driver.WriteFile(kHeight, height);

    ASSERT_NO_FATAL_FAILURE(makeFifo("data/overlay/park_panel_time.tga"));
    ASSERT_NO_FATAL_FAILURE(OpenFreeGame());
    ASSERT_TRUE(m_Driver.Step(5));
    EXPECT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
}

// The main menu's picture missing: the menu comes up without it and its box
// names the file and says it is missing, in the player's language; the
// warning names it on standard error too.
TEST_F(DamagedDataPlayTest, AMissingMenuPictureIsNamedOnTheMenu)
{
    SilenceSound();
    m_Driver.RemoveFile("data/overlay/menu_bg_main.tga");
    ::testing::internal::CaptureStderr();
    const bool started = m_Driver.Start() && m_Driver.Step(3);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("data/overlay/menu_bg_main.tga"), std::string::npos) << text;
    EXPECT_NE(text.find("est absent ou illisible"), std::string::npos) << text;
    EXPECT_NE(errors.find("data/overlay/menu_bg_main.tga is missing"), std::string::npos) << errors;
    // Told once: closed, it stays closed when the page comes back.
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickWidget("FREE_GAME_BUTTON"));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickWidget("FREE_CANCEL_BUTTON"));
    m_Driver.Step(2);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    EXPECT_FALSE(panel->IsVisible());
}

// Saves with a position off the island, each written by the game itself
// from a free game whose object stood off the island for the moment of the
// save: the entrance's y as the damaged save had it (1245859584: the
// building's centre overflowed as the park was drawn) and at 100000 (a
// park without a gate), a fence's corner, a dinosaur's cell, a keeper's
// cell and a road's end. Loaded from the menu's saved games, each is refused
// with the box naming the save as damaged: no park opens and nothing of the
// player's is written, the save itself included. Loaded into a running park,
// the park goes on as it was. The good save opens.
TEST_F(DamagedDataPlayTest, ASaveWithAPositionOffTheIslandIsRefusedByName)
{
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_NO_FATAL_FAILURE(OpenFreeGame());
    ASSERT_TRUE(m_Driver.Step(2));
    // The park stands still from the frame after the pause on.
    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step());
    pwdWorldManager* world = Park()->GetWorld();
    ASSERT_EQ(world->GetBuildings().size(), 1u);
    trsBuilding* entrance = world->GetBuildings()[0];

    // The park saved with one field off the island, put back at once.
    const auto savedWith = [this](std::int32_t& field, std::int32_t value) {
        const std::int32_t kept = field;
        field = value;
        EXPECT_TRUE(ParkInterface()->SaveToSlot("slot001.sav", NarrowToWide(krString("Park"))));
        field = kept;
        return m_Driver.ReadFile("save/slot001.sav");
    };

    // Into the running park: refused, and the park goes on as it was.
    const std::string running = savedWith(entrance->m_Y, entrance->m_Y);
    const std::string offTheIsland = savedWith(entrance->m_Y, 1245859584);
    m_Driver.WriteFile("save/slot002.sav", offTheIsland);
    ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot002.sav"));
    papParkApplication* before = Park();
    ASSERT_TRUE(m_Driver.Step());
    Clock()->Pause();
    ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
    EXPECT_EQ(Park(), before);
    bvwMessagePanel* warning = ParkInterface()->GetWarningPanel();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->IsShown());
    EXPECT_NE(MessageBoxText(m_Driver).find("save/slot002.sav est endommagée"), std::string::npos)
        << MessageBoxText(m_Driver);
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    Clock()->Pause();
    // The park was brought back from its snapshot: its residents are new.
    ASSERT_EQ(world->GetBuildings().size(), 1u);
    entrance = world->GetBuildings()[0];
    EXPECT_EQ(savedWith(entrance->m_Y, entrance->m_Y), running) << "the running park changed";
    EXPECT_EQ(m_Driver.ReadFile("save/slot002.sav"), offTheIsland) << "the refused save changed";
    m_Driver.RemoveFile("save/slot002.sav");

    // A fence, a dinosaur and a keeper for the other cases.
    trsFence* fence = world->CreateFence(0, 300, 300, 340, 340);
    ASSERT_NE(fence, nullptr);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Rex.gen");
    trsDinosaur* dinosaur = world->CreateDinosaur(genotype);
    ASSERT_TRUE(dinosaur && dinosaur->GetDinosaur());
    const float heading[2] = {1.0f, 0.0f};
    dinosaur->GetDinosaur()->SetCell(320, 320, heading);
    trsEmployee* keeper = world->CreateEmployee(0);
    ASSERT_TRUE(keeper && keeper->GetEmployee());
    const spRoadNetwork::SegmentList& roads = Park()->GetSimulation()->GetPark()->GetRoadNetwork().GetSegments();
    ASSERT_FALSE(roads.empty());
    ASSERT_TRUE(m_Driver.Step(2));
    Clock()->Pause();
    const std::string good = savedWith(entrance->m_Y, entrance->m_Y);
    const struct {
        const char* m_What;
        std::string m_Save;
    } cases[] = {
        {"the entrance at y = 1245859584", offTheIsland},
        {"the entrance at y = 100000", savedWith(entrance->m_Y, 100000)},
        {"a fence's corner", savedWith(fence->m_Corner2X, 5000)},
        {"a dinosaur's cell", savedWith(dinosaur->GetDinosaur()->m_CellX, -3)},
        {"a keeper's cell", savedWith(keeper->GetEmployee()->m_CellY, 1024)},
        {"a road's end", savedWith(roads[0]->m_X1, 1021)},
    };
    m_Driver.WriteFile("save/slot001.sav", good);

    // From the menu's saved games, the one save there.
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_EXIT_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    StepUntilMenu();
    const auto loadFromTheMenu = [this] {
        ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_LOAD_GAME);
        ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
        ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_What);
        m_Driver.WriteFile("save/slot001.sav", c.m_Save);
        const auto players = PlayersFiles();
        ASSERT_NO_FATAL_FAILURE(loadFromTheMenu());
        ASSERT_NO_FATAL_FAILURE(
            ExpectRefusedOverTheMenu("save/slot001.sav", "est endommagée et n'a pas été chargée", players));
    }

    m_Driver.WriteFile("save/slot001.sav", good);
    ASSERT_NO_FATAL_FAILURE(loadFromTheMenu());
    StepUntilMode(vwmMODE_PARK);
    ASSERT_EQ(Park()->GetWorld()->GetBuildings().size(), 1u);
    EXPECT_EQ(Park()->GetWorld()->GetDinosaurs().size(), 1u);
}

// A damaged progress file (too short to hold a progress): the menu's box
// names where its bytes were put aside; the campaign then won is written
// anew, and what the next start of the program reads opens the next
// campaign without a word, the damaged bytes still kept under the name the
// box gave.
TEST_F(DamagedDataPlayTest, ADamagedProgressFileIsKeptAsideAndTheProgressWonAfterIsSaved)
{
    SilenceSound();
    const std::string damaged("\x05\x00", 2);
    m_Driver.WriteFile("save/tavo.dat", damaged);
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("save/tavo-damaged.dat"), std::string::npos) << text;
    ExpectMessageBoxWhole(m_Driver, "the box of a damaged progress file moved aside");
    EXPECT_EQ(m_Driver.ReadFile("save/tavo-damaged.dat"), damaged);
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_FALSE(panel->IsVisible());

    ASSERT_NO_FATAL_FAILURE(WinTheFirstCampaign());
    EXPECT_EQ(m_Driver.GetApplication()->GetCampaignDataBase()->GetProgress(), 2);
    EXPECT_EQ(m_Driver.ReadFile("save/tavo.dat"), std::string("\x02\x00\x00\x00", 4));

    // The program ended and its start's reading of the progress done again
    // (the driver cannot start a second program in one process): the second
    // campaign open, nothing to tell, the damaged bytes still kept.
    m_Driver.Finish();
    snoCampaignDataBase again;
    again.Load(taDataPaths::kScenarioFolder, taDataPaths::kSaveFolder);
    EXPECT_EQ(again.GetProgress(), 2);
    EXPECT_TRUE(again.IsCampaignOpen(1));
    EXPECT_TRUE(again.GetKeptAside().IsEmpty());
    EXPECT_FALSE(again.IsProgressUnreadable());
    EXPECT_EQ(m_Driver.ReadFile("save/tavo-damaged.dat"), damaged);
}

namespace {

// The next start of the program as far as the progress goes (the driver
// cannot start a second program in one process): the progress read again
// from the scratch save folder, and the text of the box it would show over
// the menu (empty: no box).
std::string NextStartProgressText()
{
    snoCampaignDataBase again;
    again.Load(taDataPaths::kScenarioFolder, taDataPaths::kSaveFolder);
    return taUtf8(taProgressStartText(krString("Fra"), again, krString(taDataPaths::kSaveFolder)));
}

// The n-th name (from 1) under which the save folder keeps a damaged
// progress file.
std::string KeptAsideFile(int n)
{
    return n == 1 ? "save/tavo-damaged.dat" : "save/tavo-damaged-" + std::to_string(n) + ".dat";
}

} // namespace

// The disk fills once a damaged progress file was moved aside, so that the
// progress begun anew cannot be written: the box says where the old bytes
// are and that the campaigns opened may stay open only until the player
// quits, and nothing against it (not that they are kept), all of it on the
// screen within the box's lines, in French. The bytes are kept; the box
// read, the next start makes the progress file and has nothing to tell.
TEST_F(DamagedDataPlayTest, ADamagedProgressFileMovedAsideOnAFullDiskIsToldTrueAndWhole)
{
    SilenceSound();
    const std::string damaged("\x05\x00", 2);
    m_Driver.WriteFile("save/tavo.dat", damaged);
    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            if (step != port::fs::WriteStep::Flush || !port::fs::Exists("save/tavo-damaged.dat"))
                return false;
            errno = ENOSPC;
            return true;
        },
        nullptr);
    const bool started = m_Driver.Start();
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    EXPECT_EQ(m_Driver.ReadFile("save/tavo-damaged.dat"), damaged);
    EXPECT_FALSE(std::filesystem::exists(m_Driver.Root() / "save" / "tavo.dat"));
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_TRUE(panel && panel->IsVisible());
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo-damaged.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("le disque est plein"), std::string::npos) << text;
    EXPECT_NE(text.find("jusqu'à ce que vous quittiez"), std::string::npos) << text;
    EXPECT_EQ(text.find("seront conservées"), std::string::npos)
        << "the box says that the campaigns are kept and that they may not be: " << text;
    ExpectMessageBoxWhole(m_Driver, "the box of a damaged progress moved aside on a full disk");
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_FALSE(panel->IsVisible());

    m_Driver.Finish();
    EXPECT_EQ(NextStartProgressText(), "");
    EXPECT_EQ(m_Driver.ReadFile("save/tavo.dat"), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(m_Driver.ReadFile("save/tavo-damaged.dat"), damaged);
}

// Every name a damaged progress file is kept under is taken by files kept
// at earlier starts: the box says that they fill every name, from the first
// to the last, in French words only (not the system's "File exists"), whole
// on the screen, and the file stays as it is. The first campaign won then
// cannot be written, and the campaign page says why: the file was found
// damaged and the kept files take every name (not that it could not be
// read). The next start does not say it again; nothing kept is touched.
TEST_F(DamagedDataPlayTest, EveryKeptNameTakenIsToldOnceAndAWonCampaignSaysTheFileWasFoundDamaged)
{
    SilenceSound();
    const std::string damaged("\xFF\xFF\xFF\xFF", 4);
    m_Driver.WriteFile("save/tavo.dat", damaged);
    std::vector<std::string> names{"save/tavo.dat"};
    for (int n = 1; n <= 20; ++n) {
        names.push_back(KeptAsideFile(n));
        m_Driver.WriteFile(names.back().c_str(), "kept " + std::to_string(n));
    }
    const auto bytesOf = [&] {
        std::vector<std::string> bytes;
        for (const std::string& name : names)
            bytes.push_back(m_Driver.ReadFile(name.c_str()));
        return bytes;
    };
    const std::vector<std::string> kept = bytesOf();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_TRUE(panel && panel->IsVisible());
    std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("tous les noms"), std::string::npos) << text;
    EXPECT_NE(text.find("save/tavo-damaged.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("save/tavo-damaged-20.dat"), std::string::npos) << text;
    EXPECT_EQ(text.find("exists"), std::string::npos) << text;
    ExpectMessageBoxWhole(m_Driver, "the box of a damaged progress file whose kept names are all taken");
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));

    ASSERT_NO_FATAL_FAILURE(WinTheFirstCampaign());
    EXPECT_EQ(m_Driver.GetApplication()->GetCampaignDataBase()->GetProgress(), 2);
    if (m_Driver.GetMenu()->IsVideoPlaying()) {
        m_Driver.Click(400, 300);
        m_Driver.Step(2);
    }
    // The menu was made anew after the park.
    panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_TRUE(panel && panel->IsVisible());
    text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("endommagé"), std::string::npos) << text;
    EXPECT_NE(text.find("tous les noms"), std::string::npos) << text;
    EXPECT_EQ(text.find("pas pu être lu"), std::string::npos) << "the file was read and found damaged: " << text;
    ExpectMessageBoxWhole(m_Driver, "the campaign page's box on a progress file found damaged");
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));

    m_Driver.Finish();
    EXPECT_EQ(bytesOf(), kept) << "a file kept as it is was written";
    EXPECT_EQ(NextStartProgressText(), "");
}

// A start killed once the damaged progress file was moved aside, before
// its menu was drawn (a process of its own reads the progress as the start
// does and is killed as it writes the progress begun anew): the next start
// tells where the old bytes went, whole on the screen; once the box is read
// it is not told again.
TEST_F(DamagedDataPlayTest, AStartKilledAfterADamagedProgressFileWasMovedTellsTheNextStartWhereItWent)
{
    SilenceSound();
    const std::string damaged("\x05\x00", 2);
    m_Driver.WriteFile("save/tavo.dat", damaged);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        port::fs::SetWriteFaultHook(
            [](port::fs::WriteStep, void*) {
                if (port::fs::Exists("save/tavo-damaged.dat"))
                    raise(SIGKILL);
                return false;
            },
            nullptr);
        snoCampaignDataBase start;
        start.Load(taDataPaths::kScenarioFolder, taDataPaths::kSaveFolder);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the start was not killed after the move";
    ASSERT_EQ(m_Driver.ReadFile("save/tavo-damaged.dat"), damaged);

    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_TRUE(panel && panel->IsVisible()) << "the next start tells nothing of the damaged progress file";
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("save/tavo-damaged.dat"), std::string::npos) << text;
    ExpectMessageBoxWhole(m_Driver, "the box of a damaged progress moved aside by a killed start");
    EXPECT_EQ(m_Driver.ReadFile("save/tavo.dat"), std::string("\x01\x00\x00\x00", 4));
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));

    m_Driver.Finish();
    EXPECT_EQ(NextStartProgressText(), "");
    EXPECT_EQ(m_Driver.ReadFile("save/tavo-damaged.dat"), damaged);
}

// Every message on the campaign progress as the start or a campaign's end
// makes it from what the save folder holds (a damaged file moved aside,
// the new one made or not; kept where it is, for each cause; every kept
// name taken; a file that cannot be read or made), in English and in
// French, shown in the menu's box: whole within its lines, and in the
// game's words only.
TEST_F(DamagedDataPlayTest, EveryProgressMessageIsWholeInTheMenusBoxInBothLanguages)
{
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    const std::filesystem::path save = m_Driver.Root() / "save";
    const std::string damaged("xy");
    // The writes fail from the first one (a read-only folder, a full disk)
    // or only once the damaged file was moved.
    static int s_Cause = 0;
    static bool s_AfterTheMove = false;
    const port::fs::WriteFaultHook failing = [](port::fs::WriteStep step, void*) {
        if (step != port::fs::WriteStep::CreateTemporary ||
            (s_AfterTheMove && !port::fs::Exists("save/tavo-damaged.dat")))
            return false;
        errno = s_Cause;
        return true;
    };
    struct Case {
        std::string m_Name;
        int m_Cause; // 0: every write succeeds
        bool m_AfterTheMove;
        bool m_Damaged;    // a damaged progress file
        bool m_NamesTaken; // every kept name taken
        bool m_Unreadable; // a link that loops
        bool m_AtTheEnd;   // the campaign's end cannot write the progress
    };
    std::vector<Case> cases = {{"moved aside", 0, false, true, false, false, false},
                               {"every kept name taken", 0, false, true, true, false, false},
                               {"every kept name taken, at the end", 0, false, true, true, false, true},
                               {"unreadable", 0, false, false, false, true, false},
                               {"unreadable, at the end", 0, false, false, false, true, true}};
    for (int cause : {ENOSPC, EROFS, EIO, ENAMETOOLONG}) {
        const std::string why = std::strerror(cause);
        cases.push_back({"moved aside, not made: " + why, cause, true, true, false, false, false});
        cases.push_back({"not moved aside: " + why, cause, false, true, false, false, false});
        cases.push_back({"not moved aside, at the end: " + why, cause, false, true, false, false, true});
        cases.push_back({"first start, not made: " + why, cause, false, false, false, false, false});
        cases.push_back({"not written at the end: " + why, cause, false, false, false, false, true});
    }
    for (const Case& c : cases) {
        std::filesystem::remove_all(save);
        std::filesystem::create_directories(save);
        if (c.m_Damaged)
            m_Driver.WriteFile("save/tavo.dat", damaged);
        if (c.m_Unreadable)
            std::filesystem::create_symlink("tavo.dat", save / "tavo.dat");
        for (int n = 1; c.m_NamesTaken && n <= 20; ++n)
            m_Driver.WriteFile(KeptAsideFile(n).c_str(), "kept");
        s_Cause = c.m_Cause;
        s_AfterTheMove = c.m_AfterTheMove;
        snoCampaignDataBase campaigns;
        // A plain progress file whose write fails only at the campaign's end
        // is read as it is.
        if (c.m_Cause && (c.m_Damaged || !c.m_AtTheEnd))
            port::fs::SetWriteFaultHook(failing, nullptr);
        campaigns.Load(taDataPaths::kScenarioFolder, taDataPaths::kSaveFolder);
        port::fs::SetWriteFaultHook(nullptr, nullptr);
        for (const char* language : {"Eng", "Fra"}) {
            const std::string where = c.m_Name + " (" + language + ")";
            const krString folder(taDataPaths::kSaveFolder);
            const krStringW shown = c.m_AtTheEnd
                                        ? taMessageText(krString(language), "&MESSAGE_PROGRESS_NOT_WRITTEN",
                                                        NarrowToWide(krString("save/tavo.dat")),
                                                        taProgressNotWrittenCause(krString(language), campaigns, folder,
                                                                                  c.m_Cause ? c.m_Cause : EACCES))
                                        : taProgressStartText(krString(language), campaigns, folder);
            const std::string text = taUtf8(shown);
            ASSERT_FALSE(text.empty()) << where << ": nothing told";
            EXPECT_EQ(text.find('&'), std::string::npos) << where << ": a text is missing: " << text;
            EXPECT_EQ(text.find('%'), std::string::npos) << where << ": an argument is missing: " << text;
            if (c.m_Cause) {
                EXPECT_EQ(text.find(std::strerror(c.m_Cause)), std::string::npos)
                    << where << ": the system's own words: " << text;
            }
            EXPECT_EQ(text.find("exists"), std::string::npos) << where << ": the system's own words: " << text;
            m_Driver.GetMenu()->ShowMessage(shown);
            ASSERT_TRUE(m_Driver.Step(2));
            ExpectMessageBoxWhole(m_Driver, where);
            ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
            ASSERT_TRUE(m_Driver.Step(2));
        }
    }
}
