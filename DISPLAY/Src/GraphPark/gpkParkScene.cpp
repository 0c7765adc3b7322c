/*
 * Owns the park's graphics and runs them through a frame: Update advances the game side, Render
 * draws, and Draw wraps Render in a cleared engine scene and flushes the queued render states.
 * Init comes first, then LoadLandscape, which can be repeated and replaces the previous landscape.
 * Update and Render share the view flags, so that a camera move refreshes the visibility once,
 * whichever of them sees it first. Layout changes only mark the ground dirty, and the next Update
 * redraws the ground texture and the minimap together. Attractions are owned here, while building
 * footprints are borrowed.
 */
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"

#include <algorithm>
#include <initializer_list>

#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphAttraction/gatDesign.h"     // attraction markers
#include "DISPLAY/Src/GraphAttraction/gatFence.h"      // attraction graphics
#include "DISPLAY/Src/GraphAttraction/gatShow.h"       // attraction graphics
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h" // dinosaur shadows and marker
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"     // building marker
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkMinimap.h"
#include "DISPLAY/Src/GraphPark/gpkSky.h"
#include "DISPLAY/Src/GraphPark/gpkObjectLayer.h"
#include "DISPLAY/Src/GraphPark/gpkRenderStateSet.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineFrame.h"

namespace {
constexpr int kSceneSlot = krMEM_SLOT_GRAPH;
// The render-state keys in the order the park's frame renders them.
constexpr std::int32_t kFlushOrder[] = {3, 10, 4, 5, 6, 11, 0, 9};

// The sky folder the island file names: a bare name lies in the sky box
// folder, a path is kept.
krString SkyFolder(const krString& name)
{
    // "blue" becomes "data/skybox/blue", while "my/blue" and an empty name are returned unchanged.
    const char* text = name.GetText();
    if (!*text || krString::StrChr(text, '/') || krString::StrChr(text, '\\'))
        return krString(text);
    krString path("data/skybox/");
    path.AppendText(text);
    return path;
}
} // namespace

gpkParkScene::gpkParkScene(spSimuManager* simulation)
    : m_MoneyEffectName("money_3.ini"), m_pSimulation(simulation), m_Ambient(kgColor(255, 255, 255, 255))
{
}

// Shutdown clears the pointers it frees, so running it here after an explicit call finds nothing
// left to delete.
gpkParkScene::~gpkParkScene() { Shutdown(); }

// Can be called again: whatever already exists is kept. The result only tells whether the
// simulation has a park; the banks and the context are set up even when it is false.
bool gpkParkScene::Init(const gpkGraphicsFiles&)
{
    m_pPark = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    if (!m_pMeshBank) {
        m_pMeshBank = krNEW(kSceneSlot, gscMeshBank);
        // Published through the global as well; Shutdown takes it back only if it still points to
        // this bank.
        g_pMeshBank = m_pMeshBank;
    }
    if (!m_pRenderStates)
        m_pRenderStates = krNEW(kSceneSlot, gpkRenderStateSet);
    if (!m_pHighlights)
        m_pHighlights = krNEW(kSceneSlot, gpkHighlightMaterials);
    if (!m_bTextureBankStarted) {
        gscStartTextureBank();
        m_bTextureBankStarted = true;
    }
    if (!m_pOwnContext) {
        gscViewDesc view;
        view.m_pEngine = g_pEngineDx8;
        m_pOwnContext = krNEW(kSceneSlot, gscGraphicContext, view);
    }
    // A context given earlier through SetGraphicContext stays in use.
    if (!m_pContext)
        m_pContext = m_pOwnContext;
    SetDefaultCamera();
    return m_pPark != nullptr;
}

kgHeightmap* gpkParkScene::GetHeightmap() const { return m_pPark ? m_pPark->GetHeightmap() : nullptr; }

