// A show arena resident.
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "APPLI/Src/TavoResident/trsStaticResident.h"
#include "core/krString.h"

class asShowBehavior;
class stShow;
struct pwdShowTemplate;

// Shows of older saves get simulation id + this as behaviour value.
constexpr std::int32_t trsSHOW_BEHAVIOR_OFFSET = 63332;

class trsShow : public trsStaticResident {
public:
    // The class id; the world manager's prototype registration sets it.
    static std::int32_t s_ClassID;

    std::int32_t GetClassID() const override { return s_ClassID; }
    const char* GetClassName() const override { return "trsShow"; }
    rsResident* CreateInstance() const override;

    // Stores the parts, taking the simulation value from the simulated show
    // and the behaviour value from the behaviour (each kept when absent).
    void Bind(stShow* show, asShowBehavior* behavior, trsSceneElement* element, trsAttractionSound* emitter);

    // Reads the arena of a template's ".shw" file: design index, second
    // corner = first corner + size, the template values, the placements and
    // the team table. False (reported) when the file is missing or shorter
    // than its counts need; the show then keeps what it held.
    bool ReadTemplate(const pwdShowTemplate& tmpl);
    // The same from the file's lines (comments and blank lines removed).
    bool ReadTemplateLines(const krStringList& lines, const char* name);
    // Gives every element of the simulated show its team from the team
    // table (an element without entry gets team 0, and the entry is added)
    // and shows it on the element's team border.
    void ApplyTeams();

    std::map<std::int32_t, std::int32_t, std::less<std::int32_t>,
             krMemSTLAllocator<std::pair<const std::int32_t, std::int32_t>>>
        m_Teams;
    std::int32_t m_TemplateValue1 = 0;
    std::int32_t m_TemplateValue2 = 0;

    stShow* GetShow() const { return m_pShow; }
    asShowBehavior* GetBehavior() const { return m_pBehavior; }

protected:
    bool ReadForm(trsFormReader& reader, std::int32_t version) override;
    void WriteForm(trsFormWriter& writer) const override;

private:
    stShow* m_pShow = nullptr;
    asShowBehavior* m_pBehavior = nullptr;
};
