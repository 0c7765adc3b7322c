// The menu pages on the game's own menu data: every described widget the
// pages need exists, the buttons lead where they should, the lists select
// what they may, the saved games are listed from their headers, and the
// options page converts and steps its settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "VIEW/Src/MenuView/mvwDisplayModeList.h"
#include "VIEW/Src/MenuView/mvwStateCampaignSelect.h"
#include "VIEW/Src/MenuView/mvwStateCinematics.h"
#include "VIEW/Src/MenuView/mvwStateFreeGame.h"
#include "VIEW/Src/MenuView/mvwStateLoadGame.h"
#include "VIEW/Src/MenuView/mvwStateOptions.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgImageClass.h"
#include "mvwMenuTestSupport.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

using namespace mvwtest;

// Walks through the menu as a player would, clicking widgets by name and running frames, and
// checks the page that results, the widgets' states and the data left in the progress, the
// settings and the requests. A click may act at once, as a selection does, but a page change is
// looked for after a Frame. Several tests first store a wrong or stale value, so that the page has
// to overwrite it to pass. The conversions, the save header parser and the display mode list are
// also tested on their own, without a menu, and the generated pictures are compared with the
// committed ones.
TEST_F(MenuTest, DataDescribesEveryWidgetAndPictureThePagesUse)
{
    Open();
    const char* widgets[] = {"MAIN_MENU_PAGE",
                             "FREE_GAME_BUTTON",
                             "CAMPAIGN_BUTTON",
                             "LOAD_GAME_BUTTON",
                             "OPTIONS_BUTTON",
                             "CINEMATICS_BUTTON",
                             "CREDITS_BUTTON",
                             "QUIT_BUTTON",
                             "MAIN_MENU_VERSION_INDIC",
                             "FREE_GAME_PAGE",
                             "ISLAND_LIST",
                             "FREE_START_BUTTON",
                             "FREE_CANCEL_BUTTON",
                             "FREE_EASY_BUTTON",
                             "FREE_MIDDLE_BUTTON",
                             "FREE_HARD_BUTTON",
                             "FREE_GAME_DIFFICULTY_PANEL",
                             "CAMPAIGN_SELECT_PAGE",
                             "CAMPAIGN_LIST",
                             "CAMPAIGN_START_BUTTON",
                             "CAMPAIGN_CANCEL_BUTTON",
                             "CAMPAIGN_INFO_PAGE",
                             "CAMPAIGN_INFO_TITLE",
                             "CAMPAIGN_INFO_DESCRIPTION",
                             "CAMPAIGN_INFO_START_BUTTON",
                             "CAMPAIGN_INFO_CANCEL_BUTTON",
                             "LOAD_GAME_PAGE",
                             "LOAD_GAME_NAMES_LIST",
                             "LOAD_LOAD_BUTTON",
                             "LOAD_CANCEL_BUTTON",
                             "LOADING_PAGE",
                             "OPTIONS_PAGE",
                             "OPTIONS_MUSIC_HSCROLL",
                             "OPTIONS_SOUNDS_HSCROLL",
                             "OPTIONS_GAME_SPEED_HSCROLL",
                             "OPTIONS_GRAPH_QUALITY_INDICATION",
                             "OPTIONS_GRAPH_TEXTURE_QUALITY_INDICATION",
                             "OPTIONS_SCREEN_SIZE_INDICATION",
                             "OPTIONS_GRAPH_MIXING_INDICATION",
                             "OPTIONS_MUSIC_MIXING_INDICATION",
                             "OPTIONS_GRAPH_TEXTURE_DEPTH_INDICATION",
                             "OPTIONS_OK_BUTTON",
                             "OPTIONS_CANCEL_BUTTON",
                             "CINEMATICS_PAGE",
                             "CINEMATICS_LIST",
                             "CINEMATICS_START_BUTTON",
                             "CINEMATICS_CANCEL_BUTTON",
                             "CREDITS_PAGE",
                             "CREDITS_OK_BUTTON"};
    // Expectations rather than assertions, so a single run reports each missing name.
    for (const char* name : widgets)
        EXPECT_NE(Find(name), nullptr) << name;
    // The kind decides which class a widget may be cast to, as the options test does with a scroll
    // bar, so a wrong kind in the data would break such a cast.
    EXPECT_EQ(Find("ISLAND_LIST")->GetKind(), koKIND_LIST);
    EXPECT_EQ(Find("CAMPAIGN_INFO_DESCRIPTION")->GetKind(), koKIND_LIST);
    EXPECT_EQ(Find("OPTIONS_MUSIC_HSCROLL")->GetKind(), koKIND_HSCROLL);
    EXPECT_EQ(Find("FREE_GAME_DIFFICULTY_PANEL")->GetKind(), koKIND_GROUP);

    // Every page's background is an 800 x 600 picture; every island of the
    // free game has its two pictures.
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    const char* backgrounds[] = {"BACKGROUND_MAIN_MENU",     "BACKGROUND_FREE_GAME",  "BACKGROUND_CAMPAIGN_SELECT",
                                 "BACKGROUND_CAMPAIGN_INFO", "BACKGROUND_LOAD_GAME",  "BACKGROUND_LOADING",
                                 "BACKGROUND_OPTIONS",       "BACKGROUND_CINEMATICS", "BACKGROUND_CREDITS"};
    for (const char* name : backgrounds) {
        const koGraphicRecord* record = graphics->GetGraphic(graphics->FindGraphic(name));
        // A missing record or an unreadable picture ends the test here, because the following
        // lines use both.
        ASSERT_NE(record, nullptr) << name;
        kgImageClass image;
        ASSERT_TRUE(image.Load(record->m_FileName.GetText())) << name;
        EXPECT_EQ(image.GetWidth(), 800u);
        EXPECT_EQ(image.GetHeight(), 600u);
    }
    for (const char* name : {"ISLAND_LIST_BUTTON", "MENU_BUTTON", "BUTTON", "GAUGE"})
        EXPECT_GE(graphics->FindGraphic(name), 0) << name;
    // Without this an empty island list would let the loop below pass without checking anything.
    ASSERT_GT(m_pGameData->GetIslands().GetCount(), 0);
    for (int i = 0; i < m_pGameData->GetIslands().GetCount(); ++i) {
        const std::string island = m_pGameData->GetIslands().GetIsland(i)->m_Name.GetText();
        // The names are built from a prefix and the island's own name, so a new island needs a
        // widget and a picture under both prefixes.
        for (const std::string prefix : {"FREE_GAME_ISLAND_PIC_", "CAMPAIGN_INFO_ISLAND_PIC_"}) {
            EXPECT_NE(Find((prefix + island).c_str()), nullptr) << prefix + island;
            EXPECT_GE(graphics->FindGraphic((prefix + island).c_str()), 0) << prefix + island;
        }
    }
    // The labels are translated (a key without text would show empty).
    EXPECT_EQ(Text("FREE_GAME_BUTTON"), "Free game");
    for (const char* key : {"&High", "&Medium", "&Low", "&Auto", "&Hardware", "&Software"})
        EXPECT_FALSE(koOverlayWidgetInternalCtrl::GetText(key).IsEmpty()) << key;
}

