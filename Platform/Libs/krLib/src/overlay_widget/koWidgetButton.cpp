/*
 * Keeps a button's sub-type, state and start state, and turns mouse presses, releases and hover
 * changes into state changes. The setters wrap OnEvent, which stores the value and then hands the
 * event to the base. The stored state, together with the enabled flag and the hover, picks the
 * graphic frame in Draw.
 */
#include "overlay_widget/koWidgetButton.h"

#include "core/krINI.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

koWidgetButton::koWidgetButton() { SetKind(koKIND_BUTTON); }

void koWidgetButton::CopyFrom(const koWidget& other)
{
    koWidget::CopyFrom(other);
    if (other.GetKind() == koKIND_BUTTON) {
        const koWidgetButton& button = static_cast<const koWidgetButton&>(other);
        m_SubType = button.m_SubType;
        m_State = button.m_State;
        m_StartState = button.m_StartState;
    }
}

void koWidgetButton::ReadProperties(krINI& d, const char* section)
{
    koWidget::ReadProperties(d, section);
    const krString name(section);
    d.Get(name.GetText(), "BTN_START_STATE", "NORMAL");
    // Text other than DOWN means a normal start, and text other than NORMAL in the next key means
    // a toggle button. The members begin at -1, so the first read after construction sends all
    // three events; a later read sends events for changed values.
    const int start = krString::StrCmpI(d.GetValueText(), "DOWN") == 0 ? koBUTTON_DOWN : koBUTTON_NORMAL;
    d.Get(name.GetText(), "BTN_SUB_TYPE", "NORMAL");
    const int subType = krString::StrCmpI(d.GetValueText(), "NORMAL") == 0 ? koBUTTON_PUSH : koBUTTON_TOGGLE;
    if (start != m_StartState)
        SetStartState(start);
    if (start != m_State)
        SetState(start);
    if (subType != m_SubType)
        SetSubType(subType);
}

bool koWidgetButton::OnEvent(int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d)
{
    switch (code) {
    case koEV_BUTTON_SUB_TYPE: m_SubType = static_cast<int>(a); break;
    case koEV_BUTTON_START_STATE: m_StartState = static_cast<int>(a); break;
    case koEV_BUTTON_STATE: m_State = static_cast<int>(a); break;
    default: break;
    }
    return koWidget::OnEvent(code, a, b, c, d);
}

void koWidgetButton::OnButtonDown(int button, koWidgetInput* input)
{
    if (button == 0) {
        // The press flips the state for both sub-types. A push button that starts down therefore
        // goes to normal while pressed. A state of -1 matches neither branch and stays.
        if (m_State == koBUTTON_DOWN)
            SetState(koBUTTON_NORMAL);
        else if (m_State == koBUTTON_NORMAL)
            SetState(koBUTTON_DOWN);
    }
    koWidget::OnButtonDown(button, input);
}

void koWidgetButton::OnButtonUp(int button, koWidgetInput* input)
{
    if (button == 0 && IsPushButton())
        SetState(m_StartState);
    koWidget::OnButtonUp(button, input);
}

void koWidgetButton::SetHover(bool on)
{
    // The hover is tested before the base receives the new value, while IsHovered still tells
    // whether the pointer was on the button.
    if (!on && IsHovered() && IsPushButton() && m_State != m_StartState)
        SetState(m_StartState);
    koWidget::SetHover(on);
}

int koWidgetButton::ChooseFrame() const
{
    // Enabled and down gives 4 + 2 = 6. With hover it becomes 7, provided the graphic shows frame
    // 7; otherwise it stays 6.
    int frame = (m_State == koBUTTON_DOWN ? 2 : 0) + (IsEnabled() ? 4 : 0);
    const koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (IsHovered() && graphics && m_Look.HasGraphic() &&
        graphics->IsFrameShown(static_cast<int>(m_Look.GetGraphic()), frame + 1))
        ++frame;
    return frame;
}

void koWidgetButton::Draw()
{
    if (m_Look.HasGraphic())
        m_Look.SetFrame(static_cast<std::uint32_t>(ChooseFrame()));
    koWidget::Draw();
    // The inner border of a pressed button goes after the background and
    // graphic: 2-D shapes are drawn in submission order, without a depth
    // test, so drawn first it would be covered.
    if (HasFlag(koFLAG_BORDER) && m_State == koBUTTON_DOWN && m_pParent) {
        const koGraphicRect inner{m_X + 1.0f, m_Y + 1.0f, m_Width - 2.0f, m_Height - 2.0f};
        m_Look.DrawOutline(inner, m_ZPriority - koWIDGET_BORDER_DEPTH, m_Look.m_BorderColor);
    }
}
