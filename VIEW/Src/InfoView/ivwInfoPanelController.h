// The information panels of the park screen: the dinosaur list, the lists
// of shows and enclosures, the show statistics, the budget, the visitor
// statistics, the mission briefing and the in-park options and saves. The
// controller makes and owns them, keeps at most one of them open (its
// number, ivwPANEL_NONE when none) and lets the open one refresh itself
// every frame.
//
// A panel is added by one registration line in Create:
//     Adopt(ivwPANEL_BUDGET, new ivwBudgetPanel(park));
// A number without a panel is still recorded when asked for, so the
// buttons and states that open panels keep their toggling.
#pragma once
#include <cstdint>
#include <memory>

#include "VIEW/Src/InfoView/ivwInfoPanel.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"

class bvwDinosaurListPanel;
class bvwMessagePanel;
class bvwRequestPanel;
class ivwDinoInfoPanel;
class ivwFenceListPanel;
class ivwOptionsPanel;
class ivwShowListPanel;
class ivwShowStatsPanel;
class kgRenderTextureID;
class lpGameClock;
class pwdWorldManager;
class sdpAudioPark;
class spSimuManager;

// What the panels are made with: the park's managers and the park
// interface's portraits (six 64 x 64 render textures, may be null) and
// modal panels.
struct ivwInfoPanelSetup {
    pwdWorldManager* m_pWorld = nullptr;
    spSimuManager* m_pSimulation = nullptr;
    sdpAudioPark* m_pAudio = nullptr;
    const kgRenderTextureID* m_pPortraits = nullptr;
    bvwMessagePanel* m_pWarningPanel = nullptr;
    bvwRequestPanel* m_pRequestPanel = nullptr;
};

class ivwInfoPanelController {
public:
    ivwInfoPanelController();
    ~ivwInfoPanelController();
    ivwInfoPanelController(const ivwInfoPanelController&) = delete;
    ivwInfoPanelController& operator=(const ivwInfoPanelController&) = delete;

    // Makes the panels over the park screen's widgets (looked up by name:
    // they must be loaded); panels made before are released first. The
    // mission panel always exists: here it finds its widgets. The dinosaur
    // information panel is made here too but is not numbered: the
    // dinosaur-selected state shows and refreshes it beside any panel.
    void Create(const ivwInfoPanelSetup& setup);
    // Hides and deletes the panels made by Create (while their widgets
    // live); the mission panel lets go of its widgets and keeps its texts.
    void Release();
    // Takes ownership of the panel as the given number (0..7), replacing
    // the one it had; a null panel leaves the number without one.
    void Adopt(std::int32_t number, ivwInfoPanel* panel);

    // The game clock the mission and options panels pause while up.
    void SetGameClock(lpGameClock* clock);

    // Closes the open panel and opens the one asked for; a number outside
    // 0..7 opens none. Asking for the open one closes and reopens it.
    // Answers what the opened panel's Show answered (or the closing one's).
    bool ShowPanel(std::int32_t panel);
    void HidePanel() { ShowPanel(ivwPANEL_NONE); }
    std::int32_t GetShownPanel() const { return m_Shown; }
    // Every frame: the open panel refreshes (the dinosaur list when its
    // list changed, the show and visitor statistics).
    void Update();

    ivwInfoPanel* GetPanel(std::int32_t number) const;
    bvwDinosaurListPanel* GetDinosaurList() const { return m_pDinosaurList; }
    ivwMissionPanel& GetMissionPanel() { return m_Mission; }
    ivwOptionsPanel* GetOptionsPanel() const;
    ivwShowListPanel* GetShowList() const;
    ivwFenceListPanel* GetFenceList() const;
    ivwShowStatsPanel* GetShowStats() const;
    ivwDinoInfoPanel* GetDinoInfo() const { return m_pDinoInfo.get(); }

private:
    class DinosaurListSlot;
    template <class Panel>
    class Slot;
    class ShowListSlot;
    class ShowStatsSlot;

    std::unique_ptr<ivwInfoPanel> m_Owned[ivwPANEL_COUNT];
    bvwDinosaurListPanel* m_pDinosaurList = nullptr;
    std::int32_t m_Shown = ivwPANEL_NONE;
    ivwMissionPanel m_Mission;
    std::unique_ptr<ivwDinoInfoPanel> m_pDinoInfo;
    lpGameClock* m_pClock = nullptr;
};
