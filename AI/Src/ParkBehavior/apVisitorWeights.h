// The weights of a visitor's choice of the next building: the record of the
// design's general parameters.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdGeneralParams.h"

using apVisitorWeights = pwdVisitorChoice;

// The weights of the running park, published by the behaviour manager's
// Init (null before and after).
extern const apVisitorWeights* g_pVisitorWeights;
// New visitor target choices made in this tick; the manager clears it before
// the visitors are updated.
extern std::int32_t g_apVisitorDecisions;
constexpr std::int32_t apMAX_VISITOR_DECISIONS = 5;
