// The show team of a dinosaur now lives on the dinosaur (saDinosaur::
// m_ShowTeam); these accessors remain for the code that still calls them.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saDinosaur.h"

// 5 (no team) for no dinosaur or one that no cage gave a team.
inline std::int32_t stGetShowTeam(const saDinosaur* dinosaur)
{
    return dinosaur ? dinosaur->m_ShowTeam : saDinosaur::kNoShowTeam;
}

inline void stSetShowTeam(saDinosaur* dinosaur, std::int32_t team)
{
    if (dinosaur)
        dinosaur->m_ShowTeam = team;
}

// Nothing to forget: every team goes with its dinosaur.
inline void stClearShowTeams() {}
