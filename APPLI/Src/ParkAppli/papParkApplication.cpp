/*
 * Owns the managers of a running park and carries each call of the application and the scenario
 * side to the ones concerned. The constructor makes the managers, SetParkInterface lends them to
 * the interface, RegisterTasks hands them to the scheduler, and Init loads their data once the
 * display mode is set. After Init, LoadIsland lays out the ground, and StartMission or
 * StartFreeGame sets up the campaign manager before BeginPlay. Save and Load pass one stream
 * through the managers in a fixed order that both must share. The interface is optional and not
 * owned, so code that uses it tests the pointer first.
 */
#include "APPLI/Src/ParkAppli/papParkApplication.h"

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "ANIM/Src/AnimManager/anmAnimationManager.h"
#include "APPLI/Src/GameData/ErrorList.h"
#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "APPLI/Src/ParkWorld/pwdBehaviorAdapter.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscDisplayMode.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "SOUND/Src/AudioPark/sdpAudioLandscape.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgImageClass.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

namespace {

// The category of the park entrance among the building designs.
constexpr std::int32_t kEntranceCategory = 10;

// The ten tasks.
void ParkInterfaceProcess(float, float, void* param) { static_cast<pvwParkInterface*>(param)->Process(); }
// The one task that takes the real step; simulation, behaviours, world, campaign, scene and audio
// advance by the game step.
void ParkInterfaceUpdate(float, float realStep, void* param)
{
    static_cast<pvwParkInterface*>(param)->Update(realStep);
}
void SimulationManager(float gameStep, float, void* param) { static_cast<spSimuManager*>(param)->Tick(gameStep); }
void BehaviorManager(float gameStep, float, void* param) { static_cast<apBehaviorManager*>(param)->Update(gameStep); }
void WorldManager(float gameStep, float, void* param) { static_cast<pwdWorldManager*>(param)->Tick(gameStep); }
void CampaignManager(float gameStep, float, void* param) { static_cast<snoCampaignManager*>(param)->Update(gameStep); }
void AnimationManager(float, float, void* param) { static_cast<anmAnimationManager*>(param)->Update(); }
void ParkScene(float gameStep, float, void* param)
{
    // Both passes get the same game step, and the whole scene is updated before its visible part.
    gpkParkScene* scene = static_cast<gpkParkScene*>(param);
    scene->Update(gameStep);
    scene->UpdateVisible(gameStep);
}
void AudioPark(float gameStep, float, void* param) { static_cast<sdpAudioPark*>(param)->Tick(gameStep); }
void ParkInterfaceDraw(float, float, void* param) { static_cast<pvwParkInterface*>(param)->Draw(); }

// The localised text of a key; the key itself when no text is loaded for it.
krStringW Localised(const char* key)
{
    krStringW text;
    // A null or empty key gives an empty text without a lookup, so a briefing may leave out its
    // hint.
    if (!key || !*key)
        return text;
    text.AssignString(koOverlayWidgetInternalCtrl::GetText(key));
    // Showing the key keeps a missing translation visible on the panel instead of leaving a blank.
    if (text.IsEmpty())
        text = NarrowToWide(krString(key));
    return text;
}

} // namespace

