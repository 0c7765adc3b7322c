// The show team of a dinosaur (0 to 3, 5 = none): the team of the cage it
// was released from in the current bout. The dinosaur record has no field
// for it yet, so the teams are kept here by dinosaur id (ids are never
// handed out twice, so a removed dinosaur's entry cannot pass to another).
#pragma once
#include <cstdint>

class saDinosaur;

// 5 (no team) for a dinosaur never given one.
std::int32_t stGetShowTeam(const saDinosaur* dinosaur);
void stSetShowTeam(const saDinosaur* dinosaur, std::int32_t team);
// Forgets every team (a new park).
void stClearShowTeams();
