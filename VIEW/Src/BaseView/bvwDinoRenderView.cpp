/*
 * Builds a temporary dinosaur and draws it through a widget's draw callback with a camera of its
 * own. Show takes the animator, the scene element and the simulation object from what the world
 * manager makes, and aims the camera. Update then advances the clock and the angle and poses the
 * animator, while OnDraw finds the view bound to the widget and draws the element. The three
 * pointers are owned here until Clear deletes them. Both widgets are only borrowed and must
 * outlive the view, since the destructor still touches them.
 */
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"

#include <cmath>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetRender.h"

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kFov = 3.14159265358979f / 4.0f;
constexpr float kNear = 1.0f;
constexpr float kFar = 500.0f;
constexpr float kDistancePerLength = 0.013f;
} // namespace

bvwDinoRenderView::bvwDinoRenderView(pwdWorldManager* world, const char* renderName, const char* placeholderName)
    : m_pWorld(world)
{
    m_pRender = bvwFindWidget(renderName);
    m_pPlaceholder = bvwFindWidget(placeholderName);
    gscViewDesc desc;
    desc.m_Fov = kFov;
    desc.m_Near = kNear;
    desc.m_Far = kFar;
    desc.m_pEngine = g_pEngineDx8;
    // Without a render widget the context is still made, with the descriptor's default viewport,
    // but no callback leads to Draw.
    if (m_pRender) {
        m_pRender->CreateCallbacks()->OnDraw = &OnDraw;
        bvwBindWidget(m_pRender, this);
        desc.m_X = m_pRender->GetX();
        desc.m_Y = m_pRender->GetY();
        desc.m_Width = m_pRender->GetWidth();
        desc.m_Height = m_pRender->GetHeight();
        // The kind is tested first because the static_cast to koWidgetRender is unchecked; other
        // widgets keep the default depth range.
        if (m_pRender->GetKind() == koKIND_RENDER) {
            desc.m_MinZ = static_cast<koWidgetRender*>(m_pRender)->GetMinDepth();
            desc.m_MaxZ = static_cast<koWidgetRender*>(m_pRender)->GetMaxDepth();
        }
    }
    // A widget without height keeps the default aspect rather than divide
    // by zero.
    if (desc.m_Width > 0.0f && desc.m_Height > 0.0f)
        desc.m_Aspect = desc.m_Width / desc.m_Height;
    m_pContext = krNEW(krMEM_SLOT_DEFAULT, gscGraphicContext, desc);
    // The preview casts no blob shadow: the shadow batch is the park's, and
    // a record of the temporary dinosaur left in it would outlive it.
    if (m_pContext)
        m_pContext->m_bShadows = false;
}

// The callback is taken off only while the widget is still bound to this view and still calls
// OnDraw, so a view that has since taken over the same widget keeps its own.
bvwDinoRenderView::~bvwDinoRenderView()
{
    Clear();
    if (m_pRender && bvwBoundObject(m_pRender) == this) {
        bvwUnbindWidget(m_pRender);
        if (koWidgetCallbacks* callbacks = m_pRender->GetCallbacks())
            if (callbacks->OnDraw == &OnDraw)
                callbacks->OnDraw = nullptr;
    }
    krDELETE(m_pContext);
}

// With length 1000 and height 2, d is 13: the eye stands at (13, 13, 8.5) and looks at (0, 0, 2).
// Z is the up axis, as Show sets it.
void bvwDinoRenderView::CameraFor(float length, float height, float eye[3], float target[3])
{
    // The animator measures the hip in the pose the preview draws as it is
    // (no scaling to the park's world), so the hip height is taken whole:
    // the look-at point is the hip and the body fills the middle of the
    // view, not the ground under the feet.
    const float d = length * kDistancePerLength;
    const float h = height;
    eye[0] = d;
    eye[1] = d;
    eye[2] = d * 0.5f + h;
    target[0] = 0.0f;
    target[1] = 0.0f;
    target[2] = h;
}

