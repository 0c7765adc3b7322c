// The weights of a visitor's choice of the next building, and the show-call
// window that tells how early a visitor may arrive at a show.
#pragma once
#include <cstdint>

struct apVisitorWeights {
    // Mood, need 1, need 2, price, distance, random base, random top.
    float m_W[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1000.0f};
    // Park seconds before a show's start during which visitors come.
    float m_ShowWindow = 3600.0f;
};

// The weights of the running park, published by the behaviour manager's
// Init (null before and after).
extern const apVisitorWeights* g_pVisitorWeights;
// New visitor target choices made in this tick; the manager clears it before
// the visitors are updated.
extern std::int32_t g_apVisitorDecisions;
constexpr std::int32_t apMAX_VISITOR_DECISIONS = 5;
