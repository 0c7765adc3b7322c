/*
 * Keeps a growable array of owned objects next to an event handle; the destructor releases both.
 */
#include "event/keLooper.h"

#include <cstring>

#include "Port/win32/Win32Event.h"
#include "Port/win32/Win32File.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

keLooper::keLooper()
{
    // Manual reset, not signalled, unnamed.
    m_hEvent = port::CreateEventA(nullptr, port::TRUE, port::FALSE, nullptr);
    if (!m_hEvent)
        krREPORT(krERR_FAILED, "Can't create Event");
}

keLooper::~keLooper()
{
    if (m_hEvent)
        port::CloseHandle(m_hEvent);
    m_hEvent = nullptr;
    // Deletes from last to first, so an object added later goes before those added earlier.
    for (int i = m_Count - 1; i >= 0; --i)
        krDELETE(m_ppObjects[i]);
    if (m_ppObjects)
        krFREE(m_ppObjects, krMEM_RAW);
    m_ppObjects = nullptr;
    m_Count = m_Capacity = 0;
}

bool keLooper::AddObject(keLoopObject* object)
{
    if (!object)
        return false;
    // The array doubles when full: 4, 8, 16 and so on. The new block is filled before the old one
    // is freed, and a failed allocation leaves the list as it was.
    if (m_Count == m_Capacity) {
        const int capacity = m_Capacity ? m_Capacity * 2 : 4;
        auto** grown = static_cast<keLoopObject**>(
            krALLOC(sizeof(keLoopObject*), static_cast<std::size_t>(capacity), krMEM_SLOT_DEFAULT, krMEM_RAW));
        if (!grown)
            return false;
        if (m_ppObjects) {
            std::memcpy(grown, m_ppObjects, sizeof(keLoopObject*) * static_cast<std::size_t>(m_Count));
            krFREE(m_ppObjects, krMEM_RAW);
        }
        m_ppObjects = grown;
        m_Capacity = capacity;
    }
    m_ppObjects[m_Count++] = object;
    return true;
}
