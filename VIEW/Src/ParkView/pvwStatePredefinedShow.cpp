/*
 * Runs the choosing and placing of a ready-made show arena in two phases split by m_bPlacing.
 * While it is 0 the panel is open: FillList writes one line per template and OnSelect keeps the
 * chosen index in m_SelectedShow. OnValidate hides the panel and turns on the marker, after which
 * mouse moves, Rotate and Update keep m_Cursor, m_Rotation and the marker in step and colour it by
 * the park's placement check. OnMouseDown repeats that check, tests the money, creates the show
 * and leaves for the construction kit. The marker is fetched in Enter, so nothing can be placed
 * before the state has been entered.
 */
#include "VIEW/Src/ParkView/pvwStatePredefinedShow.h"

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"

using namespace pvwConstruction;

namespace {

// Indexed by the template's m_Value1 minus one, so the order matters: a value of 3 takes entry 2,
// the fight icon. A new entry also needs the range test in FillList widened.
const char* const kKindIcons[] = {"CONSTRUCTION_KIT_JUDGE_RACE_ICON", "CONSTRUCTION_KIT_JUDGE_OBSTACLE_ICON",
                                  "CONSTRUCTION_KIT_JUDGE_FIGHT_ICON", "CONSTRUCTION_KIT_JUDGE_DESTRUCTION_ICON",
                                  "CONSTRUCTION_KIT_JUDGE_TEAM_ICON"};
// Entry s goes with m_Flags[s] and with list column 3 + s, so the order here fixes the order of
// the columns.
const char* const kCageSizes[] = {"CAGES_CONSTRUCTION_SIZE_LOW", "CAGES_CONSTRUCTION_SIZE_MEDIUM",
                                  "CAGES_CONSTRUCTION_SIZE_HIGH", "CAGES_CONSTRUCTION_SIZE_HUGE"};
constexpr int kOfferedFrame = 4;
constexpr int kMissingFrame = 0;

} // namespace

pvwStatePredefinedShow::pvwStatePredefinedShow(pvwParkContext* context)
    : pvwParkState(pvwSTATE_PREDEFINED_SHOW, "PREDEFINED_SHOW", context)
{
    // The cast yields null when the widget is missing or is not a list box; the uses of m_pList
    // and m_pLook below allow for that.
    m_pList = dynamic_cast<koWidgetListBox*>(bvwFindWidget("PREDEFINED_SHOW_LIST"));
    m_pValidate = bvwFindWidget("PREDEFINED_SHOW_VALIDATE");
    m_pCancel = bvwFindWidget("PREDEFINED_SHOW_CANCEL");
    m_pPanel = bvwFindWidget("PREDEFINED_SHOW_PANEL");
    m_pLook = dynamic_cast<koWidgetListBox*>(bvwFindWidget("DUMMY_PREDEFINED_SHOW_LIST"));
    // The list answers the player's click on it (its button-up), not every
    // change of its selection: the state clears the selection itself when it
    // opens and when placing is abandoned, and those are silent.
    for (koWidget* button : {static_cast<koWidget*>(m_pList), m_pValidate, m_pCancel})
        if (button) {
            if (koWidgetCallbacks* callbacks = button->CreateCallbacks())
                callbacks->OnButtonUp = &OnButtonUp;
            // The binding is how the static OnButtonUp gets from a widget back to this state; the
            // destructor undoes it so that no widget keeps a pointer to a destroyed state.
            bvwBindWidget(button, this);
        }
    // Read once, at construction. If the context has no world by then, m_pShows stays null, the
    // list stays empty and Selected returns null.
    m_pShows = context && context->m_pWorld ? context->m_pWorld->GetShowDataBase() : nullptr;
}

pvwStatePredefinedShow::~pvwStatePredefinedShow() { bvwUnbindObject(this); }

std::int32_t pvwStatePredefinedShow::PriceOf(const pwdShowTemplate& show) { return show.m_Value2; }

std::int32_t pvwStatePredefinedShow::WallSizeOf(const pwdShowTemplate& /*show*/) const
{
    // The arena's walls are those the template's show is built with: the
    // show wall design of the data.
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    return design ? WallSize(*design, FindWall(design, "ShowArena", 1)) : 0;
}

const pwdShowTemplate* pvwStatePredefinedShow::Selected() const
{
    // The index -1 means nothing chosen. Callers treat a null result as nothing to validate, place
    // or price.
    return m_pShows && m_SelectedShow >= 0 ? m_pShows->GetTemplate(m_SelectedShow) : nullptr;
}

