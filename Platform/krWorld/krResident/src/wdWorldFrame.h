// The world frame counter: a process-wide signed 32-bit counter. A link's
// world matrix computed under one value stays valid until the counter
// changes, so a child follows a moving parent once the counter has moved.
// The application advances it once per drawn frame (before the world is
// drawn); code that moves a parent and wants its children's world values in
// the same frame advances it itself.
#pragma once
#include <cstdint>

class wdWorldFrame {
public:
    static std::int32_t GetCounter() { return s_Counter; }
    // Moves the counter on; it wraps past the largest value to 0 and never
    // takes -1, the stamp of an invalid world matrix.
    static void Advance();

private:
    static std::int32_t s_Counter;
};