// Makes the managers in the order they need each other: the simulation before the behaviours and
// the scene, the world last because it takes five of the others. Nothing is loaded from the design
// data here; Init does that.
papParkApplication::papParkApplication(const char* dataFolder, snoCampaignDataBase* campaigns, gdtGameData* gameData,
                                       ErrorList* errors, gdtGameSettings* settings)
    : m_DataFolder(dataFolder ? dataFolder : ""), m_pErrors(errors)
{
    // Gets this object before the other managers are made, so its constructor must not call back
    // into the park.
    m_pCampaignManager = krNEW(krMEM_SLOT_DEFAULT, snoCampaignManager, this, campaigns, gameData);
    m_pSimulation = krNEW(krMEM_SLOT_DEFAULT, spSimuManager, m_DataFolder.GetText());
    m_pBehaviors = krNEW(krMEM_SLOT_DEFAULT, apBehaviorManager, m_pSimulation);
    m_pBehaviorAdapter = krNEW(krMEM_SLOT_DEFAULT, pwdBehaviorAdapter, m_pBehaviors);
    m_pScene = krNEW(krMEM_SLOT_DEFAULT, gpkParkScene, m_pSimulation);
    m_pAudio = krNEW(krMEM_SLOT_SOUND, sdpAudioPark, settings ? settings->m_bUseSound : false);
    m_pAnimation = krNEW(krMEM_SLOT_DEFAULT, anmAnimationManager, m_DataFolder.GetText());
    // Dinosaurs get their scene element, skin and animator through the ports.
    m_pDinosaurPort = krNEW(krMEM_SLOT_DEFAULT, gacDinosaurScenePort, m_pScene);
    m_pWorld = krNEW(krMEM_SLOT_DEFAULT, pwdWorldManager, m_pSimulation, m_pBehaviorAdapter, m_pDinosaurPort,
                     m_pAnimation, m_pAudio);
}

// Deletes in exactly the reverse order of the constructor, so a manager goes before those it was
// given. The park interface is not deleted, as it was only lent.
papParkApplication::~papParkApplication()
{
    krDELETE(m_pWorld);
    krDELETE(m_pDinosaurPort);
    krDELETE(m_pAnimation);
    krDELETE(m_pAudio);
    krDELETE(m_pScene);
    krDELETE(m_pBehaviorAdapter);
    krDELETE(m_pBehaviors);
    krDELETE(m_pSimulation);
    krDELETE(m_pCampaignManager);
}

// Keeps the pointer without owning it and gives the interface the managers it works on. Call it
// before RegisterTasks and Init, which both use the pointer held at that moment; null takes the
// interface away.
void papParkApplication::SetParkInterface(pvwParkInterface* parkInterface)
{
    m_pParkInterface = parkInterface;
    if (!parkInterface)
        return;
    pvwParkManagers managers;
    managers.m_pWorld = m_pWorld;
    managers.m_pAnimation = m_pAnimation;
    managers.m_pScene = m_pScene;
    managers.m_pAudio = m_pAudio;
    managers.m_pSimulation = m_pSimulation;
    managers.m_pBehaviors = m_pBehaviors;
    parkInterface->SetManagers(managers);
}

// Each task gets its manager as a bare pointer that its function casts back without a test, so
// type and function must match on every line. The interface must already be set: a later
// SetParkInterface does not change the pointer handed over here.
void papParkApplication::RegisterTasks(lpScheduler* scheduler)
{
    if (!scheduler)
        return;
    scheduler->AddTask("ParkInterfaceProcess", &ParkInterfaceProcess, m_pParkInterface);
    scheduler->AddTask("ParkInterfaceUpdate", &ParkInterfaceUpdate, m_pParkInterface);
    scheduler->AddTask("SimulationManager", &SimulationManager, m_pSimulation);
    scheduler->AddTask("BehaviorManager", &BehaviorManager, m_pBehaviors);
    scheduler->AddTask("WorldManager", &WorldManager, m_pWorld);
    scheduler->AddTask("CampaignManager", &CampaignManager, m_pCampaignManager);
    scheduler->AddTask("AnimationManager", &AnimationManager, m_pAnimation);
    scheduler->AddTask("ParkScene", &ParkScene, m_pScene);
    scheduler->AddTask("AudioPark", &AudioPark, m_pAudio);
    scheduler->AddTask("ParkInterfaceDraw", &ParkInterfaceDraw, m_pParkInterface);
}

// Every valid quality gives a positive factor, so Init can take a negative one as an unknown
// setting. Automatic counts as medium.
float papParkApplication::LODFactor(std::int32_t quality)
{
    switch (quality) {
    case gdtQUALITY_HIGH: return 2.0f;
    case gdtQUALITY_LOW: return 0.5f;
    case gdtQUALITY_MEDIUM:
    case gdtQUALITY_AUTO: return 1.0f;
    default: return -1.0f;
    }
}

