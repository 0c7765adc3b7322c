/*
 * Runs the in-park options, load and save pages over one set of widgets. The constructor binds the
 * widgets to the panel and installs static handlers, which find their panel again through that
 * binding and pass on to SelectPage, SelectLine or Validate. SelectPage either places the sliders
 * from the audio and clock or rereads the saves into m_Files and m_Names, whose equal indices are
 * also the list's line numbers. Validate then acts on the current page, and the actual saving and
 * loading is left to the handlers set from outside.
 */
#include "VIEW/Src/InfoView/ivwOptionsPanel.h"

#include <cwctype>

#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/fs/PortPath.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/MenuView/mvwStateLoadGame.h"
#include "core/krFileFunc.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetEditText.h"
#include "overlay_widget/koWidgetGroupBox.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

// Gives null both for a missing widget and for one of another type, so the uses of the result test
// for null.
template <class T>
T* FindAs(const char* name)
{
    return dynamic_cast<T*>(bvwFindWidget(name));
}

// The cast relies on Bind having stored an ivwOptionsPanel for the widget; the handlers below give
// up when nothing is bound.
ivwOptionsPanel* PanelOf(const koWidget* widget) { return static_cast<ivwOptionsPanel*>(bvwBoundObject(widget)); }

void Bind(koWidget* widget, ivwOptionsPanel* panel)
{
    if (widget)
        bvwBindWidget(widget, panel);
}

koWidgetCallbacks* CallbacksOf(koWidget* widget) { return widget ? widget->CreateCallbacks() : nullptr; }

// Only the low 16 bits are compared with the carriage return code, so 0x0001000D counts as Return
// as well.
bool IsReturn(std::intptr_t a) { return (static_cast<std::uint32_t>(a) & 0xFFFFu) == 13u; }

// Names are compared as the player sees them: letters without case.
bool SameNameIgnoringCase(const krStringW& a, const krStringW& b)
{
    // Equal lengths are required first, so the loop can index both texts with one counter.
    if (a.GetLength() != b.GetLength())
        return false;
    const char16_t* x = a.GetText();
    const char16_t* y = b.GetText();
    for (int i = 0; i < a.GetLength(); ++i)
        if (std::towlower(static_cast<wint_t>(x[i])) != std::towlower(static_cast<wint_t>(y[i])))
            return false;
    return true;
}

// The file name part of a listed path, compared without case.
bool SameFileName(const krString& path, const krString& other)
{
    krString a, b;
    krFileFunc::GetFileName(a, path);
    krFileFunc::GetFileName(b, other);
    if (a.GetLength() != b.GetLength())
        return false;
    // The casts to unsigned char are needed because std::tolower is undefined for negative values,
    // which accented letters can have in a plain char.
    for (int i = 0; i < a.GetLength(); ++i)
        if (std::tolower(static_cast<unsigned char>(a.GetText()[i])) !=
            std::tolower(static_cast<unsigned char>(b.GetText()[i])))
            return false;
    return true;
}

// The order gives the page numbers: OnPageEvent stores the index of the clicked button as m_Page,
// so it must agree with the kPage constants.
const char* const kPageButtons[3] = {"OPTIONS_MENU_OPTIONS_BUTTON", "OPTIONS_MENU_LOAD_BUTTON",
                                     "OPTIONS_MENU_SAVE_BUTTON"};

} // namespace