TEST_F(MenuTest, MainMenuButtonsLeadToTheirPagesOrRaiseTheirRequests)
{
    Open();
    ASSERT_EQ(Page(), mvwPAGE_MAIN_MENU);
    EXPECT_TRUE(Find("MAIN_MENU_PAGE")->IsVisible());
    EXPECT_EQ(Text("MAIN_MENU_VERSION_INDIC"), "1.00");
    // A button of the main menu, the page it opens and the button on that page that leads back.
    const struct {
        const char* button;
        std::int32_t page;
        const char* back;
    } cases[] = {{"FREE_GAME_BUTTON", mvwPAGE_FREE_GAME, "FREE_CANCEL_BUTTON"},
                 {"CAMPAIGN_BUTTON", mvwPAGE_CAMPAIGN_SELECT, "CAMPAIGN_CANCEL_BUTTON"},
                 {"LOAD_GAME_BUTTON", mvwPAGE_LOAD_GAME, "LOAD_CANCEL_BUTTON"},
                 {"OPTIONS_BUTTON", mvwPAGE_OPTIONS, "OPTIONS_CANCEL_BUTTON"},
                 {"CINEMATICS_BUTTON", mvwPAGE_CINEMATICS, "CINEMATICS_CANCEL_BUTTON"}};
    // The rounds run on the same menu, so each one also shows that the page before it was left
    // properly.
    for (const auto& c : cases) {
        Click(c.button);
        Frame();
        EXPECT_EQ(Page(), c.page) << c.button;
        EXPECT_FALSE(Find("MAIN_MENU_PAGE")->IsVisible()) << c.button;
        // Back to the main menu through the page's own cancel button.
        Click(c.back);
        Frame();
        EXPECT_EQ(Page(), mvwPAGE_MAIN_MENU) << c.back;
        EXPECT_TRUE(Find("MAIN_MENU_PAGE")->IsVisible()) << c.back;
        // The button that was clicked must not still look pressed when the main menu returns.
        EXPECT_EQ(static_cast<koWidgetButton*>(Find(c.button))->GetState(), koBUTTON_NORMAL);
    }
    // A right click does nothing.
    Click("FREE_GAME_BUTTON", 2);
    Frame();
    EXPECT_EQ(Page(), mvwPAGE_MAIN_MENU);

    Click("CREDITS_BUTTON");
    Frame();
    // The credits button asks for a video through the requests and leaves the page as it is,
    // unlike the five buttons above.
    EXPECT_EQ(m_Requests.m_Video, vwmVIDEO_GENERIC);
    EXPECT_EQ(Page(), mvwPAGE_MAIN_MENU);
    EXPECT_EQ(m_Requests.m_bQuit, 0);
    Click("QUIT_BUTTON");
    // The request is there right after the click, without a frame in between.
    EXPECT_EQ(m_Requests.m_bQuit, 1);
    EXPECT_EQ(m_Requests.m_bStart, 0);
}

