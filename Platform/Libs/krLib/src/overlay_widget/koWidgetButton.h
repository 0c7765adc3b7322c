// Push and toggle buttons. A push button is down while pressed and returns
// to its start state on release (or when it loses the hover in another
// state); a toggle button changes state at every press and keeps it. The
// button's graphic has eight frames: 0 disabled, 2 disabled and down,
// 4 normal, 5 normal and hovered, 6 down, 7 down and hovered.
#pragma once
#include "overlay_widget/koWidget.h"

constexpr int koBUTTON_PUSH = 0;
constexpr int koBUTTON_TOGGLE = 1;
constexpr int koBUTTON_NORMAL = 1;
constexpr int koBUTTON_DOWN = 2;

class koWidgetButton : public koWidget {
public:
    koWidgetButton();
    ~koWidgetButton() override = default;

    void CopyFrom(const koWidget& other) override;
    void ReadProperties(krINI& description, const char* section) override;
    void SetHover(bool on) override;
    void Draw() override;
    void OnButtonDown(int button, koWidgetInput* input) override;
    void OnButtonUp(int button, koWidgetInput* input) override;
    bool OnEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0) override;

    void SetSubType(int value) { OnEvent(koEV_BUTTON_SUB_TYPE, value); }
    void SetStartState(int value) { OnEvent(koEV_BUTTON_START_STATE, value); }
    void SetState(int value) { OnEvent(koEV_BUTTON_STATE, value); }
    // A part's button: start state and state normal, then push sub-type
    // (each through its event).
    void MakePushButton()
    {
        SetStartState(koBUTTON_NORMAL);
        SetState(koBUTTON_NORMAL);
        SetSubType(koBUTTON_PUSH);
    }
    // The state without event, notification or handler.
    void SetStateQuiet(int value) { m_State = value; }

    int GetSubType() const { return m_SubType; }
    int GetState() const { return m_State; }
    int GetStartState() const { return m_StartState; }
    bool IsPushButton() const { return m_SubType == koBUTTON_PUSH; }
    // The graphic frame the state, the enabled flag and the hover select.
    int ChooseFrame() const;

private:
    int m_SubType = -1;
    int m_State = -1;
    int m_StartState = -1;
};
