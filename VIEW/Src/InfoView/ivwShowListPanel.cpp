/*
 * Runs the list in which the player selects, renames, reorders, starts and stops the shows of the
 * park's schedule. Row n of the list stands for slot n of the schedule, counted from 1, while the
 * widget array is counted from 0. The constructor looks the widgets up by name, so they must exist
 * by then, and binds the interactive ones to their row's record. A widget's handler goes through
 * Locate to get back to the panel, the row and the widget's index, then calls the matching action.
 * Most actions change the show or the schedule and end in Refresh, which repaints the rows from
 * the simulation.
 */
#include "VIEW/Src/InfoView/ivwShowListPanel.h"

#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetGroupBox.h"

namespace {

// A name's position here is the index under which the constructor stores the widget, so the order
// must agree with kLight, kPermutation and the other index constants. The row number is appended:
// the third name gives ATTRACTION_LIST_NAME1 for the first row.
const char* const kRowNames[ivwShowListPanel::kWidgetsPerRow] = {"ATTRACTION_LIST_SELECTION_LIGHT",
                                                                 "ATTRACTION_LIST_PERMUTATION",
                                                                 "ATTRACTION_LIST_NAME",
                                                                 "ATTRACTION_LIST_LOCKUNLOCK_GROUP",
                                                                 "ATTRACTION_LIST_UNLOCK",
                                                                 "ATTRACTION_LIST_LOCK",
                                                                 "ATTRACTION_LIST_ITERATION_UP",
                                                                 "ATTRACTION_LIST_ITERATION_DOWN",
                                                                 "ATTRACTION_LIST_ITERATION_INDIC",
                                                                 "ATTRACTION_LIST_PROFIL"};

// The kind is checked before the cast, so a widget of another kind yields null just as a missing
// one does.
koWidgetGroupBox* AsGroup(koWidget* widget)
{
    return widget && widget->GetKind() == koKIND_GROUP ? static_cast<koWidgetGroupBox*>(widget) : nullptr;
}

// Callers pass a null button to leave the group with none selected.
void Select(koWidget* group, koWidget* button)
{
    if (koWidgetGroupBox* box = AsGroup(group))
        box->SelectButton(bvwAsButton(button));
}

void EnableWidget(koWidget* widget, bool on)
{
    if (widget)
        widget->Enable(on);
}

} // namespace

ivwShowListPanel::ivwShowListPanel(pwdWorldManager* world, spSimuManager* simulation, bvwMessagePanel* warnings,
                                   sdpAudioPark* audio)
    : m_pWorld(world), m_pSimulation(simulation), m_pWarnings(warnings), m_pAudio(audio)
{
    m_EmptyProfile = krString("NO_PROFIL");
    m_pStatsButton = bvwFindWidget("ATTRACTION_LIST_OUTCOME_STATS");
    m_pPanel = bvwFindWidget("ATTRACTION_LIST_PANEL");
    m_pLightGroup = bvwFindWidget("ATTRACTION_LIST_SELECTION_LIGHT_GROUP");
    m_pPermutationGroup = bvwFindWidget("ATTRACTION_LIST_PERMUTATION_GROUP");
    for (std::int32_t row = 0; row < kRows; ++row) {
        // The record's address is what the widgets are bound to, so the records must stay in place
        // for as long as the panel lives.
        m_Records[row].m_pPanel = this;
        m_Records[row].m_Row = row + 1;
        for (std::int32_t w = 0; w < kWidgetsPerRow; ++w) {
            krString name;
            name.Sprintf("%s%d", kRowNames[w], static_cast<int>(row + 1));
            koWidget* widget = bvwFindWidget(name.GetText());
            m_pRows[row][w] = widget;
            // These three only display something and get no handler. They are skipped after being
            // stored in m_pRows, because Refresh still writes to them.
            if (!widget || w == kLockGroup || w == kIterationText || w == kProfile)
                continue;
            bvwBindWidget(widget, &m_Records[row]);
            koWidgetCallbacks* callbacks = widget->CreateCallbacks();
            // The light and permutation buttons act when their state changes to down, the lock,
            // unlock and iteration buttons when the mouse button is released.
            if (w == kLight || w == kPermutation) {
                callbacks->OnEvent = &OnRowEvent;
            } else if (w == kName) {
                callbacks->OnEvent = &OnRowEvent;
                callbacks->OnFocus = &OnNameFocus;
            } else {
                callbacks->OnButtonUp = &OnRowButtonUp;
            }
        }
    }
}

