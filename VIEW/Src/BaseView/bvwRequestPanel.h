// Modal question: a message panel whose outcome button cancels, with a
// second button that validates. Each button closes the panel and calls its
// own callback.
#pragma once
#include "VIEW/Src/BaseView/bvwMessagePanel.h"

class bvwRequestPanel : public bvwMessagePanel {
public:
    // The message panel with the cancel icon as its outcome icon; then finds
    // the validate icon and binds it to the validate step.
    bvwRequestPanel(bvwPanelOwner* owner, const char* panelName, const char* textZoneName, const char* validateIconName,
                    const char* cancelIconName, bvwInterfaceSound* audio);
    ~bvwRequestPanel() override;

    // The message panel's Show with the cancel callback and data, then keeps
    // the validate callback and data.
    void Show(const krStringW& text, bvwPanelCallback validate, void* validateData, bvwPanelCallback cancel,
              void* cancelData);

    koWidget* GetValidateIcon() const { return m_pValidateIcon; }
    koWidget* GetCancelIcon() const { return m_pOutcomeIcon; }

protected:
    void Close(Outcome outcome) override;
    bool OwnsIcon(const koWidget* widget, Outcome& outcome) const override;

    bvwPanelCallback m_pValidateCallback = nullptr;
    koWidget* m_pValidateIcon = nullptr;
    void* m_pValidateData = nullptr;
};
