/*
 * Keeps a place's scores and its list of interests, which is indexed by visitor profile and so has
 * to grow along with the park's profiles.
 */
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"

saVisitorAppeal::saVisitorAppeal(float funDivisor) : m_FunDivisor(funDivisor) { m_Interests.reserve(6); }

// A negative n empties the list; shrinking drops the last entries.
void saVisitorAppeal::SetProfileCount(int n) { m_Interests.resize(n > 0 ? static_cast<std::size_t>(n) : 0, 0.0f); }

void saVisitorAppeal::AddProfile() { m_Interests.push_back(0.0f); }

void saVisitorAppeal::CopyScores(const saVisitorAppeal& source)
{
    for (int i = 0; i < saNEED_COUNT; ++i)
        m_Scores[i] = source.m_Scores[i];
}

void saVisitorAppeal::Reset(float value)
{
    for (float& s : m_Scores)
        s = value;
    for (float& interest : m_Interests)
        interest = value;
}

int saVisitorAppeal::GetFavouriteProfile() const
{
    int best = -1;
    float bestValue = -3.4e38f;
    for (std::size_t i = 0; i < m_Interests.size(); ++i) {
        // The strict comparison keeps the first of equal interests and passes over NaN.
        if (m_Interests[i] > bestValue) {
            bestValue = m_Interests[i];
            best = static_cast<int>(i);
        }
    }
    return best;
}
