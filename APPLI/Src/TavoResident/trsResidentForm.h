// Reading and writing the residents' saved forms: little-endian int32
// fields over an engine stream.
//
// The reader remembers its first failure: once a read comes up short, a
// count is out of range or a class tag is wrong, it reports once (naming the
// class and what was being read) and every later read fails too. It is a
// stream itself, so a nested loader (the dinosaur's genotype) reads through
// it and a short read there fails the whole form.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/krStream.h"

class trsFormReader : public krStream {
public:
    trsFormReader(krStream& stream, const char* className) : m_Stream(stream), m_pClassName(className) {}

    // False, with the value untouched, once the reader has failed.
    bool ReadInt32(std::int32_t& value, const char* what);
    // A count in 0..maxCount; anything else fails the reader (what names
    // the field in the report).
    bool ReadCount(std::int32_t& count, std::int32_t maxCount, const char* what);
    // Fails the reader with a report (only the first failure is reported).
    void Fail(const char* what);
    bool IsFailed() const { return m_Failed; }

    // Stream operations: reads forward and a short read fails the reader;
    // the form is never written or moved through the reader.
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    int Seek(long offset, int origin) override;
    int Printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));

private:
    krStream& m_Stream;
    const char* m_pClassName;
    bool m_Failed = false;
};

class trsFormWriter {
public:
    explicit trsFormWriter(krStream& stream) : m_Stream(stream) {}

    void WriteInt32(std::int32_t value);
    krStream& GetStream() { return m_Stream; }
    // Marks the write failed (a nested writer's failure).
    void SetFailed() { m_Failed = true; }
    bool IsFailed() const { return m_Failed; }

private:
    krStream& m_Stream;
    bool m_Failed = false;
};
