// A temporary directory for one test, removed with everything in it at the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class FsTestDir {
public:
    FsTestDir()
    {
        std::string name = (std::filesystem::temp_directory_path() / "tavo_fs_XXXXXX").string();
        const char* made = mkdtemp(name.data());
        EXPECT_NE(made, nullptr);
        m_Root = made ? made : "";
    }
    ~FsTestDir()
    {
        std::error_code ignored;
        if (!m_Root.empty())
            std::filesystem::remove_all(m_Root, ignored);
    }
    FsTestDir(const FsTestDir&) = delete;
    FsTestDir& operator=(const FsTestDir&) = delete;

    const std::string& Root() const { return m_Root; }
    // The absolute path of a relative one (given with '/').
    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }

    // Creates a file (and its directories) holding exactly these bytes.
    void MakeFile(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::path p(Path(relative));
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

    // The bytes of a file, or "<missing>".
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        if (!in)
            return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& relative) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(Path(relative)));
    }

private:
    std::string m_Root;
};