// Overwrites the detail state, triangle budget and the two factors in the caller's description,
// then builds everything that depends on the heightmap. Returns false without a heightmap, by
// which time the old landscape is already gone.
bool gpkParkScene::LoadLandscape(gpkLandscapeDesc& desc, const gpkLandscapeObjectTable& objects)
{
    desc.m_DetailState.Assign("DATA\\states\\detailmap.ini");
    desc.m_TriangleBudget = 20000;
    desc.m_HeightFactor = 1.0f;
    desc.m_SplitFactor = 0.05f;
    TearDownLandscape();
    // The simulation may have had no park yet when Init ran.
    if (!m_pPark && m_pSimulation)
        m_pPark = m_pSimulation->GetPark();
    kgHeightmap* heightmap = GetHeightmap();
    if (!heightmap)
        return false;
    m_pTerrainPlacer = krNEW(kSceneSlot, gpkTerrainPlacer, heightmap);
    // The landscape gets the address of the footprint list, as the minimap does below, so
    // buildings added later reach them without another call.
    m_pLandscape = krNEW(kSceneSlot, gpkLandscape, desc, heightmap, m_pSimulation, &m_BuildingFootprints);
    if (!m_pLandscape)
        return false;
    krString design;
    gpkPlacementList placements;
    // A layer that cannot be read is skipped and the rest still load. The name and the list are
    // reused from layer to layer, since the loader empties them each time.
    for (const krString& layer : desc.m_Layers) {
        if (layer.GetLength() == 0 || layer.IsEqualNoCase("None"))
            continue;
        if (!gpkLoadObjectLayer(layer.GetText(), design, placements))
            continue;
        // The search does not stop at the first match: each table entry bearing the design's name
        // gets the layer's placements.
        for (int i = 0; i < objects.size(); ++i)
            if (krString::EqualNoCase(objects[i].m_Name, design))
                m_pLandscape->PlaceObjects(&objects[i], placements);
    }
    // Sky, minimap and placement helper.
    m_pHelper = krNEW(kSceneSlot, gpkHelperInterface, m_pContext, heightmap, m_pLandscape, m_pMeshBank);
    m_pSky = krNEW(kSceneSlot, gpkSky, SkyFolder(desc.m_Sky).GetText());
    m_pMinimap = krNEW(kSceneSlot, gpkMinimap, m_pSimulation, &m_BuildingFootprints,
                       gpkLandscapeTexturePath(desc.m_TextureA).GetText(),
                       gpkLandscapeTexturePath(desc.m_WaterA).GetText(), heightmap);
    // The next Update paints the ground texture and the minimap for the first time.
    m_bGroundDirty = true;
    // Repeated after Init because the camera's height follows the ground, which may have been
    // missing or different then.
    SetDefaultCamera();
    return m_pLandscape->IsTerrainBuilt();
}

// The helper was given the landscape, so it goes first; the terrain placer, made before the
// others, goes last. Each pointer is cleared, because Update, Render and the pick methods test
// them for null.
void gpkParkScene::TearDownLandscape()
{
    if (m_pSky)
        krDELETE(m_pSky);
    m_pSky = nullptr;
    if (m_pMinimap)
        krDELETE(m_pMinimap);
    m_pMinimap = nullptr;
    if (m_pHelper)
        krDELETE(m_pHelper);
    m_pHelper = nullptr;
    if (m_pLandscape)
        krDELETE(m_pLandscape);
    m_pLandscape = nullptr;
    if (m_pTerrainPlacer)
        krDELETE(m_pTerrainPlacer);
    m_pTerrainPlacer = nullptr;
}

// The attractions go first: removing them takes their features out of the landscape, which must
// still exist, and they were built with the mesh bank and the terrain placer.
void gpkParkScene::Shutdown()
{
    ClearAttractions(); // attraction graphics
    TearDownLandscape();
    if (m_bTextureBankStarted)
        gscStopTextureBank();
    m_bTextureBankStarted = false;
    if (m_pMeshBank) {
        krDELETE(m_pMeshBank);
        if (g_pMeshBank == m_pMeshBank)
            g_pMeshBank = nullptr;
    }
    m_pMeshBank = nullptr;
    if (m_pRenderStates)
        krDELETE(m_pRenderStates);
    m_pRenderStates = nullptr;
    if (m_pHighlights)
        krDELETE(m_pHighlights);
    m_pHighlights = nullptr;
    // A context set from outside is not owned, so it is neither deleted nor forgotten here.
    if (m_pContext == m_pOwnContext)
        m_pContext = nullptr;
    if (m_pOwnContext)
        krDELETE(m_pOwnContext);
    m_pOwnContext = nullptr;
}

