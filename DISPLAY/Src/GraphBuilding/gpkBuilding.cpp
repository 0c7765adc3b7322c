/*
 * Turns a building design record into a drawable park building and keeps it in step with the
 * simulated building it points to. The constructor places the world matrix, builds the animated
 * models on it and pairs them with static meshes per detail level. Update reads the simulation's
 * change flags and events to finish construction, reseat occupants and play the door, then
 * advances the models that DrawInSector later poses and draws. The ground shadow pass reuses that
 * drawing path with height, level and mark altered for its duration. Landscape objects at the end
 * are plain two-level meshes with a fixed transform.
 */
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "math/kmMatrixStack.h"

gscFocusMarker* g_pBuildingMarker = nullptr;

gpkBuildingDesign gpkDesignOf(const pwdBuildingRecord& record)
{
    const pwdBuildingGraph& g = record.m_Graph;
    gpkBuildingDesign d;
    d.m_PlacementMode = g.m_Values[0];
    // Hundredths become world units: a stored 250 gives an offset of 2.5.
    d.m_HeightOffset = float(g.m_Values[1]) * 0.01f;
    // Any stored value other than 1, zero included, gives two levels, so the far mesh name is then
    // used.
    d.m_LevelCount = g.m_Values[2] == 1 ? 1 : 2;
    d.m_Skeleton = g.m_NamesA[0];
    d.m_MeshList = g.m_NamesA[1];
    d.m_Animation = g.m_NamesA[2];
    d.m_FarMesh = g.m_NamesA[3];
    d.m_BuildSkeleton = g.m_NamesB[0];
    d.m_BuildMeshList = g.m_NamesB[1];
    d.m_BuildAnimation = g.m_NamesB[2];
    d.m_BuildFarMesh = g.m_NamesB[3];
    d.m_TextureFolder = g.m_NamesC[0];
    d.m_GroundImage = g.m_NamesC[1];
    d.m_GroundColour = std::uint32_t(g.m_Value1);
    // Zero and negative speeds both fall back to 30 samples a second, so an animation never stands
    // still or runs backward through this value.
    d.m_Speed = g.m_Value2 > 0 ? float(g.m_Value2) : 30.0f;
    d.m_BuildSpeed = d.m_Speed;
    d.m_bDoor = g.m_Flag1 != 0;
    d.m_bSeats = g.m_Flag2 != 0;
    d.m_Category = record.m_Data.m_Category;
    d.m_Width = record.m_Data.m_Width;
    d.m_Depth = record.m_Data.m_Depth;
    return d;
}

gpkNotConnectedIcon::gpkNotConnectedIcon(const spBuilding* building, const gscElement* element, std::int32_t category)
    : m_pBuilding(building), m_Category(category)
{
    m_Icon.SetTexture(kTexture);
    m_Icon.m_Anchor.SetElement(element, kmVector3(0.0f, 0.0f, 10.0f));
    m_Icon.m_FadeStart = 50.0f;
    m_Icon.m_FadeEnd = 200.0f;
}

void gpkNotConnectedIcon::Update()
{
    // Without a simulated building the icon stays hidden. The flag is refreshed before the test
    // below, so a road built or removed since the last update counts at once.
    m_bHidden = !m_pBuilding || m_pBuilding->m_RoadConnected != 0;
    if (IsShown())
        m_Icon.Update(0.0f);
}

void gpkNotConnectedIcon::Draw(gscGraphicContext& context)
{
    if (IsShown())
        m_Icon.Draw(context);
}

