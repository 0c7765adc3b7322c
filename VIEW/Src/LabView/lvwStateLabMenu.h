// The laboratory menu (LAB_MENU): the player picks one or two patients
// among the park's dinosaurs (the shared dinosaur list, moved to its
// laboratory place) for the left and right sides, each shown turning with
// its attributes, and chooses an operation: breeding (two patients),
// mutation or cloning (the selected side's patient, or the only one), the
// egg fridge, or leaving. The operations the laboratory's upgrade levels
// forbid keep their buttons disabled. The patients stay across visits to
// the operation screens while an operation is under way.
#pragma once
#include <cstdint>

#include "VIEW/Src/LabView/lvwStateLab.h"

class bvwAttributePanel;
class bvwDinoRenderView;
class bvwDinosaurListPanel;
class saDinosaur;

class lvwStateLabMenu : public lvwStateLab {
public:
    enum Side : std::uint8_t { SIDE_RIGHT = 0, SIDE_LEFT = 1 };

    lvwStateLabMenu(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath, std::int32_t placementState);
    ~lvwStateLabMenu() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // The actions of the screen's widgets.
    void SelectSide(std::uint8_t side);
    // A dinosaur picked in the list: it becomes the selected side's patient
    // unless it already is a patient.
    void Pick(saDinosaur* dinosaur);
    void CheckBreeding();
    void CheckMutation();
    void CheckCloning();
    void OpenFridge();
    void Cancel();

    std::uint8_t GetSelectedSide() const { return m_SelectedSide; }
    saDinosaur* GetPatient(std::uint8_t side) const { return side == SIDE_LEFT ? m_pLeft : m_pRight; }
    bvwAttributePanel* GetAttributes(std::uint8_t side) const
    {
        return side == SIDE_LEFT ? m_pLeftAttributes : m_pRightAttributes;
    }
    bvwDinoRenderView* GetPreview(std::uint8_t side) const
    {
        return side == SIDE_LEFT ? m_pLeftPreview : m_pRightPreview;
    }

private:
    static void OnBreed(koWidget* widget, int button, koWidgetInput* input);
    static void OnModify(koWidget* widget, int button, koWidgetInput* input);
    static void OnClone(koWidget* widget, int button, koWidgetInput* input);
    static void OnFridge(koWidget* widget, int button, koWidgetInput* input);
    static void OnCancel(koWidget* widget, int button, koWidgetInput* input);
    static void OnLightEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnPanelDown(koWidget* widget, int button, koWidgetInput* input);
    static void OnPickRow(koWidget* widget, int button, koWidgetInput* input);

    void SetLights();
    void RefreshPatients();
    void RefreshSide(std::uint8_t side);
    // The patient mutation and cloning use; null when none is set.
    saDinosaur* ChosenPatient() const;

    std::uint8_t m_SelectedSide = SIDE_LEFT;
    bvwDinosaurListPanel* m_pList = nullptr;
    bvwDinoRenderView* m_pLeftPreview = nullptr;
    bvwDinoRenderView* m_pRightPreview = nullptr;
    bvwAttributePanel* m_pLeftAttributes = nullptr;
    bvwAttributePanel* m_pRightAttributes = nullptr;
    koWidget* m_pLeftLight = nullptr;
    koWidget* m_pRightLight = nullptr;
    saDinosaur* m_pLeft = nullptr;
    saDinosaur* m_pRight = nullptr;
};