pwdLandscapeSectors* gpkParkScene::GetLandscapeSectors() const { return m_pLandscape; }

// Null returns to the scene's own context. The view is marked changed because the visibility
// worked out for the previous camera does not hold for this one.
void gpkParkScene::SetGraphicContext(gscGraphicContext* context)
{
    m_pContext = context ? context : m_pOwnContext;
    if (m_pContext)
        m_pContext->m_bViewChanged = true;
    // The helper picks the ground under the cursor of the view drawn.
    if (m_pHelper)
        m_pHelper->SetGraphicContext(m_pContext);
}

// Looks at the middle of the world from 400 units lower in y and 330 above the ground there. With
// ground at height 50 the target is at 50 and the camera at 380, about 519 units away.
void gpkParkScene::SetDefaultCamera()
{
    if (!m_pContext)
        return;
    const float cx = gpkWORLD_SIZE * 0.5f;
    const float cy = gpkWORLD_SIZE * 0.5f;
    const float h = gpkTerrainHeight(GetHeightmap(), cx, cy);
    const kmVector3 target(cx, cy, h);
    m_pContext->m_Camera.SetPosition(kmVector3(cx, cy - 400.0f, h + 330.0f));
    m_pContext->m_Camera.SetTarget(target);
    m_pContext->m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    m_pContext->m_Camera.Use();
    m_pContext->m_bViewChanged = true;
}

void gpkParkScene::Update(float gameStep)
{
    if (m_pContext && m_pLandscape) {
        const gscPickRay ray = m_pContext->GetPickRay(m_pContext->m_CursorX, m_pContext->m_CursorY);
        float hit[3] = {0.0f, 0.0f, 0.0f};
        const bool picked = m_pLandscape->PickRay(ray, hit);
        // Written on a miss too, so readers must test m_bPicked before using the point.
        m_pContext->m_PickedPoint[0] = hit[0];
        m_pContext->m_PickedPoint[1] = hit[1];
        m_pContext->m_PickedPoint[2] = hit[2];
        m_pContext->m_bPicked = picked;
        // --- attraction graphics ---
        for (gscElementList* list : {&m_Shows, &m_Fences})
            for (gscElement* attraction : *list)
                if (attraction->m_bEnabled)
                    attraction->Update(gameStep);
        // --- end attraction graphics ---
        if (m_pLandscape->m_bEnabled) {
            // Tells Render that this camera change has been dealt with. The changed flag itself
            // stays set until Render clears it.
            m_bViewRefreshed = m_pContext->m_bViewChanged;
            m_pLandscape->UpdateFrame(gameStep, *m_pContext);
        }
    }
    if (m_pRenderStates)
        m_pRenderStates->Update(gameStep);
    if (m_pHighlights)
        m_pHighlights->Update(gameStep);
    // However many changes were made since the last update, the ground and the minimap are redrawn
    // once.
    if (m_bGroundDirty) {
        if (m_pLandscape)
            m_pLandscape->RedrawGround();
        if (m_pMinimap)
            m_pMinimap->Refresh();
        m_bGroundDirty = false;
    }
    if (m_pSky)
        m_pSky->UpdateClouds(gameStep);
    if (m_pMinimap)
        m_pMinimap->UpdateZoom(gameStep);
    // The selection markers (dinosaur, building, show or enclosure, show
    // tile, feature) turn and pulse with the game time.
    for (gscFocusMarker* marker :
         {g_pDinosaurMarker, g_pBuildingMarker, g_pCageMarker, g_pShowTileMarker, g_pMeshFeatureMarker})
        if (marker)
            marker->Advance(gameStep);
    // Park effects: teleports, animation sequences, effects that run
    // everywhere.
    if (g_pParkEffects) {
        // Attached at each update, so that after a reload the effects receive the new landscape
        // and terrain placer, or null when there is none.
        g_pParkEffects->Attach(m_pLandscape, m_pTerrainPlacer);
        g_pParkEffects->Update(gameStep);
    }
}