ivwOptionsPanel::ivwOptionsPanel(bvwMessagePanel* warning, bvwRequestPanel* request)
    : m_pWarning(warning), m_pRequest(request)
{
    m_pPanel = bvwFindWidget("OPTIONS_PANEL");
    m_pMenu = FindAs<koWidgetGroupBox>("OPTIONS_MENU_PANEL");
    for (int page = 0; page < 3; ++page) {
        m_pPageButtons[page] = FindAs<koWidgetButton>(kPageButtons[page]);
        Bind(m_pPageButtons[page], this);
        if (koWidgetCallbacks* callbacks = CallbacksOf(m_pPageButtons[page]))
            callbacks->OnEvent = &OnPageEvent;
    }
    m_pOptionsPage = bvwFindWidget("OPTIONS_OPTIONS_PANEL");
    m_pSavePage = bvwFindWidget("OPTIONS_SAVE_PANEL");
    m_pNameSlot = FindAs<koWidgetEditText>("OPTIONS_NAME_SLOT");
    m_pList = FindAs<koWidgetListBox>("OPTIONS_SAVE_NAMES_LIST");
    m_pValidate = bvwFindWidget("OPTIONS_VALIDATE_BUTTON");
    m_pMusic = FindAs<koWidgetHScrollBar>("OPTIONS_MUSIC_HS");
    m_pEffects = FindAs<koWidgetHScrollBar>("OPTIONS_BRUITAGE_HS");
    m_pSpeed = FindAs<koWidgetHScrollBar>("OPTIONS_GAMESPEED_HS");
    for (koWidgetHScrollBar* slider : {m_pMusic, m_pEffects, m_pSpeed}) {
        Bind(slider, this);
        if (koWidgetCallbacks* callbacks = CallbacksOf(slider))
            callbacks->OnEvent = &OnSliderEvent;
    }
    Bind(m_pValidate, this);
    if (koWidgetCallbacks* callbacks = CallbacksOf(m_pValidate))
        callbacks->OnButtonUp = &OnValidateUp;
    Bind(m_pList, this);
    if (koWidgetCallbacks* callbacks = CallbacksOf(m_pList)) {
        callbacks->OnEvent = &OnListEvent;
        callbacks->OnButtonDown = &OnListButtonDown;
    }
    Bind(m_pNameSlot, this);
    if (koWidgetCallbacks* callbacks = CallbacksOf(m_pNameSlot))
        callbacks->OnEvent = &OnNameEvent;
    if (m_pNameSlot)
        m_pNameSlot->SetText(nullptr);
    m_Page = kPageOptions;
    // Puts the widgets on the options page from the start. Show runs SelectPage again on opening,
    // so the sliders take the values current then, including from audio that was set after
    // construction.
    SelectPage();
    if (m_pPanel)
        m_pPanel->ShowAndEnable(false);
}

ivwOptionsPanel::~ivwOptionsPanel()
{
    ResumeClock();
    // The widgets hold a pointer to this panel for their handlers, so the bindings must go before
    // the object does.
    bvwUnbindObject(this);
}

void ivwOptionsPanel::SetSaveHandler(SaveHandler handler, void* user)
{
    m_pSaveHandler = handler;
    m_pSaveUser = user;
}

void ivwOptionsPanel::SetLoadHandler(LoadHandler handler, void* user)
{
    m_pLoadHandler = handler;
    m_pLoadUser = user;
}

void ivwOptionsPanel::Play(const char* sound)
{
    if (m_pAudio)
        m_pAudio->PlayInterfaceSound(sound);
}

void ivwOptionsPanel::ResumeClock()
{
    // Resumes the clock only if Show paused it, and only once.
    if (!m_bPausedByPanel)
        return;
    m_bPausedByPanel = 0;
    if (m_pClock)
        m_pClock->Resume();
}

bool ivwOptionsPanel::Show(bool visible)
{
    m_bVisible = visible ? 1 : 0;
    if (m_pPanel)
        m_pPanel->ShowAndEnable(visible);
    if (visible) {
        // A clock that is already paused is left without setting the flag, so closing the panel
        // does not end a pause made elsewhere.
        if (m_pClock && !m_pClock->IsPaused()) {
            m_pClock->Pause();
            m_bPausedByPanel = 1;
        }
        m_Page = kPageOptions;
        SelectPage();
    } else {
        ResumeClock();
    }
    return true;
}

void ivwOptionsPanel::SetPage(std::int32_t page)
{
    // m_Page is used as an index into m_pPageButtons, so a page outside the range becomes the
    // options page.
    m_Page = page >= kPageOptions && page <= kPageSave ? page : kPageOptions;
    SelectPage();
}

