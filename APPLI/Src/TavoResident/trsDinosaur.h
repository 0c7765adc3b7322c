// A dinosaur resident.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsMobileResident.h"
#include "SIMU/Src/SimuActor/saGenotype.h"

class apDinosaurBehavior;
class saDinosaur;

// Saves before trsSAVE_BEHAVIOR_VALUES give simulation id + these offsets.
constexpr std::int32_t trsDINOSAUR_BEHAVIOR_OFFSET_1 = 9890;
constexpr std::int32_t trsDINOSAUR_BEHAVIOR_OFFSET_2 = 9990;
constexpr std::int32_t trsDINOSAUR_BEHAVIOR_OFFSET_3 = 19993;

class trsDinosaur : public trsMobileResident {
public:
    static std::int32_t s_ClassID;

    std::int32_t GetClassID() const override { return s_ClassID; }
    const char* GetClassName() const override { return "trsDinosaur"; }
    rsResident* CreateInstance() const override;

    // Stores the parts and takes the three behaviour values the behaviour
    // registered its parts under.
    void Bind(saDinosaur* dinosaur, trsSceneElement* element, trsAnimator* animator, apDinosaurBehavior* behavior,
              trsDinosaurSound* emitter, std::int32_t behaviorValue1, std::int32_t behaviorValue2,
              std::int32_t behaviorValue3);

    // Set by the world manager for a dinosaur made in this run; not saved.
    bool m_NewDinosaur = false;
    std::int32_t m_BehaviorValue1 = 0;
    std::int32_t m_BehaviorValue2 = 0;
    std::int32_t m_BehaviorValue3 = 0;
    saGenotype m_Genotype;

    saDinosaur* GetDinosaur() const { return m_pDinosaur; }
    trsAnimator* GetAnimator() const { return m_pAnimator; }
    apDinosaurBehavior* GetBehavior() const { return m_pBehavior; }
    trsDinosaurSound* GetSoundEmitter() const { return m_pEmitter; }

protected:
    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;
    void TakeForm(const trsResident& staged) override;

private:
    saDinosaur* m_pDinosaur = nullptr;
    trsAnimator* m_pAnimator = nullptr;
    apDinosaurBehavior* m_pBehavior = nullptr;
    trsDinosaurSound* m_pEmitter = nullptr;
};
