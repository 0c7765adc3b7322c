/*
 * Keeps the island's terrain, its water and what stands on it in a grid of sectors, and drives
 * their frame. A world point becomes a sector number through gpkSectorOf, and buildings and
 * attraction elements are filed under the position they have at that moment. UpdateFrame comes
 * first in a frame: it refreshes patch and sector visibility when the view changed, then updates
 * the sectors that hold something. UpdateVisible, Transform and Draw rely on the m_bVisible flags
 * it left. A sector keeps m_bEmpty in step with its lists, so that the landscape can pass over it
 * when it holds nothing.
 */
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"

#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h" // gpkLandscapeObj
#include "DISPLAY/Src/GraphPark/gpkLandscapeTextureManager.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkWaterSurface.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "core/krMem.h"
#include "graph/kgHeightmap.h"

namespace {
constexpr int kSlot = krMEM_SLOT_GRAPH;
constexpr std::int32_t kTerrainStateKey = 10;
} // namespace

// A bare name such as sand.tga gets the folder put in front; a name with either kind of slash is
// returned as it is. An empty name stays empty instead of becoming the bare folder, so the texture
// manager can still recognise a missing image by its first character.
krString gpkLandscapeTexturePath(const krString& name)
{
    const char* text = name.GetText();
    if (!*text || krString::StrChr(text, '/') || krString::StrChr(text, '\\'))
        return krString(text);
    krString path(gpkLANDSCAPE_TEXTURE_FOLDER);
    path.AppendText(text);
    return path;
}

int gpkSectorOf(float x, float y)
{
    // Written as a negated conjunction so that a NaN coordinate, which fails its comparisons, also
    // gives -1. The test must precede the casts below: they are undefined for floats that do not
    // fit an int, and would turn -0.5 into column 0.
    if (!(x >= 0.0f && y >= 0.0f && x < gpkSECTOR_SIDE * gpkSECTOR_SIZE && y < gpkSECTOR_SIDE * gpkSECTOR_SIZE))
        return -1;
    // Shifting by 6 divides by the sector size of 64, so gpkSECTOR_SIZE cannot change without this
    // line. The point (130, 70) lies in column 2 and row 1, which gives 2 + 1 * 15 = 17.
    return (static_cast<int>(x) >> 6) + (static_cast<int>(y) >> 6) * gpkSECTOR_SIDE;
}

// ---------------------------------------------------------------------------
// gpkLandscapeSector

gpkLandscapeSector::gpkLandscapeSector(const kmVector3& centre, std::size_t patchRoom) : gscDistanceGroupElement(centre)
{
    m_Patches.reserve(patchRoom);
}

// Only the landscape objects' graphics are deleted, because AddLandscapeObject creates them for
// this sector. The elements in the other lists and the terrain patches are borrowed.
gpkLandscapeSector::~gpkLandscapeSector()
{
    // The landscape objects' graphics.
    for (gscElement* e : m_ObjectElements)
        krDELETE(e);
    m_ObjectElements.clear();
}

void gpkLandscapeSector::Add(gscElementList& list, gscElement* element)
{
    list.push_back(element);
    m_bEmpty = false;
}

// Takes out the first match only and does not delete it; an element that is not listed leaves the
// sector unchanged. Emptiness is worked out again from the lists of every kind, since another kind
// may still keep the sector in use.
void gpkLandscapeSector::Remove(gscElementList& list, gscElement* element)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == element) {
            list.erase(it);
            m_bEmpty = m_Dinosaurs.empty() && m_Visitors.empty() && m_Employees.empty() && m_Animals.empty() &&
                       m_Objects.empty() && m_AttractionElements.empty() && m_Buildings.empty();
            return;
        }
    }
}

// The placement is recorded even when design is null; no graphics are made then, but the sector
// still counts as non-empty. Nothing takes placements out again, so a sector that received one
// never becomes empty. Remove can therefore test m_Objects and leave out m_ObjectElements.
void gpkLandscapeSector::AddLandscapeObject(const pwdLandscapeObjectRecord* design, const float position[3],
                                            float scale, float angle)
{
    gpkLandscapeObjectPlacement object;
    object.m_pDesign = design;
    object.m_Position[0] = position[0];
    object.m_Position[1] = position[1];
    object.m_Position[2] = position[2];
    object.m_Scale = scale;
    object.m_Angle = angle;
    m_Objects.push_back(object);
    // Its graphics: the design's near and far mesh with its texture folder.
    if (design)
        m_ObjectElements.push_back(krNEW(krMEM_SLOT_GRAPH, gpkLandscapeObj, design->m_Names[0].GetText(),
                                         design->m_Names[1].GetText(), design->m_Names[2].GetText(), position, scale,
                                         angle));
    m_bEmpty = false;
}