// Both failures, a refused display mode and an unknown LOD quality, return before any manager is
// initialised. From the world's Init on, the order follows the data: the world brings the design
// database the next managers read, and the simulation brings the park the audio needs.
bool papParkApplication::Init(const gdtGameSettings& settings)
{
    gpkParkScene::SetTextureDepth(settings.m_TextureDepth);
    gpkParkScene::SetTextureQuality(settings.m_TextureQuality);

    if (!gscSetDisplayMode(settings.m_Width, settings.m_Height, settings.m_BitsPerPixel, m_pErrors)) {
        if (g_pEngineDx8)
            g_pEngineDx8->End3D();
        return false;
    }
    // Comes after the mode change, because the picture is drawn at the new size, and before the
    // loading it is there to cover.
    ShowLoadingPicture(settings);

    const float lod = LODFactor(settings.m_LODQuality);
    if (lod < 0.0f) {
        krREPORT(krERR_FAILED, "invalid LOD quality settings");
        return false;
    }
    gpkParkScene::SetLODFactor(lod);

    // Must be first of the managers: the audio cues, the simulation and the behaviours below all
    // take data from the design database.
    m_pWorld->Init(g_DesignPaths);
    pwdDesignDataBase* design = m_pWorld->GetDesignDataBase();
    m_pAudio->SetShowCues(design->m_General.m_CrowdSounds); // every show's cue sounds

    const spSimuPaths paths = spSimuPaths::Shipped();
    m_pSimulation->Init(paths, &design->GetShowTiming(), &design->m_General.m_TimeScale, design->GetGeneralTable());

    m_pBehaviors->Init(design);

    krINI focus;
    focus.Load("DATA\\Graphics\\Focus\\Focus.ini");
    focus.Get("DINO", "Mesh", "");
    // GetValue gives the result of the last Get, so each mesh name is copied before the next key
    // is asked for.
    m_DinosaurMesh.AssignString(focus.GetValue());
    focus.Get("BUILDING", "Mesh", "");
    m_BuildingMesh.AssignString(focus.GetValue());
    focus.Get("MISC", "Mesh", "");
    m_MiscMesh.AssignString(focus.GetValue());
    gpkGraphicsFiles graphics;
    graphics.m_GenotypeFolder = "DATA\\Design\\Genotype\\";
    graphics.m_TranslationFile = "graphic_trans.dic";
    graphics.m_ElementFolder = "DATA\\Graphics\\Actors\\elements_sup\\";
    graphics.m_AdornmentFile = "AdornmentData.ini";
    graphics.m_ElementTextureFolder = "DATA\\Graphics\\Textures\\Actors\\elements_sup\\";
    graphics.m_SkinFile = "SkinCarapaceData.ini";
    graphics.m_DinosaurMesh.AssignString(m_DinosaurMesh);
    graphics.m_BuildingMesh.AssignString(m_BuildingMesh);
    graphics.m_MiscMesh.AssignString(m_MiscMesh);
    m_pScene->Init(graphics);
    gacSkinTableFiles skinFiles; // the dinosaurs' skins, adornments and markers
    m_pDinosaurPort->Init(skinFiles, m_DinosaurMesh.GetText(), m_BuildingMesh.GetText());

    // Needs the simulation initialised above, since the park is asked of it here.
    m_pAudio->Init(m_pSimulation->GetPark());
    m_pAnimation->Init();

    if (m_pParkInterface) {
        krINI settingsFile;
        settingsFile.Load("data/config/tavo.ini");
        // The language is part of the file name: without the entry, "Fra" gives
        // "DATA\overlay\ParkFra.loc".
        settingsFile.Get("TAVO", "Language", "Fra");
        krString textFile("DATA\\overlay\\Park");
        textFile.Append(settingsFile.GetValue());
        textFile.AppendText(".loc");
        pvwParkSetup setup;
        // The setup holds only a pointer into textFile, which must stay unchanged and alive until
        // the interface's Init below has returned.
        setup.m_pTextFile = textFile.GetText();
        setup.m_pGraphicFile = "DATA\\overlay\\ParkGraphicDB.ini";
        setup.m_pDescriptionFile = "DATA\\overlay\\ParkInterface.ini";
        // The screen is the display mode just set; in a window, where no
        // mode is set, it is the window's picture, whatever size the
        // settings name.
        setup.m_Width = settings.m_Width;
        setup.m_Height = settings.m_Height;
        if (g_pEngineDx8 && g_pEngineDx8->IsWindowed() && g_pEngineDx8->GetBackBufferDesc().Width > 0) {
            setup.m_Width = static_cast<std::int32_t>(g_pEngineDx8->GetBackBufferDesc().Width);
            setup.m_Height = static_cast<std::int32_t>(g_pEngineDx8->GetBackBufferDesc().Height);
        }
        m_pParkInterface->Init(setup);
    }
    return true;
}

