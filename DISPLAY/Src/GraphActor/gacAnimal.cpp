/*
 * Shows a simulated animal as a static mesh standing on the terrain. The constructor builds one or
 * two detail levels from the design record and places the animal once; after that, UpdateVisible
 * repeats the placement from the simulated position and heading. Update does nothing, so an animal
 * that is not visible keeps its last matrix.
 */
#include "DISPLAY/Src/GraphActor/gacAnimal.h"

#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

// Without a design the element has no levels, but it is still placed, with mode 0 and no height
// offset.
gacAnimal::gacAnimal(const pwdAnimalRecord* design, saAnimal* animal, const gpkTerrainPlacer* placer)
    : gscLODElement(3), m_pDesign(design), m_pPlacer(placer), m_pAnimal(animal)
{
    SetWorldMatrix(nullptr);
    if (!design) {
        krREPORT(krERR_WARNING, "animal without a graphics design: not drawn");
    } else {
        const pwdAnimalGraph& g = design->m_Graph;
        const std::int32_t levels = g.m_Values[2] > 1 ? 2 : 1;
        for (std::int32_t l = 0; l < levels; ++l) {
            gscMeshElement* level = krNEW(krMEM_SLOT_GRAPH, gscMeshElement);
            if (!level)
                break;
            const krString* names = l == 0 ? g.m_NamesA : g.m_NamesB;
            for (int i = 0; i < 5; ++i)
                level->AddMesh(names[i].GetText(), g.m_NameC.GetText());
            level->SetIndex(0);
            m_Made.push_back(level);
            // Each level falls back on its own default, 150 near and 400 far, when its distance is
            // missing or not positive.
            const float threshold =
                l < g.m_List.size() && g.m_List[l] > 0 ? float(g.m_List[l]) : (l == 0 ? 150.0f : 400.0f);
            AddLevel(level, threshold);
        }
    }
    Place();
}

// The levels belong to m_Made; clearing m_Children keeps the base destructor from meeting deleted
// ones.
gacAnimal::~gacAnimal()
{
    for (gscMeshElement* level : m_Made)
        krDELETE(level);
    m_Made.clear();
    m_Children.clear();
}

void gacAnimal::Place()
{
    if (!m_pAnimal || !m_pWorldMatrix)
        return;
    const float x = m_pAnimal->m_Position[0], y = m_pAnimal->m_Position[1];
    float dx = m_pAnimal->m_Heading[0], dy = m_pAnimal->m_Heading[1];
    // A zero heading has no direction to face, so the animal is turned along +x.
    if (dx == 0.0f && dy == 0.0f)
        dx = 1.0f;
    if (m_pPlacer) {
        const std::int32_t mode = m_pDesign ? m_pDesign->m_Graph.m_Values[0] : 0;
        const float offset = m_pDesign ? float(m_pDesign->m_Graph.m_Values[1]) * 0.01f : 0.0f;
        m_pPlacer->PlaceOnTerrainFacing(*m_pWorldMatrix, mode, x, y, offset, kmVector3(dx, dy, 0.0f));
    } else {
        m_pWorldMatrix->SetIdentity();
        m_pWorldMatrix->_41 = x;
        m_pWorldMatrix->_42 = y;
    }
}

void gacAnimal::UpdateVisible(float)
{
    for (gscMeshElement* level : m_Made)
        level->SetIndex(0);
    Place();
}
