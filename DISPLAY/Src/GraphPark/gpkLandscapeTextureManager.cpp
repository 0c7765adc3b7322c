/*
 * Composes the ground picture in a render target from the ground image and a stack of painted
 * layers. The constructor settles the size that background, viewport and layers share, and creates
 * the layers except the shadows. The picture is first composed by Redraw, which has to be called
 * again after a change. Rendering switches the engine's viewport, so the current one is saved
 * before and put back after. Without a target, Redraw does nothing.
 */
#include "DISPLAY/Src/GraphPark/gpkLandscapeTextureManager.h"

#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgViewPortCtrl.h"

namespace {
constexpr int kManagerSlot = krMEM_SLOT_GRAPH;
constexpr std::int32_t kManagerA8R8G8B8 = 10;
constexpr std::int32_t kManagerDepthType = 2;
} // namespace

gpkLandscapeTextureManager::gpkLandscapeTextureManager(const char* groundImage, const char* detailImage,
                                                       spSimuManager* simulation,
                                                       const gpkBuildingFootprintList* buildings)
    : m_pSimulation(simulation)
{
    if (groundImage && *groundImage)
        m_GroundImage.SetImage(groundImage, 0, 1);
    if (detailImage && *detailImage)
        m_Detail.SetImage(detailImage, 0, 0);
    // The target is asked at the ground picture's own size: a reduced
    // texture quality shrinks it as it shrank the ground texture. The
    // layers and the redraws use the size it got.
    std::uint32_t width = 0, height = 0, imageWidth = 0, imageHeight = 0;
    // If a 1024 image is held as a 512 texture, the target is asked at 1024 and comes out at 512
    // when reduced alike; asking at 512 would shrink it twice. Without an image the sizes stay
    // zero and no target is tried.
    if (!m_GroundImage.IsEmpty()) {
        m_GroundImage.GetTextureSize(width, height);
        m_GroundImage.GetImageSize(imageWidth, imageHeight);
    }
    if (width && height && m_Target.Create(imageWidth, imageHeight, kManagerA8R8G8B8, kManagerDepthType) >= 0) {
        m_Target.GetTextureSize(width, height);
        m_Width = static_cast<float>(width);
        m_Height = static_cast<float>(height);
        if (g_pEngineDx8) {
            const kgViewportID saved = g_pEngineDx8->GetCurrentViewport();
            kgViewportID viewport;
            viewport.CreateAndSet(0.0f, 0.0f, m_Width, m_Height, 0.0f, 1.0f);
            m_Target.BeginRender(&viewport);
            m_Target.EndRender();
            saved.Use();
        }
    } else {
        m_Width = static_cast<float>(width);
        m_Height = static_cast<float>(height);
    }
    m_pRoads = krNEW(kManagerSlot, gpkRoadLayer, simulation, m_Width, m_Height);
    m_pBuildings =
        krNEW(kManagerSlot, gpkBuildingLayer, simulation, m_Width, m_Height, buildings, kgColor(0xFFFFFFFFu), false);
    m_pZones = krNEW(kManagerSlot, gpkZoneLayer, simulation, m_Width, m_Height);
}

gpkLandscapeTextureManager::~gpkLandscapeTextureManager()
{
    // The casts give the list a single element type. The shadow layer is deleted here too,
    // although it was created elsewhere.
    for (gpkGroundLayer* layer : {static_cast<gpkGroundLayer*>(m_pRoads), m_pShadows,
                                  static_cast<gpkGroundLayer*>(m_pBuildings), static_cast<gpkGroundLayer*>(m_pZones)})
        if (layer)
            krDELETE(layer);
    m_Target.Release();
    m_Detail.Release();
    m_GroundImage.Release();
}

void gpkLandscapeTextureManager::SetShadowLayer(gpkGroundLayer* layer)
{
    // Setting the current layer again must not delete it, hence the comparison. Null removes the
    // layer.
    if (m_pShadows && m_pShadows != layer)
        krDELETE(m_pShadows);
    m_pShadows = layer;
}

void gpkLandscapeTextureManager::Redraw()
{
    if (!g_pEngineDx8 || m_Target.IsEmpty())
        return;
    ++m_RedrawCount;
    const kgViewportID saved = g_pEngineDx8->GetCurrentViewport();
    m_Target.SetClearColor(kgColor(0u));
    kgViewportID viewport;
    viewport.CreateAndSet(0.0f, 0.0f, m_Width, m_Height, 0.0f, 1.0f);
    m_Target.BeginRender(&viewport);
    viewport.Use();
    gpkDrawGroundBackground(m_GroundImage, m_Width, m_Height);
    // Later layers paint over earlier ones, so this order is part of the picture: shadows fall on
    // roads but not on building footprints, and zones cover everything.
    for (gpkGroundLayer* layer :
         {static_cast<gpkGroundLayer*>(m_pRoads), m_pShadows, static_cast<gpkGroundLayer*>(m_pBuildings)})
        if (layer)
            layer->Paint();
    if (m_bZoneLayer && m_pZones)
        m_pZones->Paint();
    m_Target.EndRender();
    saved.Use();
}
