#include "core/krMemReportSink.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Port/win32/Win32Debug.h"

// The buffer comes from the C heap: the report runs while the memory manager
// is being taken down.
krMemReportSink::krMemReportSink(std::size_t size)
    : m_pBuffer(size ? static_cast<char*>(std::malloc(size)) : nullptr), m_Size(m_pBuffer ? size : 0)
{
}

krMemReportSink::~krMemReportSink() { std::free(m_pBuffer); }

void krMemReportSink::Write(const char* text) { port::OutputDebugStringA(text); }

void krMemReportSink::Printf(const char* format, ...)
{
    if (!m_pBuffer || !format)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_pBuffer, m_Size, format, args);
    va_end(args);
    Write(m_pBuffer);
}
