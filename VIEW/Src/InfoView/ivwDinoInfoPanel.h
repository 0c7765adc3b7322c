// The selected dinosaur's information panel: its portrait and its name,
// which the player may edit, and four pages chosen by tab buttons: its
// attributes, its needs and diet, how much each visitor profile likes it,
// and the show slots it performs in. The dinosaur-selected state sets its
// dinosaur, shows and hides it and refreshes it every frame while it is up,
// so it stands beside an open information panel.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "graph/kgTextureCtrl.h"
#include "overlay_widget/koWidgetCallbacks.h"

class bvwAttributePanel;
class bvwDinosaurListPanel;
class koWidget;
class pwdWorldManager;
class saDinosaur;
class sdpAudioPark;
class spSimuManager;
class trsDinosaur;

class ivwDinoInfoPanel {
public:
    static constexpr std::int32_t kPages = 4;
    static constexpr std::int32_t kNeeds = 4;
    static constexpr std::int32_t kFoodKinds = 10;
    static constexpr std::int32_t kFoodMultipliers = 6;
    static constexpr std::int32_t kProfileRows = 6;
    static constexpr std::int32_t kSlots = 10;
    // Longest name the panel gives a dinosaur.
    static constexpr std::int32_t kNameLength = 11;

    // rangeFile: the attribute maxima (section "DINO"). portrait: the
    // texture the portrait is rendered into (may be null: no portrait). The
    // managers, audio and list may be null.
    ivwDinoInfoPanel(spSimuManager* simulation, pwdWorldManager* world, const char* rangeFile,
                     const kgRenderTextureID* portrait, sdpAudioPark* audio, bvwDinosaurListPanel* list);
    ~ivwDinoInfoPanel();
    ivwDinoInfoPanel(const ivwDinoInfoPanel&) = delete;
    ivwDinoInfoPanel& operator=(const ivwDinoInfoPanel&) = delete;

    // Set before Show(true).
    void SetDinosaur(trsDinosaur* dinosaur) { m_pDinosaur = dinosaur; }
    trsDinosaur* GetDinosaur() const { return m_pDinosaur; }
    // Showing fills the panel on its current page; hiding forgets the
    // dinosaur.
    bool Show(bool visible);
    bool IsVisible() const { return m_bVisible != 0; }
    // Every frame while shown: the urgent need, the attributes and the page.
    void Refresh();
    // A tab chosen: that page becomes current and is filled.
    void SelectPage(std::int32_t page);
    std::int32_t GetPage() const { return m_Page; }
    // The name slot's text (cut to kNameLength) becomes the dinosaur's name
    // and the dinosaur list refills its rows.
    void CommitName();

    static void OnTabEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnNameEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnNameFocus(koWidget* widget, bool on);

private:
    const saDinosaur* Simulated() const;
    void ShowPage(std::int32_t page);
    void ShowUrgentNeed();
    void FillNeeds();
    void FillProfiles();
    void FillCalendar();

    std::uint8_t m_bVisible = 0;
    kgRenderTextureID m_Portrait;
    std::uint8_t m_bHasPortrait = 0;
    bvwAttributePanel* m_pAttributes = nullptr;
    krString m_EmptyProfile;
    std::int32_t m_Page = 0;
    krStringW m_TextW;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pPicture = nullptr;
    koWidget* m_pPictureZone = nullptr;
    koWidget* m_pName = nullptr;
    koWidget* m_pTabGroup = nullptr;
    koWidget* m_pTabs[kPages] = {};
    koWidget* m_pPages[kPages] = {};
    koWidget* m_pUrgent[kNeeds] = {};
    koWidget* m_pNeedStates[kNeeds][3] = {};
    koWidget* m_pFoodKinds[kFoodKinds] = {};
    koWidget* m_pMultipliers[kFoodMultipliers] = {};
    koWidget* m_pProfiles[kProfileRows] = {};
    koWidget* m_pProfileGauges[kProfileRows] = {};
    koWidget* m_pBusy[kSlots] = {};
    trsDinosaur* m_pDinosaur = nullptr;
    spSimuManager* m_pSimulation;
    pwdWorldManager* m_pWorld;
    sdpAudioPark* m_pAudio;
    bvwDinosaurListPanel* m_pList;
};
