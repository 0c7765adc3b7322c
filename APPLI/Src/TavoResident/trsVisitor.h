// A visitor resident.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsMobileResident.h"

class apVisitorBehavior;
class saVisitor;

// Saves from this version on hold the visitor's profile index.
constexpr std::int32_t trsSAVE_VISITOR_PROFILE = 5;

class trsVisitor : public trsMobileResident {
public:
    static std::int32_t s_ClassID;

    std::int32_t GetClassID() const override { return s_ClassID; }
    const char* GetClassName() const override { return "trsVisitor"; }
    rsResident* CreateInstance() const override;

    void Bind(saVisitor* visitor, trsSceneElement* graphics, apVisitorBehavior* behavior, trsVisitorSound* emitter);

    // Indices into the design database's visitor types, that type's
    // appearances and the simulation's visitor profiles.
    std::int32_t m_TypeIndex = 0;
    std::int32_t m_AppearanceIndex = 0;
    std::int32_t m_ProfileIndex = 0;

    saVisitor* GetVisitor() const { return m_pVisitor; }
    apVisitorBehavior* GetBehavior() const { return m_pBehavior; }
    trsVisitorSound* GetSoundEmitter() const { return m_pEmitter; }

protected:
    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;
    void TakeForm(const trsResident& staged) override;

private:
    saVisitor* m_pVisitor = nullptr;
    apVisitorBehavior* m_pBehavior = nullptr;
    trsVisitorSound* m_pEmitter = nullptr;
};