// Shows the picture only in full screen. If it cannot be loaded, the screen is left as it is and
// Init goes on.
void papParkApplication::ShowLoadingPicture(const gdtGameSettings& settings)
{
    if (!g_pEngineDx8 || g_pEngineDx8->GetRequest3DParams().m_bWindowed)
        return;
    kgImageClass* picture = krNEW(krMEM_SLOT_DEFAULT, kgImageClass);
    if (!picture)
        return;
    if (picture->Load(kLoadingPicture)) {
        g_pEngineDx8->ClearZ(1.0f);
        g_pEngineDx8->Clear();
        // Centres a picture of 800 by 600: at 1024 by 768 its corner is at (112, 84), at 800 by
        // 600 at (0, 0).
        g_pEngineDx8->DrawImage(*picture, settings.m_Width / 2 - 400, settings.m_Height / 2 - 300);
        g_pEngineDx8->BeginScene();
        g_pEngineDx8->EndScene();
        g_pEngineDx8->Present();
    }
    krDELETE(picture);
}

// Unloads the managers but does not free them; the destructor does. The world goes first, while
// the managers it was built on are still up. The result tells only whether the menu's display mode
// could be set.
bool papParkApplication::Shutdown()
{
    m_pWorld->Shutdown();
    m_pDinosaurPort->Shutdown();
    m_pAnimation->Shutdown();
    m_pScene->Shutdown();
    m_pBehaviors->Shutdown();
    m_pSimulation->Shutdown();
    if (m_pParkInterface)
        m_pParkInterface->Shutdown();
    m_pAudio->Shutdown();
    return gscSetDisplayMode(kMenuWidth, kMenuHeight, kMenuBitsPerPixel, m_pErrors);
}

// Gives the two ends of the straight road through an entrance: 60 units long, 8 to one side of the
// centre and 52 to the other, with the orientation choosing axis and direction. The end with the
// lower coordinate comes first in all four cases. With centre (103, 50) and orientation 0 the road
// runs from (92, 48) to (152, 48); with orientation 2 from (48, 48) to (108, 48).
void papParkApplication::EntranceRoad(std::int32_t centreX, std::int32_t centreY, std::int32_t orientation,
                                      std::int32_t road[4])
{
    // Integer division drops the remainder, which puts the centre on a multiple of 4: 103 becomes
    // 100.
    const std::int32_t cx = centreX / 4 * 4;
    const std::int32_t cy = centreY / 4 * 4;
    std::int32_t ax = cx, ay = cy, bx = cx, by = cy;
    switch (orientation) {
    case 0:
        ax = cx - 8;
        bx = cx + 52;
        break;
    case 1:
        ay = cy - 8;
        by = cy + 52;
        break;
    case 2:
        ax = cx - 52;
        bx = cx + 8;
        break;
    case 3:
        ay = cy - 52;
        by = cy + 8;
        break;
    // Any other orientation leaves both ends on the centre, a road without length.
    default: break;
    }
    road[0] = ax;
    road[1] = ay;
    road[2] = bx;
    road[3] = by;
}

