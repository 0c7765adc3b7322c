// Visitors and employees drawn as actors. None is skinned: each detail level
// is a mesh element holding one static mesh per animation frame, and an
// actor is animated by choosing, every frame, which mesh its levels show.
// Every visible frame an actor reads its simulated person, picks the frame
// and stands itself on the terrain; it draws the shared meshes with its own
// skin texture (the context's texture override) over a blob shadow.
//
// Graphics of the design records, as read here:
//   value 1  placement mode (terrain placer), value 2 height offset,
//   value 3  number of detail levels (1 or 2);
//   names A  meshes of the near level, one per animation frame,
//   names B  meshes of the far level, one per animation frame,
//   name C   the texture folder of the meshes, name D the skin texture,
//   list     the detail distances of the levels.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgTextureCtrl.h"

class gpkTerrainPlacer;
class gscBlobShadows;
class gscMeshBank;
class gscMeshElement;
class kgMesh;
class saEmployee;
class saPerson;
class saVisitor;
class pwdEmployeeRecord;
class pwdVisitorRecord;

// What an actor takes of its design record's graphics part.
struct gacActorDesign {
    std::int32_t m_PlacementMode = 0;
    float m_HeightOffset = 0.0f;
    std::int32_t m_LevelCount = 1;
    const krString* m_NearNames = nullptr;
    const krString* m_FarNames = nullptr;
    std::int32_t m_NameCount = 0;
    krString m_TextureFolder;
    krString m_Skin;
    float m_Thresholds[2] = {60.0f, 250.0f};
};
gacActorDesign gacDesignOf(const pwdVisitorRecord& record);
gacActorDesign gacDesignOf(const pwdEmployeeRecord& record);

class gacActor : public gscLODElement {
public:
    gacActor(saPerson* person, const gpkTerrainPlacer* placer, gscBlobShadows* shadows);
    ~gacActor() override;

    void Update(float dt) override;
    void UpdateVisible(float) override {}
    void Draw(gscGraphicContext& context) override;
    // Every level shows the mesh of that number.
    void SetFrame(std::int32_t mesh);

    saPerson* GetPerson() const { return m_pPerson; }
    std::int32_t GetFrame() const;

    float m_Timer = 0.0f;
    kgTextureID m_Skin;
    std::int32_t m_LastState = 0;
    bool m_bSeatedPose = false; // written by a building seat
    gscBlobShadow m_Shadow;

protected:
    // Builds a level from a name list; an empty name takes the list's first
    // name (emptyTakesFirst) or is skipped.
    void AddNamedLevel(const gacActorDesign& design, const krString* names, float threshold, bool emptyTakesFirst);
    void BuildLevels(const gacActorDesign& design, bool emptyTakesFirst);
    void Place(float x, float y, float dx, float dy, const gacActorDesign& design);

    const gpkTerrainPlacer* m_pPlacer;
    saPerson* m_pPerson;
    gscBlobShadows* m_pShadows;
    gacActorDesign m_Design;
    std::vector<gscMeshElement*, krMemSTLAllocator<gscMeshElement*>> m_Made;
};

class gacVisitor : public gacActor {
public:
    gacVisitor(const pwdVisitorRecord* design, saVisitor* visitor, const gpkTerrainPlacer* placer,
               gscBlobShadows* shadows);
    void UpdateVisible(float dt) override;

    // The frame of the visitor's state (with its first need level and the
    // actor's timer, which is wrapped and stored back).
    std::int32_t ChooseFrame();
    saVisitor* GetVisitor() const { return m_pVisitor; }

private:
    saVisitor* m_pVisitor;
};

// An employee also carries the tool of its current activity, drawn with its
// own matrix at the near level only. The tool names and texture folders are
// indexed by tool number; the meshes belong to the mesh bank.
class gacEmployee : public gacActor {
public:
    gacEmployee(const pwdEmployeeRecord* design, saEmployee* employee, const gpkTerrainPlacer* placer,
                gscBlobShadows* shadows, const krStringList* toolNames = nullptr,
                const krStringList* toolFolders = nullptr, gscMeshBank* meshes = nullptr);
    void UpdateVisible(float dt) override;
    void Draw(gscGraphicContext& context) override;
    std::int32_t ChooseFrame();
    // Takes the tool of the employee's current activity (after the frame is
    // chosen, with the state the last Update saw).
    void UpdateTool();
    saEmployee* GetEmployee() const { return m_pEmployee; }
    std::int32_t GetToolNumber() const { return m_CurrentTool; }
    kgMesh* GetToolMesh() const { return m_pTool; }

private:
    kgMesh* m_pTool = nullptr;
    krStringList m_ToolNames;
    krStringList m_ToolFolders;
    std::int32_t m_CurrentTool = -1;
    saEmployee* m_pEmployee;
    gscMeshBank* m_pMeshes;
};