// Shows must be enabled and visible to be updated here; for fences being enabled is enough.
void gpkParkScene::UpdateVisible(float gameStep)
{
    // --- attraction graphics ---
    for (gscElement* show : m_Shows)
        if (show->m_bEnabled && show->m_bVisible)
            show->UpdateVisible(gameStep);
    for (gscElement* fence : m_Fences)
        if (fence->m_bEnabled)
            fence->UpdateVisible(gameStep);
    // --- end attraction graphics ---
    if (m_pLandscape && m_pLandscape->m_bEnabled && m_pLandscape->m_bVisible)
        m_pLandscape->UpdateVisible(gameStep);
    if (g_pParkEffects) // effects that age only while in view
        g_pParkEffects->UpdateVisible(gameStep);
}

void gpkParkScene::Render()
{
    if (!m_pContext)
        return;
    // The visibility follows the camera even in frames without a scene
    // update: a paused game still draws, and its camera still moves.
    if (m_pContext->m_bViewChanged && m_pLandscape && !m_bViewRefreshed) {
        m_pContext->m_Camera.Use();
        m_pLandscape->RefreshView(*m_pContext);
    }
    m_pContext->BeginFrame();
    m_pContext->m_Viewport.Use();
    m_Ambient.Use();
    if (m_pSky)
        m_pSky->Draw(*m_pContext);
    if (m_pLandscape && m_pLandscape->m_bEnabled && m_pLandscape->m_bVisible) {
        // The flags are tested again afterwards, so a landscape that Transform hides or disables
        // is not drawn in this frame.
        m_pLandscape->Transform(*m_pContext);
        if (m_pLandscape->m_bEnabled && m_pLandscape->m_bVisible)
            m_pLandscape->Draw(*m_pContext);
    }
    if (m_pHelper && m_pHelper->GetMode() != 0)
        m_pHelper->Draw();
    // --- attraction graphics: walls and decals (their features are drawn
    // by the sectors) ---
    for (gscElementList* list : {&m_Shows, &m_Fences})
        for (gscElement* attraction : *list)
            attraction->Draw(*m_pContext);
    // --- end attraction graphics ---
    if (g_pParkEffects) // particle effects in visible sectors
        g_pParkEffects->Draw(*m_pContext);
    // Dinosaur blob shadows last of the scene: every shadow the elements
    // added this frame, one draw over everything opaque.
    if (g_pBlobShadows)
        g_pBlobShadows->Draw(*m_pContext);
    if (m_pMinimap)
        m_pMinimap->Draw(*m_pContext);
    // Both flags end with the frame. If the camera moves while the game is paused, no Update sets
    // m_bViewRefreshed, so the next Render refreshes the visibility itself.
    m_pContext->m_bViewChanged = false;
    m_bViewRefreshed = false;
}

void gpkParkScene::Draw()
{
    if (!g_pEngineDx8)
        return;
    // The scene is begun and ended here only if the caller has not already begun one, so the two
    // calls stay paired.
    const bool began = !g_pEngineDx8->IsInScene();
    if (began)
        g_pEngineDx8->BeginScene();
    g_pEngineDx8->Clear();
    g_pEngineDx8->ClearZ(1.0f);
    Render();
    // Must come after Render, which fills the queues, and before EndScene. Keys outside the list
    // are not flushed here: 14, the minimap quad's state, is one, since the quad calls the
    // engine's Draw itself.
    if (g_pRSIDBank)
        for (std::int32_t key : kFlushOrder)
            g_pRSIDBank->Flush(key);
    if (began)
        g_pEngineDx8->EndScene();
}

// Only stores the position; the point under it is worked out in the next Update. Without a context
// the position is dropped.
void gpkParkScene::SetCursor(std::int32_t x, std::int32_t y)
{
    if (!m_pContext)
        return;
    m_pContext->m_CursorX = x;
    m_pContext->m_CursorY = y;
}

// For use once the simulation has been loaded too. Either graphics list may be null, and its pass
// is then skipped.
void gpkParkScene::RefreshAfterLoad()
{
    // The world is loaded before the simulation: each building's graphics
    // were made while its state still read "under construction", and the
    // one-tick event that finishes them is not saved. The visitors stand
    // where they were saved before the buildings seat their occupants.
    if (m_pVisitorGraphics)
        for (gscElement* visitor : *m_pVisitorGraphics)
            visitor->Update(0.0f);
    if (m_pBuildingGraphics)
        for (gscElement* building : *m_pBuildingGraphics)
            building->Refresh();
    for (gscElement* show : m_Shows) // attraction graphics
        show->Refresh();
}

