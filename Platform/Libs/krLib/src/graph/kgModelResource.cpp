#include "graph/kgModelResource.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Port/fs/PortPath.h"
#include "core/krBinaryReader.h"
#include "core/krCRC32.h"
#include "core/krDate.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "core/krWholeFile.h"
#include "graph/kgEngineDx8.h"

// ---------------------------------------------------------------- the writer

std::size_t kgModelCacheWriter::Write(const void* buffer, std::size_t size, std::size_t count)
{
    const std::size_t n = size * count;
    if (n == 0)
        return count;
    if (m_Position + n > m_Bytes.size())
        m_Bytes.resize(m_Position + n);
    std::memcpy(m_Bytes.data() + m_Position, buffer, n);
    m_Position += n;
    return count;
}

std::size_t kgModelCacheWriter::Read(void*, std::size_t, std::size_t) { return 0; }

int kgModelCacheWriter::Seek(long offset, int origin)
{
    long base = origin == 0 ? 0 : origin == 1 ? long(m_Position) : long(m_Bytes.size());
    if (base + offset < 0 || base + offset > long(m_Bytes.size()))
        return -1;
    m_Position = std::size_t(base + offset);
    return 0;
}

int kgModelCacheWriter::Printf(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = krString::VSprintf(text, sizeof(text), format, args);
    va_end(args);
    if (n < 0)
        return n;
    const std::size_t length = std::size_t(n) < sizeof(text) ? std::size_t(n) : sizeof(text) - 1;
    Write(text, 1, length);
    return int(length);
}

namespace {

std::uint32_t GetU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

bool IsEmptyDate(const krDate& date) { return date == krDate(); }

// The process id of a cache's temporary "<cache>.<pid>.tmp" whose cache has
// the given extension; 0 for any other name.
long ModelCacheTemporaryOwner(std::string_view name, std::string_view extension)
{
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= kSuffix.size() ||
        !port::fs::NamesEqualNoCase(name.substr(name.size() - kSuffix.size()), kSuffix))
        return 0;
    name.remove_suffix(kSuffix.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot - 1 == 0 || name.size() - dot - 1 > 10)
        return 0;
    long pid = 0;
    for (char c : name.substr(dot + 1)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    const std::string_view cache = name.substr(0, dot);
    if (cache.size() <= extension.size() + 1 || cache[cache.size() - extension.size() - 1] != '.' ||
        !port::fs::NamesEqualNoCase(cache.substr(cache.size() - extension.size()), extension))
        return 0;
    return pid > 0 && pid <= 0x7FFFFFFF ? pid : 0;
}

// Whether the process is gone: a process of another user still answers
// (EPERM), and only "no such process" counts.
bool ModelCacheWriterGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

} // namespace

int kgModelResource::RemoveDeadCacheTemporaries(const krString& cachePath, const krString& extension)
{
    // A rebuild killed before its rename leaves "<cache>.<pid>.tmp". Each
    // folder is looked through once a run for each kind of cache: the
    // temporaries of processes that are gone are removed, those of a running
    // program (this one, another copy rebuilding the same cache) stay.
    static std::mutex s_Lock;
    static std::set<std::string> s_Swept;
    std::string_view directory, name;
    port::fs::SplitPath(cachePath.GetText(), &directory, &name);
    std::string key(directory);
    key.append("\n");
    key.append(extension.GetText());
    {
        std::lock_guard<std::mutex> guard(s_Lock);
        if (!s_Swept.insert(key).second)
            return 0;
    }
    std::vector<port::fs::DirEntry> entries;
    if (!port::fs::List(directory, "*.tmp", &entries))
        return 0;
    int removed = 0;
    for (const port::fs::DirEntry& entry : entries) {
        const long pid = ModelCacheTemporaryOwner(entry.name, extension.GetText());
        if (entry.info.isDirectory || pid == 0 || pid == static_cast<long>(::getpid()) || !ModelCacheWriterGone(pid))
            continue;
        std::string path(directory);
        if (!path.empty())
            path.push_back('/');
        path.append(entry.name);
        if (port::fs::IsRegularFile(path) && port::fs::Delete(path))
            ++removed;
    }
    return removed;
}

// ------------------------------------------------------------------ resource

kgModelResource::kgModelResource(std::uint32_t kindId, const char* extension) : m_KindID(kindId)
{
    m_Extension.Assign(extension);
}

kgModelResource::~kgModelResource() = default;

void kgModelResource::Clear() {}

bool kgModelResource::IsFlexSource(const krString& sourcePath)
{
    krString extension;
    krFileFunc::GetExtension(extension, sourcePath);
    return extension.IsEqualNoCase("flx");
}

bool kgModelResource::WriteCacheImage(kgModelCacheWriter& writer)
{
    writer.GetBuffer().clear();
    writer.Seek(0, 0);
    const std::uint8_t header[kCacheHeaderSize] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    writer.Write(header, 1, kCacheHeaderSize);
    if (!WriteBinary(writer))
        return false;
    std::uint8_t* bytes = writer.GetBuffer().data();
    PutU32(bytes + 1, std::uint32_t(kCacheVersion));
    PutU32(bytes + 9, m_KindID);
    PutU32(bytes + 5, krComputeCRC32(bytes + 9, writer.GetBuffer().size() - 9));
    return true;
}

