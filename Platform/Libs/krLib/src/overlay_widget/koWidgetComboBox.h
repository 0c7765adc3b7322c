// A closed line showing the chosen entry with a button that opens a list
// box under it; a click on a line of the list takes the text of that line's
// first cell and closes the list. The description's HEIGHT is the height of
// the open combo box.
#pragma once
#include <cstdint>

#include "overlay_widget/koWidget.h"

class koWidgetButton;
class koWidgetEditText;
class koWidgetListBox;

constexpr int koEV_COMBO_OPEN = 82;

class koWidgetComboBox : public koWidget {
public:
    koWidgetComboBox();
    ~koWidgetComboBox() override = default;

    void CreateParts() override;
    void CopyFrom(const koWidget& other) override;
    void ReadProperties(krINI& description, const char* section) override;
    void ReadPartProperties(krINI& description, const char* section) override;
    void SetSize(float width, float height) override;
    void Refresh() override;
    void OnButtonUp(int button, koWidgetInput* input) override;
    bool OnEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0) override;

    void Open(bool on) { OnEvent(koEV_COMBO_OPEN, on); }
    bool IsOpen() const { return m_bOpen; }
    void SetReducedHeight(std::int32_t height) { m_ReducedHeight = height; }
    void SetScrollBarWidth(std::int32_t width) { m_ScrollWidth = width; }
    koWidgetListBox* GetList() const;
    koWidgetEditText* GetEdit() const;
    koWidgetButton* GetButton() const;

private:
    bool m_bOpen = true;
    std::int32_t m_ListID = -1;
    std::int32_t m_ButtonID = -1;
    std::int32_t m_EditID = -1;
    std::int32_t m_ReducedHeight = 0;
    std::int32_t m_ScrollWidth = 0;
};
