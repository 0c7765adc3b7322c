/*
 * Shows a message in widgets found by name and closes it when its icon is released. Each panel
 * links itself into a static list of live panels while it exists. The static button handler
 * receives just a widget, so it searches that list, asks each panel through the virtual OwnsIcon,
 * and passes the outcome found to the virtual Close.
 */
#include "VIEW/Src/BaseView/bvwMessagePanel.h"

#include "core/krErrorRegistry.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetManager.h"

bvwMessagePanel* bvwMessagePanel::s_pFirstLive = nullptr;

bvwMessagePanel::bvwMessagePanel(bvwPanelOwner* owner, const char* panelName, const char* textZoneName,
                                 const char* iconName, bvwInterfaceSound* audio)
    : m_pOwner(owner), m_pAudio(audio)
{
    m_pPanel = FindNamed(panelName, "panel");
    m_pTextZone = FindNamed(textZoneName, "text zone");
    m_pOutcomeIcon = FindNamed(iconName, "icon");
    BindIcon(m_pOutcomeIcon);
    m_pNextLive = s_pFirstLive;
    s_pFirstLive = this;
}

bvwMessagePanel::~bvwMessagePanel()
{
    // The link is the pointer that leads to a panel, so the head and later entries are removed
    // alike. With C, B, A in the list, removing B makes C's next pointer A.
    for (bvwMessagePanel** link = &s_pFirstLive; *link; link = &(*link)->m_pNextLive) {
        if (*link == this) {
            *link = m_pNextLive;
            // The loop must stop here: if this panel was last, the link now holds null and the
            // next step would follow it.
            break;
        }
    }
}

koWidget* bvwMessagePanel::FindNamed(const char* name, const char* role)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    koWidget* widget = manager && name ? manager->FindWidget(name) : nullptr;
    if (!widget)
        krREPORT(krERR_WARNING, "bvwMessagePanel : no %s widget \"%s\"", role, name ? name : "");
    return widget;
}

void bvwMessagePanel::BindIcon(koWidget* icon)
{
    if (icon)
        icon->CreateCallbacks()->OnButtonUp = &bvwMessagePanel::OnIconButtonUp;
}

void bvwMessagePanel::Show(const krStringW& text, bvwPanelCallback callback, void* data)
{
    if (m_pTextZone) {
        m_pTextZone->OnEvent(koEV_LIST_CLEAR);
        if (m_pTextZone->GetKind() == koKIND_LIST)
            static_cast<koWidgetListBox*>(m_pTextZone)->AddText(text, 0);
        else
            m_pTextZone->SetText(&text);
    }
    // Both are replaced on every Show, so a null callback drops the earlier one.
    m_pCallback = callback;
    m_pCallbackData = data;
    if (m_pPanel)
        m_pPanel->ShowAndEnable(true);
    if (m_pOwner)
        m_pOwner->OnPanelOpen();
}

void bvwMessagePanel::Hide()
{
    if (m_pPanel)
        m_pPanel->ShowAndEnable(false);
}

bool bvwMessagePanel::IsShown() const { return m_pPanel && m_pPanel->IsVisible(); }

bool bvwMessagePanel::OwnsIcon(const koWidget* widget, Outcome& outcome) const
{
    // The null test keeps a null widget from matching a panel whose icon was not found.
    if (widget && widget == m_pOutcomeIcon) {
        outcome = Outcome::Dismiss;
        return true;
    }
    return false;
}

bvwMessagePanel* bvwMessagePanel::FindByIcon(const koWidget* widget, Outcome& outcome)
{
    for (bvwMessagePanel* panel = s_pFirstLive; panel; panel = panel->m_pNextLive)
        if (panel->OwnsIcon(widget, outcome))
            return panel;
    return nullptr;
}

void bvwMessagePanel::OnIconButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (button != 0)
        return;
    Outcome outcome = Outcome::Dismiss;
    if (bvwMessagePanel* panel = FindByIcon(widget, outcome))
        panel->Close(outcome);
}

void bvwMessagePanel::Close(Outcome /*outcome*/)
{
    Hide();
    if (m_pOwner)
        m_pOwner->OnPanelClose();
    if (m_pAudio)
        m_pAudio->PlayInterfaceSound(bvwPANEL_CLOSE_SOUND);
    // Runs last, with no member touched afterwards, so a callback that calls Show reopens the
    // panel after the owner has heard of the close.
    if (m_pCallback)
        m_pCallback(m_pCallbackData);
}
