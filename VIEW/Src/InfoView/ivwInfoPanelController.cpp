#include "VIEW/Src/InfoView/ivwInfoPanelController.h"

#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
// --- begin: show, enclosure and dinosaur information panels
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/InfoView/ivwDinoInfoPanel.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/InfoView/ivwShowStatsPanel.h"
// --- end: show, enclosure and dinosaur information panels

namespace {
constexpr std::int32_t kPanelCount = 8;
// --- begin: show, enclosure and dinosaur information panels
constexpr std::int32_t kShowList = 1;
constexpr std::int32_t kFenceList = 2;
constexpr std::int32_t kShowStats = 3;
// --- end: show, enclosure and dinosaur information panels
}

ivwInfoPanelController::~ivwInfoPanelController()
{
    Release();
}

void ivwInfoPanelController::CreateDinosaurList(pwdDinosaurList* dinosaurs, const kgRenderTextureID* portraits,
                                                sdpAudioPark* audio, spPark* park)
{
    Release();
    m_pDinosaurList = new bvwDinosaurListPanel(dinosaurs, portraits, audio, park);
    m_pDinosaurList->SetPlacement(0);
    m_pDinosaurList->Show(false);
}

void ivwInfoPanelController::Release()
{
    // --- begin: show, enclosure and dinosaur information panels
    if (m_Shown == kShowList || m_Shown == kFenceList || m_Shown == kShowStats)
        m_Shown = ivwPANEL_NONE;
    delete m_pFenceList;
    m_pFenceList = nullptr;
    if (m_pDinoInfo)
        m_pDinoInfo->Show(false);
    delete m_pDinoInfo;
    m_pDinoInfo = nullptr;
    delete m_pShowList;
    m_pShowList = nullptr;
    delete m_pShowStats;
    m_pShowStats = nullptr;
    // --- end: show, enclosure and dinosaur information panels
    if (m_Shown == ivwPANEL_DINOSAUR_LIST)
        m_Shown = ivwPANEL_NONE;
    if (m_pDinosaurList) {
        m_pDinosaurList->Show(false);
        delete m_pDinosaurList;
        m_pDinosaurList = nullptr;
    }
}

void ivwInfoPanelController::ShowOne(std::int32_t panel, bool on)
{
    if (panel == ivwPANEL_DINOSAUR_LIST && m_pDinosaurList)
        m_pDinosaurList->Show(on);
    // --- begin: show, enclosure and dinosaur information panels
    if (panel == kShowList && m_pShowList)
        m_pShowList->Show(on);
    if (panel == kFenceList && m_pFenceList)
        m_pFenceList->Show(on);
    if (panel == kShowStats && m_pShowStats)
        m_pShowStats->Show(on);
    // --- end: show, enclosure and dinosaur information panels
}

void ivwInfoPanelController::ShowPanel(std::int32_t panel)
{
    // --- begin: show, enclosure and dinosaur information panels
    // Moving between the show list and the statistics carries the show: the
    // list's selected slot gives the statistics their show (read before the
    // list closes, which forgets it), and the list opens on the slot of the
    // statistics' show.
    if (m_Shown == kShowList && panel == kShowStats && m_pShowList && m_pShowStats) {
        spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
        const stShow* show = park ? m_pShowList->ShowInSlot(m_pShowList->GetSelectedSlot()) : nullptr;
        m_pShowStats->SetShow(show && m_pWorld ? m_pWorld->FindShowBySimu(show) : nullptr);
    }
    if (m_Shown == kShowStats && panel == kShowList && m_pShowList && m_pShowStats) {
        const trsShow* show = m_pShowStats->GetShow();
        const stShow* simulated = show ? show->GetShow() : nullptr;
        m_pShowList->SelectSlot(simulated ? simulated->m_ScheduleSlot : ivwShowListPanel::kNoSlot);
    }
    // --- end: show, enclosure and dinosaur information panels
    if (m_Shown >= 0 && m_Shown < kPanelCount)
        ShowOne(m_Shown, false);
    m_Shown = panel >= 0 && panel < kPanelCount ? panel : ivwPANEL_NONE;
    if (m_Shown != ivwPANEL_NONE)
        ShowOne(m_Shown, true);
}

void ivwInfoPanelController::Update()
{
    if (m_Shown == ivwPANEL_DINOSAUR_LIST && m_pDinosaurList)
        m_pDinosaurList->Refresh();
    // --- begin: show, enclosure and dinosaur information panels
    if (m_Shown == kShowStats && m_pShowStats)
        m_pShowStats->Update();
    // --- end: show, enclosure and dinosaur information panels
}

// --- begin: show, enclosure and dinosaur information panels
void ivwInfoPanelController::CreateParkPanels(pwdWorldManager* world, spSimuManager* simulation,
                                              bvwMessagePanel* warnings, sdpAudioPark* audio,
                                              const kgRenderTextureID* portrait)
{
    delete m_pFenceList;
    delete m_pDinoInfo;
    delete m_pShowList;
    delete m_pShowStats;
    m_pWorld = world;
    m_pSimulation = simulation;
    m_pShowList = new ivwShowListPanel(world, simulation, warnings, audio);
    m_pShowStats = new ivwShowStatsPanel(world, simulation);
    m_pDinoInfo =
        new ivwDinoInfoPanel(simulation, world, "DATA\\Overlay\\AttributeRange.ini", portrait, audio, m_pDinosaurList);
    m_pFenceList = new ivwFenceListPanel(simulation);
    m_pShowList->Show(false);
    m_pShowStats->Show(false);
    m_pDinoInfo->Show(false);
    m_pFenceList->Show(false);
}
// --- end: show, enclosure and dinosaur information panels
