/*
 * Makes, hands out and takes back the display objects the world manager asks for per dinosaur: a
 * scene element drawn with the shared shadow batch, and a skin record filled from the shared skin
 * table. Init builds these shared objects and publishes some through globals that other code
 * reads; Shutdown undoes both. Elements take the shadow batch when they are made, so Init has to
 * come before any dinosaur is added.
 */
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"

#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "core/krMem.h"

gacDinosaurScenePort::~gacDinosaurScenePort() { Shutdown(); }

void gacDinosaurScenePort::Init(const gacSkinTableFiles& files, const char* markerMesh, const char* buildingMarkerMesh)
{
    // A repeated Init starts from an empty port, so nothing made by an earlier call is lost.
    Shutdown();
    m_pSkinTable = krNEW(krMEM_SLOT_DEFAULT, gacDinosaurSkinTable, files, g_pMeshBank);
    m_pShadows = krNEW(krMEM_SLOT_DEFAULT, gscBlobShadows);
    m_pMarker = krNEW(krMEM_SLOT_DEFAULT, gscFocusMarker, markerMesh, g_pMeshBank);
    m_pBuildingMarker = krNEW(krMEM_SLOT_DEFAULT, gscFocusMarker, buildingMarkerMesh, g_pMeshBank);
    g_pBlobShadows = m_pShadows;
    g_pDinosaurMarker = m_pMarker;
    g_pBuildingMarker = m_pBuildingMarker;
    InitResidents();             // residents' graphics and effects
    InitAttractions(markerMesh); // animals and attraction graphics
}

void gacDinosaurScenePort::Shutdown()
{
    // Elements go before the shadow batch that they were constructed with.
    ShutdownAttractions(); // animals and attraction graphics
    ShutdownResidents();   // residents' graphics and effects
    // Each global is cleared only while it still points at this port's object, so another port
    // that published its own later keeps it.
    if (g_pBlobShadows == m_pShadows)
        g_pBlobShadows = nullptr;
    if (g_pDinosaurMarker == m_pMarker)
        g_pDinosaurMarker = nullptr;
    if (g_pBuildingMarker == m_pBuildingMarker)
        g_pBuildingMarker = nullptr;
    krDELETE(m_pMarker);
    m_pMarker = nullptr;
    krDELETE(m_pBuildingMarker);
    m_pBuildingMarker = nullptr;
    krDELETE(m_pShadows);
    m_pShadows = nullptr;
    krDELETE(m_pSkinTable);
    m_pSkinTable = nullptr;
}

gscElement* gacDinosaurScenePort::CreateDinosaurElement(saDinosaur* dinosaur)
{
    if (!dinosaur)
        return nullptr;
    return krNEW(krMEM_SLOT_DEFAULT, gscDinosaurElement, dinosaur, m_pShadows, nullptr);
}

gscElement* gacDinosaurScenePort::AddDinosaur(saDinosaur* dinosaur, apDinosaurBehavior* behavior)
{
    auto* element = static_cast<gscDinosaurElement*>(CreateDinosaurElement(dinosaur));
    if (element) {
        element->SetBehavior(behavior);
        ++m_DinosaurCount;
    }
    return element;
}

void gacDinosaurScenePort::RemoveDinosaur(trsSceneElement* part)
{
    gscElement* element = gscElement::Of(part);
    if (!element)
        return;
    --m_DinosaurCount;
    krDELETE(element);
}

void gacDinosaurScenePort::ApplySkin(saDinosaur* dinosaur, pwdSkinSetup& skin)
{
    gacDinosaurSkin* record = krNEW(krMEM_SLOT_DEFAULT, gacDinosaurSkin);
    // Without a dinosaur or table the record is still attached, in its default state of no meshes
    // and no textures. The set-up carries it until ReleaseSkin deletes it.
    if (record && dinosaur && m_pSkinTable)
        m_pSkinTable->Apply(*dinosaur, *record);
    gacSetSkin(skin, record);
}

void gacDinosaurScenePort::ReleaseSkin(pwdSkinSetup& skin)
{
    gacDinosaurSkin* record = gacSkinOf(skin);
    krDELETE(record);
    gacSetSkin(skin, nullptr);
}

void gacDinosaurScenePort::GetPosition(trsSceneElement* part, float position[3])
{
    const gscElement* element = gscElement::Of(part);
    kmVector3 p(0.0f, 0.0f, 0.0f);
    // With no element or no world matrix the caller gets the origin.
    if (element && element->m_pWorldMatrix)
        element->GetPosition(p);
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
}