std::int32_t ivwOptionsPanel::PercentToPosition(std::int32_t percent, std::int32_t range)
{
    // Adding 0.5 before the cut rounds to the nearest position: 67 percent of a range of 128 is
    // 85.76, which becomes 86. PositionToPercent turns 86 back into 67, where a plain cut to 85
    // would have come back as 66.
    return static_cast<std::int32_t>(static_cast<double>(percent) * range * 0.01 + 0.5);
}

std::int32_t ivwOptionsPanel::PositionToPercent(std::int32_t position, std::int32_t range)
{
    // A slider without a range gives 0 and avoids the division by zero.
    if (range <= 0)
        return 0;
    return static_cast<std::int32_t>(static_cast<double>(position) * 100.0 / range + 0.5);
}

void ivwOptionsPanel::SelectPage()
{
    if (m_pMenu)
        m_pMenu->SelectButton(m_pPageButtons[m_Page]);
    if (m_pOptionsPage)
        m_pOptionsPage->ShowAndEnable(m_Page == kPageOptions);
    // The load and save pages share one widget panel; what differs is how the validate button
    // starts and what Validate does.
    if (m_pSavePage)
        m_pSavePage->ShowAndEnable(m_Page != kPageOptions);
    if (m_Page != kPageOptions) {
        // The saves are read again each time one of these pages is selected. This comes before
        // SelectLine, which looks into the new names.
        FillSaveList();
        // Loading needs a chosen line, so the validate button starts disabled. FillSaveList has
        // just reset m_Selected to -1, so this call makes no sound. Saving needs only a name, so
        // there the button starts enabled.
        if (m_Page == kPageLoad)
            SelectLine(-1);
        else if (m_pValidate)
            m_pValidate->Enable(true);
        return;
    }
    if (!m_pAudio)
        return;
    // Placing the sliders is not the player moving them: no handler runs.
    m_bSettingSliders = 1;
    // The order must match the sliders array below. Without a clock the speed slider stands at 50.
    const std::int32_t percents[3] = {m_pAudio->GetMusicVolume(), m_pAudio->GetFXVolume(),
                                      m_pClock ? m_pClock->GetSpeed() : 50};
    koWidgetHScrollBar* sliders[3] = {m_pMusic, m_pEffects, m_pSpeed};
    for (int i = 0; i < 3; ++i)
        if (sliders[i])
            sliders[i]->SetScrollPosition(PercentToPosition(percents[i], sliders[i]->GetRange()),
                                          sliders[i]->GetRange());
    m_bSettingSliders = 0;
}

bool ivwOptionsPanel::ReadSaveName(const char* path, krStringW& name)
{
    // The menu's saved-games page reads the same header, bounded.
    return mvwStateLoadGame::ReadSaveName(path, name);
}

void ivwOptionsPanel::FillSaveList()
{
    krStringList listed;
    krFileFunc::ListFiles(listed, krString(kSaveFolder), krString("*.sav"));
    m_Files.clear();
    m_Names.clear();
    for (int i = 0; i < listed.size(); ++i) {
        // Only regular files are saves (a FIFO named like one is never
        // opened: reading it would wait forever).
        if (!port::fs::IsRegularFile(listed[i].GetText()))
            continue;
        m_Files.push_back(listed[i]);
        krStringW name;
        // A save whose header cannot be read is listed without a name.
        ReadSaveName(listed[i].GetText(), name);
        // Added even when the name is empty, because m_Names[i] must belong to m_Files[i].
        m_Names.push_back(name);
    }
    // Both are indices into the vectors just rebuilt, so old values would point at other saves.
    m_Selected = -1;
    m_Matched = -1;
    if (!m_pList)
        return;
    m_pList->Clear();
    for (krStringW& name : m_Names) {
        koWidgetListBoxLine* line = m_pList->AddLine(koKIND_WIDGET);
        if (koWidget* cell = line ? line->GetCell(0) : nullptr)
            cell->SetText(name.IsEmpty() ? nullptr : &name);
    }
}