// One visible patch is enough, so the search stops at the first. A hidden sector keeps its last
// camera distance until it shows again.
void gpkLandscapeSector::UpdateVisibility(const gscGraphicContext& context)
{
    m_bVisible = false;
    for (const gpkTerrainPatch* patch : m_Patches) {
        if (patch && patch->m_bVisible) {
            m_bVisible = true;
            UpdateCameraDistance(context);
            return;
        }
    }
}

// Runs for hidden sectors too. Attraction elements and landscape objects get no step here.
void gpkLandscapeSector::Update(float dt)
{
    for (gscElementList* list : {&m_Dinosaurs, &m_Visitors, &m_Employees, &m_Animals, &m_Buildings})
        for (gscElement* e : *list)
            if (e && e->m_bEnabled)
                e->Update(dt);
}

void gpkLandscapeSector::UpdateVisible(float dt)
{
    for (gscElementList* list : {&m_Dinosaurs, &m_Visitors, &m_Employees, &m_Animals, &m_Buildings})
        for (gscElement* e : *list)
            if (e && e->m_bEnabled)
                e->UpdateVisible(dt);
    // Attraction elements are gated by their own m_bVisible, not by m_bEnabled like the lists
    // above; Transform and Draw do the same.
    for (gscElement* e : m_AttractionElements)
        if (e && e->m_bVisible)
            e->UpdateVisible(dt);
}

void gpkLandscapeSector::Transform(gscGraphicContext& context)
{
    gscDistanceGroupElement::Transform(context);
    for (gscElementList* list : {&m_Dinosaurs, &m_Visitors, &m_Employees, &m_Animals})
        for (gscElement* e : *list)
            if (e && e->m_bEnabled)
                e->Transform(context);
    for (gscElement* e : m_AttractionElements)
        if (e && e->m_bVisible)
            e->Transform(context);
    // Static objects stand still: their matrices and detail levels change
    // only with the view.
    if (!context.m_bViewChanged)
        return;
    // RefreshView recomputes sector visibility under the same flag, so within one frame a sector
    // that has just come into view passes the test above and has its static elements transformed
    // before they are drawn.
    for (gscElement* e : m_Buildings)
        if (e && e->m_bEnabled)
            e->Transform(context);
    for (gscElement* e : m_ObjectElements) // landscape objects
        e->Transform(context);
}

void gpkLandscapeSector::Draw(gscGraphicContext& context)
{
    // Detail-level elements draw only when a level is chosen; other
    // elements draw when enabled.
    auto levelChosen = [](gscElement* e) {
        const gscLODElement* lod = dynamic_cast<const gscLODElement*>(e);
        return !lod || lod->GetCurrentLevel() >= 0;
    };
    for (gscElementList* list : {&m_Dinosaurs, &m_Buildings, &m_Visitors, &m_Employees, &m_Animals})
        for (gscElement* e : *list)
            if (e && e->m_bEnabled && levelChosen(e))
                e->Draw(context);
    for (gscElement* e : m_AttractionElements)
        if (e && e->m_bVisible)
            e->Draw(context);
    for (gscElement* e : m_ObjectElements) // landscape objects
        if (levelChosen(e))
            e->Draw(context);
}

// ---------------------------------------------------------------------------
// gpkLandscape

