#include "VIEW/Src/InfoView/ivwInfoPanelController.h"

#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"

namespace {
constexpr std::int32_t kPanelCount = 8;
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
}

void ivwInfoPanelController::ShowPanel(std::int32_t panel)
{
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
}
