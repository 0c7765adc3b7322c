// The event-loop object the engine library creates at start-up and keeps
// until exit. Nothing in the program drives it; it owns a manual-reset event
// and a list of objects it deletes with itself.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Types.h"

// An object the looper owns: deleted through its virtual destructor.
class keLoopObject {
public:
    virtual ~keLoopObject() = default;
};

class keLooper {
public:
    keLooper();
    virtual ~keLooper();
    keLooper(const keLooper&) = delete;
    keLooper& operator=(const keLooper&) = delete;

    // Hands an object (from krNEW) to the looper; false when no memory could
    // be had (the object is then still the caller's).
    bool AddObject(keLoopObject* object);
    int GetObjectCount() const { return m_Count; }
    port::HANDLE GetEvent() const { return m_hEvent; }
    std::int32_t GetIndex() const { return m_Index; }

private:
    std::int32_t m_Index = -1;
    keLoopObject** m_ppObjects = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
    port::HANDLE m_hEvent = nullptr;
};