gpkLandscape::gpkLandscape(const gpkLandscapeDesc& desc, kgHeightmap* heightmap, spSimuManager* simulation,
                           const gpkBuildingFootprintList* buildings)
    : gscGroupElement(10), m_pHeightmap(heightmap), m_pSimulation(simulation)
{
    if (g_pTextureBank) {
        m_GroundTexture = g_pTextureBank->GetTexture(gpkLandscapeTexturePath(desc.m_TextureA).GetText());
        m_DetailTexture = g_pTextureBank->GetTexture(gpkLandscapeTexturePath(desc.m_TextureB).GetText());
    }
    gpkTerrainDesc terrain;
    terrain.m_pHeightmap = heightmap;
    terrain.m_WorldWidth = gpkWORLD_SIZE;
    terrain.m_WorldHeight = gpkWORLD_SIZE;
    // The two factors are scaled in opposite directions: a height factor of 64 becomes 0.25, while
    // a split factor of 2 becomes 512.
    terrain.m_HeightScale = desc.m_HeightFactor / 256.0f;
    terrain.m_SplitThreshold = desc.m_SplitFactor * 256.0f;
    terrain.m_TriangleBudget = desc.m_TriangleBudget;
    terrain.m_TextureScale1 = 1.0f / 1024.0f;
    terrain.m_TextureScale2 = 1.0f / 16.0f;
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(kTerrainStateKey))
            terrain.m_RenderState = *state;
    // The composed ground texture when its render target could be made,
    // else the ground picture itself.
    m_pTextures = krNEW(kSlot, gpkLandscapeTextureManager, gpkLandscapeTexturePath(desc.m_TextureA).GetText(),
                        gpkLandscapeTexturePath(desc.m_TextureB).GetText(), simulation, buildings);
    // The terrain description takes the address of the chosen texture, so the manager has to exist
    // before Build is called.
    if (m_pTextures && !m_pTextures->GetGroundTarget().IsEmpty())
        terrain.m_pStage0 = &m_pTextures->GetGroundTarget();
    else
        terrain.m_pStage0 = &m_GroundTexture;
    terrain.m_pStage1 = &m_DetailTexture;
    m_bTerrainBuilt = m_Terrain.Build(terrain);

    m_Children.reserve(gpkSECTOR_COUNT);
    for (int row = 0; row < gpkSECTOR_SIDE; ++row) {
        for (int col = 0; col < gpkSECTOR_SIDE; ++col) {
            // 32 is half a sector, so this is the sector's centre: column 2 covers x from 128 to
            // 192 and gets 160.
            const float x = 32.0f + gpkSECTOR_SIZE * static_cast<float>(col);
            const float y = 32.0f + gpkSECTOR_SIZE * static_cast<float>(row);
            gpkLandscapeSector* sector =
                krNEW(kSlot, gpkLandscapeSector, kmVector3(x, y, gpkTerrainHeight(heightmap, x, y)), 4);
            if (sector) {
                // There are two patches per sector in each direction, so sector column 3 takes
                // patch columns 6 and 7. They are fetched after Build; UpdateVisibility passes
                // over null ones.
                sector->AddPatch(m_Terrain.GetPatch(2 * col, 2 * row));
                sector->AddPatch(m_Terrain.GetPatch(2 * col + 1, 2 * row));
                sector->AddPatch(m_Terrain.GetPatch(2 * col, 2 * row + 1));
                sector->AddPatch(m_Terrain.GetPatch(2 * col + 1, 2 * row + 1));
            }
            // The index follows the numbering of gpkSectorOf. The children list gets the same
            // pointer, but the destructor deletes sectors through m_pSectors.
            m_pSectors[row * gpkSECTOR_SIDE + col] = sector;
            AddChild(sector);
        }
    }
    // The path strings are temporaries that end with this statement, so the two pointers are good
    // only while the surface is being constructed. The same holds for the texture manager above.
    m_pWater = krNEW(kSlot, gpkWaterSurface, heightmap, gpkLandscapeTexturePath(desc.m_WaterA).GetText(),
                     gpkLandscapeTexturePath(desc.m_WaterB).GetText(), static_cast<float>(desc.m_WaterValue));
}

gpkLandscape::~gpkLandscape()
{
    if (m_pTextures)
        krDELETE(m_pTextures);
    m_pTextures = nullptr;
    if (m_pWater)
        krDELETE(m_pWater);
    m_pWater = nullptr;
    for (gpkLandscapeSector*& sector : m_pSectors) {
        if (sector)
            krDELETE(sector);
        sector = nullptr;
    }
    // The list still holds the sector pointers deleted above, so it is emptied before the base
    // destructor runs.
    m_Children.clear();
}

gpkLandscapeSector* gpkLandscape::GetSector(int index)
{
    // The range check also turns the -1 of gpkSectorOf into null, so callers can pass its result
    // straight in.
    return index >= 0 && index < gpkSECTOR_COUNT ? m_pSectors[index] : nullptr;
}

pwdDisplaySector* gpkLandscape::GetDisplaySector(std::int32_t index) { return GetSector(index); }

