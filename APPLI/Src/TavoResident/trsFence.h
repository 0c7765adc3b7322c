// A fence (an enclosure) resident.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsStaticResident.h"

class asFenceBehavior;
class stFence;

// Fences of saves before version 37 get simulation id + this as behaviour
// value.
constexpr std::int32_t trsFENCE_BEHAVIOR_OFFSET = 55422;

class trsFence : public trsStaticResident {
public:
    static std::int32_t s_ClassID;

    std::int32_t GetClassID() const override { return s_ClassID; }
    const char* GetClassName() const override { return "trsFence"; }
    rsResident* CreateInstance() const override;

    // As the show's binding.
    void Bind(stFence* fence, asFenceBehavior* behavior, trsSceneElement* element, trsAttractionSound* emitter);

    stFence* GetFence() const { return m_pFence; }
    asFenceBehavior* GetBehavior() const { return m_pBehavior; }

protected:
    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;

private:
    stFence* m_pFence = nullptr;
    asFenceBehavior* m_pBehavior = nullptr;
};
