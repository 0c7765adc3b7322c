// The folder of a test's source file. The tests start in the repository
// root, and a compiler cache may hand the compiler a source path relative to
// the build folder, so __FILE__ is cut back to its "tests/" part and resolved
// against the folder the process started in (fixtures may change folder).
#pragma once
#include <filesystem>
#include <string_view>

inline const std::filesystem::path g_TestStartDir = std::filesystem::current_path();

inline std::filesystem::path TestSourceDir(std::string_view file)
{
    const auto at = file.rfind("tests/");
    if (at == std::string_view::npos || (at != 0 && file[at - 1] != '/'))
        return std::filesystem::path(file).parent_path();
    return g_TestStartDir / std::filesystem::path(file.substr(at)).parent_path();
}
