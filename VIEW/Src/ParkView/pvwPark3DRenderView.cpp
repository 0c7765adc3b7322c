/*
 * Connects the park's 3D view widget and the map panel to the scene, the camera observer and the
 * current view state. Widget callbacks are static and reach the living object through s_pRunning;
 * mouse input first places the scene's cursor and then goes to the state, so the state acts on the
 * current position. Update moves the camera through the observer, which can also follow a selected
 * resident by way of m_Target. The view owns its graphic context, observer and highlight, while
 * the scene, world, states, audio and clock are borrowed and may be null in most uses. The map
 * panel turns clicks into world positions and zoom buttons into held flags.
 */
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"

#include <algorithm>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsResident.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphPark/gpkMinimap.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "graph/kgEngineDx8.h"
#include "krResident/src/wdSelectCtrl.h"
#include "math/kmVector3.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetRender.h"
#include "sound/ksSoundEngine.h"

// The callbacks receive a widget but no view, so this is their only way to the object. The view
// built last takes the place, and a null value makes the handlers do nothing.
pvwPark3DRenderView* pvwPark3DRenderView::s_pRunning = nullptr;
pvwMapPanel* pvwMapPanel::s_pRunning = nullptr;

namespace {

constexpr float kPi = 3.14159265f;
const float kLimits[pvwParkObserver::kLimitCount] = {40.0f, 1.57f, -0.7853f, 10000.0f, 2.0f,
                                                     10.0f, 10.0f, 1000.0f,  1000.0f,  3.0f};

bool IsTextEntry()
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    return manager && manager->IsTextEntry();
}

} // namespace

// ---------------------------------------------------------------------------
// pvwResidentTarget

void pvwResidentTarget::Set(std::int32_t residentID, const kgHeightmap* terrain)
{
    // The ID goes into a handle instead of a pointer being kept, so GetWorldPosition looks the
    // resident up again at each call. The terrain is a borrowed pointer and has to outlive its use
    // here.
    m_Handle = rsResidentID(residentID);
    m_pTerrain = terrain;
}

bool pvwResidentTarget::GetWorldPosition(float out[3]) const
{
    // An ID of 0 stands for no target. The false answer tells the caller that out holds no
    // position.
    if (m_Handle.GetID() == 0)
        return false;
    return pvwResidentPosition(dynamic_cast<const trsResident*>(m_Handle.Get()), m_pTerrain, out);
}

// ---------------------------------------------------------------------------
// pvwPark3DRenderView

pvwPark3DRenderView::pvwPark3DRenderView(sdpAudioPark* audio, gpkParkScene* scene, pwdWorldManager* world,
                                         pvwParkStateManager* states, lpGameClock* clock, const char* settingsFile)
    : m_pWorld(world), m_pScene(scene), m_pStates(states), m_pAudio(audio), m_pClock(clock)
{
    s_pRunning = this;
    m_pWidget = bvwFindWidget("RENDERVIEW");
    // A layout without this widget still gives a working view object, only without callbacks and
    // with the descriptor's default rectangle.
    if (m_pWidget) {
        if (koWidgetCallbacks* callbacks = m_pWidget->CreateCallbacks()) {
            callbacks->OnDraw = &OnDraw;
            callbacks->OnMouseMove = &OnMouseMove;
            callbacks->OnHover = &OnHover;
            callbacks->OnButtonDown = &OnButtonDown;
            callbacks->OnButtonUp = &OnButtonUp;
            callbacks->OnEvent = &OnEvent;
        }
    }
    m_pHighlight = new pvwSelectionHighlight(scene, world);

    gscViewDesc desc;
    // The descriptor takes radians: 62 degrees come to about 1.08.
    desc.m_Fov = 62.0f * kPi / 180.0f;
    // The cast gives null both for a missing widget and for one of another kind; the depth range
    // then keeps the descriptor's defaults.
    const koWidgetRender* render = dynamic_cast<const koWidgetRender*>(m_pWidget);
    // The height is the divisor of the aspect ratio, so a widget of zero height leaves the whole
    // default rectangle in place.
    if (m_pWidget && m_pWidget->GetHeight() > 0.0f) {
        desc.m_Aspect = m_pWidget->GetWidth() / m_pWidget->GetHeight();
        desc.m_X = m_pWidget->GetX();
        desc.m_Y = m_pWidget->GetY();
        desc.m_Width = m_pWidget->GetWidth();
        desc.m_Height = m_pWidget->GetHeight();
    }
    if (render) {
        desc.m_MinZ = render->GetMinDepth();
        desc.m_MaxZ = render->GetMaxDepth();
    }
    desc.m_Near = 1.0f;
    desc.m_Far = 2000.0f;
    desc.m_pEngine = g_pEngineDx8;
    m_pContext = new gscGraphicContext(desc);
    // The camera starts 140 above the ground plane and looks at a point 200 further along y; z is
    // the up axis.
    m_pContext->m_Camera.SetPosition(kmVector3(400.0f, 400.0f, 140.0f));
    m_pContext->m_Camera.SetTarget(kmVector3(400.0f, 600.0f, 0.0f));
    m_pContext->m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    m_Navigation = pvwNAV_NONE;

    // The observer works on the camera inside m_pContext, so the context has to be created before
    // it and deleted after it.
    m_pObserver = new pvwParkObserver(&m_pContext->m_Camera, ksSoundInternalCtrl::GetListener(), settingsFile);
    m_pObserver->SetLimits(kLimits);
    if (m_pScene) {
        m_pScene->SetGraphicContext(m_pContext);
        m_pScene->SetCursor(0, 0);
    }
}

