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

// Memory manager and error registry (core kinds) for each test.
class pwdDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_pMem)
            m_pMem = std::make_unique<krMem>();
        m_pSavedRegistry = g_pErrorRegistry;
        m_pRegistry = std::make_unique<krErrorRegistry>();
        krRegisterCoreErrorKinds(m_pRegistry.get());
    }
    void TearDown() override
    {
        m_pRegistry.reset();
        g_pErrorRegistry = m_pSavedRegistry;
        if (!m_Scratch.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_Scratch, ec);
        }
        m_pMem.reset();
    }

    // A fresh scratch folder for this test.
    const std::filesystem::path& Scratch()
    {
        if (m_Scratch.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            m_Scratch = std::filesystem::temp_directory_path() /
                        ("tavo_design_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
            std::filesystem::remove_all(m_Scratch);
            std::filesystem::create_directories(m_Scratch);
        }
        return m_Scratch;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::unique_ptr<krMem> m_pMem;
    std::unique_ptr<krErrorRegistry> m_pRegistry;
    krErrorRegistry* m_pSavedRegistry = nullptr;
    std::filesystem::path m_Scratch;
};