void pvwStatePredefinedShow::FillList()
{
    if (!m_pList)
        return;
    // Cleared before the database test, so a state without a database shows an empty list rather
    // than old lines.
    m_pList->Clear();
    if (!m_pShows)
        return;
    // The first line of the dummy list is the model for the look of each cell; without it the
    // cells keep the look they are created with.
    const koWidgetListBoxLine* look = m_pLook ? m_pLook->GetLine(0) : nullptr;
    const koListBoxKinds kinds{kColumnCount, m_ColumnKinds};
    for (int i = 0; i < m_pShows->GetCount(); ++i) {
        const pwdShowTemplate* show = m_pShows->GetTemplate(i);
        koWidgetListBoxLine* line = show ? m_pList->AddLineOfKinds(kinds) : nullptr;
        if (!line)
            continue;
        for (int c = 0; c < kColumnCount; ++c) {
            koWidget* cell = line->GetCell(c);
            const koWidget* model = look ? look->GetCell(c) : nullptr;
            // The look is copied before the text, icons and price are written, so that the copy
            // cannot overwrite them.
            if (cell && model)
                cell->CopyFrom(*model);
        }
        SetWidgetText(line->GetCell(0), show->m_DisplayName);
        if (koWidget* icon = line->GetCell(1)) {
            // Kinds outside 1 to 5 have no entry in kKindIcons and leave the icon cell as the
            // model made it.
            if (show->m_Value1 >= 1 && show->m_Value1 <= 5) {
                icon->SetGraphic(krString(kKindIcons[show->m_Value1 - 1]));
                icon->SetGraphicFrame(kOfferedFrame);
            }
        }
        SetWidgetValue(line->GetCell(2), nullptr, static_cast<std::uint32_t>(PriceOf(*show)), "%u");
        // Columns 3 to 6 hold the four cage sizes. For s = 2 the cell is column 5, with the HIGH
        // graphic, and m_Flags[2] picks frame 4 when the size is offered or frame 0 when it is
        // not. The icon is set either way, so a missing size still shows.
        for (int s = 0; s < 4; ++s)
            if (koWidget* size = line->GetCell(3 + s)) {
                size->SetGraphic(krString(kCageSizes[s]));
                size->SetGraphicFrame(show->m_Flags[s] ? kOfferedFrame : kMissingFrame);
            }
    }
}

void pvwStatePredefinedShow::Enter()
{
    pvwParkState::Enter();
    // The lines are rebuilt on each entry; ShowList then comes after, so that it clears the
    // selection of the new list.
    FillList();
    ShowList();
    m_pMarker = HelperOf(m_pContext);
    ViewCursor(m_pContext, m_Cursor);
}

void pvwStatePredefinedShow::Exit()
{
    // The marker and the overlay are undone here only if the state is left in the middle of
    // placing. A completed placing has already ended both and cleared the flag.
    if (m_bPlacing) {
        if (m_pMarker)
            m_pMarker->End();
        SetOverlay(m_pContext, false);
        m_bPlacing = 0;
    }
    bvwShowWidget(m_pPanel, false);
    pvwParkState::Exit();
}

void pvwStatePredefinedShow::OnSelect(std::int32_t line)
{
    m_SelectedShow = line;
    // A line of -1, or one without a template, turns the button off again.
    if (m_pValidate)
        m_pValidate->Enable(Selected() != nullptr);
    PlaySound("clic#3");
}

void pvwStatePredefinedShow::SetMarkerFootprint()
{
    const pwdShowTemplate* show = Selected();
    if (!show || !m_pMarker)
        return;
    // The wall size enters twice: ShowFootprint uses it for the outline, and the marker gets it as
    // a size of its own, raised to 1 when the design gives no wall. Since the rotation also shapes
    // the footprint, this has to run again after each turn.
    const std::int32_t wall = WallSizeOf(*show);
    float footprint[2];
    ShowFootprint(show->m_Width, show->m_Height, wall, m_Rotation, footprint);
    m_pMarker->BeginShowPlacement(static_cast<float>(wall > 0 ? wall : 1), footprint);
}

void pvwStatePredefinedShow::OnValidate()
{
    if (!Selected() || !m_pMarker)
        return;
    // From here on Update, OnMouseMove and Rotate drive the marker; they leave it alone while the
    // flag is 0.
    m_bPlacing = 1;
    m_Rotation = 0;
    bvwShowWidget(m_pPanel, false);
    // The placement has to begin with its footprint before the marker is moved. The rotation is
    // reset above because the footprint is computed from it.
    SetMarkerFootprint();
    m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    SetOverlay(m_pContext, true);
    // An empty mask keeps park objects from being picked while the rectangle is moved; ShowList or
    // the placing click restores it.
    if (m_pHighlight)
        m_pHighlight->SetMask(0);
    PlaySound("clic#3");
}

void pvwStatePredefinedShow::OnCancel()
{
    Leave(pvwSTATE_NEUTRAL);
    PlaySound("clic#3");
}

void pvwStatePredefinedShow::Rotate(int direction)
{
    pvwParkState::Rotate(direction);
    if (m_bPlacing) {
        // The turn is made by the base class first, so the footprint and the marker are both
        // computed from the new m_Rotation.
        SetMarkerFootprint();
        if (m_pMarker)
            m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    }
}

