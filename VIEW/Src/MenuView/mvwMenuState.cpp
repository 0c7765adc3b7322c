/*
 * Common ground of the menu pages: entering shows and enables the page widget, leaving or a
 * running video hides and disables it. Widget callbacks are plain functions, so Bind stores the
 * page's id in the widget and FromWidget leads from there back to the page through the running
 * menu. The other helpers look up widgets, load the background, play sounds and handle list lines.
 * They accept null widgets, so a page still works when the description lacks some.
 */
#include "VIEW/Src/MenuView/mvwMenuState.h"

#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/MenuView/mvwMenuStateManager.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgImageClass.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetScrollBar.h"

mvwMenuState::mvwMenuState(std::int32_t id, const char* name, mvwMenuContext* context)
    : bvwViewState(id, name), m_pContext(context)
{
}

void mvwMenuState::Enter()
{
    bvwViewState::Enter();
    if (m_pPageWidget) {
        m_pPageWidget->Show(true);
        m_pPageWidget->Enable(true);
    }
}

// Mirrors Enter in reverse: the widget goes first, then the base state is left.
void mvwMenuState::Exit()
{
    if (m_pPageWidget) {
        m_pPageWidget->Show(false);
        m_pPageWidget->Enable(false);
    }
    bvwViewState::Exit();
}

void mvwMenuState::Update(float /*time*/) {}

void mvwMenuState::SetVideoRunning(bool running)
{
    if (!m_pPageWidget)
        return;
    // Hiding and disabling go together, so the page takes no clicks while the video covers it.
    m_pPageWidget->Show(!running);
    m_pPageWidget->Enable(!running);
}

// Only meaningful for widgets that went through Bind, which writes the id read here. Gives null
// when no menu is running or it has no page manager.
mvwMenuState* mvwMenuState::FromWidget(const koWidget* widget)
{
    if (!widget)
        return nullptr;
    const mvwMenuInterface* menu = mvwMenuInterface::GetRunning();
    mvwMenuStateManager* pages = menu ? menu->GetStateManager() : nullptr;
    return pages ? pages->GetPage(widget->GetUserID()) : nullptr;
}

koWidget* mvwMenuState::Find(const char* name)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    return manager ? manager->FindWidget(name) : nullptr;
}

koWidgetButton* mvwMenuState::FindButton(const char* name)
{
    koWidget* widget = Find(name);
    // The kind check is what makes the cast valid: a name that belongs to another kind of widget
    // yields null, just like a missing one.
    return widget && widget->GetKind() == koKIND_BUTTON ? static_cast<koWidgetButton*>(widget) : nullptr;
}

koWidgetListBox* mvwMenuState::FindList(const char* name)
{
    koWidget* widget = Find(name);
    return widget && widget->GetKind() == koKIND_LIST ? static_cast<koWidgetListBox*>(widget) : nullptr;
}

bool mvwMenuState::Bind(koWidget* widget, void (*onButtonUp)(koWidget*, int, koWidgetInput*),
                        void (*onEvent)(koWidget*, int, koEventArg, koEventArg, koEventArg, koEventArg),
                        void (*onButtonDown)(koWidget*, int, koWidgetInput*))
{
    if (!widget)
        return false;
    koWidgetCallbacks* callbacks = widget->CreateCallbacks();
    if (!callbacks)
        return false;
    // A null handler leaves the present one in place, so Bind can be called again to add a handler
    // without losing the others.
    if (onButtonUp)
        callbacks->OnButtonUp = onButtonUp;
    if (onEvent)
        callbacks->OnEvent = onEvent;
    if (onButtonDown)
        callbacks->OnButtonDown = onButtonDown;
    // Written only once callbacks exist, so a false result means the widget was not tied to this
    // page.
    widget->SetUserID(m_ID);
    return true;
}