void gpkLandscape::UpdateFrame(float dt, gscGraphicContext& context)
{
    RefreshView(context);
    for (gpkLandscapeSector* sector : m_pSectors)
        if (sector && !sector->IsEmpty() && sector->m_bEnabled)
            sector->Update(dt);
    if (m_pWater)
        m_pWater->Update(dt);
}

void gpkLandscape::RedrawGround()
{
    if (m_pTextures)
        m_pTextures->Redraw();
}

void gpkLandscape::SetZoneLayer(bool on)
{
    if (m_pTextures)
        m_pTextures->SetZoneLayer(on);
}

void gpkLandscape::RefreshView(gscGraphicContext& context)
{
    if (context.m_bViewChanged) {
        const kgCameraFrustum frustum = context.m_Camera.GetFrustum();
        // These steps depend on each other: tessellation works from the camera position, and the
        // sectors then read the patch flags. Empty sectors are refreshed too, so that an element
        // added while the view stands still finds its sector's visibility up to date.
        m_Terrain.SetCameraPosition(context.m_Camera.GetPosition());
        m_Terrain.Tessellate(frustum);
        for (gpkLandscapeSector* sector : m_pSectors)
            if (sector && sector->m_bEnabled)
                sector->UpdateVisibility(context);
    }
}

void gpkLandscape::PlaceObjects(const pwdLandscapeObjectRecord* design, const gpkPlacementList& placements)
{
    for (const gpkObjectPlacement& p : placements) {
        gpkLandscapeSector* sector = GetSector(gpkSectorOf(p.m_X, p.m_Y));
        if (!sector)
            continue; // outside the sector grid
        // The ground height is sampled once, at placement; a later change of the heightmap does
        // not move the object.
        const float position[3] = {p.m_X, p.m_Y, gpkTerrainHeight(m_pHeightmap, p.m_X, p.m_Y)};
        sector->AddLandscapeObject(design, position, p.m_Scale, p.m_Angle);
    }
}

namespace {
// Uses the element's position at the time of the call. A null element or a position outside the
// grid gives null, and the add and remove methods below then do nothing.
gpkLandscapeSector* SectorOfElement(gpkLandscape& landscape, gscElement* element)
{
    if (!element)
        return nullptr;
    kmVector3 position(0.0f, 0.0f, 0.0f);
    element->GetPosition(position);
    return landscape.GetSector(gpkSectorOf(position.x, position.y));
}
} // namespace

void gpkLandscape::AddAttractionElement(gscElement* element)
{
    if (gpkLandscapeSector* sector = SectorOfElement(*this, element))
        sector->AddAttractionElement(element);
}

// Call this before the element crosses a sector border, because its sector is looked up afresh.
// One added at x = 60 and then moved to x = 70 would be sought in the next column. RemoveBuilding
// has the same rule.
void gpkLandscape::RemoveAttractionElement(gscElement* element)
{
    if (gpkLandscapeSector* sector = SectorOfElement(*this, element))
        sector->RemoveAttractionElement(element);
}

void gpkLandscape::AddBuilding(gscElement* element)
{
    if (gpkLandscapeSector* sector = SectorOfElement(*this, element))
        sector->AddBuilding(element);
}

void gpkLandscape::RemoveBuilding(gscElement* element)
{
    if (gpkLandscapeSector* sector = SectorOfElement(*this, element))
        sector->RemoveBuilding(element);
}

void gpkLandscape::UpdateVisible(float dt)
{
    for (gpkLandscapeSector* sector : m_pSectors)
        if (sector && !sector->IsEmpty() && sector->m_bEnabled && sector->m_bVisible)
            sector->UpdateVisible(dt);
}

void gpkLandscape::Transform(gscGraphicContext& context)
{
    for (gpkLandscapeSector* sector : m_pSectors)
        if (sector && !sector->IsEmpty() && sector->m_bEnabled && sector->m_bVisible)
            sector->Transform(context);
}

// Terrain and water do not depend on the sector flags and are drawn even when no sector is. The
// order is the ground, what stands on it, then the water.
void gpkLandscape::Draw(gscGraphicContext& context)
{
    m_Terrain.Draw();
    for (gpkLandscapeSector* sector : m_pSectors)
        if (sector && !sector->IsEmpty() && sector->m_bEnabled && sector->m_bVisible)
            sector->Draw(context);
    if (m_pWater)
        m_pWater->Draw(context);
}
