// Base of every model file the engine loads (static meshes, skinned meshes,
// skeletons, animations). A model is always named by its text source (an .x
// text model or a flex scene, "flx"); beside the source the engine keeps a
// binary cache whose extension names the kind (".mesh", ".skin", ".skel",
// ".anim").
//
// Cache layout (little-endian, no padding):
//   0  byte-order marker 1      1  int32 version 3
//   5  uint32 CRC-32 of every byte from offset 9 to the end
//   9  uint32 kind id           13 the kind's payload
//
// A cache is current when its last-write date equals its source's (day and
// second); it is rebuilt from the source when it is missing or not current,
// and also when it turns out damaged while the source is at hand. Without a
// source (or in cache-only mode) the cache is read with no date check.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krStream.h"
#include "core/krString.h"

class krBinaryReader;
struct krDate;

// A stream that appends to a byte buffer: the cache image is built in memory
// and written to disk in one piece.
class kgModelCacheWriter : public krStream {
public:
    using Buffer = std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t, krMEM_SLOT_GRAPH_MESHES>>;

    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    // A write-only stream: reading gives nothing.
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    int Seek(long offset, int origin) override;
    int Printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    Buffer& GetBuffer() { return m_Bytes; }
    const Buffer& GetBuffer() const { return m_Bytes; }

private:
    Buffer m_Bytes;
    std::size_t m_Position = 0;
};

class kgModelResource {
public:
    static constexpr std::int32_t kCacheVersion = 3;
    static constexpr std::size_t kCacheHeaderSize = 13;
    // Largest cache the engine reads; anything larger is refused as damaged.
    static constexpr std::size_t kMaxCacheBytes = 64u * 1024u * 1024u;

    kgModelResource(std::uint32_t kindId, const char* extension);
    virtual ~kgModelResource();
    kgModelResource(const kgModelResource&) = delete;
    kgModelResource& operator=(const kgModelResource&) = delete;

    // Empties the content; every kind overrides it.
    virtual void Clear();
    // Loads the model named by its source. Mode 1 reads the cache only and
    // never parses the source; any other mode first rebuilds the cache from
    // the source when the cache is missing or not current. A name that is
    // the cache's own (its extension the kind's) reads the cache only. False
    // when nothing usable could be read (reported).
    bool Load(const char* sourceName, std::int32_t mode);
    // Writes the kind's payload.
    virtual bool WriteBinary(krStream& stream) = 0;
    // Reads the kind's payload; the directory is the source's.
    virtual bool ReadBinary(krBinaryReader& reader, const krString& directory) = 0;
    // Parses the text source.
    virtual bool LoadText(const char* sourcePath) = 0;

    std::uint32_t GetKindID() const { return m_KindID; }
    const krString& GetExtension() const { return m_Extension; }

    // Checks a whole cache image held in memory (marker, version, CRC, kind
    // id) and reads its payload. The name is the cache's, used in reports
    // ("Bad CRC for %s", "Wrong file ID for %s"). Does not report "Can't load
    // file %s": Load does.
    bool ReadCacheImage(const std::uint8_t* data, std::size_t size, const char* name, const krString& directory);
    // Builds the whole cache image of the present content into the writer.
    bool WriteCacheImage(kgModelCacheWriter& writer);

    // Removes from the cache's folder the temporaries "<cache>.<pid>.tmp" of
    // this kind of cache (the extension) that a rebuild killed before its
    // rename left, only those whose process is gone; the number removed. A
    // folder is looked through once a run for each extension (Load calls it
    // for every model).
    static int RemoveDeadCacheTemporaries(const krString& cachePath, const krString& extension);

protected:
    // Whether a source is a flex scene (extension "flx", any case) rather
    // than an .x text.
    static bool IsFlexSource(const krString& sourcePath);

    std::uint32_t m_KindID;
    krString m_Extension;

private:
    // Parses the source and replaces the cache; the image built is left in
    // the writer. False when the source does not parse (reported).
    bool RebuildCache(const krString& sourcePath, const krString& cachePath, const krDate& sourceDate,
                      kgModelCacheWriter& image);
};