gpkBuilding::gpkBuilding(const gpkBuildingDesign& design, spBuilding* building, const gpkTerrainPlacer* placer,
                         gpkEffectManager* effects, gpkGroundDirtyHook groundDirty)
    : gscLODElement(3), m_Design(design), m_pEffects(effects), m_GroundDirty(groundDirty), m_pBuilding(building),
      m_Icon(building, this, design.m_Category)
{
    if (building) {
        // The middle of the covered cells as the ground draws them: the
        // ground texture shows cell c centred on the world point c (so do
        // the building's paved picture and the placement marker), so the
        // middle of cells x0..x1 is (x0 + x1) / 2.
        m_CentreX = float(building->m_MinX + building->m_MaxX) * 0.5f;
        // Cells 4 to 6 give 5, and cells 4 to 5 give 4.5, the border between the two. Without a
        // building the centre stays at 0, 0.
        m_CentreY = float(building->m_MinY + building->m_MaxY) * 0.5f;
    }
    // Has to come before the placement: the lines below write through m_pWorldMatrix, and the
    // models keep that same pointer as the root of their poses.
    SetWorldMatrix(nullptr);
    if (placer)
        placer->PlaceOnTerrain(*m_pWorldMatrix, design.m_PlacementMode, m_CentreX, m_CentreY, design.m_HeightOffset,
                               building ? building->m_Rotation & 3 : 0);
    else {
        m_pWorldMatrix->_41 = m_CentreX;
        m_pWorldMatrix->_42 = m_CentreY;
    }
    const char* folder = design.m_TextureFolder.GetText();
    // Model 0 is the finished building, and other methods use m_Models[0] without a check, so it
    // must be pushed first. Model 1, when present, is the construction model.
    m_Models.push_back(krNEW(krMEM_SLOT_GRAPH, gpkAnimatedBuilding, design.m_Skeleton.GetText(),
                             design.m_MeshList.GetText(), design.m_Animation.GetText(), folder, effects, m_pWorldMatrix,
                             design.m_bDoor));
    gscMeshElement* near = krNEW(krMEM_SLOT_GRAPH, gscMeshElement);
    near->AddMeshPointer(m_Models[0]->GetFirstMesh());
    m_bHasConstructionModel = !design.m_BuildSkeleton.IsEmpty();
    if (m_bHasConstructionModel) {
        gpkAnimatedBuilding* build = krNEW(krMEM_SLOT_GRAPH, gpkAnimatedBuilding, design.m_BuildSkeleton.GetText(),
                                           design.m_BuildMeshList.GetText(), design.m_BuildAnimation.GetText(), folder,
                                           effects, m_pWorldMatrix, false);
        m_Models.push_back(build);
        near->AddMeshPointer(build->GetFirstMesh());
        // Started here even for a building already in service; in that case the Refresh at the end
        // of the constructor reaches Finish, which stops them again.
        build->StartEffects();
    } else if (!design.m_BuildMeshList.IsEmpty()) {
        near->AddMesh(design.m_BuildMeshList.GetText(), folder);
    }
    // Mesh 0 is the finished stage and a construction mesh, if there is one, comes after it.
    // Selecting the last mesh thus shows construction: two meshes give index 1, a single mesh
    // gives 0. Finish later sets every level back to 0.
    near->SetIndex(std::int32_t(near->GetMeshCount()) - 1);
    m_Levels.push_back(near);
    AddLevel(near, gpkBUILDING_NEAR);
    if (design.m_LevelCount > 1) {
        gscMeshElement* far = krNEW(krMEM_SLOT_GRAPH, gscMeshElement);
        far->AddMesh(design.m_FarMesh.GetText(), folder);
        if (!design.m_BuildFarMesh.IsEmpty())
            far->AddMesh(design.m_BuildFarMesh.GetText(), folder);
        far->SetIndex(std::int32_t(far->GetMeshCount()) - 1);
        m_Levels.push_back(far);
        AddLevel(far, gpkBUILDING_FAR);
    }
    // The colour is taken only when no image is named or no texture bank exists, so at most one of
    // the two is set here.
    if (!design.m_GroundImage.IsEmpty() && g_pTextureBank)
        m_GroundImage = g_pTextureBank->GetTexture(design.m_GroundImage.GetText());
    else
        m_GroundColour = design.m_GroundColour;
    // A building already in service (a loaded game) shows its finished stage.
    if (building && !IsUnderConstruction())
        Refresh();
}

gpkBuilding::~gpkBuilding()
{
    // The marker may still point at this element, so it has to let go before anything is
    // destroyed.
    if (g_pBuildingMarker)
        g_pBuildingMarker->Forget(this);
    for (gpkAnimatedBuilding* model : m_Models)
        krDELETE(model);
    m_Models.clear();
    for (gscMeshElement* level : m_Levels)
        krDELETE(level);
    m_Levels.clear();
    // The levels were also registered through AddLevel and have just been deleted, so the child
    // list must not keep their pointers for the base class.
    m_Children.clear();
}

bool gpkBuilding::IsUnderConstruction() const { return m_pBuilding && m_pBuilding->m_State == spBUILDING_CONSTRUCTION; }

bool gpkBuilding::IsConnected() const { return !m_pBuilding || m_pBuilding->m_RoadConnected != 0; }

std::int32_t gpkBuilding::GetLevelIndex(std::size_t level) const
{
    return level < m_Levels.size() ? m_Levels[level]->GetIndex() : -1;
}