bool kgModelResource::ReadCacheImage(const std::uint8_t* data, std::size_t size, const char* name,
                                     const krString& directory)
{
    if (!data || size < kCacheHeaderSize) {
        krREPORT(krERR_FILE_READ, "%s: too short for a model cache (%zu bytes)", name, data ? size : 0);
        return false;
    }
    if (data[0] != 1) {
        krREPORT(krERR_FILE_ENDIAN, "Unexpected Endian mode, file %s endian mode is %d", name, int(data[0]));
        return false;
    }
    const std::int32_t version = std::int32_t(GetU32(data + 1));
    if (version != kCacheVersion) {
        krREPORT(krERR_FILE_VERSION, "Unexpected version, version asked was %d, and file %s has %d", kCacheVersion,
                 name, version);
        return false;
    }
    if (krComputeCRC32(data + 9, size - 9) != GetU32(data + 5)) {
        krREPORT(kgERR_MAX_PARSING, "Bad CRC for %s", name);
        return false;
    }
    if (GetU32(data + 9) != m_KindID) {
        krREPORT(kgERR_MAX_PARSING, "Wrong file ID for %s", name);
        return false;
    }
    krBinaryReader reader(data + kCacheHeaderSize, size - kCacheHeaderSize, name);
    return ReadBinary(reader, directory);
}

bool kgModelResource::RebuildCache(const krString& sourcePath, const krString& cachePath, const krDate& sourceDate,
                                   kgModelCacheWriter& image)
{
    Clear();
    if (!LoadText(sourcePath.GetText())) {
        krREPORT(krERR_WARNING, "Can't load file %s", sourcePath.GetText());
        return false;
    }
    if (!WriteCacheImage(image)) {
        krREPORT(krERR_WARNING, "Can't load file %s", sourcePath.GetText());
        return false;
    }
    // Written whole under a temporary name, dated, then renamed over the old
    // cache: a failed write never leaves half a cache. The name is the
    // process's own, so two programs (or test processes) rebuilding one cache
    // at once never write into one file. A cache that cannot be written is
    // reported; the model still loads from the image.
    krString temporary(cachePath);
    temporary.AppendValue(static_cast<std::int32_t>(::getpid()), ".%d.tmp");
    bool written = false;
    {
        krFile file;
        if (file.Open(temporary.GetText(), "wb")) {
            const std::size_t n = image.GetBuffer().size();
            written = file.Write(image.GetBuffer().data(), 1, n) == n;
            // The close flushes: a full disk shows there.
            written = file.Close() && written;
        }
    }
    written = written && krFileFunc::SetFileDate(temporary, sourceDate.m_Year, sourceDate.m_Month, sourceDate.m_Day,
                                                 sourceDate.m_Hour, sourceDate.m_Minute, sourceDate.m_Second,
                                                 sourceDate.m_DayNumber);
    written = written && port::fs::Rename(temporary.GetText(), cachePath.GetText(), true);
    if (!written) {
        port::fs::Delete(temporary.GetText());
        krREPORT(krERR_FILE_WRITE, "can't write the model cache %s", cachePath.GetText());
    }
    return true;
}

bool kgModelResource::Load(const char* sourceName, std::int32_t mode)
{
    Clear();
    krString name(sourceName ? sourceName : "");
    krString sourcePath;
    krFileFunc::FindDataFile(sourcePath, name);
    krDate sourceDate;
    if (mode != 1)
        sourceDate = krFileFunc::GetFileDate(sourcePath);
    krString cachePath(sourcePath);
    krFileFunc::SetExtension(cachePath, m_Extension);
    krString directory;
    krFileFunc::GetDirectory(directory, sourcePath);
    RemoveDeadCacheTemporaries(cachePath, m_Extension);

    kgModelCacheWriter image;
    kgModelCacheWriter::Buffer& bytes = image.GetBuffer();
    const bool cacheRead = krLoadWholeFile(cachePath.GetText(), bytes, kMaxCacheBytes) == krWHOLE_FILE_LOADED;
    // A name that is the cache's own (a design naming "farm.skel") has no
    // text source: the cache is read as it is and never rebuilt from itself,
    // which would parse its bytes as text and write the result over it.
    const bool sourceIsCache = port::fs::NamesEqualNoCase(sourcePath.GetText(), cachePath.GetText());
    const bool haveSource = mode != 1 && !IsEmptyDate(sourceDate) && !sourceIsCache;

    if (!haveSource) {
        if (cacheRead && ReadCacheImage(bytes.data(), bytes.size(), cachePath.GetText(), directory))
            return true;
        krREPORT(krERR_WARNING, "Can't load file %s", cachePath.GetText());
        return false;
    }

    bool rebuilt = false;
    if (!cacheRead || krFileFunc::GetFileDate(cachePath) != sourceDate) {
        if (!RebuildCache(sourcePath, cachePath, sourceDate, image))
            return false;
        rebuilt = true;
    }
    Clear();
    if (ReadCacheImage(bytes.data(), bytes.size(), cachePath.GetText(), directory))
        return true;
    if (!rebuilt) {
        // A current but damaged cache (truncated, bad CRC, another kind):
        // the source is at hand, so the cache is made again from it.
        if (RebuildCache(sourcePath, cachePath, sourceDate, image)) {
            Clear();
            if (ReadCacheImage(bytes.data(), bytes.size(), cachePath.GetText(), directory))
                return true;
        } else {
            return false;
        }
    }
    krREPORT(krERR_WARNING, "Can't load file %s", cachePath.GetText());
    return false;
}
