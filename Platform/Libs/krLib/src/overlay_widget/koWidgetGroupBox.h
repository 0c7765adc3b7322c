// A container whose button children behave as radio buttons: pressing one
// puts every other one back to normal. With the no-empty-selection flag one
// button always stays down.
#pragma once
#include "overlay_widget/koWidget.h"

class koWidgetButton;

class koWidgetGroupBox : public koWidget {
public:
    koWidgetGroupBox();
    ~koWidgetGroupBox() override = default;

    void ReadProperties(krINI& description, const char* section) override;
    void OnButtonDown(int button, koWidgetInput* input) override;

    // Every down button of the group normal, then the given one (if any)
    // down, all without events.
    void SelectButton(koWidgetButton* button);
    bool IsNoEmptySelection() const { return m_bNoEmptySelection; }
    void SetNoEmptySelection(bool on) { m_bNoEmptySelection = on; }

private:
    bool m_bNoEmptySelection = false;
};
