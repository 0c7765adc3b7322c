// The record the park interface shares with its render view and every park
// view state: the pick set, the camera chain, the park's managers, the
// information panels, the modal panels and message lines, and what a
// selection or purchase in progress leaves for the next state.
#pragma once
#include <cstdint>

class bvwCursorManager;
class bvwMessageLines;
class bvwMessagePanel;
class bvwRequestPanel;
class apBehaviorManager;
class gpkParkScene;
class ivwInfoPanelController;
class kgRenderTextureID;
class pvwParkObserver;
class pvwSelectionHighlight;
class pwdWorldManager;
class sdpAudioPark;
class spSimuManager;
class trsResident;
class trsStaticResident;
// Laboratory placement route and the laboratory screens' shared pointers.
class anmAnimationManager;
class koWidget;
class saGenotype;
// End of the laboratory's declarations.

// Ids of the park's view states (the laboratory screens are 0 to 4).
enum pvwStateId : std::int32_t {
    pvwSTATE_LAB_MENU = 0,
    pvwSTATE_LAB_BREED = 1,
    pvwSTATE_LAB_MODIFY = 2,
    pvwSTATE_LAB_CLONE = 3,
    pvwSTATE_LAB_FRIDGE = 4,
    pvwSTATE_NEUTRAL = 5,
    pvwSTATE_DINOSAUR_SELECTED = 6,
    pvwSTATE_FEATURE_SELECTED = 7,
    pvwSTATE_CAGE_SELECTED = 8,
    pvwSTATE_LUNCHBOX_SELECTED = 9,
    pvwSTATE_VISITOR_SELECTED = 10,
    pvwSTATE_BUILDING_SELECTED = 11,
    pvwSTATE_CONSTRUCTION_MAIN = 12,
    pvwSTATE_CONSTRUCTION_KIT = 13,
    pvwSTATE_PREDEFINED_SHOW = 14,
    pvwSTATE_FENCE_CONSTRUCTION = 15,
    pvwSTATE_ROAD_CONSTRUCTION = 16,
    pvwSTATE_BUILDING_CONSTRUCTION = 17,
    pvwSTATE_FENCE_INSERTION = 18,
    pvwSTATE_DINOSAUR_PURCHASE = 19,
    pvwSTATE_SELLING = 20,
    pvwSTATE_FIRST_PARK = pvwSTATE_NEUTRAL,
};

// The information panel numbers (the open panel of the info panels).
enum pvwInfoPanel : std::int32_t {
    pvwPANEL_DINOSAUR_LIST = 0,
    pvwPANEL_SHOW_LIST = 1,
    pvwPANEL_ENCLOSURE_LIST = 2,
    pvwPANEL_SHOW_STATISTICS = 3,
    pvwPANEL_BUDGET = 4,
    pvwPANEL_VISITOR_STATISTICS = 5,
    pvwPANEL_MISSION = 6,
    pvwPANEL_OPTIONS = 7,
    pvwPANEL_NONE = 8,
};

// What the laboratory screens share with the park (filled by the park
// interface; the screens themselves read it).
struct pvwLabContext {
    std::int32_t m_ReturnState = pvwSTATE_NEUTRAL;
    std::uint8_t m_bPendingPlacement = 0;
    std::uint8_t m_bEggSaleAllowed = 1;
    std::int32_t m_CurrentOperation = 0;
    // Laboratory placement route: the genotype of the dinosaur a laboratory
    // screen sends to FENCE_INSERTION (owned by the laboratory or the
    // fridge, never by this record), the fridge slot it came from (-1 for
    // none), the animation manager that rebuilds a mutated dinosaur and the
    // root widget of the laboratory screen that is up.
    const saGenotype* m_pPlacementGenotype = nullptr;
    std::int32_t m_PlacementSlot = -1;
    // The laboratory screen whose egg waits for an enclosure (-1 for none).
    // The egg is that screen's alone: only a fence insertion entered from it
    // places the egg, only that screen takes it back, and the laboratory
    // button leads back to it from anywhere in the park while it waits.
    std::int32_t m_PlacementSender = -1;
    anmAnimationManager* m_pAnimation = nullptr;
    koWidget* m_pCurrentPanel = nullptr;
    // End of the laboratory placement route.

    // An egg of the screen waits for an enclosure.
    bool EggWaitsFor(std::int32_t screen) const
    {
        return m_bPendingPlacement && screen >= 0 && screen < pvwSTATE_FIRST_PARK && m_PlacementSender == screen &&
               m_pPlacementGenotype != nullptr;
    }
    // The egg waits no more (placed, taken back or discarded).
    void EndWaiting()
    {
        m_bPendingPlacement = 0;
        m_PlacementSender = -1;
        m_pPlacementGenotype = nullptr;
        m_PlacementSlot = -1;
    }
};

struct pvwParkContext {
    pvwSelectionHighlight* m_pHighlight = nullptr;
    pvwParkObserver* m_pObserver = nullptr;
    pwdWorldManager* m_pWorld = nullptr;
    gpkParkScene* m_pScene = nullptr;
    spSimuManager* m_pSimulation = nullptr;
    sdpAudioPark* m_pAudio = nullptr;
    apBehaviorManager* m_pBehaviors = nullptr;
    ivwInfoPanelController* m_pInfoPanels = nullptr;
    kgRenderTextureID* m_pPortraits = nullptr;
    trsStaticResident* m_pSelectedAttraction = nullptr;
    std::int32_t m_SelectedFeature = 0;
    const void* m_pPendingGenotype = nullptr;
    const void* m_pPendingStoreEntry = nullptr;
    trsResident* m_pMovedDinosaur = nullptr;
    std::int32_t m_PendingStoreIndex = -1;
    std::uint8_t m_bPendingPurchase = 0;
    std::uint8_t m_bMoving = 0;
    std::int32_t m_PendingPrice = 0;
    bvwMessageLines* m_pMessageLines = nullptr;
    bvwMessagePanel* m_pWarningPanel = nullptr;
    bvwRequestPanel* m_pRequestPanel = nullptr;
    bvwCursorManager* m_pCursors = nullptr;
};
