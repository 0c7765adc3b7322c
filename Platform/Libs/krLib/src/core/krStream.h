// Abstract byte stream: every Load and Save of the program reads and writes
// through these operations. Multi-byte values travel little-endian.
#pragma once
#include <cstddef>

class krStream {
public:
    virtual ~krStream() = default;

    // Writes count elements of size bytes; returns the number of elements written.
    virtual std::size_t Write(const void* buffer, std::size_t size, std::size_t count) = 0;
    // Reads up to count elements of size bytes; returns the number of elements read.
    virtual std::size_t Read(void* buffer, std::size_t size, std::size_t count) = 0;
    // Origin as in the C runtime: 0 from the start, 1 from the current
    // position, 2 from the end. 0 on success, non-zero on failure.
    virtual int Seek(long offset, int origin) = 0;
    // Formatted text output; returns the number of characters written.
    virtual int Printf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};