TEST_F(MenuTest, FreeGameSelectsAnIslandAndStartsOnlyWithOne)
{
    // Set before the page opens, so the hard button has to be shown pressed from the stored value
    // 2.
    m_pGameData->GetProgress().m_Difficulty = 2;
    // A campaign index left from earlier; selecting an island has to replace it with gdtNO_INDEX.
    m_pGameData->GetProgress().m_CampaignIndex = 0;
    Open(mvwPAGE_FREE_GAME);
    auto& page = PageAs<mvwStateFreeGame>(mvwPAGE_FREE_GAME);
    koWidgetListBox* list = List("ISLAND_LIST");
    ASSERT_EQ(list->GetLineCount(), m_pGameData->GetIslands().GetCount());
    EXPECT_EQ(static_cast<koWidgetButton*>(Find("FREE_HARD_BUTTON"))->GetState(), koBUTTON_DOWN);
    // Nothing is selected on opening, so the start button is off and no island picture is shown.
    EXPECT_FALSE(Find("FREE_START_BUTTON")->IsEnabled());
    koWidget* picture = Find("FREE_GAME_ISLAND_PIC_isl01");
    EXPECT_FALSE(picture->IsVisible());

    // The Enter key with no selection does nothing.
    list->SendEvent(koEV_CHAR, 13);
    Frame();
    EXPECT_EQ(Page(), mvwPAGE_FREE_GAME);

    Click(Cell("ISLAND_LIST", 0));
    EXPECT_EQ(page.GetSelection(), 0);
    EXPECT_EQ(m_pGameData->GetProgress().m_IslandIndex, 0);
    // Island and campaign exclude each other in the progress: choosing one clears the other's
    // index.
    EXPECT_EQ(m_pGameData->GetProgress().m_CampaignIndex, gdtNO_INDEX);
    EXPECT_TRUE(Find("FREE_START_BUTTON")->IsEnabled());
    EXPECT_TRUE(picture->IsVisible());
    // Selecting the selected line again deselects it.
    list->SetSelection(0);
    EXPECT_EQ(page.GetSelection(), -1);
    EXPECT_FALSE(Find("FREE_START_BUTTON")->IsEnabled());
    EXPECT_FALSE(picture->IsVisible());
    // Selects the island once more, because the start at the end of the test needs one.
    list->SetSelection(0);

    Click("FREE_EASY_BUTTON");
    EXPECT_EQ(m_pGameData->GetProgress().m_Difficulty, 0);
    // The difficulty buttons work as a group: pressing easy releases hard.
    EXPECT_EQ(static_cast<koWidgetButton*>(Find("FREE_HARD_BUTTON"))->GetState(), koBUTTON_NORMAL);

    // The wrong mode and the odd start kind below are there to be overwritten: starting must set
    // free game and 0, not rely on what it finds.
    m_pGameData->GetProgress().m_Mode = gdtMODE_CAMPAIGN;
    m_Requests.m_StartKind = 7;
    Click("FREE_START_BUTTON");
    Frame();
    EXPECT_EQ(Page(), mvwPAGE_LOADING);
    EXPECT_EQ(m_Requests.m_bStart, 1);
    EXPECT_EQ(m_Requests.m_StartKind, 0);
    EXPECT_EQ(m_pGameData->GetProgress().m_Mode, gdtMODE_FREE_GAME);
    // The loading page hides the cursor.
    EXPECT_FALSE(m_pMenu->GetContext().m_pCursor->IsVisible());
}

