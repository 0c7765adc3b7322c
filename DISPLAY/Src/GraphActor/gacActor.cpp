/*
 * Turns simulated visitors and employees into animated figures by switching whole meshes. A
 * constructor condenses the design record into a gacActorDesign, builds one or two detail levels
 * from its name lists, then places the actor with that stored design. Update must run before
 * UpdateVisible, because it keeps the timer and m_LastState from which ChooseFrame picks a mesh
 * number and UpdateTool decides about the tool. Draw takes the shadow's position from the world
 * matrix that Place wrote last.
 */
#include "DISPLAY/Src/GraphActor/gacActor.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "core/krMem.h"

namespace {

// Four groups of four frames: fast walk, the state-3 cycle, slow walk and
// the tired walk.
const std::int32_t kVisitorFrames[16] = {1, 0, 2, 0, 4, 5, 6, 5, 7, 8, 9, 8, 10, 11, 12, 11};
// One walk cycle of seven entries. Meshes 0 and 4 are not in it: ChooseFrame returns those
// directly.
const std::int32_t kEmployeeFrames[7] = {1, 2, 3, 2, 1, 3, 2};

// A start value in [0, 1) per actor, from its person's own phase so that
// actors do not move in step and runs repeat.
float StartTimer(const saPerson* person)
{
    if (!person)
        return 0.0f;
    // ID 100 with phase 0.5 gives 0.25 + 3 * 0.0103 = 0.2809.
    const float t = std::fmod(person->m_Phase * 0.5f + float(person->GetID() % 97) * 0.0103f, 1.0f);
    // fmod keeps the sign of its first argument, so a negative phase can give a negative
    // remainder.
    return t < 0.0f ? 0.0f : t;
}

// A template because the two records keep their graphics in types of their own. The name lists are
// borrowed as pointers, so the record's names must outlive the design, and count must not exceed
// the length of either list.
template <class Graph>
gacActorDesign DesignOfGraph(const Graph& graph, std::int32_t count)
{
    gacActorDesign d;
    d.m_PlacementMode = graph.m_Values[0];
    // The record holds hundredths: 25 becomes 0.25.
    d.m_HeightOffset = float(graph.m_Values[1]) * 0.01f;
    d.m_LevelCount = graph.m_Values[2] > 1 ? 2 : 1;
    d.m_NearNames = graph.m_NamesA;
    d.m_FarNames = graph.m_NamesB;
    d.m_NameCount = count;
    d.m_TextureFolder = graph.m_NameC;
    d.m_Skin = graph.m_NameD;
    // A missing, zero or negative distance leaves the default of 60 or 250 in place.
    for (int i = 0; i < 2 && i < graph.m_List.size(); ++i)
        if (graph.m_List[i] > 0)
            d.m_Thresholds[i] = float(graph.m_List[i]);
    return d;
}

} // namespace

// The counts match the frame choice: visitors use meshes 0 to 12, employees 0 to 4.
gacActorDesign gacDesignOf(const pwdVisitorRecord& record) { return DesignOfGraph(record.m_Graph, 13); }
gacActorDesign gacDesignOf(const pwdEmployeeRecord& record) { return DesignOfGraph(record.m_Graph, 5); }

// ---------------------------------------------------------------------------
// gacActor

gacActor::gacActor(saPerson* person, const gpkTerrainPlacer* placer, gscBlobShadows* shadows)
    : gscLODElement(3), m_pPlacer(placer), m_pPerson(person), m_pShadows(shadows)
{
    m_Timer = StartTimer(person);
    // Taking over the present state keeps the first Update from seeing a change and throwing the
    // start timer away.
    m_LastState = person ? person->m_State : 0;
    m_Shadow.m_Shape = 0;
    m_Shadow.m_HalfX = 1.0f;
    m_Shadow.m_HalfY = 1.0f;
    m_Shadow.m_bRotate = false;
    m_Shadow.m_Alpha = 1.0f;
    SetWorldMatrix(nullptr);
}

gacActor::~gacActor()
{
    // The actor owns its levels through m_Made. m_Children is emptied as well, so that the base
    // destructor, which runs next, finds no deleted level there.
    for (gscMeshElement* level : m_Made)
        krDELETE(level);
    m_Made.clear();
    m_Children.clear();
}

// Gives the level one mesh per name. With emptyTakesFirst a blank name still adds a mesh, the
// first one, so the numbers after it keep matching the frame tables; if the first name is blank
// too, nothing can stand in and the entry is skipped.
void gacActor::AddNamedLevel(const gacActorDesign& design, const krString* names, float threshold, bool emptyTakesFirst)
{
    gscMeshElement* level = krNEW(krMEM_SLOT_GRAPH, gscMeshElement);
    for (std::int32_t i = 0; names && i < design.m_NameCount; ++i) {
        const krString* name = &names[i];
        if (name->IsEmpty()) {
            if (!emptyTakesFirst || names[0].IsEmpty())
                continue;
            name = &names[0];
        }
        level->AddMesh(name->GetText(), design.m_TextureFolder.GetText());
    }
    level->SetIndex(0);
    m_Made.push_back(level);
    AddLevel(level, threshold);
}

