// Bounded reader of little-endian binary data held in memory (a whole file
// read once). Every loader of the engine and the game reads through it.
//
// Every count, length and index is checked against the bytes left and a
// maximum the caller gives before it is used. The first read that cannot be
// satisfied reports a warning naming the source and the offset, and puts the
// reader in a failed state: from then on every read fails too, so the rest of
// a record keeps the defaults its owner gave it. A failed read never touches
// the caller's variable.
#pragma once
#include <cstddef>
#include <cstdint>

class krString;

class krBinaryReader {
public:
    // The reader does not own the data; it must outlive the reader. The name
    // (a file name, usually) is only used in reports and may be null.
    krBinaryReader(const void* data, std::size_t size, const char* name = nullptr);

    bool ReadInt8(std::int8_t& value);
    bool ReadUInt8(std::uint8_t& value);
    bool ReadInt16(std::int16_t& value);
    bool ReadUInt16(std::uint16_t& value);
    bool ReadInt32(std::int32_t& value);
    bool ReadUInt32(std::uint32_t& value);
    bool ReadFloat(float& value);
    // Raw bytes into the caller's array of exactly size bytes.
    bool ReadBytes(void* out, std::size_t size);
    bool Skip(std::size_t size);

    // A counted string: int32 length n, then n bytes. The text is the bytes
    // before the first zero byte, or all n bytes when none is zero. A length
    // that is negative, above maxLength or above the bytes left fails the
    // read. On success text points into the data (not terminated) and
    // length holds the number of characters of the text.
    bool ReadStringView(const char*& text, std::size_t& length, std::int32_t maxLength = kMaxStringLength);
    // The same into an engine string; on failure the string keeps its text.
    bool ReadString(krString& out, std::int32_t maxLength = kMaxStringLength);

    // An int32 element count followed by elements of at least elementBytes
    // bytes each: the count must lie in 0..maxCount and its elements must fit
    // in the bytes left.
    bool ReadCount(std::int32_t& count, std::int32_t maxCount, std::size_t elementBytes);
    // An int32 index into an array of arraySize elements.
    bool ReadIndex(std::int32_t& index, std::int32_t arraySize);

    // Marks the reader failed and reports why (only the first failure is
    // reported). Loaders call it for values that are readable but wrong.
    void Fail(const char* what);

    bool IsFailed() const { return m_Failed; }
    bool IsAtEnd() const { return m_Position == m_Size; }
    std::size_t GetPosition() const { return m_Position; }
    std::size_t GetSize() const { return m_Size; }
    std::size_t GetRemaining() const { return m_Size - m_Position; }
    const char* GetName() const { return m_pName ? m_pName : "<memory>"; }

    // A generous default cap for names and paths.
    static constexpr std::int32_t kMaxStringLength = 4096;

private:
    // True when size more bytes can be read; otherwise fails the reader.
    bool Need(std::size_t size, const char* what);

    const std::uint8_t* m_pData;
    std::size_t m_Size;
    std::size_t m_Position = 0;
    const char* m_pName;
    bool m_Failed = false;
};
