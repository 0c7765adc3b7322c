// Body proportions of the alleles of the body-part genes ("Proportion.dat"):
// each part's size relative to the trunk length, one record per allele number.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

struct saProportion {
    float m_Head = 0.0f;
    float m_Arm = 0.0f;
    float m_Leg = 0.0f;
    float m_Trunk = 0.0f; // not used: the trunk's scale is always 1
    float m_Tail = 0.0f;

    // Field k: 0 head, 1 arm, 2 leg, 3 trunk, 4 tail.
    float Get(int k) const
    {
        switch (k) {
        case 0: return m_Head;
        case 1: return m_Arm;
        case 2: return m_Leg;
        case 3: return m_Trunk;
        default: return m_Tail;
        }
    }
};

using saProportionList = std::vector<saProportion, krMemSTLAllocator<saProportion>>;

constexpr std::int32_t saMAX_PROPORTIONS = 4096;

// Reads "Proportion.dat" (binary, no header): an int32 count, then count
// records of five float32. A missing file leaves the list empty; a count
// the bytes cannot hold is reported and gives no records.
bool saLoadProportions(const char* path, saProportionList& records);
bool saReadProportions(const void* data, std::size_t size, const char* name, saProportionList& records);