ivwShowListPanel::~ivwShowListPanel()
{
    // The records are members and end with the panel, so the bindings to them have to go first.
    for (const RowRecord& record : m_Records)
        bvwUnbindObject(&record);
}

spShowSchedule* ivwShowListPanel::Schedule() const
{
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    return park ? &park->GetScheduleManager().GetSchedule() : nullptr;
}

// Null covers an empty slot, a slot outside 1 to kRows and a missing park alike, so callers need
// only one test.
stShow* ivwShowListPanel::ShowInSlot(std::int32_t slot) const
{
    spShowSchedule* schedule = Schedule();
    return schedule && slot >= 1 && slot <= kRows ? schedule->GetSlot(slot) : nullptr;
}

// The row counts from 1 and the widget from 0: row 3, widget 0 is m_pRows[2][0].
koWidget* ivwShowListPanel::GetRowWidget(std::int32_t row, std::int32_t widget) const
{
    return row >= 1 && row <= kRows && widget >= 0 && widget < kWidgetsPerRow ? m_pRows[row - 1][widget] : nullptr;
}

// A selection made with SelectSlot beforehand survives showing and is lit by Refresh; hiding drops
// it. The result tells whether the panel widget was found.
bool ivwShowListPanel::Show(bool visible)
{
    m_bVisible = visible ? 1 : 0;
    if (m_pPanel)
        m_pPanel->ShowAndEnable(visible);
    if (visible) {
        // Has to precede Refresh, which enables the permutation buttons of empty rows while a
        // permutation is pending.
        ClearPermutation();
        Refresh();
    } else {
        m_Selected = kNoSlot;
    }
    return m_pPanel != nullptr;
}

void ivwShowListPanel::ClearPermutation()
{
    m_bPermutationPending = 0;
    m_PermutationFirst = kNoSlot;
    Select(m_pPermutationGroup, nullptr);
}

void ivwShowListPanel::Play()
{
    if (m_pAudio)
        m_pAudio->PlayInterfaceSound("clic#3");
}

// An empty slot, or a show without a resident, leaves the game's current selection as it was.
void ivwShowListPanel::MakeSelectedResident(std::int32_t slot)
{
    stShow* show = ShowInSlot(slot);
    trsShow* resident = show && m_pWorld ? m_pWorld->FindShowBySimu(show) : nullptr;
    if (resident && g_pSelectCtrl)
        g_pSelectCtrl->Select(rsResidentID(resident->GetID()));
}

// Does not repaint the rows; the light and the statistics button follow at the next Refresh.
void ivwShowListPanel::SelectSlot(std::int32_t slot)
{
    // A slot outside the rows (a show that is not scheduled) selects none.
    m_Selected = slot >= 1 && slot <= kRows ? slot : kNoSlot;
    MakeSelectedResident(m_Selected);
}

void ivwShowListPanel::Refresh()
{
    const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
    pwdDesignDataBase* design = m_pWorld ? m_pWorld->GetDesignDataBase() : nullptr;
    for (std::int32_t slot = 1; slot <= kRows; ++slot) {
        koWidget* const* w = m_pRows[slot - 1];
        const stShow* show = ShowInSlot(slot);
        const bool exists = show != nullptr;
        for (std::int32_t i : {kLight, kName, kUnlock, kLock, kIterationUp, kIterationDown})
            EnableWidget(w[i], exists);
        // While a permutation is pending, empty rows must accept the press too, since the second
        // press may move the show to a free slot.
        EnableWidget(w[kPermutation], m_bPermutationPending ? true : exists);
        // Name and icon are reset before the show is looked at, so a row whose show has gone, or
        // has no favourite profile, does not keep the old ones.
        if (w[kName])
            w[kName]->SetText(nullptr);
        if (w[kProfile])
            w[kProfile]->SetGraphic(m_EmptyProfile);
        if (!show) {
            if (w[kIterationText])
                w[kIterationText]->SetText(nullptr);
            Select(w[kLockGroup], nullptr);
            continue;
        }
        if (w[kName])
            w[kName]->SetText(show->m_Name.IsEmpty() ? nullptr : &show->m_Name);
        // An enabled show has its unlock button lit, a disabled one its lock button.
        Select(w[kLockGroup], show->m_Enabled ? w[kUnlock] : w[kLock]);
        m_Text.Sprintf("%u", static_cast<unsigned>(show->m_Bouts));
        m_TextW = NarrowToWide(m_Text);
        if (w[kIterationText])
            w[kIterationText]->SetText(&m_TextW);
        // The icon of the profile the show's runs pleased most.
        const stShowStatistics* statistics = show->m_pStatistics;
        // Without statistics the index is -1, which fails the range test below and leaves the
        // empty-profile icon.
        const int favourite = statistics ? statistics->GetFavouriteProfile() : -1;
        if (w[kProfile] && design && profiles && favourite >= 0 && favourite < profiles->GetCount())
            if (const pwdVisitorRecord* record =
                    design->FindVisitorType(profiles->m_Records[static_cast<std::size_t>(favourite)]))
                w[kProfile]->SetGraphic(record->m_Graph.m_NameC);
    }
    if (m_Selected == kNoSlot) {
        Select(m_pLightGroup, nullptr);
        EnableWidget(m_pStatsButton, false);
    } else {
        // m_Selected is a slot number counted from 1, hence the -1 for the array.
        Select(m_pLightGroup, m_pRows[m_Selected - 1][kLight]);
        EnableWidget(m_pStatsButton, true);
    }
}

