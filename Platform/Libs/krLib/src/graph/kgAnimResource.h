// Key-frame animations: per bone a track of key times (4800 ticks a second)
// and matrices as exported. Read from the Animation blocks of an .x text or
// from the motion or controllers of a flex scene; cached as ".anim".
#pragma once
#include <cstddef>
#include <cstdint>

#include "graph/kgImportMesh.h"
#include "graph/kgModelResource.h"
#include "graph/kgSkeletonResource.h"
#include "graph/kmQuaternion.h"

constexpr std::uint32_t kgMODEL_KIND_ANIM = 0xDEF01234u;
// Ticks per second of model time, and per frame at 30 frames a second.
constexpr std::int64_t kgTICKS_PER_SECOND = 4800;
constexpr std::int64_t kgTICKS_PER_FRAME = 160;
// Frames a track may hold once its gaps are filled: an hour at 30 a second.
// A gap that would go beyond is left unfilled, so a hostile key time cannot
// make the reader repeat a matrix millions of times.
constexpr std::size_t kgMAX_FILLED_KEYS = 108000;

class kgAnimTrack {
public:
    // The value at a tick time: interpolated between the two keys around it,
    // else the first key's before the first key and the last key's from the
    // last key on. Without keys: identity, identity, zero.
    void GetMatrix(kmMatrix& out, std::int64_t time) const;
    void GetRotation(kmQuaternion& out, std::int64_t time) const;
    kmVector3 GetPosition(std::int64_t time) const;

    bool Write(krStream& stream) const;
    // Refuses (reader failed) a track whose key and matrix counts differ.
    bool Read(krBinaryReader& reader);

    std::int64_t GetLastTime() const { return m_Keys.empty() ? 0 : m_Keys.back(); }

    krString m_Name;
    kgImportVector<std::int64_t> m_Keys;
    kgImportVector<kmMatrix> m_Matrices;

private:
    // The interval [i, i + 1] holding the time and the fraction within it;
    // false with i the chosen end key when the time lies outside.
    bool FindInterval(std::int64_t time, std::size_t& i, float& fraction) const;
};

class kgAnimResource : public kgModelResource {
public:
    kgAnimResource();

    void Clear() override;
    bool WriteBinary(krStream& stream) override;
    bool ReadBinary(krBinaryReader& reader, const krString& directory) override;
    bool LoadText(const char* sourcePath) override;

    bool LoadXAnimations(const char* sourcePath);
    bool LoadFlexMotions(const char* sourcePath);
    // The Animation blocks of a whole .x text.
    void ReadXAnimations(const krString& text);

    // Blends the listed tracks of this animation key by key between A and B
    // (each entry with its own weight); with copyFirst this animation first
    // becomes a copy of A.
    void MorphBodyParts(const kgAnimResource* const pair[2], const kgMorphEntryList& entries, bool copyFirst);

    std::int64_t m_Duration = 0;
    kgImportVector<kgAnimTrack> m_Tracks;
};

// Reads one .x Animation block (from just inside its '{') into a track.
void ReadAnimBoneX(kgAnimTrack& track, const krString& text, int& position);
