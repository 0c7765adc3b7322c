/*
 * Lets the player pick an island and a difficulty and starts a free game with them. Enter rebuilds
 * the list from the game data in island order, so a line index serves as an island index.
 * Selections and difficulty clicks go into the player progress at once; Start only adds the game
 * mode and the start request before it leaves for the loading page. The static handlers find their
 * page through the widget and ignore events while it is not active.
 */
#include "VIEW/Src/MenuView/mvwStateFreeGame.h"

#include "APPLI/Src/GameData/GameData.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetGroupBox.h"
#include "overlay_widget/koWidgetListBox.h"

namespace {
// The order fixes the difficulty number: a button's position here is the value stored in the
// progress, 0 for the first and 2 for the last.
constexpr const char* kDifficultyNames[3] = {"FREE_EASY_BUTTON", "FREE_MIDDLE_BUTTON", "FREE_HARD_BUTTON"};
}

mvwStateFreeGame::mvwStateFreeGame(mvwMenuContext* context) : mvwMenuState(mvwPAGE_FREE_GAME, "FREE GAME", context)
{
    m_pPageWidget = Find("FREE_GAME_PAGE");
    m_pList = FindList("ISLAND_LIST");
    // The list needs no button-up handler: selections come as list events, and the double click
    // that starts the game is caught on button down.
    Bind(m_pList, nullptr, &OnListEvent, &OnListButtonDown);
    m_pStart = Find("FREE_START_BUTTON");
    Bind(m_pStart, &OnButtonUp);
    m_pCancel = Find("FREE_CANCEL_BUTTON");
    Bind(m_pCancel, &OnButtonUp);
    for (int i = 0; i < 3; ++i) {
        m_pDifficulty[i] = Find(kDifficultyNames[i]);
        Bind(m_pDifficulty[i], nullptr, &OnButtonEvent);
    }
    m_pDifficultyPanel = Find("FREE_GAME_DIFFICULTY_PANEL");
}

mvwStateFreeGame::~mvwStateFreeGame() = default;

// Null without game data, for a line without an island, or when the description has no such
// picture. The island name is used as it stands, without the lower-casing of the campaign info
// page.
koWidget* mvwStateFreeGame::IslandPicture(int line) const
{
    if (!m_pContext || !m_pContext->m_pGameData)
        return nullptr;
    const gdtIsland* island = m_pContext->m_pGameData->GetIslands().GetIsland(line);
    if (!island)
        return nullptr;
    krString name;
    name.Sprintf("FREE_GAME_ISLAND_PIC_%s", island->m_Name.GetText());
    return Find(name.GetText());
}

void mvwStateFreeGame::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_FREE_GAME");
    m_Selected = -1;
    gdtGameData* data = m_pContext ? m_pContext->m_pGameData : nullptr;
    if (m_pList) {
        m_pList->Clear();
        const int count = data ? data->GetIslands().GetCount() : 0;
        for (int i = 0; i < count; ++i)
            if (koWidget* cell = AddListButton(m_pList))
                cell->SetText(&data->GetIslands().GetIsland(i)->m_DisplayName);
    }
    Enable(m_pStart, false);
    // The panel is found by name as a plain widget, so its kind is tested before the cast to a
    // group box.
    if (m_pDifficultyPanel && m_pDifficultyPanel->GetKind() == koKIND_GROUP) {
        const std::int32_t difficulty = data ? data->GetProgress().m_Difficulty : 0;
        // Values 1 and 2 pick their own button; any other value, such as 0 or 7, falls back to the
        // first.
        koWidget* down = m_pDifficulty[difficulty == 1 ? 1 : (difficulty == 2 ? 2 : 0)];
        if (down && down->GetKind() == koKIND_BUTTON)
            static_cast<koWidgetGroupBox*>(m_pDifficultyPanel)->SelectButton(static_cast<koWidgetButton*>(down));
    }
}

void mvwStateFreeGame::Exit()
{
    SetLineNormal(m_pList, m_Selected);
    SetNormal(m_pStart);
    SetNormal(m_pCancel);
    mvwMenuState::Exit();
}

void mvwStateFreeGame::SelectLine(int line)
{
    // The old line's button goes back to normal and its picture away.
    auto releaseOld = [this]() {
        if (m_Selected < 0)
            return;
        SetLineNormal(m_pList, m_Selected);
        ShowAndEnable(IslandPicture(m_Selected), false);
    };
    const int count = m_pContext && m_pContext->m_pGameData ? m_pContext->m_pGameData->GetIslands().GetCount() : 0;
    if (line < 0 || line == m_Selected || line >= count) {
        releaseOld();
        Enable(m_pStart, false);
        m_Selected = -1;
        return;
    }
    releaseOld();
    m_Selected = line;
    Enable(m_pStart, true);
    gdtPlayerProgress& progress = m_pContext->m_pGameData->GetProgress();
    // The island replaces any campaign chosen earlier; the progress names one or the other.
    progress.m_IslandIndex = line;
    progress.m_CampaignIndex = gdtNO_INDEX;
    ShowAndEnable(IslandPicture(line), true);
    Play("clic");
}

void mvwStateFreeGame::Start()
{
    // The Enter key and a double click reach this without the start button, so its disabled state
    // alone would not stop a start without a selection.
    if (m_Selected < 0 || !m_pContext || !m_pContext->m_pGameData)
        return;
    m_pContext->m_pGameData->GetProgress().m_Mode = gdtMODE_FREE_GAME;
    if (m_pContext->m_pRequests)
        m_pContext->m_pRequests->m_StartKind = 0;
    Play("clicDefault");
    Leave(mvwPAGE_LOADING);
}

void mvwStateFreeGame::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    OnStartOrCancel<mvwStateFreeGame>(widget, button, &mvwStateFreeGame::m_pStart, &mvwStateFreeGame::m_pCancel);
}

void mvwStateFreeGame::OnButtonEvent(koWidget* widget, int code, koEventArg /*a*/, koEventArg, koEventArg, koEventArg)
{
    auto* page = static_cast<mvwStateFreeGame*>(FromWidget(widget));
    if (code != koEV_BUTTON_STATE || !page || !page->IsActive() || !page->m_pContext || !page->m_pContext->m_pGameData)
        return;
    for (int i = 0; i < 3; ++i) {
        if (widget != page->m_pDifficulty[i])
            continue;
        if (page->m_pDifficultyPanel && page->m_pDifficultyPanel->GetKind() == koKIND_GROUP)
            static_cast<koWidgetGroupBox*>(page->m_pDifficultyPanel)
                ->SelectButton(static_cast<koWidgetButton*>(widget));
        // The loop index is the difficulty: a click on FREE_MIDDLE_BUTTON stores 1.
        page->m_pContext->m_pGameData->GetProgress().m_Difficulty = i;
        page->Play("clicDefault");
        return;
    }
}

void mvwStateFreeGame::OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    OnListPageEvent<mvwStateFreeGame>(widget, code, a);
}

void mvwStateFreeGame::OnListButtonDown(koWidget* widget, int button, koWidgetInput* input)
{
    auto* page = static_cast<mvwStateFreeGame*>(FromWidget(widget));
    // The click's line is not looked at here; Start uses the selection already made and does
    // nothing without one.
    if (page && page->IsActive() && IsStartClick(page->m_pList, button, input))
        page->Start();
}