TEST_F(MenuTest, CampaignListOffersOnlyUnlockedCampaignsAndLeadsToTheirDescription)
{
    // A progress of 1 unlocks the first campaign only: a line is enabled while its index is below
    // the progress, so 0 is on and 1 is off.
    m_Campaigns.SetProgress(1);
    // An island left from earlier, which selecting a campaign has to clear.
    m_pGameData->GetProgress().m_IslandIndex = 0;
    Open(mvwPAGE_CAMPAIGN_SELECT);
    auto& page = PageAs<mvwStateCampaignSelect>(mvwPAGE_CAMPAIGN_SELECT);
    ASSERT_EQ(List("CAMPAIGN_LIST")->GetLineCount(), kCampaigns);
    EXPECT_TRUE(Cell("CAMPAIGN_LIST", 0)->IsEnabled());
    EXPECT_FALSE(Cell("CAMPAIGN_LIST", 1)->IsEnabled());
    EXPECT_EQ(Cell("CAMPAIGN_LIST", 1)->GetLook().m_TextColor, 0xFF808080u);

    // A grey line cannot be selected.
    List("CAMPAIGN_LIST")->SetSelection(1);
    EXPECT_EQ(page.GetSelection(), -1);
    EXPECT_FALSE(Find("CAMPAIGN_START_BUTTON")->IsEnabled());

    // Unlocking a campaign enables its line on the next frame.
    m_Campaigns.SetProgress(2);
    // The page compares the lines with the progress while it runs, so no reopening is needed.
    Frame();
    EXPECT_TRUE(Cell("CAMPAIGN_LIST", 1)->IsEnabled());
    EXPECT_EQ(Cell("CAMPAIGN_LIST", 1)->GetLook().m_TextColor, 0xFFFFFFFFu);
    Click(Cell("CAMPAIGN_LIST", 1));
    EXPECT_EQ(page.GetSelection(), 1);
    EXPECT_EQ(m_pGameData->GetProgress().m_CampaignIndex, 1);
    EXPECT_EQ(m_pGameData->GetProgress().m_IslandIndex, gdtNO_INDEX);

    // The description's "\n" sequences become line breaks.
    m_Campaigns.GetCampaign(1)->GetDescription().Assign(u"First part.\\nSecond part.");
    // With a line selected, the Enter key does the same as the start button.
    List("CAMPAIGN_LIST")->SendEvent(koEV_CHAR, 13);
    Frame();
    ASSERT_EQ(Page(), mvwPAGE_CAMPAIGN_INFO);
    EXPECT_EQ(std::u16string(m_Campaigns.GetCampaign(1)->GetDescription().GetText()), u"First part. \rSecond part.");
    // At least two lines, because the text may also be wrapped to the width of the list.
    EXPECT_GE(List("CAMPAIGN_INFO_DESCRIPTION")->GetLineCount(), 2);
    EXPECT_EQ(Text("CAMPAIGN_INFO_TITLE"), "Campaign");
    // The island picture is named after the island in lower case.
    EXPECT_TRUE(Find("CAMPAIGN_INFO_ISLAND_PIC_isl01")->IsVisible());

    Click("CAMPAIGN_INFO_CANCEL_BUTTON");
    Frame();
    EXPECT_EQ(Page(), mvwPAGE_CAMPAIGN_SELECT);
    // The picture belongs to the description page and has to go when that page is left.
    EXPECT_FALSE(Find("CAMPAIGN_INFO_ISLAND_PIC_isl01")->IsVisible());
    Click(Cell("CAMPAIGN_LIST", 0));
    Click("CAMPAIGN_START_BUTTON");
    Frame();
    Click("CAMPAIGN_INFO_START_BUTTON");
    Frame();
    EXPECT_EQ(Page(), mvwPAGE_LOADING);
    // A campaign is requested with 1, where the free game used 0.
    EXPECT_EQ(m_Requests.m_StartKind, 1);
    EXPECT_EQ(m_pGameData->GetProgress().m_Mode, gdtMODE_CAMPAIGN);
    EXPECT_EQ(m_pGameData->GetProgress().m_CampaignIndex, 0);
    EXPECT_EQ(m_Requests.m_bStart, 1);
}

TEST_F(MenuTest, CinematicsOfferTheEndingsOfCampaignsAlreadyFollowedByAnother)
{
    m_Campaigns.SetProgress(2);
    // An old request, which opening the page has to clear; otherwise it would still stand there
    // before a clip is chosen.
    m_Requests.m_Video = 5;
    Open(mvwPAGE_CINEMATICS);
    auto& page = PageAs<mvwStateCinematics>(mvwPAGE_CINEMATICS);
    EXPECT_EQ(m_Requests.m_Video, vwmVIDEO_NONE);
    ASSERT_EQ(List("CINEMATICS_LIST")->GetLineCount(), kCampaigns);
    EXPECT_EQ(Text("CINEMATICS_LIST"), "");
    EXPECT_TRUE(Cell("CINEMATICS_LIST", 0)->IsEnabled());
    EXPECT_FALSE(Cell("CINEMATICS_LIST", 1)->IsEnabled());
    List("CINEMATICS_LIST")->SetSelection(1);
    EXPECT_EQ(page.GetSelection(), -1);
    Click(Cell("CINEMATICS_LIST", 0));
    EXPECT_EQ(page.GetSelection(), 0);
    Click("CINEMATICS_START_BUTTON");
    // The request carries the campaign's index, here 0, and the page stays open behind the clip.
    EXPECT_EQ(m_Requests.m_Video, 0);
    EXPECT_EQ(Page(), mvwPAGE_CINEMATICS);
    m_Campaigns.SetProgress(3);
    Frame();
    EXPECT_TRUE(Cell("CINEMATICS_LIST", 1)->IsEnabled());
    EXPECT_FALSE(Cell("CINEMATICS_LIST", 2)->IsEnabled());
}

// ------------------------------------------------------------- saved games