// Switches to the finished stage. Both callers test m_bFinished first, so the switch and the
// ground redraw happen once in the building's life.
void gpkBuilding::Finish()
{
    for (gscMeshElement* level : m_Levels)
        level->SetIndex(0);
    if (m_Models.size() > 1)
        m_Models[1]->StopEffects();
    m_Models[0]->StartEffects();
    m_GroundDirty();
    m_bFinished = true;
}

void gpkBuilding::RebuildOccupants(bool reseat)
{
    m_Occupants.clear();
    if (!m_pBuilding)
        return;
    const spOccupantSet& set = m_pBuilding->m_Occupants;
    for (std::int32_t i = 0; i < set.GetCount(); ++i) {
        saPerson* person = set.Get(i);
        gacActor* actor = m_pLookup ? m_pLookup(m_pLookupContext, person) : nullptr;
        if (!actor)
            krREPORT(krERR_WARNING, "gacVisitor not found in the park !");
        else
            actor->Update(0.0f);
        // A person without an actor still gets an entry, a null one, so the list keeps the count
        // and order of the simulation's set. Code that walks m_Occupants must expect nulls.
        m_Occupants.push_back(actor);
    }
    SeatOccupants(reseat);
}

void gpkBuilding::SeatOccupants(bool reseat)
{
    if (!m_Design.m_bSeats || m_Occupants.empty())
        return;
    if (reseat)
        m_Models[0]->ReseatOccupants(m_Occupants.data(), m_Occupants.size());
    else
        m_Models[0]->SeatOccupants(m_Occupants.data(), m_Occupants.size());
}

void gpkBuilding::ForgetOccupant(const gacActor* occupant)
{
    m_Models[0]->ForgetOccupant(occupant);
    // The entry is cleared, not erased, so the other occupants keep their positions in the list.
    for (gacActor*& a : m_Occupants)
        if (a == occupant)
            a = nullptr;
}

void gpkBuilding::Update(float dt)
{
    if (m_Models.size() > 1)
        m_Models[1]->Advance(dt * m_Design.m_BuildSpeed);
    if (m_pBuilding) {
        // The finished, entered and left events are read only while the change flag is set; the
        // door event further down is tested without it.
        if (m_pBuilding->m_Changed) {
            if (m_pBuilding->m_Events[spBEVENT_FINISHED] && !m_bFinished)
                Finish();
            if (m_pBuilding->m_Events[spBEVENT_ENTERED] || m_pBuilding->m_Events[spBEVENT_LEFT])
                RebuildOccupants(false);
        }
        // Confetti over the seats of a show whose winner starts its victory
        // run, in that tick, while people watch.
        const auto* seats = dynamic_cast<const spSeats*>(m_pBuilding);
        if (seats && m_Design.m_Category == pwdBUILDING_SEATS && seats->m_pShow && seats->IsShowRunning() &&
            seats->m_pShow->m_Victory && m_pBuilding->m_Occupants.GetCount() > 0 && m_pEffects && m_pWorldMatrix) {
            kmVector3 p = m_pWorldMatrix->GetPosition();
            p.z += 8.0f;
            m_pEffects->Spawn(gpkCONFETTI_EFFECT, p, false);
        }
        if (m_Design.m_bDoor && m_pBuilding->m_DoorEvent) {
            if (m_pBuilding->m_DoorState == spDOOR_OPENING)
                m_Models[0]->Open();
            else if (m_pBuilding->m_DoorState == spDOOR_CLOSING)
                m_Models[0]->Close();
        }
    }
    // The animated models are drawn only at level 0, so at the far level their effects are not
    // moved along.
    if (m_CurrentLevel == 0)
        for (gpkAnimatedBuilding* model : m_Models)
            model->MoveEffects();
    // Time is handed over in samples: 0.1 s at 30 samples a second advances the model by 3.
    m_Models[0]->Advance(dt * m_Design.m_Speed);
    m_Icon.Update();
}

void gpkBuilding::Refresh()
{
    if (!IsUnderConstruction() && !m_bFinished)
        Finish();
    // Refreshed after a load: the occupants stand where they were saved.
    RebuildOccupants(true);
}

void gpkBuilding::Transform(gscGraphicContext& context) { gscLODElement::Transform(context); }