void gacActor::BuildLevels(const gacActorDesign& design, bool emptyTakesFirst)
{
    // Stored for Place, which the constructors call right after this. An actor without a record
    // keeps the default design, with placement mode 0 and no height offset.
    m_Design = design;
    if (g_pTextureBank && !design.m_Skin.IsEmpty())
        m_Skin = g_pTextureBank->GetTexture(design.m_Skin.GetText());
    AddNamedLevel(design, design.m_NearNames, design.m_Thresholds[0], emptyTakesFirst);
    if (design.m_LevelCount > 1)
        AddNamedLevel(design, design.m_FarNames, design.m_Thresholds[1], emptyTakesFirst);
}

void gacActor::Update(float dt)
{
    if (!m_pPerson)
        return;
    // A new state starts its cycle at 0, without adding this frame's dt; the per-actor start
    // offset therefore lasts only until the first change of state.
    if (m_pPerson->m_State == m_LastState) {
        m_Timer += dt;
    } else {
        m_Timer = 0.0f;
        m_LastState = m_pPerson->m_State;
    }
}

void gacActor::SetFrame(std::int32_t mesh)
{
    // The levels change together, so a switch of detail level does not change the pose.
    for (gscMeshElement* level : m_Made)
        level->SetIndex(mesh);
}

std::int32_t gacActor::GetFrame() const { return m_Made.empty() ? -1 : m_Made[0]->GetIndex(); }

void gacActor::Place(float x, float y, float dx, float dy, const gacActorDesign& design)
{
    if (!m_pWorldMatrix)
        SetWorldMatrix(nullptr);
    if (m_pPlacer) {
        m_pPlacer->PlaceOnTerrainFacing(*m_pWorldMatrix, design.m_PlacementMode, x, y, design.m_HeightOffset,
                                        kmVector3(dx, dy, 0.0f));
    } else {
        // Without a placer the actor stands at height 0 and its facing is ignored.
        m_pWorldMatrix->SetIdentity();
        m_pWorldMatrix->_41 = x;
        m_pWorldMatrix->_42 = y;
    }
}

void gacActor::Draw(gscGraphicContext& context)
{
    kmVector3 p(0.0f, 0.0f, 0.0f);
    if (m_pWorldMatrix)
        GetPosition(p);
    m_Shadow.m_Position[0] = p.x;
    m_Shadow.m_Position[1] = p.y;
    m_Shadow.m_Position[2] = p.z;
    if (context.m_bShadows && m_pShadows)
        m_pShadows->Add(&m_Shadow);
    // The meshes are shared between actors, so the skin is lent to the context for this one draw
    // and switched off afterwards; otherwise it would carry over to whatever is drawn next, the
    // employee's tool included.
    context.m_bTextureOverride = true;
    context.m_OverrideTexture = m_Skin;
    gscLODElement::Draw(context);
    context.m_bTextureOverride = false;
}

// ---------------------------------------------------------------------------
// gacVisitor

gacVisitor::gacVisitor(const pwdVisitorRecord* design, saVisitor* visitor, const gpkTerrainPlacer* placer,
                       gscBlobShadows* shadows)
    : gacActor(visitor, placer, shadows), m_pVisitor(visitor)
{
    if (design)
        BuildLevels(gacDesignOf(*design), true);
    // The phase shifts the visitor equally in x and y, so visitors at one simulated position stand
    // apart: (10, 20) with phase 0.3 is drawn at (10.3, 20.3). UpdateVisible must add the same
    // shift, or the visitor would jump.
    if (visitor)
        Place(visitor->m_Position[0] + visitor->m_Phase, visitor->m_Position[1] + visitor->m_Phase,
              visitor->m_Direction[0], visitor->m_Direction[1], m_Design);
}

std::int32_t gacVisitor::ChooseFrame()
{
    switch (m_LastState) {
    case 1: {
        const std::int32_t need = m_pVisitor ? m_pVisitor->m_Needs[0] : 50;
        // A need up to 32 takes the tired walk, 33 to 65 the fast walk and above that the slow
        // one. Without a visitor, 50 selects the fast walk.
        const std::int32_t group = need <= 32 ? 3 : (need <= 65 ? 0 : 2);
        m_Timer = std::fmod(m_Timer, 0.8f);
        // Four entries of 0.2 s each. A timer of 1.3 wraps to 0.5, and 0.5 * 5 = 2.5 gives entry
        // 2, which in group 0 is mesh 2. The clamp keeps the index inside the group whatever the
        // timer's sign or rounding.
        const std::int32_t entry = std::int32_t(std::trunc(m_Timer * 4.0f * 1.25f));
        return kVisitorFrames[group * 4 + (entry < 0 ? 0 : entry > 3 ? 3 : entry)];
    }
    case 3: {
        m_Timer = std::fmod(m_Timer, 0.4f);
        // Twice as fast, with 0.1 s per entry: 0.95 wraps to 0.15, giving entry 1 and mesh 5.
        const std::int32_t entry = std::int32_t(std::trunc(m_Timer * 4.0f * 2.5f));
        return kVisitorFrames[4 + (entry < 0 ? 0 : entry > 3 ? 3 : entry)];
    }
    // Mesh 3 appears in none of the walk groups; it is shown only here.
    case 2: return m_bSeatedPose ? 0 : 3;
    default: return 0;
    }
}