// The reasons are the values of a show's m_Problem. An unknown one gives null, on which
// WarnInvalidShow shows nothing.
const char* ivwShowListPanel::InvalidShowKey(std::int32_t reason)
{
    switch (reason) {
    case 0: return "&WARNING_SHOW_NO_CAGE";
    case 1: return "&WARNING_SHOW_AT_LEAST_2_TEAMS";
    case 2: return "&WARNING_SHOW_NO_JUDGE";
    case 3: return "&WARNING_SHOW_NO_DINOSAUR_ASSIGNED";
    case 4: return "&WARNING_RACE_WITHOUT_ARRIVAL";
    default: return nullptr;
    }
}

void ivwShowListPanel::WarnInvalidShow(std::int32_t reason)
{
    const char* key = InvalidShowKey(reason);
    if (!key || !m_pWarnings)
        return;
    m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText(key));
    m_pWarnings->Show(m_TextW, nullptr, nullptr);
}

// Choosing a row abandons a pending permutation. As Unlock, Lock and ChangeIterations end here,
// they abandon it as well.
void ivwShowListPanel::SelectRow(std::int32_t row)
{
    m_Selected = row;
    MakeSelectedResident(row);
    ClearPermutation();
    Refresh();
}

// Works in two presses: the first remembers a row, the second exchanges it with the row pressed.
// Pressing 2 and then 5 puts the show of slot 2 in slot 5 and the show of 5 in 2; if 5 is empty,
// the show just moves. Pressing the same row twice changes no slot but selects that row.
void ivwShowListPanel::Permute(std::int32_t row)
{
    const stShow* target = ShowInSlot(row);
    const stShow* first = m_bPermutationPending ? ShowInSlot(m_PermutationFirst) : nullptr;
    // Only shows that are not running may be moved. The first show is tested again at the second
    // press, because it may have started or left its slot since.
    const bool cancel = (m_bPermutationPending && (!first || first->m_State != stSHOW_NOT_RUNNING)) ||
                        (target && target->m_State != stSHOW_NOT_RUNNING);
    if (cancel) {
        ClearPermutation();
    } else if (!m_bPermutationPending) {
        // A first press on an empty row has nothing to move and starts no permutation.
        if (target) {
            m_bPermutationPending = 1;
            m_PermutationFirst = row;
        }
    } else {
        spShowSchedule* schedule = Schedule();
        // Both shows are fetched before the first AssignSlot, since that call changes what the
        // slots hold.
        stShow* moved = ShowInSlot(m_PermutationFirst);
        stShow* swapped = ShowInSlot(row);
        const std::int32_t from = m_PermutationFirst;
        if (schedule && moved && row != from) {
            if (swapped) {
                schedule->AssignSlot(moved, row, true);
                schedule->AssignSlot(swapped, from, true);
            } else {
                schedule->AssignSlot(moved, row, false);
            }
        }
        m_Selected = row;
        // Looks the show up by slot, so it must follow the assignments to find the one that has
        // just moved in.
        MakeSelectedResident(row);
        ClearPermutation();
    }
    Refresh();
    Play();
}

// Only a valid show is asked to start, and only then is the click played. An incomplete one brings
// up the warning for its problem instead. The row becomes selected in either case, even when its
// slot is empty.
void ivwShowListPanel::Unlock(std::int32_t row)
{
    if (stShow* show = ShowInSlot(row)) {
        if (show->m_Validity == stSHOW_VALID) {
            show->RequestStart(1);
            Play();
        } else if (show->m_Validity == stSHOW_INCOMPLETE) {
            WarnInvalidShow(show->m_Problem);
        }
    }
    SelectRow(row);
}