// Gives the island to the simulation, scene, animation, audio and world in turn, each step using
// what the earlier ones made. Init must have run, as the design database's objects go to the
// scene.
void papParkApplication::LoadIsland(const krString& islandName, bool newGame)
{
    papIslandFile island;
    // The answer is not tested: after a missing or short file the loading goes on with the fields
    // that were read and the rest empty.
    island.Load(islandName);

    m_pSimulation->InitLandscape(island.m_HeightmapFile.GetText(), island.m_BlockedFile.GetText());

    gpkLandscapeDesc landscape;
    landscape.m_TextureA.AssignString(island.m_TextureA);
    landscape.m_TextureB.AssignString(island.m_TextureB);
    landscape.m_HeightmapFile.AssignString(island.m_HeightmapFile);
    landscape.m_Sky.AssignString(island.m_Sky);
    landscape.m_WaterA.AssignString(island.m_WaterA);
    landscape.m_WaterB.AssignString(island.m_WaterB);
    landscape.m_BlockedFile.AssignString(island.m_BlockedFile);
    landscape.m_WaterValue = island.m_WaterValue;
    for (int i = 0; i < papISLAND_LAYER_COUNT; ++i)
        landscape.m_Layers[i].AssignString(island.m_Layers[i]);
    m_pScene->LoadLandscape(landscape, m_pWorld->GetDesignDataBase()->m_Objects);

    // Asked for only after InitLandscape, so that the animation gets this island's height map;
    // without a park it gets null.
    spPark* park = m_pSimulation->GetPark();
    m_pAnimation->SetHeightmap(park ? park->GetHeightmap() : nullptr);
    m_pAudio->SetAmbienceName(island.m_Ambience);
    m_pAudio->InitLandscape();
    // Joins the scene's sectors with the audio landscape, so both must have been made for this
    // island before.
    m_pWorld->CreateSectorGrid(m_pScene->GetLandscapeSectors(), m_pAudio->GetLandscape());
    if (m_pParkInterface)
        m_pParkInterface->OnIslandLoaded();

    // A missing or short island file gives no entrance: a park without one
    // is better than an entrance at a place the island never named.
    if (newGame && island.m_bHasEntrance)
        AddEntrances(island.m_EntranceX, island.m_EntranceY, island.m_EntranceOrientation);
}

// Builds every design of the entrance category at the same place and lays a road through each one
// that was really created.
void papParkApplication::AddEntrances(std::int32_t x, std::int32_t y, std::int32_t orientation)
{
    pwdDesignDataBase* design = m_pWorld->GetDesignDataBase();
    spPark* park = m_pSimulation->GetPark();
    if (!design || !park)
        return;
    for (int i = 0; i < design->m_Buildings.size(); ++i) {
        if (design->m_Buildings[i].m_Data.m_Category != kEntranceCategory)
            continue;
        // The index in the design list is what names the building to create, so i must count all
        // designs, not just entrances.
        trsBuilding* entrance = m_pWorld->CreateBuilding(i, x, y, orientation);
        const spBuilding* simulated = entrance ? entrance->GetBuilding() : nullptr;
        if (!simulated)
            continue;
        std::int32_t road[4];
        // The road is centred on the footprint the simulation gave the building, not on (x, y):
        // bounds 100 to 110 give 105, which EntranceRoad moves to 104.
        EntranceRoad((simulated->m_MinX + simulated->m_MaxX) / 2, (simulated->m_MinY + simulated->m_MaxY) / 2,
                     orientation, road);
        park->GetRoadNetwork().AddRoad(road[0], road[1], road[2], road[3], true);
    }
}

