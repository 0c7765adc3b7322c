// Helpers of the fuzz targets: the input as a read-only stream, as a scratch
// file of a chosen name, split into parts, or as a model cache image; and the
// check that imported meshes hold together.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/krCRC32.h"
#include "core/krStream.h"
#include "graph/kgImportMesh.h"

namespace tavofuzz {

// Reads the input in place; writing fails.
class InputStream : public krStream {
public:
    InputStream(const std::uint8_t* data, std::size_t size) : m_pData(data), m_Size(size) {}

    std::size_t Write(const void*, std::size_t, std::size_t) override { return 0; }
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override
    {
        if (size == 0 || m_Pos >= m_Size)
            return 0;
        std::size_t n = (m_Size - m_Pos) / size;
        if (n > count)
            n = count;
        if (n)
            std::memcpy(buffer, m_pData + m_Pos, n * size);
        m_Pos += n * size;
        return n;
    }
    int Seek(long offset, int origin) override
    {
        const long base = origin == 0 ? 0 : origin == 1 ? long(m_Pos) : long(m_Size);
        if (origin < 0 || origin > 2 || base + offset < 0)
            return -1;
        m_Pos = std::size_t(base + offset);
        return 0;
    }
    int Printf(const char*, ...) override { return 0; }
    std::size_t Tell() const { return m_Pos; }

private:
    const std::uint8_t* m_pData;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

// The folder of this process's scratch files, made on first use and removed
// with everything in it when the process exits normally.
inline const std::filesystem::path& ScratchFolder()
{
    struct Folder {
        std::filesystem::path path;
        Folder() : path(std::filesystem::temp_directory_path() / ("tavo_fuzz_" + std::to_string(::getpid())))
        {
            std::error_code ec;
            std::filesystem::create_directories(path, ec);
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The input written to a scratch file of the given relative name; the file is
// removed again at the end of the scope.
class InputFile {
public:
    InputFile(const std::uint8_t* data, std::size_t size, const char* name) : m_Path((ScratchFolder() / name).string())
    {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(m_Path).parent_path(), ec);
        if (std::FILE* f = std::fopen(m_Path.c_str(), "wb")) {
            if (size)
                std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    ~InputFile()
    {
        std::error_code ec;
        std::filesystem::remove(m_Path, ec);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const char* Path() const { return m_Path.c_str(); }

private:
    std::string m_Path;
};

// Takes the first byte of the input (0 when empty) as a choice.
inline std::uint8_t TakeByte(const std::uint8_t*& data, std::size_t& size)
{
    if (size == 0)
        return 0;
    const std::uint8_t b = *data;
    ++data;
    --size;
    return b;
}

// The input after its first byte, as a model cache image (the layout of
// graph/kgModelResource.h). When the first byte is odd the image's CRC is put
// right, so that damaged payloads reach the readers behind the CRC check.
inline std::vector<std::uint8_t> CacheImage(const std::uint8_t* data, std::size_t size)
{
    const bool fixCrc = (TakeByte(data, size) & 1) != 0;
    std::vector<std::uint8_t> image(data, data + size);
    if (fixCrc && image.size() >= 13) {
        const std::uint32_t crc = krComputeCRC32(image.data() + 9, image.size() - 9);
        for (int k = 0; k < 4; ++k)
            image[5 + std::size_t(k)] = std::uint8_t(crc >> (8 * k));
    }
    return image;
}

// Aborts (so that the fuzzer keeps the input) on a mesh that does not hold
// together.
inline void RequireConsistent(const kgImportMeshList& list, const char* source)
{
    for (const kgImportMesh& mesh : list)
        if (!mesh.IsConsistent(source, false)) {
            std::fprintf(stderr, "fuzz: inconsistent mesh %s\n", mesh.m_Name.GetText());
            std::abort();
        }
}

} // namespace tavofuzz