// A Direct3D device reset loses what was rendered into textures, so the ground and the minimap are
// marked for redrawing, which happens in the next Update. The step of 0 brings the landscape up to
// date without advancing time.
void gpkParkScene::OnDeviceRestored()
{
    if (!m_pContext || !m_pLandscape)
        return;
    m_bGroundDirty = true;
    m_pContext->m_bViewChanged = true;
    m_pLandscape->UpdateFrame(0.0f, *m_pContext);
}

// Keeps the pointer without owning it: the footprint must be removed before it is destroyed, or
// the next redraw follows a dead pointer. Null and repeated footprints are ignored and cause no
// redraw.
void gpkParkScene::AddBuildingFootprint(gpkBuildingFootprint* footprint)
{
    if (!footprint ||
        std::find(m_BuildingFootprints.begin(), m_BuildingFootprints.end(), footprint) != m_BuildingFootprints.end())
        return;
    m_BuildingFootprints.push_back(footprint);
    m_bGroundDirty = true;
}

// Does not delete the footprint. An unknown one leaves the list and the dirty flag as they are.
void gpkParkScene::RemoveBuildingFootprint(const gpkBuildingFootprint* footprint)
{
    const auto it = std::find(m_BuildingFootprints.begin(), m_BuildingFootprints.end(), footprint);
    if (it == m_BuildingFootprints.end())
        return;
    m_BuildingFootprints.erase(it);
    // Its footprint and its shadow leave the ground texture and the minimap.
    m_bGroundDirty = true;
}

void gpkParkScene::RefreshLandscapeTexture(bool zoneLayer)
{
    if (m_pLandscape)
        m_pLandscape->SetZoneLayer(zoneLayer);
    m_bGroundDirty = true;
}

// Gives the result to the caller and leaves the cursor's picked point in the context unchanged.
// The output is zeroed first, so it is defined even without a context or landscape.
bool gpkParkScene::Pick(int x, int y, float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (!m_pContext || !m_pLandscape)
        return false;
    m_pContext->m_Camera.Use();
    const gscPickRay ray = m_pContext->GetPickRay(x, y);
    return m_pLandscape->PickRay(ray, out);
}

// Collects the hits of the given elements, moves their positions from world to view space and
// sorts them by falling view z, so -10 comes before -50. The whole list is transformed, so it must
// be empty on entry: hits from an earlier call would be transformed twice.
void gpkParkScene::PickElements(gscElement* const* elements, std::size_t count, gscPickHitList& hits)
{
    if (!m_pContext)
        return;
    for (std::size_t i = 0; i < count; ++i)
        if (elements[i])
            elements[i]->Pick(*m_pContext, hits);
    const kmMatrix view = m_pContext->m_Camera.GetViewMatrix();
    for (gscPickHit& hit : hits) {
        kmVector3 p(hit.m_Position[0], hit.m_Position[1], hit.m_Position[2]);
        kmVector3 v;
        kmVector3::TransformCoord(&v, view, p);
        hit.m_Position[0] = v.x;
        hit.m_Position[1] = v.y;
        hit.m_Position[2] = v.z;
    }
    std::sort(hits.begin(), hits.end(),
              [](const gscPickHit& a, const gscPickHit& b) { return a.m_Position[2] > b.m_Position[2]; });
}

// --- attraction graphics ---

gatAttraction* gpkParkScene::FindAttraction(gscElement* element) const
{
    // Compares pointers only, so an element unknown to the scene is rejected without being read.
    // The cast below relies on m_Attractions holding nothing but the shows and fences added here.
    if (!element || std::find(m_Attractions.begin(), m_Attractions.end(), element) == m_Attractions.end())
        return nullptr;
    return static_cast<gatAttraction*>(element);
}

// The element enters two lists: m_Shows for updating and drawing by kind, m_Attractions for the
// lookup in FindAttraction. The scene owns it until RemoveShow, and the returned pointer is the
// caller's handle to it.
gscElement* gpkParkScene::AddShow(const pwdWallRecord* record, stShow* show)
{
    if (!show)
        return nullptr;
    gatShow* element = krNEW(kSceneSlot, gatShow, gatWallDesignOf(record), show, m_pTerrainPlacer,
                             g_pParkEffects ? &g_pParkEffects->GetManager() : nullptr, m_pMeshBank);
    if (!element)
        return nullptr;
    m_Shows.push_back(element);
    m_Attractions.push_back(element);
    m_bGroundDirty = true;
    return element;
}

