// General game parameters of the design data ("GeneralParams.bgd").
#pragma once
#include <cstdint>

#include "core/krString.h"

class krBinaryReader;

// The show-timing block, handed whole to the simulation manager.
struct pwdShowTiming {
    float m_RunDuration = 0.0f;      // a show's run before scaling
    float m_AnnouncementLead = 0.0f; // park seconds
    float m_VictoryDuration = 0.0f;
    float m_InterestFading = 0.0f; // fading rate of an attraction's interest
};

// How visitors weigh the buildings they might visit next (how early they
// set out for a show is the show-timing block's announcement lead). A file
// written before these fields existed ends before them; the defaults then
// stand.
struct pwdVisitorChoice {
    // Mood, need 1, need 2, price, distance, random base, random top.
    float m_Weights[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1000.0f};

    // Whether the values can be used: all finite and a random span
    // (top - base) of at least 1.
    bool IsUsable() const;
};

struct pwdGeneralParams {
    // Reads the fields in file order; a short read keeps the rest as it was.
    // True when every field came. The visitor choice block is optional at
    // the end; a block that cannot be used is reported and the defaults
    // are kept.
    bool Read(krBinaryReader& reader);

    pwdShowTiming m_ShowTiming; // general values 1 to 4
    krString m_Name;
    krString m_CrowdSounds[4]; // handed to the park audio for every show
    std::int32_t m_Value6 = 0;
    std::int32_t m_Value5 = 0;
    float m_TimeScale = 0.0f; // general value 7: park seconds per game second
    std::int32_t m_Value8 = 0;
    std::int32_t m_Value9 = 0;
    float m_Table[16] = {}; // 4 x 4, row by row: the general-parameter block
    std::int32_t m_FurtherValues[4] = {};
    pwdVisitorChoice m_VisitorChoice;
};
