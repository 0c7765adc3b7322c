// The information panels of the park screen (options and save, mission,
// statistics, budget, lists ...): which one is open, at most one at a time.
// The dinosaur list (panel 0) is made and owned here and shown, hidden and
// refreshed with its number; the other panels come with the park screen's
// information panels, and until then the controller records the panel
// asked for.
#pragma once
#include <cstdint>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"

class bvwDinosaurListPanel;
// --- begin: show, enclosure and dinosaur information panels
class bvwMessagePanel;
class ivwDinoInfoPanel;
class ivwFenceListPanel;
class ivwShowListPanel;
class ivwShowStatsPanel;
class spSimuManager;
// --- end: show, enclosure and dinosaur information panels
class kgRenderTextureID;
class sdpAudioPark;
class spPark;

// The dinosaur list's and the mission panel's numbers.
constexpr std::int32_t ivwPANEL_DINOSAUR_LIST = 0;
constexpr std::int32_t ivwPANEL_MISSION = 6;
constexpr std::int32_t ivwPANEL_NONE = -1;

class ivwInfoPanelController {
public:
    ivwInfoPanelController() = default;
    ~ivwInfoPanelController();
    ivwInfoPanelController(const ivwInfoPanelController&) = delete;
    ivwInfoPanelController& operator=(const ivwInfoPanelController&) = delete;

    // Makes the dinosaur list over the world's dinosaurs (a list made before
    // is released first); the portraits, audio and park may be null. Its
    // widgets must be loaded: they are looked up by name.
    void CreateDinosaurList(pwdDinosaurList* dinosaurs, const kgRenderTextureID* portraits, sdpAudioPark* audio,
                            spPark* park);
    // Hides and deletes the panels made here (while their widgets live).
    void Release();
    bvwDinosaurListPanel* GetDinosaurList() const { return m_pDinosaurList; }
    // --- begin: show, enclosure and dinosaur information panels
    // Makes the show list (1), the enclosure list (2), the show statistics
    // (3) and the dinosaur information panel (after the dinosaur list, which
    // the information panel refills on a rename); any argument may be null.
    void CreateParkPanels(pwdWorldManager* world, spSimuManager* simulation, bvwMessagePanel* warnings,
                          sdpAudioPark* audio, const kgRenderTextureID* portrait);
    ivwShowListPanel* GetShowList() const { return m_pShowList; }
    ivwFenceListPanel* GetFenceList() const { return m_pFenceList; }
    ivwShowStatsPanel* GetShowStats() const { return m_pShowStats; }
    ivwDinoInfoPanel* GetDinoInfo() const { return m_pDinoInfo; }
    // --- end: show, enclosure and dinosaur information panels

    // Closes the open panel and opens the one asked for (a number outside
    // the panels opens none); asking for the open one reopens it.
    void ShowPanel(std::int32_t panel);
    void HidePanel() { ShowPanel(ivwPANEL_NONE); }
    std::int32_t GetShownPanel() const { return m_Shown; }
    // Every frame: the open dinosaur list refills when its list changed.
    void Update();

private:
    void ShowOne(std::int32_t panel, bool on);

    bvwDinosaurListPanel* m_pDinosaurList = nullptr;
    std::int32_t m_Shown = ivwPANEL_NONE;
    // --- begin: show, enclosure and dinosaur information panels
    ivwShowListPanel* m_pShowList = nullptr;
    ivwShowStatsPanel* m_pShowStats = nullptr;
    ivwDinoInfoPanel* m_pDinoInfo = nullptr;
    ivwFenceListPanel* m_pFenceList = nullptr;
    pwdWorldManager* m_pWorld = nullptr;
    spSimuManager* m_pSimulation = nullptr;
    // --- end: show, enclosure and dinosaur information panels
};