pvwPark3DRenderView::~pvwPark3DRenderView()
{
    // The scene is detached only if it still uses this view's context; one set since then by
    // another view must stay.
    if (m_pScene && m_pScene->GetGraphicContext() == m_pContext)
        m_pScene->SetGraphicContext(nullptr);
    // The widget is not owned, so it is touched only while a widget manager exists. Clearing the
    // callbacks keeps the widget from calling into the view after it is gone.
    if (m_pWidget && koOverlayWidgetInternalCtrl::GetWidgetManager()) {
        if (koWidgetCallbacks* callbacks = m_pWidget->GetCallbacks()) {
            callbacks->OnDraw = nullptr;
            callbacks->OnMouseMove = nullptr;
            callbacks->OnHover = nullptr;
            callbacks->OnButtonDown = nullptr;
            callbacks->OnButtonUp = nullptr;
            callbacks->OnEvent = nullptr;
        }
    }
    m_Target.Clear();
    delete m_pObserver;
    delete m_pContext;
    delete m_pHighlight;
    // A view built later may already have taken the pointer over, and that one must keep receiving
    // its events.
    if (s_pRunning == this)
        s_pRunning = nullptr;
}

void pvwPark3DRenderView::SetWorld(pwdWorldManager* world)
{
    m_pWorld = world;
    m_pHighlight->SetWorld(world);
}

void pvwPark3DRenderView::SetTerrain(const kgHeightmap* map, float scale, float floor)
{
    // Kept besides the observer's own copy because OnResidentSelected hands it to the target.
    m_pTerrain = map;
    m_pObserver->SetHeightMap(map, scale);
    m_pObserver->SetFloor(floor);
}

void pvwPark3DRenderView::Update(float step)
{
    // A held navigation direction is fed in again at each step, as if its key were down, and
    // before the observer's update so that it counts for this step.
    if (m_Navigation != pvwNAV_NONE)
        m_pObserver->SetKey(m_Navigation);
    m_pObserver->Update(step);
    // The context's flag mirrors the observer's answer for this step, so it has to be read after
    // the update.
    m_pContext->m_bViewChanged = m_pObserver->HasMoved();
}

void pvwPark3DRenderView::SetMousePosition(std::int32_t x, std::int32_t y) { m_pObserver->SetMousePosition(x, y); }

void pvwPark3DRenderView::GoTo(float x, float y) { m_pObserver->GoTo(x, y); }

void pvwPark3DRenderView::Show(bool on)
{
    if (m_pWidget)
        m_pWidget->ShowAndEnable(on);
}

void pvwPark3DRenderView::OnCameraKey(int key)
{
    // Camera keys are dropped while text is being typed, while the clock is paused, and while a
    // navigation direction is held, since Update already feeds that direction.
    if (IsTextEntry() || (m_pClock && m_pClock->IsPaused()) || m_Navigation != pvwNAV_NONE)
        return;
    m_pObserver->SetKey(key);
}

void pvwPark3DRenderView::EndFrame() { m_pHighlight->Clear(); }

void pvwPark3DRenderView::StopFollowing()
{
    // Both sides are reset: the target forgets its resident and the observer stops using the
    // target.
    m_Target.Clear();
    m_pObserver->StopFollowing();
}

void pvwPark3DRenderView::OnResidentLeaving(trsResident* resident)
{
    // The resident may be followed without being the first selected one, so the target's ID is
    // compared too. The null test must come first because of GetID.
    if (resident && (pvwFirstSelected() == resident || m_Target.GetID() == resident->GetID()))
        StopFollowing();
    if (m_pStates)
        m_pStates->OnResidentLeaving(resident);
}

void pvwPark3DRenderView::OnResidentReleased(trsResident* resident)
{
    // Unlike leaving, a release looks only at the first selected resident and is not passed on to
    // the states.
    if (resident && pvwFirstSelected() == resident)
        StopFollowing();
}

