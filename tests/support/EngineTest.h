// Base fixture of the tests that run engine code with a registry of their own:
// a memory manager when the process has none, a fresh error registry with the
// core message kinds (the process's one is put back afterwards), and a
// scratch folder removed at the end of the test.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"

class EngineTest : public ::testing::Test {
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

    // A fresh scratch folder for this test, made on first use.
    const std::filesystem::path& Scratch()
    {
        if (m_Scratch.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            m_Scratch =
                std::filesystem::temp_directory_path() / ("tavo_" + std::string(info->test_suite_name()) + "_" +
                                                          std::string(info->name()) + "_" + std::to_string(::getpid()));
            std::filesystem::remove_all(m_Scratch);
            std::filesystem::create_directories(m_Scratch);
        }
        return m_Scratch;
    }

    std::unique_ptr<krMem> m_pMem;
    std::unique_ptr<krErrorRegistry> m_pRegistry;
    krErrorRegistry* m_pSavedRegistry = nullptr;
    std::filesystem::path m_Scratch;
};
