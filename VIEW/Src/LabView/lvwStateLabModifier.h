// The mutation screen (LAB_MODIFY): the patient chosen in the menu is shot
// with one of up to three beams, each shot paid. The laboratory either
// mutates the living dinosaur (health down by the beam's damage, some genes
// redrawn; its simulation, skin and animator are rebuilt at once) or, when
// the damage reaches its health, the patient dies: the preview plays the
// death and the dinosaur is removed from the park when the player leaves.
#pragma once
#include <cstdint>

#include "VIEW/Src/LabView/lvwStateLab.h"

class bvwAttributePanel;
class bvwDinoRenderView;
class saDinosaur;

class lvwStateLabModifier : public lvwStateLab {
public:
    static constexpr std::int32_t kBeams = 3;
    // Seconds of the reaction and death animations.
    static constexpr float kAnimationTime = 1.0f;

    lvwStateLabModifier(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath, std::int32_t placementState);
    ~lvwStateLabModifier() override;

    void Enter() override;
    void Exit() override;
    void Update(float time) override;

    // The actions of the screen's widgets.
    void Shoot(std::int32_t beam);
    void ShowBeamPrice(std::int32_t beam, bool on);
    void LeaveLaboratory();
    void BackToMenu();

    // The beam sound's number (1 to 5) for a random draw 0 .. 32767.
    static std::int32_t BeamSound(std::int32_t beam, std::int32_t draw);

    bool IsReacting() const { return m_bReaction != 0; }
    bool IsDying() const { return m_bDying != 0; }
    bool IsDead() const { return m_bDead != 0; }
    float GetHealthMaximum() const { return m_HealthMaximum; }
    bvwDinoRenderView* GetPreview() const { return m_pPreview; }
    bvwAttributePanel* GetAttributes() const { return m_pAttributes; }

private:
    static void OnExit(koWidget* widget, int button, koWidgetInput* input);
    static void OnBack(koWidget* widget, int button, koWidgetInput* input);
    static void OnBeam(koWidget* widget, int button, koWidgetInput* input);
    static void OnBeamHover(koWidget* widget, bool on);

    saDinosaur* Patient() const;
    std::int32_t BeamOf(const koWidget* widget) const;
    void SetHealth(float value);
    // The patient's resident takes the mutated genotype; its simulation,
    // skin and animator are rebuilt from it.
    void ApplyMutation(saDinosaur* patient);

    std::uint8_t m_bReaction = 0;
    std::uint8_t m_bDying = 0;
    std::uint8_t m_bDead = 0;
    float m_HealthMaximum = 100.0f;
    koWidget* m_pBeams[kBeams] = {};
    bvwDinoRenderView* m_pPreview = nullptr;
    bvwAttributePanel* m_pAttributes = nullptr;
};