void pvwPark3DRenderView::OnResidentSelected(trsResident* resident)
{
    if (!resident)
        return;
    // Only these kinds are followed; selecting another kind leaves the present target and camera
    // as they are.
    switch (resident->GetClassID()) {
    case trsKIND_DINOSAUR:
    case trsKIND_SHOW:
    case trsKIND_FENCE:
    case trsKIND_BUILDING:
    case trsKIND_VISITOR:
        // The observer gets the address of the member, so the target is set before Follow is
        // called and one object serves all selections.
        m_Target.Set(resident->GetID(), m_pTerrain);
        m_pObserver->Follow(&m_Target);
        break;
    default: break;
    }
}

void pvwPark3DRenderView::OnResidentUnselected(trsResident* /*resident*/) { StopFollowing(); }

void pvwPark3DRenderView::Draw()
{
    if (m_pScene)
        m_pScene->Render();
}

void pvwPark3DRenderView::SetCursor(koWidgetInput* input)
{
    // With the view's left edge at 200, a pointer x of 350 becomes 150. Without a widget the
    // coordinates are passed on unchanged.
    if (m_pScene && input) {
        // The scene's cursor is relative to the view's top-left corner.
        const std::int32_t x = input->x - (m_pWidget ? static_cast<std::int32_t>(m_pWidget->GetX()) : 0);
        const std::int32_t y = input->y - (m_pWidget ? static_cast<std::int32_t>(m_pWidget->GetY()) : 0);
        m_pScene->SetCursor(x, y);
    }
}

void pvwPark3DRenderView::OnDraw(koWidget* /*widget*/)
{
    if (s_pRunning)
        s_pRunning->Draw();
}

koEventArg pvwPark3DRenderView::OnMouseMove(koWidget* /*widget*/, koWidgetInput* input)
{
    pvwPark3DRenderView* view = s_pRunning;
    if (!view || !input)
        return 0;
    // The scene's cursor is placed before the state is told, so a state that asks the scene what
    // lies there gets the new position.
    view->SetCursor(input);
    if (view->m_pStates)
        if (bvwViewState* state = view->m_pStates->GetCurrentState())
            state->OnMouseMove(input);
    // The observer takes the raw pointer position, not the one relative to the view that the scene
    // gets.
    view->m_pObserver->SetMousePosition(input->x, input->y);
    return 0;
}

// Treats the pointer's entry as a move, so the scene, state and observer learn its position
// without waiting for the next real movement. The changes are made to a local copy of the input.
void pvwPark3DRenderView::OnHover(koWidget* widget, bool on)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    if (!on || !manager)
        return;
    // The pointer's place as the manager last received it, neither a wheel
    // turn nor a drag: only where the pointer now is.
    koWidgetInput input = manager->GetInput();
    input.wheel = 0;
    input.dx = input.dy = 0;
    OnMouseMove(widget, &input);
}

// Shared first step of the button handlers: places the scene's cursor, then gives the state to
// notify, or null when there is no view, state manager or state.
bvwViewState* pvwPark3DRenderView::StateUnderCursor(koWidgetInput* input)
{
    pvwPark3DRenderView* view = s_pRunning;
    if (!view)
        return nullptr;
    view->SetCursor(input);
    return view->m_pStates ? view->m_pStates->GetCurrentState() : nullptr;
}

void pvwPark3DRenderView::OnButtonDown(koWidget* /*widget*/, int button, koWidgetInput* input)
{
    if (bvwViewState* state = StateUnderCursor(input))
        state->OnMouseDown(button, input);
}

void pvwPark3DRenderView::OnButtonUp(koWidget* /*widget*/, int button, koWidgetInput* input)
{
    if (bvwViewState* state = StateUnderCursor(input))
        state->OnMouseUp(button, input);
}

void pvwPark3DRenderView::OnEvent(koWidget* /*widget*/, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    pvwPark3DRenderView* view = s_pRunning;
    // Only character events are passed on; their first argument is the character given to the
    // state's OnKey.
    if (!view || code != koEV_CHAR || !view->m_pStates)
        return;
    if (bvwViewState* state = view->m_pStates->GetCurrentState())
        state->OnKey(static_cast<std::uint32_t>(a));
}

// ---------------------------------------------------------------------------
// pvwMapPanel