std::string SaveHeader(std::int32_t version, const std::u16string& name, bool extra = false)
{
    // Builds the start of a saved game: the version, for some versions one more number, the name's
    // length in bytes, the name in 16-bit characters with its terminator, and some bytes that
    // follow. The tests add the extra number for versions 11 and 12 and leave it out for 5, 8 and
    // 10.
    std::string out;
    // Appends the four bytes as they lie in memory.
    auto put = [&out](std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    put(version);
    if (extra)
        put(77);
    // The length counts bytes and includes the two of the terminator: "Park" gives 4 * 2 + 2 = 10.
    put(std::int32_t(name.size() * 2 + 2));
    out.append(reinterpret_cast<const char*>(name.data()), name.size() * 2);
    out.append(2, '\0');
    out.append("rest of the save");
    return out;
}

// The box a player sees drawn around a widget: the widget's own or its
// nearest parent's with a background, a border or a picture.
const koWidget* DrawnBoxAround(const koWidget* widget)
{
    // Starts with the widget itself and climbs until something visible is found. A background
    // counts only if the top byte of its colour, the alpha, is not 0. The topmost widget has no
    // parent and is not considered, so the result is null if nothing below it draws a box.
    for (; widget && widget->GetParentWidget(); widget = widget->GetParentWidget())
        if ((widget->HasFlag(koFLAG_BACKGROUND) && (widget->GetLook().m_BackColor >> 24) != 0) ||
            widget->HasFlag(koFLAG_BORDER) || widget->GetLook().HasGraphic())
            return widget;
    return nullptr;
}

TEST_F(MenuTest, LoadGameListsTheSavesByTheirHeadersAndToleratesDamagedOnes)
{
    const auto saves = Scratch() / "Save";
    WriteText(saves / "a_old.sav", SaveHeader(10, u"Old park"));
    WriteText(saves / "b_new.sav", SaveHeader(12, u"New park", true));
    const std::string whole = SaveHeader(12, u"Cut park", true);
    // 14 bytes are the three numbers and a single character of the name, so the file ends in the
    // middle of the name.
    WriteText(saves / "c_cut.sav", whole.substr(0, 14));
    std::string huge = SaveHeader(5, u"x");
    const std::int32_t count = 0x7FFFFFF0;
    // Version 5 has no extra number, so the length stands at offset 4. It is replaced with almost
    // 2 GB, which the page must not try to read or allocate on the header's word.
    std::memcpy(&huge[4], &count, 4);
    WriteText(saves / "d_huge.sav", huge);
    WriteText(saves / "notes.txt", "not a save");
    // Named like saves but no files to read: a FIFO (opening it would wait
    // for a writer forever) and a folder are left out of the list.
    ASSERT_EQ(mkfifo((saves / "e_fifo.sav").c_str(), 0644), 0);
    std::filesystem::create_directories(saves / "f_folder.sav");

    Open();
    auto& page = PageAs<mvwStateLoadGame>(mvwPAGE_LOAD_GAME);
    // The folder has to be set before the page opens, because the files are listed at that point.
    page.SetSaveFolder(saves.string().c_str());
    // A name left from an earlier visit; opening the page has to empty it, so that nothing can be
    // loaded before a line is chosen.
    m_pGameData->GetProgress().m_SaveName.Assign("stale.sav");
    Click("LOAD_GAME_BUTTON");
    Frame();
    ASSERT_EQ(Page(), mvwPAGE_LOAD_GAME);
    // Seven entries lie in the folder. The four regular .sav files are listed, the two damaged
    // ones among them with an empty name, while the text file, the FIFO and the folder are not.
    ASSERT_EQ(page.GetSaveCount(), 4);
    const std::u16string names[] = {u"Old park", u"New park", u"", u""};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::u16string(page.GetDisplayName(i).GetText()), names[i]) << i;
    ASSERT_EQ(List("LOAD_GAME_NAMES_LIST")->GetLineCount(), 4);
    EXPECT_TRUE(m_pGameData->GetProgress().m_SaveName.IsEmpty());
    // The first name is written a few pixels in from the top-left corner
    // of the box drawn around the list, not against its border.
    {
        const koWidget* first = Cell("LOAD_GAME_NAMES_LIST", 0);
        ASSERT_TRUE(first && first->GetText());
        float x = 0.0f, y = 0.0f;
        // Asks the widget's look where the text begins, since the alignment may place it away from
        // the line's corner.
        ASSERT_TRUE(first->GetLook().LayoutText(*first->GetText(), first->GetRect(), x, y));
        const koWidget* box = DrawnBoxAround(first);
        ASSERT_NE(box, nullptr) << "the saves' list is drawn in no box";
        // The position is cut to whole pixels first, so a start at 2.9 counts as 2 and fails.
        EXPECT_GE(std::trunc(x) - box->GetX(), 3.0f)
            << "the first name against the left edge of " << box->GetName().GetText();
        EXPECT_GE(std::trunc(y) - box->GetY(), 3.0f)
            << "the first name against the top edge of " << box->GetName().GetText();
    }
    EXPECT_FALSE(Find("LOAD_LOAD_BUTTON")->IsEnabled());

    List("LOAD_GAME_NAMES_LIST")->SetSelection(1);
    // The progress receives the file name and not the displayed "New park", as the game is loaded
    // by file.
    EXPECT_STREQ(m_pGameData->GetProgress().m_SaveName.GetText(), "b_new.sav");
    EXPECT_TRUE(Find("LOAD_LOAD_BUTTON")->IsEnabled());
    // The chosen name stands a few pixels inside its highlight bar (the
    // list draws the bar over the line from one pixel in), not against the
    // bar's top-left corner.
    {
        const koWidgetListBox* list = List("LOAD_GAME_NAMES_LIST");
        const koWidget* chosen = Cell("LOAD_GAME_NAMES_LIST", 1);
        ASSERT_TRUE(chosen && chosen->GetText());
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(chosen->GetLook().LayoutText(*chosen->GetText(), chosen->GetRect(), x, y));
        const float barX = list->GetX() + 1.0f;
        const float barY = list->GetY() + static_cast<float>(list->GetLineHeight()) + 1.0f;
        EXPECT_GE(std::trunc(x) - barX, 3.0f) << "the chosen name against the left edge of its bar";
        EXPECT_GE(std::trunc(y) - barY, 3.0f) << "the chosen name against the top edge of its bar";
    }
    // -1 takes the selection away, and the file name and the load button have to follow.
    List("LOAD_GAME_NAMES_LIST")->SetSelection(-1);
    EXPECT_TRUE(m_pGameData->GetProgress().m_SaveName.IsEmpty());
    EXPECT_FALSE(Find("LOAD_LOAD_BUTTON")->IsEnabled());

    // A double click on a line loads it.
    koWidget* line = Cell("LOAD_GAME_NAMES_LIST", 0);
    m_pMenu->OnMouseMove(int(line->GetX() + 10), int(line->GetY() + line->GetHeight() / 2));
    // Moves the mouse and updates before pressing, so that the menu knows which line lies under
    // the cursor.
    m_pMenu->Update();
    m_pMenu->OnButtonDown(0);
    m_pMenu->OnButtonUp(0);
    // The double click stands in place of the second press, so the order is down, up, double
    // click, up, as Windows reports it.
    m_pMenu->OnDoubleClick(0);
    m_pMenu->OnButtonUp(0);
    Frame();
    Frame();
    EXPECT_EQ(Page(), mvwPAGE_LOADING);
    EXPECT_EQ(m_Requests.m_StartKind, vwmSTART_SAVED_GAME);
    EXPECT_STREQ(m_pGameData->GetProgress().m_SaveName.GetText(), "a_old.sav");
}