// Makes a line the current save: it sets the validate button, copies the save's name into the name
// slot and clicks if the selection changed. On the save page this lets the player pick an existing
// name to overwrite. Lines outside the list count as -1, no selection.
void ivwOptionsPanel::SelectLine(std::int32_t line)
{
    if (line >= GetSaveCount())
        line = -1;
    if (line < -1)
        line = -1;
    if (m_pValidate)
        m_pValidate->Enable(line >= 0);
    const std::int32_t previous = m_Selected;
    m_Selected = line;
    if (m_pNameSlot) {
        const krStringW* name = line >= 0 ? &m_Names[static_cast<std::size_t>(line)] : nullptr;
        m_pNameSlot->SetText(name && !name->IsEmpty() ? name : nullptr);
    }
    if (m_Selected != previous)
        Play("clic#3");
}

krString ivwOptionsPanel::SlotFileName(std::int32_t slot)
{
    krString name;
    // The number is padded to three digits, so slot 4 gives slot004.sav; from 1000 on it simply
    // grows longer.
    name.Sprintf("%s/slot%03d.sav", kSaveFolder, static_cast<int>(slot));
    return name;
}

// Tries numbers upward until no listed file has that name. With three saves it starts at
// slot004.sav, and if that is listed it tries slot005.sav. The list is finite, so the loop ends.
// It knows only the files found by the last FillSaveList.
std::int32_t ivwOptionsPanel::FreeSlot() const
{
    // After the listed saves; a number whose file is listed already (other
    // saves in the folder, gaps in the numbers) is passed over, so a new
    // save never replaces another.
    for (std::int32_t slot = GetSaveCount() + 1;; ++slot) {
        const krString candidate = SlotFileName(slot);
        bool taken = false;
        for (const krString& file : m_Files)
            taken = taken || SameFileName(file, candidate);
        if (!taken)
            return slot;
    }
}

void ivwOptionsPanel::SaveInto(const krString& fileName)
{
    if (m_pSaveHandler)
        m_pSaveHandler(fileName.GetText(), m_SaveName, m_pSaveUser);
}

// Takes the name from the edit field and ends in one of three ways: an empty name brings a
// warning, a name already listed asks before overwriting, and a new name is saved at once into a
// free slot.
void ivwOptionsPanel::SaveStep()
{
    m_SaveName.Clear();
    if (m_pNameSlot && m_pNameSlot->GetText())
        m_SaveName.AssignString(*m_pNameSlot->GetText());
    if (m_SaveName.IsEmpty()) {
        m_Message.AssignString(koOverlayWidgetInternalCtrl::GetText("&WARNING_INVALID_FILE_NAME"));
        if (m_pWarning)
            m_pWarning->Show(m_Message, nullptr, nullptr);
        return;
    }
    for (int i = 0; i < GetSaveCount(); ++i) {
        if (SameNameIgnoringCase(m_SaveName, m_Names[static_cast<std::size_t>(i)])) {
            // Remembered for OnOverwrite, which runs only once the player has agreed. The first
            // match wins: "Park A" typed against a listed "PARK A" at index 2 stores 2.
            m_Matched = i;
            m_Message.AssignString(koOverlayWidgetInternalCtrl::GetText("&REQUEST_OVERWRITE_FILE"));
            if (m_pRequest)
                m_pRequest->Show(m_Message, &OnOverwrite, this, nullptr, nullptr);
            return;
        }
    }
    SaveInto(SlotFileName(FreeSlot()));
}

void ivwOptionsPanel::OnOverwrite(void* data)
{
    // The save of the same name is replaced in its own file.
    auto* panel = static_cast<ivwOptionsPanel*>(data);
    // The answer comes later than the question, and a refill of the list in between resets
    // m_Matched to -1; then nothing is saved.
    if (!panel || panel->m_Matched < 0 || panel->m_Matched >= panel->GetSaveCount())
        return;
    krString fileName;
    // Only the file name is kept from the listed path and put behind kSaveFolder, the same form of
    // path that SlotFileName builds for a new save. The name written is still the m_SaveName read
    // by SaveStep.
    krFileFunc::GetFileName(fileName, panel->m_Files[static_cast<std::size_t>(panel->m_Matched)]);
    krString path;
    path.Sprintf("%s/%s", kSaveFolder, fileName.GetText());
    panel->SaveInto(path);
}

