#include "SIMU/Src/SimuAttraction/stShowTeam.h"

#include <map>

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stElement.h"

namespace {

// A function-level static outlives the memory manager at exit, so this
// table takes its nodes from the C++ heap.
using TeamMap = std::map<std::int32_t, std::int32_t>;

TeamMap& Teams()
{
    static TeamMap teams;
    return teams;
}

} // namespace

std::int32_t stGetShowTeam(const saDinosaur* dinosaur)
{
    if (!dinosaur)
        return stNO_TEAM;
    const TeamMap& teams = Teams();
    const auto it = teams.find(dinosaur->GetID());
    return it == teams.end() ? stNO_TEAM : it->second;
}

void stSetShowTeam(const saDinosaur* dinosaur, std::int32_t team)
{
    if (dinosaur)
        Teams()[dinosaur->GetID()] = team;
}

void stClearShowTeams() { Teams().clear(); }