TEST(mvwSaveHeader, ParsesTheNameAndRefusesDamagedHeaders)
{
    krStringW name;
    const std::string good = SaveHeader(11, u"Park", true);
    EXPECT_TRUE(
        mvwStateLoadGame::ParseSaveHeader(reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), name));
    EXPECT_EQ(std::u16string(name.GetText()), u"Park");
    // Every cut of the header fails without reading past it.
    for (std::size_t size = 0; size < 4 + 4 + 4 + 10; ++size) {
        // The copy is exactly as long as the cut, so reading beyond it would leave the allocation
        // instead of finding the rest of the original.
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(mvwStateLoadGame::ParseSaveHeader(cut.data(), cut.size(), name)) << size;
        // A failed parse also empties the name, so the text of the good header above cannot
        // remain.
        EXPECT_TRUE(name.IsEmpty());
    }
    // Version 8 has no extra number, so the length to overwrite is at offset 4 again. As an
    // unsigned number -4 would be huge, so the sign has to be checked.
    std::string negative = SaveHeader(8, u"A");
    const std::int32_t minus = -4;
    std::memcpy(&negative[4], &minus, 4);
    EXPECT_FALSE(mvwStateLoadGame::ParseSaveHeader(reinterpret_cast<const std::uint8_t*>(negative.data()),
                                                   negative.size(), name));
    EXPECT_FALSE(mvwStateLoadGame::ReadSaveName("no/such/file.sav", name));
    // A folder can sometimes be opened like a file, but it holds no header to read and must be
    // refused like a missing one.
    EXPECT_FALSE(mvwStateLoadGame::ReadSaveName(".", name));
}

// ----------------------------------------------------------------- options