void gpkBuilding::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    // Picked by the simplified mesh of the finished stage at any distance;
    // a design of one level is picked by its near mesh.
    gscMeshElement* level = m_Levels.size() > 1 ? m_Levels[1] : (m_Levels.empty() ? nullptr : m_Levels[0]);
    if (!level)
        return;
    const gscWorldMatrixScope world(*this, context);
    const std::int32_t saved = level->GetIndex();
    // Index 0 is the finished mesh, so a building under construction is picked by its final shape.
    // The saved index must be put back, or the construction mesh would no longer be drawn.
    level->SetIndex(0);
    level->Pick(context, hits);
    level->SetIndex(saved);
}

void gpkBuilding::DrawInSector(gscGraphicContext& context, bool groundPass)
{
    if (!groundPass)
        m_Icon.Draw(context);
    // The selected building shows the building marker (not in the ground
    // texture).
    if (m_bMark && g_pBuildingMarker && !groundPass) {
        const pwdBuildingData* record = m_pBuilding ? m_pBuilding->GetRecord() : nullptr;
        // A footprint of 3 by 2 cells gives 300; a building without a record gives 0.
        g_pBuildingMarker->SetSize(record ? gpkBuildingMarkerSize(record->m_Width, record->m_Depth) : 0.0f);
        g_pBuildingMarker->SetElement(this);
        g_pBuildingMarker->Draw(context);
    }
    // Near and finished draws model 0, near and under construction draws model 1. The base class
    // draws the rest from the level's selected mesh: the far level, and a construction stage that
    // has only a static mesh.
    if (m_CurrentLevel == 0 && !IsUnderConstruction())
        m_Models[0]->Draw(context, groundPass);
    else if (m_CurrentLevel == 0 && m_bHasConstructionModel)
        m_Models[1]->Draw(context, groundPass);
    else
        gscLODElement::Draw(context);
    // Comes after the drawing because the seats take their places from the pose the model was last
    // given.
    m_Models[0]->UpdateSeats();
}

void gpkBuilding::DrawGroundShadow(gscGraphicContext& context)
{
    // The position is copied before the matrix is changed, since it is the source for the restore
    // at the end.
    kmVector3 position;
    GetPosition(position);
    kmMatrix* matrix = m_bHasLocalMatrix ? m_pLocalMatrix : m_pWorldMatrix;
    if (matrix) {
        matrix->_41 = position.x;
        matrix->_42 = position.y;
        matrix->_43 = 0.0f;
    }
    const bool mark = m_bMark;
    const std::int8_t level = m_CurrentLevel;
    // Level 0 makes DrawInSector take the animated model, whatever level the main view last chose.
    m_CurrentLevel = 0;
    SetMark(false);
    DrawInSector(context, true);
    SetMark(mark);
    m_CurrentLevel = level;
    if (matrix) {
        matrix->_41 = position.x;
        matrix->_42 = position.y;
        matrix->_43 = position.z;
    }
}

void gpkBuilding::GetFirstCell(std::int32_t& x, std::int32_t& y) const
{
    x = m_pBuilding ? m_pBuilding->m_MinX : 0;
    y = m_pBuilding ? m_pBuilding->m_MinY : 0;
}

void gpkBuilding::GetLastCell(std::int32_t& x, std::int32_t& y) const
{
    x = m_pBuilding ? m_pBuilding->m_MaxX : 0;
    y = m_pBuilding ? m_pBuilding->m_MaxY : 0;
}

// ---------------------------------------------------------------------------
// gpkLandscapeObj

gpkLandscapeObj::gpkLandscapeObj(const char* nearMesh, const char* farMesh, const char* textureFolder,
                                 const float position[3], float scale, float angle)
    : gscLODElement(3)
{
    AddLevel(krNEW(krMEM_SLOT_GRAPH, gscComponentMesh, nearMesh, textureFolder), 200.0f);
    AddLevel(krNEW(krMEM_SLOT_GRAPH, gscComponentMesh, farMesh, textureFolder), 400.0f);
    kmMatrix s, r, m;
    s.SetScaling(kmVector3(scale, scale, scale));
    r.SetRotationZ(angle);
    m.SetProduct(r, s); // scaled, then turned
    // The translation is written after the product, so the scale and turn do not affect it: an
    // object at x = 10 with scale 2 stays at x = 10.
    m._41 = position[0];
    m._42 = position[1];
    m._43 = position[2];
    SetWorldMatrix(&m);
}

gpkLandscapeObj::~gpkLandscapeObj()
{
    // The two component meshes made in the constructor are held only in the child list, so they
    // are deleted from there and the list is emptied afterwards.
    for (gscElement* level : m_Children)
        krDELETE(level);
    m_Children.clear();
}
