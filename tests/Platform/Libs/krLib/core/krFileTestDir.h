// A fresh temporary folder for a file test, made the working directory for
// the test's lifetime (the previous one is restored), with an empty data-path
// list made current.
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/krDataPathList.h"

class krFileTestDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Previous = std::filesystem::current_path();
        // mkdtemp replaces the six X characters in place, so it needs a writable string;
        // afterwards the string holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "krFileTestXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        std::filesystem::current_path(m_Dir);
        // The current list is held as a plain pointer here. TearDown puts the old one back before
        // m_DataPaths is destroyed with the fixture.
        m_pSavedPaths = krDataPathList::GetCurrent();
        krDataPathList::SetCurrent(&m_DataPaths);
    }
    void TearDown() override
    {
        krDataPathList::SetCurrent(m_pSavedPaths);
        // The working directory leaves the temporary folder before that folder is deleted.
        std::filesystem::current_path(m_Previous);
        std::filesystem::remove_all(m_Dir);
    }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
    {
        // A bare name such as "a.ini" has an empty parent path, so "." stands in for it.
        std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // on return.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::filesystem::path m_Dir;
    std::filesystem::path m_Previous;
    krDataPathList m_DataPaths;
    krDataPathList* m_pSavedPaths = nullptr;
};
