// The folder of a test's source file, as the tests see it: they run from the
// repository root, and a compiler cache may hand the compiler a source path
// relative to the build folder, so __FILE__ is cut back to its "tests/" part.
#pragma once
#include <filesystem>
#include <string_view>

inline std::filesystem::path TestSourceDir(std::string_view file)
{
    const auto at = file.rfind("tests/");
    const bool fromRoot = at != std::string_view::npos && (at == 0 || file[at - 1] == '/');
    return std::filesystem::path(fromRoot ? file.substr(at) : file).parent_path();
}