void mvwMenuState::LoadBackground(const char* graphicName)
{
    kgImageClass* background = m_pContext ? m_pContext->m_pBackground : nullptr;
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    // Without a target image, the graphics or a record for the name, the previous picture stays.
    // Only a failed load further down clears it.
    if (!background || !graphics)
        return;
    const koGraphicRecord* record = graphics->GetGraphic(graphics->FindGraphic(graphicName));
    if (!record)
        return;
    // Decoded straight into the back buffer's colour type where it can be:
    // the conversion after it then has nothing left to do.
    const std::int32_t type = g_pEngineDx8 ? g_pEngineDx8->GetBackBufferColorType() : kgImageClass::kKeepColorType;
    if (!background->Load(record->m_FileName.GetText(), type)) {
        background->Clear();
        // A black page with no word of why would leave the player guessing.
        if (mvwMenuInterface* menu = mvwMenuInterface::GetRunning())
            menu->TellPictureNotLoaded(record->m_FileName.GetText());
        return;
    }
    if (g_pEngineDx8)
        g_pEngineDx8->ConvertImageToBackBuffer(*background);
}

void mvwMenuState::Play(const char* sound) const
{
    if (m_pContext && m_pContext->m_pAudio)
        m_pContext->m_pAudio->Play(sound);
}

void mvwMenuState::Leave(std::int32_t nextPage)
{
    // The target is recorded before Exit runs, so it is already known while the page closes.
    SetNextID(nextPage);
    Exit();
}

void mvwMenuState::LeaveToMainMenu()
{
    Play("clicDefault");
    Leave(mvwPAGE_MAIN_MENU);
}

// Null and widgets of other kinds are ignored, so callers can pass a list cell without checking
// it.
void mvwMenuState::SetNormal(koWidget* button)
{
    if (button && button->GetKind() == koKIND_BUTTON)
        static_cast<koWidgetButton*>(button)->SetState(koBUTTON_NORMAL);
}

void mvwMenuState::Enable(koWidget* widget, bool on)
{
    if (widget)
        widget->Enable(on);
}

void mvwMenuState::ShowAndEnable(koWidget* widget, bool on)
{
    if (widget)
        widget->ShowAndEnable(on);
}

koWidget* mvwMenuState::AddListButton(koWidgetListBox* list)
{
    koWidgetListBoxLine* line = list ? list->AddLine(koKIND_BUTTON) : nullptr;
    koWidget* cell = line ? line->GetCell(0) : nullptr;
    if (!cell)
        return nullptr;
    cell->SetGraphic(krString("ISLAND_LIST_BUTTON"));
    // The cast holds because AddLine was asked for a button line. A toggle keeps its pressed
    // state, which is why the selection code releases old lines through SetLineNormal.
    static_cast<koWidgetButton*>(cell)->SetSubType(koBUTTON_TOGGLE);
    return cell;
}

std::int32_t mvwMenuState::GreyListLines(koWidgetListBox* list, std::int32_t open)
{
    std::int32_t enabled = 0;
    const int count = list ? list->GetLineCount() : 0;
    for (int i = 0; i < count; ++i) {
        koWidgetListBoxLine* line = list->GetLine(i);
        koWidget* cell = line ? line->GetCell(0) : nullptr;
        // A line without a cell is skipped and not counted, so the result can be smaller than
        // "open" even in a long list.
        if (!cell)
            continue;
        const bool on = i < open;
        cell->Enable(on);
        if (on) {
            cell->SetTextColor(255, 255, 255, 255);
            ++enabled;
        } else {
            cell->SetTextColor(128, 128, 128, 255);
        }
    }
    return enabled;
}

void mvwMenuState::SetLineNormal(const koWidgetListBox* list, int line)
{
    // A negative line stands for no selection, which lets callers pass their stored index
    // unchecked.
    if (!list || line < 0)
        return;
    if (koWidgetListBoxLine* entry = list->GetLine(line))
        SetNormal(entry->GetCell(0));
}

// Accepts a double click of button 0, except over the visible scroll bar, where two quick clicks
// mean scrolling and must not start anything. A missing or hidden bar blocks nothing.
bool mvwMenuState::IsStartClick(const koWidgetListBox* list, int button, const koWidgetInput* input)
{
    if (!list || button != 0 || !input || !input->doubleClick[0])
        return false;
    const koWidget* bar = list->GetScrollBar();
    return !(bar && bar->IsVisible() && bar->Contains(static_cast<float>(input->x), static_cast<float>(input->y)));
}
