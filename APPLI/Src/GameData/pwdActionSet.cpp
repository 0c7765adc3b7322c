/*
 * Both Build forms store the two values and pass their names to Resolve through a small accessor,
 * so one routine serves C texts and string lists. The set holds pointers to records it does not
 * own, so they must outlive it.
 */
#include "APPLI/Src/GameData/pwdActionSet.h"

#include "APPLI/Src/GameData/pwdActionRecord.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "core/krErrorRegistry.h"
#include "core/krString.h"

namespace {

// Resolves names[0..count) into the set; the name source is either an array
// of C texts or a string list.
template <class NameAt>
void Resolve(pwdActionSet& set, int count, const pwdDesignDataBase& base, NameAt nameAt)
{
    // Counted first because Resize discards the contents and so cannot grow the array name by
    // name.
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (base.FindAction(nameAt(i)))
            ++found;
    set.m_Flag = 0;
    // Without memory the set stays empty with flag 0, and no missing name is reported.
    if (!set.m_Actions.Resize(found))
        return;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = nameAt(i);
        pwdActionRecord* action = base.FindAction(name);
        if (!action) {
            krREPORT(krERR_WARNING, "action \"%s\" has no record", name);
            continue;
        }
        // n moves only for records found: of three names with the second unknown, the others fill
        // slots 0 and 1. A repeated name takes a slot each time.
        set.m_Actions[n++] = action;
        if (action->m_SetFlag == 1)
            set.m_Flag = 1;
    }
}

} // namespace

void pwdActionSet::Build(std::int32_t valueA, std::int32_t valueB, const char* const* names, int count,
                         const pwdDesignDataBase& base)
{
    m_ValueA = valueA;
    m_ValueB = valueB;
    Resolve(*this, count, base, [names](int i) { return names[i]; });
}

void pwdActionSet::Build(std::int32_t valueA, std::int32_t valueB, const krStringList& names,
                         const pwdDesignDataBase& base)
{
    m_ValueA = valueA;
    m_ValueB = valueB;
    Resolve(*this, names.size(), base, [&names](int i) { return names[i].GetText(); });
}