// Unlike starting, stopping does not depend on the show's validity.
void ivwShowListPanel::Lock(std::int32_t row)
{
    if (stShow* show = ShowInSlot(row))
        show->RequestStart(0);
    Play();
    SelectRow(row);
}

// The count moves by one whatever the size of step, whose sign alone matters. It stops at 1 and at
// kMaxIterations: a show with 1 bout stays at 1 on a step down, yet the click sounds and the row
// is selected.
void ivwShowListPanel::ChangeIterations(std::int32_t row, std::int32_t step)
{
    if (stShow* show = ShowInSlot(row)) {
        if (step > 0 && show->m_Bouts < kMaxIterations)
            ++show->m_Bouts;
        else if (step < 0 && show->m_Bouts > 1)
            --show->m_Bouts;
    }
    Play();
    SelectRow(row);
}

// Runs on the carriage return and again when the slot loses the focus; the second run merely
// stores the same name again.
void ivwShowListPanel::CommitName(std::int32_t row)
{
    stShow* show = ShowInSlot(row);
    koWidget* slot = GetRowWidget(row, kName);
    if (!show || !slot)
        return;
    std::u16string text;
    if (const krStringW* current = slot->GetText())
        text.assign(current->GetText(), static_cast<std::size_t>(current->GetLength()));
    // The limit counts UTF-16 units; anything beyond kNameLength is cut off the end.
    if (text.size() > static_cast<std::size_t>(kNameLength))
        text.resize(static_cast<std::size_t>(kNameLength));
    if (text.empty())
        show->m_Name.Assign(u"");
    else
        show->m_Name.Assign(text.c_str());
    // Written back so that the slot shows the name as stored, after any cut.
    slot->SetText(show->m_Name.IsEmpty() ? nullptr : &show->m_Name);
}

// Finds the index by comparing the widget with those stored for its record's row. The index is set
// only when the result is true, so callers must test that before using it.
bool ivwShowListPanel::Locate(const koWidget* widget, RowRecord*& record, std::int32_t& index)
{
    record = static_cast<RowRecord*>(bvwBoundObject(widget));
    if (!record || !record->m_pPanel || record->m_Row < 1 || record->m_Row > kRows)
        return false;
    for (std::int32_t w = 0; w < kWidgetsPerRow; ++w)
        if (record->m_pPanel->m_pRows[record->m_Row - 1][w] == widget) {
            index = w;
            return true;
        }
    return false;
}

void ivwShowListPanel::OnRowEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    RowRecord* record = nullptr;
    std::int32_t index = -1;
    if (!Locate(widget, record, index))
        return;
    ivwShowListPanel* panel = record->m_pPanel;
    if (index == kName) {
        // Character 13 is the carriage return. Other characters cause no action here, and the show
        // keeps its old name until the commit.
        if (code == koEV_CHAR && a == 13)
            panel->CommitName(record->m_Row);
        return;
    }
    if (code != koEV_BUTTON_STATE || a != koBUTTON_DOWN)
        return;
    if (index == kLight) {
        panel->SelectRow(record->m_Row);
        // SelectRow makes no sound of its own, whereas Permute plays the click itself.
        panel->Play();
    } else if (index == kPermutation) {
        panel->Permute(record->m_Row);
    }
}

void ivwShowListPanel::OnRowButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    RowRecord* record = nullptr;
    std::int32_t index = -1;
    // Button 0 is the only one acted on; releasing another does nothing.
    if (button != 0 || !Locate(widget, record, index))
        return;
    ivwShowListPanel* panel = record->m_pPanel;
    switch (index) {
    case kUnlock: panel->Unlock(record->m_Row); break;
    case kLock: panel->Lock(record->m_Row); break;
    case kIterationUp: panel->ChangeIterations(record->m_Row, 1); break;
    case kIterationDown: panel->ChangeIterations(record->m_Row, -1); break;
    default: break;
    }
}

void ivwShowListPanel::OnNameFocus(koWidget* widget, bool on)
{
    RowRecord* record = nullptr;
    std::int32_t index = -1;
    // Gaining the focus changes nothing; losing it commits the name, so an edit left without the
    // carriage return is kept too.
    if (!on && Locate(widget, record, index) && index == kName)
        record->m_pPanel->CommitName(record->m_Row);
}