pvwMapPanel::pvwMapPanel(pvwParkObserver* observer, gpkMinimap* minimap, sdpAudioPark* audio)
    : m_pObserver(observer), m_pMinimap(minimap), m_pAudio(audio)
{
    s_pRunning = this;
    m_pPanel = bvwFindWidget("MAP_PANEL");
    m_pMap = bvwFindWidget("MAP_RENDERVIEW");
    if (koWidget* in = bvwFindWidget("MAP_PANEL_ZOOMIN_BUTTON"))
        if (koWidgetCallbacks* callbacks = in->CreateCallbacks()) {
            callbacks->OnButtonDown = &OnZoomInDown;
            callbacks->OnButtonUp = &OnZoomInUp;
        }
    if (koWidget* out = bvwFindWidget("MAP_PANEL_ZOOMOUT_BUTTON"))
        if (koWidgetCallbacks* callbacks = out->CreateCallbacks()) {
            callbacks->OnButtonDown = &OnZoomOutDown;
            callbacks->OnButtonUp = &OnZoomOutUp;
        }
    if (m_pMap)
        if (koWidgetCallbacks* callbacks = m_pMap->CreateCallbacks()) {
            callbacks->OnButtonDown = &OnMapDown;
            // The draw callback is set only if there is a minimap at construction. It passes on
            // the widget's rectangle at each draw, so a moved or resized panel is picked up; the
            // far corner is the near one plus the size.
            if (m_pMinimap)
                callbacks->OnDraw = [](koWidget* widget) {
                    if (s_pRunning && s_pRunning->m_pMinimap && widget)
                        s_pRunning->m_pMinimap->SetViewRect(widget->GetX(), widget->GetY(),
                                                            widget->GetX() + widget->GetWidth(),
                                                            widget->GetY() + widget->GetHeight());
                };
        }
}

pvwMapPanel::~pvwMapPanel()
{
    // The callbacks stay attached to the widgets, but each of them checks s_pRunning first and
    // does nothing once it is null.
    if (s_pRunning == this)
        s_pRunning = nullptr;
}

void pvwMapPanel::Show(bool on)
{
    if (m_pPanel)
        m_pPanel->ShowAndEnable(on);
}

// Records the world position of a click in m_Clicked and raises m_bClicked, which is set last,
// once both coordinates are in place.
void pvwMapPanel::Click(std::int32_t x, std::int32_t y)
{
    // The minimap does its own conversion; the result is copied because the pointer leads to the
    // minimap's data.
    if (m_pMinimap) {
        const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
        m_pMinimap->SetClickPoint(point);
        const float* world = m_pMinimap->GetClickedPoint();
        m_Clicked[0] = world[0];
        m_Clicked[1] = world[1];
        m_bClicked = 1;
        return;
    }
    // Without a minimap the position is worked out from the widget, whose size must be positive as
    // it is the divisor.
    if (!m_pMap || m_pMap->GetWidth() <= 0.0f || m_pMap->GetHeight() <= 0.0f)
        return;
    // On a map at x 10 with a width of 200, a click at 60 gives 0.25, a quarter of the world's
    // size. Clicks beyond the edges are clamped to the border.
    const float u = std::clamp((static_cast<float>(x) - m_pMap->GetX()) / m_pMap->GetWidth(), 0.0f, 1.0f);
    const float v = std::clamp((static_cast<float>(y) - m_pMap->GetY()) / m_pMap->GetHeight(), 0.0f, 1.0f);
    m_Clicked[0] = u * gpkWORLD_SIZE;
    // Screen y grows downwards and world y upwards: a click on the top edge has v = 0 and gives
    // the full world size.
    m_Clicked[1] = (1.0f - v) * gpkWORLD_SIZE;
    m_bClicked = 1;
}

void pvwMapPanel::PressZoom(int button, bool zoomIn, bool down)
{
    if (button != 0 || !s_pRunning)
        return;
    // The flag is a state, not an event: it is set on the press and cleared on the release, so it
    // stays 1 while the button is held. Panel and minimap each get it.
    const std::uint8_t flag = down ? 1 : 0;
    (zoomIn ? s_pRunning->m_bZoomIn : s_pRunning->m_bZoomOut) = flag;
    if (gpkMinimap* minimap = s_pRunning->m_pMinimap)
        (zoomIn ? minimap->m_bZoomIn : minimap->m_bZoomOut) = flag;
    // The sound belongs to the press only, so a click is heard once.
    if (down && s_pRunning->m_pAudio)
        s_pRunning->m_pAudio->PlayInterfaceSound("clic#3");
}

void pvwMapPanel::OnZoomInDown(koWidget*, int button, koWidgetInput*) { PressZoom(button, true, true); }
void pvwMapPanel::OnZoomInUp(koWidget*, int button, koWidgetInput*) { PressZoom(button, true, false); }
void pvwMapPanel::OnZoomOutDown(koWidget*, int button, koWidgetInput*) { PressZoom(button, false, true); }
void pvwMapPanel::OnZoomOutUp(koWidget*, int button, koWidgetInput*) { PressZoom(button, false, false); }

// The mouse button is not looked at, so any of them picks a point on the map.
void pvwMapPanel::OnMapDown(koWidget*, int, koWidgetInput* input)
{
    if (s_pRunning && input)
        s_pRunning->Click(input->x, input->y);
}
