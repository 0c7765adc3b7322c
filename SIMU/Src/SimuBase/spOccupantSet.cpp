/*
 * Takes one person out of the list by a linear pointer search.
 */
#include "SIMU/Src/SimuBase/spOccupantSet.h"

#include <algorithm>

void spOccupantSet::Remove(saPerson* occupant)
{
    const auto it = std::find(m_Occupants.begin(), m_Occupants.end(), occupant);
    if (it != m_Occupants.end())
        m_Occupants.erase(it);
}
