// The animal and attraction part of the park display's scene port: live
// animals' graphics, and the shows and fences with their features, whose
// lists the park scene keeps.
#include <algorithm>

#include "DISPLAY/Src/GraphActor/gacAnimal.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphAttraction/gatDesign.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "core/krMem.h"

void gacDinosaurScenePort::InitAttractions(const char* markerMesh)
{
    // Clearing first lets this be called again without leaking the previous markers.
    ShutdownAttractions();
    for (gscFocusMarker*& marker : m_pAttractionMarkers)
        marker = krNEW(krMEM_SLOT_DEFAULT, gscFocusMarker, markerMesh, g_pMeshBank);
    // The slot order is fixed here: 0 for cages, 1 for show tiles, 2 for mesh features. The
    // features reach their marker through these globals and test them for null.
    g_pCageMarker = m_pAttractionMarkers[0];
    g_pShowTileMarker = m_pAttractionMarkers[1];
    g_pMeshFeatureMarker = m_pAttractionMarkers[2];
}

void gacDinosaurScenePort::ShutdownAttractions()
{
    // The attractions go before the markers, because feature destructors such as gatTeamBorder's
    // call Forget through the marker globals.
    if (m_pScene)
        m_pScene->ClearAttractions();
    for (gscElement* animal : m_Animals)
        krDELETE(animal);
    m_Animals.clear();
    // A global is cleared only if it points at one of this port's own markers, so a marker
    // installed by someone else stays in place. This must precede the deletion below, or the
    // globals would dangle.
    for (gscFocusMarker** global : {&g_pCageMarker, &g_pShowTileMarker, &g_pMeshFeatureMarker})
        for (gscFocusMarker* marker : m_pAttractionMarkers)
            if (*global == marker)
                *global = nullptr;
    for (gscFocusMarker*& marker : m_pAttractionMarkers) {
        krDELETE(marker);
        marker = nullptr;
    }
}

gscElement* gacDinosaurScenePort::AddAnimal(const pwdAnimalRecord* record, saAnimal* animal)
{
    if (!animal)
        return nullptr;
    // The port owns the new element through m_Animals until RemoveAnimal or ShutdownAttractions
    // deletes it. Without a scene the animal gets a null terrain placer.
    gacAnimal* element =
        krNEW(krMEM_SLOT_GRAPH, gacAnimal, record, animal, m_pScene ? m_pScene->GetTerrainPlacer() : nullptr);
    if (element)
        m_Animals.push_back(element);
    return element;
}

void gacDinosaurScenePort::RemoveAnimal(trsSceneElement* part)
{
    gscElement* element = gscElement::Of(part);
    // Elements not in the list are ignored, so a show, a fence or an animal already removed is not
    // deleted here.
    const auto it = std::find(m_Animals.begin(), m_Animals.end(), element);
    if (!element || it == m_Animals.end())
        return;
    // Taken out of the list before deletion, so the list does not keep a dead pointer that
    // ShutdownAttractions would delete again.
    m_Animals.erase(it);
    krDELETE(element);
}

gscElement* gacDinosaurScenePort::AddShow(const pwdWallRecord* record, stShow* show)
{
    // The scene creates and keeps shows and fences; without a scene the add calls return null and
    // the other calls do nothing.
    return m_pScene ? m_pScene->AddShow(record, show) : nullptr;
}

void gacDinosaurScenePort::RemoveShow(trsSceneElement* element)
{
    if (m_pScene)
        m_pScene->RemoveShow(gscElement::Of(element));
}

gscElement* gacDinosaurScenePort::AddFence(const pwdWallRecord* record, stFence* fence)
{
    return m_pScene ? m_pScene->AddFence(record, fence, nullptr) : nullptr;
}

void gacDinosaurScenePort::RemoveFence(trsSceneElement* element)
{
    if (m_pScene)
        m_pScene->RemoveFence(gscElement::Of(element));
}

void gacDinosaurScenePort::RebuildWalls(trsSceneElement* attraction)
{
    if (m_pScene)
        m_pScene->RebuildWalls(gscElement::Of(attraction));
}

void gacDinosaurScenePort::AddLandscapeObject(trsSceneElement* attraction, const pwdFeatureRecord* record,
                                              stElement* element)
{
    if (m_pScene)
        m_pScene->AddLandscapeObject(gscElement::Of(attraction), record, element);
}

void gacDinosaurScenePort::RemoveLandscapeObject(trsSceneElement* attraction, std::int32_t index)
{
    if (m_pScene)
        m_pScene->RemoveLandscapeObject(gscElement::Of(attraction), index);
}

bool gacDinosaurScenePort::HoldsFeatureGraphic(trsSceneElement* attraction, trsSceneElement* element)
{
    // Without a scene the answer is false.
    return m_pScene && m_pScene->HoldsFeature(gscElement::Of(attraction), gscElement::Of(element));
}