// The common end of the validate button, Return in the list or name field, and a double click in
// the list. On the load page it does nothing but click unless a line is selected and a load
// handler is set.
void ivwOptionsPanel::Validate()
{
    if (m_Page == kPageSave) {
        SaveStep();
    } else if (m_Selected >= 0 && m_Selected < GetSaveCount() && m_pLoadHandler) {
        // The file shown on the selected line, as listed.
        m_pLoadHandler(m_Files[static_cast<std::size_t>(m_Selected)].GetText(), m_pLoadUser);
    }
    Play("clic#3");
}

void ivwOptionsPanel::OnPageEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t, std::intptr_t,
                                  std::intptr_t)
{
    ivwOptionsPanel* panel = PanelOf(widget);
    if (!panel || code != koEV_BUTTON_STATE || a != koBUTTON_DOWN)
        return;
    for (int page = 0; page < 3; ++page) {
        if (panel->m_pPageButtons[page] == widget) {
            panel->m_Page = page;
            panel->SelectPage();
            panel->Play("clic#3");
            return;
        }
    }
}

void ivwOptionsPanel::OnSliderEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t b, std::intptr_t,
                                    std::intptr_t)
{
    ivwOptionsPanel* panel = PanelOf(widget);
    // The flag tells the panel's own placing of the sliders from a move by the player.
    if (!panel || code != koEV_HSCROLL_POSITION || panel->m_bSettingSliders)
        return;
    const std::int32_t position = static_cast<std::int32_t>(a);
    const std::int32_t range = static_cast<std::int32_t>(b);
    const std::int32_t percent = PositionToPercent(position, range);
    if (widget == panel->m_pMusic) {
        if (panel->m_pAudio)
            panel->m_pAudio->SetMusicVolume(percent);
    } else if (widget == panel->m_pEffects) {
        if (panel->m_pAudio)
            panel->m_pAudio->SetFXVolume(percent);
    } else if (widget == panel->m_pSpeed) {
        if (panel->m_pClock)
            panel->m_pClock->SetSpeed(percent);
    } else {
        // A bound widget that is none of the three sliders changes nothing and makes no sound.
        return;
    }
    panel->Play("clic#3");
}

void ivwOptionsPanel::OnValidateUp(koWidget* widget, int button, koWidgetInput*)
{
    ivwOptionsPanel* panel = PanelOf(widget);
    // The enabled test keeps a disabled button silent, as on the load page while no line is
    // selected.
    if (panel && button == 0 && widget && widget->IsEnabled())
        panel->Validate();
}

void ivwOptionsPanel::OnListEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t, std::intptr_t,
                                  std::intptr_t)
{
    ivwOptionsPanel* panel = PanelOf(widget);
    if (!panel)
        return;
    // The line number is passed on unchecked, since SelectLine brings it into range.
    if (code == koEV_LIST_SELECTION)
        panel->SelectLine(static_cast<std::int32_t>(a));
    else if (code == koEV_CHAR && IsReturn(a))
        panel->Validate();
}

void ivwOptionsPanel::OnListButtonDown(koWidget* widget, int button, koWidgetInput* input)
{
    ivwOptionsPanel* panel = PanelOf(widget);
    if (!panel || button != 0 || !input || !input->doubleClick[0] || !panel->m_pList)
        return;
    const koWidget* bar = panel->m_pList->GetScrollBar();
    // Two quick clicks on the visible scroll bar are scrolling, not a choice, and must not load or
    // save.
    if (bar && bar->IsVisible() && bar->Contains(static_cast<float>(input->x), static_cast<float>(input->y)))
        return;
    panel->Validate();
}

void ivwOptionsPanel::OnNameEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t, std::intptr_t,
                                  std::intptr_t)
{
    ivwOptionsPanel* panel = PanelOf(widget);
    // Other characters are left to the edit field; its text is read only when SaveStep runs.
    if (panel && code == koEV_CHAR && IsReturn(a))
        panel->Validate();
}
