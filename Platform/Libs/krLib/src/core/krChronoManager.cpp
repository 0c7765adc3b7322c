/*
 * Keeps an array of owned krChrono objects that are added and removed only at its end, so an index
 * returned by AddChrono stays good until RemoveChronosFrom reaches it.
 */
#include "core/krChronoManager.h"

#include <cstring>

#include "core/krMem.h"

krChronoManager::~krChronoManager()
{
    // The chronos go first, while the array still holds their pointers.
    RemoveChronosFrom(0);
    if (m_ppChronos)
        krFREE(m_ppChronos, krMEM_RAW);
    m_ppChronos = nullptr;
    m_Capacity = 0;
}

int krChronoManager::AddChrono(const char* name)
{
    if (m_Count == m_Capacity) {
        // Capacity runs 8, 16, 32 and so on; the old array stays in place if the allocation fails,
        // so the existing chronos survive.
        const int capacity = m_Capacity ? m_Capacity * 2 : 8;
        auto** grown = static_cast<krChrono**>(
            krALLOC(sizeof(krChrono*), static_cast<std::size_t>(capacity), krMEM_SLOT_DEFAULT, krMEM_RAW));
        if (!grown)
            return -1;
        if (m_ppChronos) {
            std::memcpy(grown, m_ppChronos, sizeof(krChrono*) * static_cast<std::size_t>(m_Count));
            krFREE(m_ppChronos, krMEM_RAW);
        }
        m_ppChronos = grown;
        m_Capacity = capacity;
    }
    krChrono* chrono = krNEW(krMEM_SLOT_DEFAULT, krChrono);
    if (!chrono)
        return -1;
    chrono->m_Name.Assign(name);
    m_ppChronos[m_Count] = chrono;
    // Counted only now, so a failed krNEW leaves the list as it was.
    return m_Count++;
}

krChrono* krChronoManager::GetChrono(int index) const
{
    return (index >= 0 && index < m_Count) ? m_ppChronos[index] : nullptr;
}

void krChronoManager::RemoveChronosFrom(int first)
{
    if (first < 0)
        first = 0;
    while (m_Count > first) {
        --m_Count;
        krDELETE(m_ppChronos[m_Count]);
        m_ppChronos[m_Count] = nullptr;
    }
}
