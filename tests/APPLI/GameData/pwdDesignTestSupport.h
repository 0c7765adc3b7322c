// Support of the design data tests: the engine's memory manager and error
// registry for the test's lifetime, a little-endian byte builder for record
// fixtures and a scratch folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "support/DebugCapture.h"
#include "support/EngineTest.h"

class pwdBytes {
public:
    pwdBytes& I32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Data.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    pwdBytes& U32(std::uint32_t v) { return I32(static_cast<std::int32_t>(v)); }
    pwdBytes& F32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    pwdBytes& U8(std::uint8_t v)
    {
        m_Data.push_back(static_cast<char>(v));
        return *this;
    }
    pwdBytes& Str(const std::string& s)
    {
        I32(static_cast<std::int32_t>(s.size()));
        m_Data += s;
        return *this;
    }
    pwdBytes& Raw(const std::string& s)
    {
        m_Data += s;
        return *this;
    }
    // n consecutive int32 values first, first + 1, ...
    pwdBytes& Seq(std::int32_t first, int n)
    {
        for (int i = 0; i < n; ++i)
            I32(first + i);
        return *this;
    }
    // n strings prefix1, prefix2, ...
    pwdBytes& Names(const std::string& prefix, int n)
    {
        for (int i = 1; i <= n; ++i)
            Str(prefix + std::to_string(i));
        return *this;
    }
    const std::string& Data() const { return m_Data; }
    std::size_t Size() const { return m_Data.size(); }
    std::string Cut(std::size_t n) const { return m_Data.substr(0, n); }

private:
    std::string m_Data;
};

// Memory manager, error registry (core kinds) and scratch folder of each test.
class pwdDesignTest : public EngineTest {
protected:
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};
