/*
 * Adds a second closing icon to the message panel. Both icons share the base class's button
 * handler; OwnsIcon tells them apart and Close picks the callback. The cancel callback is kept in
 * the base class's fields, the validate one here.
 */
#include "VIEW/Src/BaseView/bvwRequestPanel.h"

#include "overlay_widget/koWidget.h"

bvwRequestPanel::bvwRequestPanel(bvwPanelOwner* owner, const char* panelName, const char* textZoneName,
                                 const char* validateIconName, const char* cancelIconName, bvwInterfaceSound* audio)
    : bvwMessagePanel(owner, panelName, textZoneName, cancelIconName, audio)
{
    m_pValidateIcon = FindNamed(validateIconName, "validate icon");
    BindIcon(m_pValidateIcon);
}

bvwRequestPanel::~bvwRequestPanel() = default;

void bvwRequestPanel::Show(const krStringW& text, bvwPanelCallback validate, void* validateData,
                           bvwPanelCallback cancel, void* cancelData)
{
    bvwMessagePanel::Show(text, cancel, cancelData);
    m_pValidateCallback = validate;
    m_pValidateData = validateData;
}

bool bvwRequestPanel::OwnsIcon(const koWidget* widget, Outcome& outcome) const
{
    if (widget && widget == m_pValidateIcon) {
        outcome = Outcome::Validate;
        return true;
    }
    return bvwMessagePanel::OwnsIcon(widget, outcome);
}

void bvwRequestPanel::Close(Outcome outcome)
{
    // Cancelling is the base class's close, since its stored callback is the cancel one.
    if (outcome != Outcome::Validate) {
        bvwMessagePanel::Close(outcome);
        return;
    }
    // These steps repeat the base Close instead of calling it, because that would run the cancel
    // callback too.
    Hide();
    if (m_pOwner)
        m_pOwner->OnPanelClose();
    if (m_pAudio)
        m_pAudio->PlayInterfaceSound(bvwPANEL_CLOSE_SOUND);
    if (m_pValidateCallback)
        m_pValidateCallback(m_pValidateData);
}