// The campaign must be selected and started before one of its missions can be.
void papParkApplication::StartMission(std::int32_t campaign, std::int32_t mission)
{
    m_pCampaignManager->SelectCampaign(campaign);
    m_pCampaignManager->Start();
    m_pCampaignManager->StartMission(mission, true);
}

// Clears the campaign first, so that none from an earlier game remains selected. Here Start comes
// last, unlike in StartMission.
void papParkApplication::StartFreeGame()
{
    m_pCampaignManager->ClearCampaign();
    m_pCampaignManager->StartFreeGame(true);
    m_pCampaignManager->Start();
}

void papParkApplication::DropCampaignMission()
{
    m_pCampaignManager->DropMission();
    m_pCampaignManager->Reset();
}

// Once the mission has begun, one animation update and a scene update with a step of zero bring
// the picture up to date without moving game time on.
void papParkApplication::BeginPlay(bool autoSave)
{
    m_pCampaignManager->BeginMission(autoSave);
    m_pAnimation->Update();
    m_pScene->Update(0.0f);
}

// Empties the park ahead of a load, from the outside in: the interface lets go first, then the
// world's objects go, then the simulation data beneath them. The identifiers are cleared last,
// when the objects that carried them are gone.
void papParkApplication::ResetForLoad()
{
    if (m_pParkInterface)
        m_pParkInterface->ResetToNeutral();
    m_pWorld->DestroyAll();
    m_pSimulation->ClearPark();
    m_pSimulation->ClearProfilesAndStore();
    if (g_pIDProvider)
        g_pIDProvider->Clear();
}

// Writes campaign, world, simulation, behaviours and camera, in the order Load reads them; a
// change here needs the same change there. A world file has no campaign part.
bool papParkApplication::Save(krStream& stream, bool worldFile)
{
    if (m_pParkInterface)
        m_pParkInterface->ResetToNeutral();
    bool ok = true;
    if (!worldFile)
        ok = m_pCampaignManager->Save(stream);
    // From here on a failed part stops the later ones from being written, and the result is false.
    ok = ok && m_pWorld->Save(stream, worldFile);
    ok = ok && m_pSimulation->Save(stream, worldFile);
    ok = ok && m_pBehaviors->Save(stream, worldFile);
    ok = ok && (!m_pParkInterface || m_pParkInterface->GetCameraManager().Save(stream));
    return ok;
}

// Reads the parts in the order of Save and stops at the first that fails, without undoing what was
// already read. Emptying the park beforehand is the work of ResetForLoad.
bool papParkApplication::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    // Saves older than kSaveVersion and world files are read without a campaign part, and the
    // current campaign state is then left alone.
    if (version >= snoCampaignManager::kSaveVersion && !worldFile) {
        m_pCampaignManager->DropMission();
        m_pCampaignManager->Reset();
        if (!m_pCampaignManager->Load(stream, version))
            return false;
    }
    if (!m_pWorld->Load(stream, version, worldFile))
        return false;
    if (!m_pSimulation->Load(stream, version, worldFile))
        return false;
    // The links between dinosaurs and their fences or shows are made again here: after world and
    // simulation, which supply both halves, and before the behaviours read their own state. An
    // object lacking either half is passed over.
    for (trsFence* fence : m_pWorld->GetFences())
        if (fence->GetFence() && fence->GetBehavior())
            m_pBehaviors->JoinAttractionDinosaurs(fence->GetFence(), fence->GetBehavior());
    for (trsShow* show : m_pWorld->GetShows())
        if (show->GetShow() && show->GetBehavior())
            m_pBehaviors->JoinShowDinosaurs(show->GetShow(), show->GetBehavior());
    if (!m_pBehaviors->Load(stream, version, worldFile))
        return false;
    // Read only with an interface, the same condition under which Save writes it.
    if (m_pParkInterface && !m_pParkInterface->GetCameraManager().Load(stream, version))
        return false;
    // Scene and animation are refreshed last, when every part of the park has its loaded state.
    m_pScene->RefreshAfterLoad();
    m_pAnimation->Load();
    return true;
}