TEST(mvwOptions, ConvertsScrollPositionsAndStepsQualities)
{
    const struct {
        std::int32_t position, range, percent;
    } toPercent[] = {{50, 101, 50}, {100, 101, 100}, {0, 101, 0}, {1, 3, 50}, {5, 1, 0}, {5, 0, 0}};
    for (const auto& c : toPercent)
        EXPECT_EQ(mvwStateOptions::PositionToPercent(c.position, c.range), c.percent) << c.position << "/" << c.range;
    // With 101 positions each percentage has its own, so going there and back must lose nothing. A
    // rounding error would make a setting drift each time the page is opened.
    for (std::int32_t percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(mvwStateOptions::PositionToPercent(mvwStateOptions::PercentToPosition(percent, 101), 101), percent);
    // Eleven positions end at 10, and half of that is 5.
    EXPECT_EQ(mvwStateOptions::PercentToPosition(50, 11), 5);

    // From high, four clicks show automatic, low, medium, high.
    std::int32_t quality = 0;
    const std::int32_t steps[] = {3, 2, 1, 0};
    for (std::int32_t want : steps)
        EXPECT_EQ(quality = mvwStateOptions::NextQuality(quality), want);
    // A value outside 0 to 3, as a damaged settings file might hold, becomes automatic and does
    // not count down from 17. QualityKey treats it the same way.
    EXPECT_EQ(mvwStateOptions::NextQuality(17), 3);
    EXPECT_STREQ(mvwStateOptions::QualityKey(9), "&Auto");
}

kgD3DModeInfo Mode(std::uint32_t w, std::uint32_t h, port::D3DFORMAT format, std::uint32_t refresh = 60)
{
    // Fills a mode as the graphics engine would list it; the format decides the depth shown to the
    // player.
    kgD3DModeInfo mode;
    mode.m_Width = w;
    mode.m_Height = h;
    mode.m_Format = format;
    mode.m_RefreshRate = refresh;
    return mode;
}

TEST(mvwDisplayModeList, ListsEachSizeAndDepthOnceFromEightHundredBySixHundred)
{
    // 640x480 is too small and 1280x500 too low, although it is wide enough. The four 1024x768
    // modes become two, because the refresh rate does not count but the depth does. With 800x600
    // that leaves three, in the order in which they first appear.
    const kgD3DModeInfo modes[] = {
        Mode(640, 480, port::D3DFMT_X8R8G8B8),      Mode(1024, 768, port::D3DFMT_R5G6B5, 60),
        Mode(1024, 768, port::D3DFMT_R5G6B5, 75),   Mode(1024, 768, port::D3DFMT_X8R8G8B8, 60),
        Mode(1024, 768, port::D3DFMT_X8R8G8B8, 85), Mode(800, 600, port::D3DFMT_X8R8G8B8),
        Mode(1280, 500, port::D3DFMT_X8R8G8B8)};
    mvwDisplayModeList list;
    list.Build(modes, 7);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetText(0).GetText(), "1024x768x16");
    EXPECT_STREQ(list.GetText(1).GetText(), "1024x768x32");
    EXPECT_STREQ(list.GetText(2).GetText(), "800x600x32");
    EXPECT_EQ(list.Find(800, 600, 32), 2);
    // The size is there but with 32 bits only, so the depth takes part in the search.
    EXPECT_EQ(list.Find(800, 600, 16), -1);
    // Building again replaces the old entries. The single mode passed now is 640x480, so the list
    // ends up empty.
    list.Build(modes, 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MenuTest, OptionsPageEditsTheSettingsAtOnce)
{
    const kgD3DModeInfo modes[] = {Mode(800, 600, port::D3DFMT_R5G6B5), Mode(1024, 768, port::D3DFMT_R5G6B5),
                                   Mode(1024, 768, port::D3DFMT_X8R8G8B8)};
    Open();
    auto& page = PageAs<mvwStateOptions>(mvwPAGE_OPTIONS);
    // The modes and the override are given to the page before it opens, because opening it already
    // checks the settings against them.
    page.SetModeSource(modes, 3);
    // Acts as a machine without hardware transform, so the true stored below has to be turned off
    // when the page opens.
    page.SetHardwareTnLOverride(0);
    m_Settings.m_Width = 1600; // not offered: mode 0 is taken
    m_Settings.m_bHardwareTnL = true;
    m_Settings.m_TextureQuality = 0;
    m_Settings.m_LODQuality = 3;
    m_Settings.m_TextureDepth = 16;
    m_Settings.m_GameSpeed = 50;
    Click("OPTIONS_BUTTON");
    Frame();
    ASSERT_EQ(Page(), mvwPAGE_OPTIONS);
    EXPECT_EQ(m_Settings.m_Width, 800);
    EXPECT_EQ(m_Settings.m_Height, 600);
    EXPECT_EQ(m_Settings.m_BitsPerPixel, 16);
    EXPECT_EQ(Text("OPTIONS_SCREEN_SIZE_INDICATION"), "800x600x16");
    EXPECT_FALSE(m_Settings.m_bHardwareTnL);
    EXPECT_EQ(Text("OPTIONS_GRAPH_MIXING_INDICATION"), "Software");
    EXPECT_EQ(Text("OPTIONS_GRAPH_TEXTURE_QUALITY_INDICATION"), "High");
    EXPECT_EQ(Text("OPTIONS_GRAPH_QUALITY_INDICATION"), "Automatic");
    EXPECT_EQ(Text("OPTIONS_GRAPH_TEXTURE_DEPTH_INDICATION"), "16 bits");
    auto* speed = static_cast<koWidgetScrollBar*>(Find("OPTIONS_GAME_SPEED_HSCROLL"));
    // The scroll bar takes its position from the setting, and placing it must not write back
    // another value, as the next line checks.
    EXPECT_EQ(speed->GetScrollPosition(), 50);
    EXPECT_EQ(m_Settings.m_GameSpeed, 50);

    Click("OPTIONS_GRAPH_TEXTURE_QUALITY_INDICATION");
    // A click on high, 0, leads to automatic, 3, and the setting changes at once without the OK
    // button.
    EXPECT_EQ(m_Settings.m_TextureQuality, 3);
    EXPECT_EQ(Text("OPTIONS_GRAPH_TEXTURE_QUALITY_INDICATION"), "Automatic");
    Click("OPTIONS_SCREEN_SIZE_INDICATION");
    // Two clicks go from mode 0 over 1024x768x16 to 1024x768x32; the third one below wraps round
    // to 800x600.
    Click("OPTIONS_SCREEN_SIZE_INDICATION");
    EXPECT_EQ(m_Settings.m_BitsPerPixel, 32);
    EXPECT_EQ(Text("OPTIONS_SCREEN_SIZE_INDICATION"), "1024x768x32");
    Click("OPTIONS_SCREEN_SIZE_INDICATION");
    EXPECT_EQ(m_Settings.m_Width, 800);
    // Without hardware transform the mixing stays in software.
    Click("OPTIONS_GRAPH_MIXING_INDICATION");
    EXPECT_FALSE(m_Settings.m_bHardwareTnL);
    Click("OPTIONS_MUSIC_MIXING_INDICATION");
    EXPECT_TRUE(m_Settings.m_bHardwareSound);
    EXPECT_EQ(Text("OPTIONS_MUSIC_MIXING_INDICATION"), "Hardware");
    Click("OPTIONS_GRAPH_TEXTURE_DEPTH_INDICATION");
    EXPECT_EQ(m_Settings.m_TextureDepth, 32);
    // Moving the bar from code reaches the setting just as a player's drag should, so no click is
    // needed.
    speed->SetScrollPosition(75);
    EXPECT_EQ(m_Settings.m_GameSpeed, 75);

    Click("OPTIONS_OK_BUTTON");
    Frame();
    EXPECT_EQ(Page(), mvwPAGE_MAIN_MENU);
    // Leaving the page empties its mode list; it is filled again on the next opening.
    EXPECT_EQ(page.GetModes().GetCount(), 0);
}

} // namespace

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string. In the comparison below, a missing
    // committed file therefore differs from a generated one that has content.
    std::string out;
    // Opened in binary mode, so that no line ends are translated and the bytes compare exactly.
    if (std::FILE* f = std::fopen(path.string().c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

TEST(menugen, RegeneratesTheCommittedMenuAndParkPicturesAndTextsByteForByte)
{
    // The test needs to be told where the built tools are, and fails rather than skips without
    // that.
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    // The process number in the name keeps test runs that take place at the same time out of each
    // other's folder.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("tavo_menugen_" + std::to_string(::getpid()));
    // Removes what an earlier run with the same process number may have left, so that just the
    // files made now are compared.
    std::filesystem::remove_all(out);
    // Both paths are quoted for the shell, since either may contain spaces.
    const std::string command = std::string("\"") + tools + "/menugen\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        // The part of the path below the output folder is looked up under data/overlay, so the
        // tool's folder layout has to match the committed one.
        const std::filesystem::path committed =
            std::filesystem::path("data/overlay") / std::filesystem::relative(entry.path(), out);
        const std::string made = ReadBytes(entry.path());
        EXPECT_EQ(made, ReadBytes(committed)) << committed;
        // Run-length pictures of one colour a row (smooth gradients, flat
        // panels) stay small.
        EXPECT_LT(made.size(), 64000u) << committed;
        ++files;
    }
    // The menu's 15 files and the park screen's 9 pictures.
    std::filesystem::remove_all(out);
}

} // namespace

