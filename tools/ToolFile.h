// Output of the data generators: a file is written whole to a temporary name
// beside its target and renamed over it only when every byte was written, so
// a failed run never leaves half a data file. Folders are created as needed;
// a failure is told on standard error.
#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

inline bool ToolWriteFile(const std::filesystem::path& path, const void* data, std::size_t size)
{
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(temp.string().c_str(), "wb")) {
        ok = size == 0 || std::fwrite(data, 1, size, f) == size;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        std::fprintf(stderr, "can't write %s\n", path.string().c_str());
    }
    return ok;
}