bool bvwDinoRenderView::Show(const saGenotype& genotype)
{
    if (m_bShown || m_pAnimator || m_pElement || m_pDinosaur)
        Clear();
    if (m_pPlaceholder)
        m_pPlaceholder->Show(false);
    trsAnimator* made = m_pWorld ? m_pWorld->CreatePreviewDinosaur(genotype) : nullptr;
    // An animator of another type yields null here. It is then deleted through made, as no member
    // holds it for Clear to find.
    m_pAnimator = dynamic_cast<aacDinosaurAnimator*>(made);
    if (!m_pAnimator) {
        krDELETE(made);
        if (m_pPlaceholder)
            m_pPlaceholder->Show(true);
        return false;
    }
    gscDinosaurElement* element = m_pAnimator->GetElement();
    m_pElement = element;
    m_pDinosaur = element ? element->GetDinosaur() : nullptr;
    float eye[3];
    float target[3];
    CameraFor(m_pDinosaur ? static_cast<float>(m_pDinosaur->GetAttribute(saATTR_LENGTH)) : 0.0f,
              m_pAnimator->GetHipHeight(), eye, target);
    if (m_pContext) {
        m_pContext->m_Camera.SetPosition(kmVector3(eye[0], eye[1], eye[2]));
        m_pContext->m_Camera.SetTarget(kmVector3(target[0], target[1], target[2]));
        m_pContext->m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    }
    // Clock and angle are not reset, so a new dinosaur takes up the turn where the last one stood.
    m_bShown = 1;
    m_Mode = MODE_IDLE;
    return true;
}

void bvwDinoRenderView::Clear()
{
    // Deleted in the order they were reached: the animator led to the element and the element to
    // the dinosaur. Each pointer is nulled, so a second call, such as the destructor's, deletes
    // nothing twice.
    if (m_pAnimator) {
        krDELETE(m_pAnimator);
        m_pAnimator = nullptr;
    }
    if (m_pElement) {
        krDELETE(m_pElement);
        m_pElement = nullptr;
    }
    if (m_pDinosaur) {
        krDELETE(m_pDinosaur);
        m_pDinosaur = nullptr;
    }
    m_bShown = 0;
    if (m_pPlaceholder)
        m_pPlaceholder->Show(true);
}

// The duration counts only for MODE_REACTION and MODE_DEATH. The clock restarts so that the
// animation begins at its start.
void bvwDinoRenderView::PlayMode(std::int32_t mode, float duration)
{
    m_Mode = mode;
    m_Duration = duration;
    m_Clock = 0.0f;
}

void bvwDinoRenderView::Pose(std::int32_t animation, float time)
{
    m_PosedAnimation = animation;
    m_PosedTime = time;
    if (m_pAnimator)
        m_pAnimator->SetViewPose(animation, time, m_Angle);
}

void bvwDinoRenderView::Update(float step)
{
    m_Clock += step;
    // A full turn takes about 25 seconds (6.283 / 0.25). fmod keeps the sign of its first operand,
    // so a negative step can leave a negative angle, which the next lines lift by one turn.
    m_Angle = std::fmod(m_Angle + step * kTurnSpeed, kTwoPi);
    if (m_Angle < 0.0f)
        m_Angle += kTwoPi;
    if (!m_bShown)
        return;
    switch (m_Mode) {
    // Idle wraps every second of the clock: 2.3 is posed at 0.3.
    case MODE_IDLE: Pose(kIdleAnimation, std::fmod(m_Clock, 1.0f)); break;
    case MODE_DEAD: Pose(kDeathAnimation, 1.0f); break;
    case MODE_REACTION:
    case MODE_DEATH:
        Pose(m_Mode == MODE_REACTION ? kReactionAnimation : kDeathAnimation, m_Clock);
        // The frame that passes the duration still shows the old animation; the mode chosen here
        // is first posed by the next Update.
        if (m_Clock > m_Duration) {
            m_Clock = 0.0f;
            m_Mode = m_Mode == MODE_REACTION ? MODE_IDLE : MODE_DEAD;
        }
        break;
    default: break;
    }
}

void bvwDinoRenderView::OnDraw(koWidget* widget)
{
    if (auto* view = static_cast<bvwDinoRenderView*>(bvwBoundObject(widget)))
        view->Draw();
}

void bvwDinoRenderView::Draw()
{
    if (!m_bShown || !m_pContext || !m_pElement)
        return;
    m_pContext->BeginFrame();
    m_pElement->UpdateVisible(0.0f);
    m_pElement->Transform(*m_pContext);
    m_pElement->Draw(*m_pContext);
}