// Only the fence is required; lunchBoxShow is passed on unchecked and may be null.
gscElement* gpkParkScene::AddFence(const pwdWallRecord* record, stFence* fence, stShow* lunchBoxShow)
{
    if (!fence)
        return nullptr;
    gatFence* element = krNEW(kSceneSlot, gatFence, gatWallDesignOf(record), fence, lunchBoxShow, m_pTerrainPlacer,
                              m_pMeshBank, g_pParkEffects ? &g_pParkEffects->GetManager() : nullptr);
    if (!element)
        return nullptr;
    m_Fences.push_back(element);
    m_Attractions.push_back(element);
    m_bGroundDirty = true;
    return element;
}

// The list must be the one for the element's kind; an element not in it is ignored. The landscape
// lets go of the features before the attraction is deleted, so that its sectors keep no pointers
// to them.
void gpkParkScene::RemoveAttraction(gscElementList& list, gscElement* element)
{
    const auto it = std::find(list.begin(), list.end(), element);
    if (!element || it == list.end())
        return;
    gatAttraction* attraction = static_cast<gatAttraction*>(element);
    if (m_pLandscape)
        for (gscElement* feature : attraction->GetFeatures())
            if (feature)
                m_pLandscape->RemoveAttractionElement(feature);
    list.erase(it);
    // Relies on each show and fence being in m_Attractions too; erasing at the end position would
    // be undefined.
    m_Attractions.erase(std::find(m_Attractions.begin(), m_Attractions.end(), element));
    krDELETE(attraction);
    m_bGroundDirty = true;
}

void gpkParkScene::RemoveShow(gscElement* element) { RemoveAttraction(m_Shows, element); }
void gpkParkScene::RemoveFence(gscElement* element) { RemoveAttraction(m_Fences, element); }

// Each call shortens its list by one, which ends the loops. This needs lists without null entries,
// since RemoveAttraction returns early on null; AddShow and AddFence keep them out.
void gpkParkScene::ClearAttractions()
{
    while (!m_Shows.empty())
        RemoveShow(m_Shows.back());
    while (!m_Fences.empty())
        RemoveFence(m_Fences.back());
}

// The attraction makes and keeps the feature, while the landscape is told of it so that its
// sectors can draw it. Without a landscape the feature is still created and returned. An unknown
// attraction gives null.
gscElement* gpkParkScene::AddLandscapeObject(gscElement* attraction, const pwdFeatureRecord* record, stElement* feature)
{
    gatAttraction* owner = FindAttraction(attraction);
    if (!owner)
        return nullptr;
    gscElement* element = owner->AddFeature(gatFeatureDesignOf(record), feature, g_pBlobShadows);
    if (element && m_pLandscape)
        m_pLandscape->AddAttractionElement(element);
    return element;
}

// The index counts in the attraction's own feature list. The landscape must drop the element
// before RemoveFeature, after which the pointer can no longer be looked up.
void gpkParkScene::RemoveLandscapeObject(gscElement* attraction, std::int32_t index)
{
    gatAttraction* owner = FindAttraction(attraction);
    if (!owner || index < 0 || std::size_t(index) >= owner->GetFeatures().size())
        return;
    if (gscElement* element = owner->GetFeatures()[std::size_t(index)])
        if (m_pLandscape)
            m_pLandscape->RemoveAttractionElement(element);
    owner->RemoveFeature(index);
}

// Does not mark the ground dirty, so the minimap is not redrawn on account of this call.
void gpkParkScene::RebuildWalls(gscElement* attraction)
{
    if (gatAttraction* owner = FindAttraction(attraction))
        owner->RebuildWalls();
}

// An index from FindFeature counts as found only when it lies below the number of features.
bool gpkParkScene::HoldsFeature(gscElement* attraction, const gscElement* element) const
{
    const gatAttraction* owner = FindAttraction(attraction);
    return owner && element && owner->FindFeature(element) < std::int32_t(owner->GetFeatures().size());
}

// --- end attraction graphics ---