void papParkApplication::OnDeviceRestored() { m_pScene->OnDeviceRestored(); }

// What the scenario side reaches the park through.

void papParkApplication::ResetToNeutral()
{
    // Like the panel calls below, this does nothing without an interface, so the scenario side
    // need not test for one.
    if (m_pParkInterface)
        m_pParkInterface->ResetToNeutral();
}

void papParkApplication::ShowObjectiveLights(bool show)
{
    if (m_pParkInterface)
        m_pParkInterface->ShowObjectiveLights(show);
}

void papParkApplication::SetMissionInterface(bool show, bool fence, bool laboratory, bool building, bool infrastructure,
                                             bool dinoPurchase, bool eggSale)
{
    if (!m_pParkInterface)
        return;
    // The flags are set by name here, since seven bools in a row are easily swapped in a call.
    pvwMissionTools tools;
    tools.m_bShow = show;
    tools.m_bFence = fence;
    tools.m_bLaboratory = laboratory;
    tools.m_bBuilding = building;
    tools.m_bInfrastructure = infrastructure;
    tools.m_bDinoPurchase = dinoPurchase;
    tools.m_bEggSale = eggSale;
    m_pParkInterface->SetMissionInterface(tools);
}

void papParkApplication::ShowInfoPanel(std::int32_t panel)
{
    if (m_pParkInterface)
        m_pParkInterface->GetInfoPanelController().ShowPanel(panel);
}

void papParkApplication::ClearMissionPanel()
{
    if (m_pParkInterface)
        m_pParkInterface->GetMissionPanel().Clear();
}

void papParkApplication::SetMissionBriefing(const char* title, const char* description, const char* hint)
{
    if (m_pParkInterface)
        m_pParkInterface->GetMissionPanel().SetBriefing(Localised(title), Localised(description), Localised(hint));
}

void papParkApplication::AddMissionObjective(const char* text)
{
    if (m_pParkInterface)
        m_pParkInterface->GetMissionPanel().AddObjective(Localised(text));
}

void papParkApplication::SetObjectiveMet(std::int32_t row)
{
    if (m_pParkInterface)
        m_pParkInterface->GetMissionPanel().SetObjectiveMet(row);
}

void papParkApplication::SetObjectiveUnmet(std::int32_t row)
{
    if (m_pParkInterface)
        m_pParkInterface->GetMissionPanel().SetObjectiveUnmet(row);
}

void papParkApplication::ShowOutcomePanel(const krStringW& text, PanelClosed closed, void* data)
{
    // The callback and its data are passed on untouched; without an interface no panel opens and
    // this method does not call it.
    if (m_pParkInterface)
        m_pParkInterface->ShowOutcomePanel(text, closed, data);
}

void papParkApplication::ShowCampaignEndPanel(const krStringW& text, PanelClosed closed, void* data)
{
    if (m_pParkInterface)
        m_pParkInterface->ShowCampaignEndPanel(text, closed, data);
}

void papParkApplication::RequestCampaignEnd()
{
    // Only raises a flag in the interface's requests, so the campaign does not end inside this
    // call and the caller can finish its own work.
    if (m_pParkInterface && m_pParkInterface->GetRequests())
        m_pParkInterface->GetRequests()->m_bCampaignEnd = 1;
}

// Goes straight to the audio, so it needs no interface.
void papParkApplication::PlayInterfaceSound(const char* name) { m_pAudio->PlayInterfaceSound(name); }

void papParkApplication::GetCameraPosition(float position[3])
{
    // Stands in when there is no interface; it must live as long as the reference below, which may
    // refer to it.
    const camSaveRecord zero;
    const camSaveRecord& record = m_pParkInterface ? m_pParkInterface->GetCameraManager().GetRecord() : zero;
    position[0] = record.m_EyeGoal[0];
    position[1] = record.m_EyeGoal[1];
    position[2] = record.m_EyeGoal[2];
}
