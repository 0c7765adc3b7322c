// The cloning screen (LAB_CLONE): each paid attempt at copying the patient
// chosen in the menu succeeds or fails by the laboratory's cloning test
// (the failure percentage of its cloning level); a success gives an egg
// with exactly the patient's genotype, which the player sends to an
// enclosure (through FENCE_INSERTION) or to the egg fridge.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "VIEW/Src/LabView/lvwStateLab.h"
#include "graph/kgTextureCtrl.h"

class bvwAttributePanel;
class bvwDinoRenderView;
class saDinosaur;

class lvwStateLabCloner : public lvwStateLab {
public:
    lvwStateLabCloner(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath, std::int32_t placementState);
    ~lvwStateLabCloner() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // The actions of the screen's widgets.
    void TryClone();
    void ShowPrice(bool on);
    void SendToFence();
    void StoreInFridge();
    void LeaveLaboratory();
    void BackToMenu();

    bool HasEgg() const { return m_bEgg != 0; }
    // The egg's genotype: a copy of the patient's taken when the clone
    // succeeded, so that the egg outlives whatever happens to the patient.
    const saGenotype& GetEggGenotype() const { return m_Egg; }
    bvwAttributePanel* GetAttributes() const { return m_pAttributes; }
    bvwDinoRenderView* GetPreview() const { return m_pPreview; }

private:
    static void OnTrigger(koWidget* widget, int button, koWidgetInput* input);
    static void OnTriggerHover(koWidget* widget, bool on);
    static void OnExit(koWidget* widget, int button, koWidgetInput* input);
    static void OnBack(koWidget* widget, int button, koWidgetInput* input);
    static void OnFence(koWidget* widget, int button, koWidgetInput* input);
    static void OnFridge(koWidget* widget, int button, koWidgetInput* input);

    saDinosaur* Patient() const;
    void ShowEgg();
    bool HoldsEgg() const override { return HasEgg(); }
    void DoLeave() override;
    void DoBack() override;

    std::uint8_t m_bEgg = 0;
    saGenotype m_Egg;
    // The patient's portrait.
    kgRenderTextureID m_Portrait;
    bvwDinoRenderView* m_pPreview = nullptr;
    bvwAttributePanel* m_pAttributes = nullptr;
};
