#include "DISPLAY/Src/GraphBuilding/gpkBuildingShadowLayer.h"

#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgEngineDx8.h"
#include "math/kmMath.h"

gpkBuildingShadowLayer::gpkBuildingShadowLayer(spSimuManager* owner, float width, float height,
                                               const gscElementList* buildings)
    : gpkGroundLayer(owner, width, height), m_pBuildings(buildings), m_Ambient(kgColor(255, 255, 255, 0))
{
    if (g_pTextureBank)
        m_Texture = g_pTextureBank->GetTexture(kShadowTexture);
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(kShadowStateKey))
            m_State = *state;
}

gpkBuildingShadowLayer::~gpkBuildingShadowLayer() = default;

void gpkBuildingShadowLayer::Paint()
{
    m_DrawnCount = 0;
    // (Without the state set the draws would wait for the frame's end,
    // past this context's camera.)
    if (!m_pBuildings || m_pBuildings->empty() || !g_pEngineDx8 || m_State.IsEmpty())
        return;
    gscViewDesc desc;
    desc.m_Fov = kmPI * 0.5f;
    desc.m_Aspect = 1.0f;
    desc.m_Near = 100.0f;
    desc.m_Far = 600.0f;
    desc.m_Width = m_Width;
    desc.m_Height = m_Height;
    desc.m_pEngine = g_pEngineDx8;
    gscGraphicContext context(desc);
    // One unit off the target in y: the up vector (0, 0, -1) is then not
    // parallel to the view direction.
    context.m_Camera.SetPosition(kmVector3(512.0f, 513.0f, 512.0f));
    context.m_Camera.SetTarget(kmVector3(512.0f, 512.0f, 0.0f));
    context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, -1.0f));
    m_Ambient.Use();
    context.BeginFrame();
    context.m_bTextureOverride = true;
    context.m_OverrideTexture = m_Texture;
    context.m_bRenderStateOverride = true;
    context.m_OverrideState = m_State;
    for (gscElement* element : *m_pBuildings)
        if (auto* building = dynamic_cast<gpkBuilding*>(element)) {
            building->DrawGroundShadow(context);
            ++m_DrawnCount;
        }
    // The draws are recorded: they reach the target before it closes.
    context.m_pEngine->FlushRenderState(m_State);
}