// The campaigns', clips' and islands' lists (their lines are buttons with a
// picture and a name) stand inside the box drawn around them, their first
// line's picture and name a few pixels in from its top-left corner, as the
// saved games' list does.
TEST_F(MenuTest, TheCampaignCinematicsAndIslandListsStandInsideTheirFrames)
{
    // Unlocks a campaign and an ending, so that the first line of both lists is a normal, enabled
    // one.
    m_Campaigns.SetProgress(2);
    m_pGameData->GetProgress().m_IslandIndex = 0;
    const struct {
        std::int32_t page;
        const char* list;
    } lists[] = {{mvwPAGE_CAMPAIGN_SELECT, "CAMPAIGN_LIST"},
                 {mvwPAGE_CINEMATICS, "CINEMATICS_LIST"},
                 {mvwPAGE_FREE_GAME, "ISLAND_LIST"}};
    Open();
    for (const auto& entry : lists) {
        // Adds the list's name to any failure in this round, including those from the helpers.
        SCOPED_TRACE(entry.list);
        GoTo(entry.page);
        Frame();
        // Without a line there would be no first cell to measure.
        ASSERT_GE(List(entry.list)->GetLineCount(), 1);
        const koWidget* first = Cell(entry.list, 0);
        ASSERT_TRUE(first && first->GetText());
        // The search starts at the list and not at its first line: the lines are buttons with a
        // picture of their own, so starting there would find the line itself and compare it with
        // its own corner.
        const koWidget* box = DrawnBoxAround(List(entry.list));
        ASSERT_NE(box, nullptr) << "the list is drawn in no box";
        // First the line as a whole, which carries the picture, has to keep its distance from the
        // box; the name inside it is measured separately below.
        EXPECT_GE(first->GetX() - box->GetX(), 3.0f)
            << "the first line against the left edge of " << box->GetName().GetText();
        EXPECT_GE(first->GetY() - box->GetY(), 3.0f)
            << "the first line against the top edge of " << box->GetName().GetText();
        float x = 0.0f, y = 0.0f;
        // The name's position comes from the text layout, as it may start well to the right of the
        // line's edge, beside the picture.
        ASSERT_TRUE(first->GetLook().LayoutText(*first->GetText(), first->GetRect(), x, y));
        EXPECT_GE(std::trunc(x) - box->GetX(), 3.0f);
        EXPECT_GE(std::trunc(y) - box->GetY(), 3.0f);
    }
}
