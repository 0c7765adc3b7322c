// The breeding screen (LAB_BREED): the laboratory crosses the two parents
// chosen in the menu and draws an offspring; the player may change, gene by
// gene, which of the cross's allele pairs the offspring inherits (up to the
// laboratory's limit of changed genes, each change priced by the rarity of
// its alleles), validates and pays, then sends the egg to an enclosure
// (through FENCE_INSERTION) or to the egg fridge.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "VIEW/Src/LabView/lvwStateLab.h"
#include "graph/kgTextureCtrl.h"

class bvwAttributePanel;
class bvwDinoRenderView;

class lvwStateLabBreeder;

// One variation button's record: which gene and pair it stands for and the
// two allele icons it draws (graphics "LAB_BREED_ALLELE_" + allele).
struct lvwBreedVariation {
    lvwStateLabBreeder* m_pOwner = nullptr;
    std::int32_t m_Gene = 0;
    std::int32_t m_Variation = 0;
    std::int32_t m_FirstGraphic = -1;
    std::int32_t m_SecondGraphic = -1;
};

class lvwStateLabBreeder : public lvwStateLab {
public:
    static constexpr std::int32_t kVariations = 4;
    static constexpr std::int32_t kPages = 4;

    lvwStateLabBreeder(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath, std::int32_t placementState);
    ~lvwStateLabBreeder() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // The actions of the screen's widgets.
    void ChooseVariation(std::int32_t gene, std::int32_t variation);
    void Revert();
    void SwitchPage(std::int32_t page);
    void Validate();
    void SendToFence();
    void StoreInFridge();
    void LeaveLaboratory();
    void BackToMenu();

    bool HasEgg() const;
    std::int32_t GetPage() const { return m_Page; }
    koWidget* GetVariationButton(std::int32_t gene, std::int32_t variation) const
    {
        return m_pVariations[gene][variation];
    }
    koWidget* GetFlag(std::int32_t gene) const { return m_pFlags[gene]; }
    bvwAttributePanel* GetAttributes() const { return m_pAttributes; }
    bvwDinoRenderView* GetPreview() const { return m_pPreview; }
    // The row stem of a gene ("HEAD_TYPE" .. "COURAGE").
    static const char* GeneStem(std::int32_t gene);

private:
    static void OnExit(koWidget* widget, int button, koWidgetInput* input);
    static void OnBack(koWidget* widget, int button, koWidgetInput* input);
    static void OnFence(koWidget* widget, int button, koWidgetInput* input);
    static void OnFridge(koWidget* widget, int button, koWidgetInput* input);
    static void OnValidate(koWidget* widget, int button, koWidgetInput* input);
    static void OnRevert(koWidget* widget, int button, koWidgetInput* input);
    static void OnVariationEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnSwitchEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnDrawIcons(koWidget* widget);

    void ShowEgg();
    void ShowResult();
    void RefreshVariations();
    void RefreshCounter();
    void RefreshBudget();
    void ShowPage();
    bool HoldsEgg() const override { return HasEgg(); }
    void DoLeave() override;
    void DoBack() override;

    struct PageSwitch {
        lvwStateLabBreeder* m_pOwner = nullptr;
        std::int32_t m_Page = 0;
    };

    lvwBreedVariation m_Records[saGENE_COUNT][kVariations];
    koWidget* m_pVariations[saGENE_COUNT][kVariations] = {};
    koWidget* m_pFlags[saGENE_COUNT] = {};
    PageSwitch m_Switches[kPages];
    koWidget* m_pSwitchButtons[kPages] = {};
    koWidget* m_pPagePanels[kPages] = {};
    koWidget* m_pSelector = nullptr;
    std::int32_t m_Page = 0;
    bvwDinoRenderView* m_pPreview = nullptr;
    bvwAttributePanel* m_pAttributes = nullptr;
    // The parents' portraits.
    kgRenderTextureID m_Portraits[2];
};
