// The egg fridge (LAB_FRIDGE): one button per fridge slot ("FRIDGE_SLOT1"
// to "FRIDGE_SLOT8"), enabled for the slots that hold an egg; the selected
// egg turns in a preview with its attributes and can be sent to an
// enclosure (through FENCE_INSERTION, which frees the slot once the
// dinosaur is placed) or, when the mission allows it, sold.
#pragma once
#include <cstdint>

#include "VIEW/Src/LabView/lvwStateLab.h"

class bvwAttributePanel;
class bvwDinoRenderView;
class spFridge;

class lvwStateLabFridge : public lvwStateLab {
public:
    // The slot buttons of the screen; a fridge with more slots shows only
    // these.
    static constexpr std::int32_t kSlotButtons = 8;

    lvwStateLabFridge(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath, std::int32_t placementState);
    ~lvwStateLabFridge() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // The actions of the screen's widgets.
    void SelectSlot(std::int32_t slot);
    void SendToFence();
    void AskSale();
    // The sale once the player validated it.
    void Sell();
    void LeaveLaboratory();
    void BackToMenu();

    std::int32_t GetSelectedSlot() const { return m_Selected; }
    koWidget* GetSlotButton(std::int32_t slot) const
    {
        return slot >= 0 && slot < kSlotButtons ? m_pSlots[slot] : nullptr;
    }
    bvwAttributePanel* GetAttributes() const { return m_pAttributes; }
    bvwDinoRenderView* GetPreview() const { return m_pPreview; }

private:
    struct SlotRecord {
        lvwStateLabFridge* m_pOwner = nullptr;
        std::int32_t m_Slot = 0;
    };

    static void OnExit(koWidget* widget, int button, koWidgetInput* input);
    static void OnBack(koWidget* widget, int button, koWidgetInput* input);
    static void OnFence(koWidget* widget, int button, koWidgetInput* input);
    static void OnKill(koWidget* widget, int button, koWidgetInput* input);
    static void OnSlotEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnSaleValidated(void* data);

    spFridge* Fridge() const;
    void ShowSelected();
    void ClearSelection();
    void RefreshSlots();

    std::int32_t m_Selected = -1;
    SlotRecord m_Records[kSlotButtons];
    koWidget* m_pSlots[kSlotButtons] = {};
    bvwDinoRenderView* m_pPreview = nullptr;
    bvwAttributePanel* m_pAttributes = nullptr;
};
