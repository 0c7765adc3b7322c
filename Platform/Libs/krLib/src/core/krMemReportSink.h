// Text sink of the memory usage report: formats into a buffer of a given
// size and writes each text to the debugger output.
#pragma once
#include <cstddef>

class krMemReportSink {
public:
    explicit krMemReportSink(std::size_t size);
    virtual ~krMemReportSink();
    krMemReportSink(const krMemReportSink&) = delete;
    krMemReportSink& operator=(const krMemReportSink&) = delete;

    // Writes one text to the debugger output.
    virtual void Write(const char* text);
    // printf-style into the buffer (cut to its size), then written.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::size_t GetSize() const { return m_Size; }

protected:
    char* m_pBuffer;
    std::size_t m_Size;
};
