// A dinosaur built from a genotype, turning slowly in a render-view widget:
// the store's preview and the laboratory screens'. It owns a temporary
// dinosaur (simulation object, scene element, animator) that exists only
// for the preview and never enters the park, and a graphic context with its
// own camera and viewport; it plays the few animation modes the laboratory
// uses for reactions.
#pragma once
#include <cstdint>

class aacDinosaurAnimator;
class gscElement;
class gscGraphicContext;
class koWidget;
class pwdWorldManager;
class saDinosaur;
class saGenotype;

class bvwDinoRenderView {
public:
    enum Mode : std::int32_t {
        MODE_IDLE = 0,     // animation 1, looping
        MODE_REACTION = 1, // animation 18 once, then idle
        MODE_DEATH = 2,    // animation 21 once, then held
        MODE_DEAD = 3,     // animation 21's end pose
    };
    static constexpr std::int32_t kIdleAnimation = 1;
    static constexpr std::int32_t kReactionAnimation = 18;
    static constexpr std::int32_t kDeathAnimation = 21;
    // Radians a second the dinosaur turns.
    static constexpr float kTurnSpeed = 0.25f;

    // Finds both widgets; the render widget draws the preview; nothing is
    // shown (the placeholder stays).
    bvwDinoRenderView(pwdWorldManager* world, const char* renderName, const char* placeholderName);
    // Frees the temporary dinosaur when the owner has not cleared it.
    ~bvwDinoRenderView();
    bvwDinoRenderView(const bvwDinoRenderView&) = delete;
    bvwDinoRenderView& operator=(const bvwDinoRenderView&) = delete;

    // Builds and shows a temporary dinosaur of the genotype (the previous
    // one goes first). False when none could be built.
    bool Show(const saGenotype& genotype);
    // Frees the temporary dinosaur and shows the placeholder.
    void Clear();
    void Update(float step);
    void PlayMode(std::int32_t mode, float duration);

    bool IsShown() const { return m_bShown != 0; }
    float GetClock() const { return m_Clock; }
    float GetAngle() const { return m_Angle; }
    std::int32_t GetMode() const { return m_Mode; }
    // The animation posed by the last update, and its time.
    std::int32_t GetPosedAnimation() const { return m_PosedAnimation; }
    float GetPosedTime() const { return m_PosedTime; }
    const saDinosaur* GetDinosaur() const { return m_pDinosaur; }
    gscGraphicContext* GetContext() const { return m_pContext; }
    // The camera for a dinosaur of the length attribute whose hip stands at
    // the height (the animator's hip height, in the units the preview draws
    // the dinosaur in): it looks at the hip from a distance along each of x
    // and y that grows with the length, half that distance above the hip.
    static void CameraFor(float length, float height, float eye[3], float target[3]);

private:
    static void OnDraw(koWidget* widget);
    void Draw();
    void Pose(std::int32_t animation, float time);

    std::uint8_t m_bShown = 0;
    float m_Clock = 0.0f;
    float m_Angle = 0.0f;
    float m_Duration = 0.0f;
    saDinosaur* m_pDinosaur = nullptr;
    gscElement* m_pElement = nullptr;
    gscGraphicContext* m_pContext = nullptr;
    aacDinosaurAnimator* m_pAnimator = nullptr;
    koWidget* m_pRender = nullptr;
    pwdWorldManager* m_pWorld;
    std::int32_t m_Mode = MODE_IDLE;
    koWidget* m_pPlaceholder = nullptr;
    std::int32_t m_PosedAnimation = -1;
    float m_PosedTime = 0.0f;
};
