// Little-endian field-by-field reading and writing of the simulation's save
// forms over an engine stream. The reader remembers its first failure: once
// a read comes up short every later read fails too, so a loader can read a
// whole block and then decide whether to keep it.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krStream.h"
#include "core/krString.h"

class saStreamReader {
public:
    explicit saStreamReader(krStream& stream) : m_Stream(stream) {}

    template <class T>
    bool Read(T& value)
    {
        static_assert(std::is_arithmetic_v<T>, "fields are read one number at a time");
        if (m_Failed)
            return false;
        std::uint8_t bytes[sizeof(T)];
        if (m_Stream.Read(bytes, sizeof(T), 1) != 1) {
            m_Failed = true;
            return false;
        }
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            Bits bits = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bits |= static_cast<Bits>(bytes[i]) << (8 * i);
            std::memcpy(&value, &bits, sizeof(T));
        } else {
            std::uint64_t v = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
            value = static_cast<T>(v);
        }
        return true;
    }
    // count values into the array.
    template <class T>
    bool ReadArray(T* values, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (!Read(values[i]))
                return false;
        return true;
    }

    bool IsFailed() const { return m_Failed; }
    krStream& GetStream() const { return m_Stream; }

private:
    krStream& m_Stream;
    bool m_Failed = false;
};

class saStreamWriter {
public:
    explicit saStreamWriter(krStream& stream) : m_Stream(stream) {}

    template <class T>
    void Write(T value)
    {
        static_assert(std::is_arithmetic_v<T>, "fields are written one number at a time");
        std::uint8_t bytes[sizeof(T)];
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            Bits bits;
            std::memcpy(&bits, &value, sizeof(T));
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        } else {
            const auto v = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        if (!m_Failed && m_Stream.Write(bytes, sizeof(T), 1) != 1)
            m_Failed = true;
    }
    template <class T>
    void WriteArray(const T* values, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            Write(values[i]);
    }

    bool IsFailed() const { return m_Failed; }
    krStream& GetStream() const { return m_Stream; }

private:
    krStream& m_Stream;
    bool m_Failed = false;
};

// The two sides of a field table. An object lists its saved fields once, in
// order, in one routine templated on the side, each field with the version
// that brought it; run with a saFieldReader the routine loads a form of any
// version, run with a saFieldWriter it saves the current form, so the two
// directions cannot drift apart. A field may be a
// number or an array (of arrays) of numbers. Where loading must do more than
// read (check a count, drop a bad entry), the routine asks kLoading.
class saFieldReader : public saStreamReader {
public:
    static constexpr bool kLoading = true;

    saFieldReader(krStream& stream, std::int32_t version) : saStreamReader(stream), m_Version(version) {}

    std::int32_t GetVersion() const { return m_Version; }
    bool Has(std::int32_t since) const { return m_Version >= since; }
    template <class T>
    void Field(T& value, std::int32_t since = 0)
    {
        if (!Has(since))
            return;
        if constexpr (std::is_array_v<T>) {
            for (auto& element : value)
                Field(element);
        } else {
            Read(value);
        }
    }

private:
    std::int32_t m_Version;
};

class saFieldWriter : public saStreamWriter {
public:
    static constexpr bool kLoading = false;

    explicit saFieldWriter(krStream& stream) : saStreamWriter(stream) {}

    bool Has(std::int32_t since) const { return spSAVE_VERSION >= since; }
    template <class T>
    void Field(const T& value, std::int32_t since = 0)
    {
        if (!Has(since))
            return;
        if constexpr (std::is_array_v<T>) {
            for (const auto& element : value)
                Field(element);
        } else {
            Write(value);
        }
    }
};

// An 8-bit text as int32 count = length + 1, then the text and its 0 (one 0
// byte for a string without buffer). False when the stream took less.
inline bool saWriteText(krStream& stream, const krString& text)
{
    saStreamWriter out(stream);
    const std::int32_t n = text.GetLength() + 1;
    out.Write(n);
    const auto bytes = static_cast<std::size_t>(n);
    return !out.IsFailed() && stream.Write(text.GetText(), 1, bytes) == bytes;
}
