// What a place or a dinosaur offers the visitors: five need scores and the
// interest each visitor profile of the park takes in it.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

enum saVisitorNeed {
    saNEED_CUTE = 0,
    saNEED_DANGER,
    saNEED_SPECTACULAR,
    saNEED_CONVENTIONAL,
    saNEED_TAMING,
    saNEED_COUNT
};

class saVisitorAppeal {
public:
    using InterestList = std::vector<float, krMemSTLAllocator<float>>;

    explicit saVisitorAppeal(float funDivisor);

    // Resizes the interests to n entries; new ones are 0.
    void SetProfileCount(int n);
    void AddProfile();
    // Copies the five scores (not the interests).
    void CopyScores(const saVisitorAppeal& source);
    // Sets the five scores and every interest to the value.
    void Reset(float value);
    // Index of the largest interest (the first of equal ones); -1 when there
    // is none above -3.4e38.
    int GetFavouriteProfile() const;

    float m_Scores[saNEED_COUNT] = {};
    InterestList m_Interests;
    float m_FunDivisor;
    std::int32_t m_RestValue = 0;
    std::int32_t m_FoodValue = 0;
};