void pvwStatePredefinedShow::OnMouseMove(koWidgetInput* input)
{
    if (!m_bPlacing)
        return;
    ViewCursor(m_pContext, m_Cursor);
    // A positive wheel step turns in direction 1, a negative one in direction 0, and 0 does not
    // turn.
    if (input && input->wheel != 0)
        Rotate(input->wheel > 0 ? 1 : 0);
    if (m_pMarker)
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
}

void pvwStatePredefinedShow::GetShowCorners(Cell& low, Cell& high) const
{
    const pwdShowTemplate* show = Selected();
    float ground[3] = {};
    // The corners come from the marker's ground position and not from m_Cursor, so they match the
    // rectangle the player sees. Without a marker the ground stays at the origin.
    if (m_pMarker)
        m_pMarker->GetGroundPosition(ground);
    if (!show) {
        low = high = {};
        return;
    }
    ShowCorners(ground, show->m_Width, show->m_Height, WallSizeOf(*show), m_Rotation, low, high);
}

void pvwStatePredefinedShow::Update(float /*time*/)
{
    spPark* park = ParkOf(m_pContext);
    const pwdShowTemplate* show = Selected();
    if (!m_bPlacing || !m_pMarker || !park || !show)
        return;
    // Checked anew on each update, even with the mouse at rest, because the park can change under
    // a still marker. A code of 0 means the place is allowed.
    m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    Cell low, high;
    GetShowCorners(low, high);
    m_pMarker->SetValid(park->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, WallSizeOf(*show)) == 0);
}

void pvwStatePredefinedShow::ShowList()
{
    bvwShowWidget(m_pPanel, true);
    m_bPlacing = 0;
    m_SelectedShow = -1;
    // Setting the list's selection does not call OnSelect, so m_SelectedShow and the validate
    // button have to be reset here by hand.
    if (m_pList)
        m_pList->SetSelection(-1);
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    if (m_pValidate)
        m_pValidate->Enable(false);
}

void pvwStatePredefinedShow::BackToList()
{
    if (m_pMarker)
        m_pMarker->End();
    SetOverlay(m_pContext, false);
    ShowList();
}

void pvwStatePredefinedShow::OnMouseDown(int button, koWidgetInput* /*input*/)
{
    // Any button but 0 goes back one level: from placing to the list, and from the list out of the
    // state.
    if (button != 0) {
        if (m_bPlacing)
            BackToList();
        else
            Leave(pvwSTATE_NEUTRAL);
        return;
    }
    spPark* park = ParkOf(m_pContext);
    const pwdShowTemplate* show = Selected();
    if (!m_bPlacing || !park || !show || !m_pMarker || !m_pContext->m_pWorld)
        return;
    // Cursor and marker are brought up to date first, so that the check applies to the place of
    // the click and not to that of the last move.
    ViewCursor(m_pContext, m_Cursor);
    m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    Cell low, high;
    GetShowCorners(low, high);
    const std::int32_t wall = WallSizeOf(*show);
    const std::int32_t code = park->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, wall);
    if (code != 0) {
        // A refused place keeps the placing going, so the player can move on and click again; too
        // little money, below, goes back to the list.
        ShowPlacementWarning(code);
        return;
    }
    const std::int32_t price = PriceOf(*show);
    if (!CanAfford(price)) {
        BackToList();
        return;
    }
    m_pMarker->End();
    SetOverlay(m_pContext, false);
    m_bPlacing = 0;
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    // The listed price buys the show complete, the first fill of its baits
    // included, and all of it is the show's construction. A template that
    // cannot be made (reported by the world) costs nothing.
    spFinance& finance = park->GetFinance();
    // A copy, because finance is a reference to the park's live figures, which the creation can
    // change. BookListedPrice needs the figures from before it as well.
    const spFinance before = finance;
    trsShow* created =
        m_pContext->m_pWorld->CreateShowFromTemplate(low.x + wall, low.y + wall, m_Rotation, m_SelectedShow);
    // The wall size moves the origin inward on both axes: with low at (100, 60) and a wall of 4,
    // the show is created at (104, 64). Whether it was created decides here if the price is
    // booked.
    BookListedPrice(finance, before, price, created != nullptr);
    if (created)
        SelectOnly(created);
    Leave(pvwSTATE_CONSTRUCTION_KIT);
}

void pvwStatePredefinedShow::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStatePredefinedShow*>(bvwBoundObject(widget));
    // Widgets without a bound state, other buttons, and clicks that arrive while the state is not
    // active are dropped.
    if (button != 0 || !state || !state->IsActive())
        return;
    if (widget == state->m_pList)
        state->OnSelect(state->m_pList->GetSelection());
    else if (widget == state->m_pValidate)
        state->OnValidate();
    else if (widget == state->m_pCancel)
        state->OnCancel();
}