void gacVisitor::UpdateVisible(float)
{
    SetFrame(ChooseFrame());
    // A seated visitor (state 2) stays where its seat put it.
    if (m_pVisitor && m_LastState != 2)
        Place(m_pVisitor->m_Position[0] + m_pVisitor->m_Phase, m_pVisitor->m_Position[1] + m_pVisitor->m_Phase,
              m_pVisitor->m_Direction[0], m_pVisitor->m_Direction[1], m_Design);
}

// ---------------------------------------------------------------------------
// gacEmployee

gacEmployee::gacEmployee(const pwdEmployeeRecord* design, saEmployee* employee, const gpkTerrainPlacer* placer,
                         gscBlobShadows* shadows, const krStringList* toolNames, const krStringList* toolFolders,
                         gscMeshBank* meshes)
    : gacActor(employee, placer, shadows), m_pEmployee(employee), m_pMeshes(meshes)
{
    // The lists are copied, so the caller's may go away after construction.
    if (toolNames)
        m_ToolNames = *toolNames;
    if (toolFolders)
        m_ToolFolders = *toolFolders;
    if (design)
        BuildLevels(gacDesignOf(*design), false);
    if (employee)
        Place(employee->m_Position[0], employee->m_Position[1], employee->m_Direction[0], employee->m_Direction[1],
              m_Design);
}

std::int32_t gacEmployee::ChooseFrame()
{
    // A value of 2 gives 0.4, inside the work pose's range, and shows mesh 4 if the flag is set; a
    // value of 1 gives 0.2 and keeps walking.
    const float e = m_pEmployee ? 0.2f * float(m_pEmployee->m_Value) : 0.0f;
    if (m_LastState == 2 && m_pEmployee && m_pEmployee->m_Flag && e > 0.3f && e < 0.5f)
        return 4;
    if (m_LastState == 1 || m_LastState == 2) {
        m_Timer = std::fmod(m_Timer, 0.8f);
        // Seven entries share 0.8 s. A timer of 0.5 gives 4.375, so entry 4 and mesh 1.
        const std::int32_t entry = std::int32_t(std::trunc(7.0f * m_Timer * 1.25f));
        return kEmployeeFrames[entry < 0 ? 0 : entry > 6 ? 6 : entry];
    }
    return 0;
}

void gacEmployee::UpdateVisible(float)
{
    SetFrame(ChooseFrame());
    if (m_pEmployee)
        Place(m_pEmployee->m_Position[0], m_pEmployee->m_Position[1], m_pEmployee->m_Direction[0],
              m_pEmployee->m_Direction[1], m_Design);
    UpdateTool();
}

void gacEmployee::UpdateTool()
{
    const saEmployeeActivity* activity = m_pEmployee ? m_pEmployee->GetActivity() : nullptr;
    if (!activity) {
        m_CurrentTool = -1;
        m_pTool = nullptr;
        return;
    }
    // An activity without a tool record leaves the tool in hand.
    if (!activity->m_pToolRecord)
        return;
    // Past the work pose's range the employee walks inside the building
    // with empty hands.
    if (m_LastState == 2 && 0.2f * float(m_pEmployee->m_Value) > 0.5f) {
        // Forgetting the number matters as much as dropping the mesh: with the old number kept,
        // the comparison below would return early and the same tool would never come back to the
        // hand.
        m_CurrentTool = -1;
        m_pTool = nullptr;
        return;
    }
    const std::int32_t tool = activity->m_pToolRecord->m_Tool;
    if (tool == m_CurrentTool)
        return;
    // Recorded before the name is checked, so a tool without a mesh is not looked up again each
    // frame. GetToolNumber then reports the new number while the earlier mesh stays in hand.
    m_CurrentTool = tool;
    if (tool < 0) {
        m_pTool = nullptr;
        return;
    }
    // A tool without a name (or past the list) keeps the mesh in hand.
    if (tool >= m_ToolNames.size() || m_ToolNames[tool].IsEmpty() || !m_pMeshes)
        return;
    const char* folder = tool < m_ToolFolders.size() ? m_ToolFolders[tool].GetText() : "";
    m_pTool = m_pMeshes->GetMesh(m_ToolNames[tool].GetText(), folder);
}

void gacEmployee::Draw(gscGraphicContext& context)
{
    gacActor::Draw(context);
    // The tool shows at the near level only.
    if (m_pTool && GetCurrentLevel() == 0) {
        const gscWorldMatrixScope world(*this, context);
        gscDrawMeshWithOverrides(context, *m_pTool, nullptr);
    }
}
