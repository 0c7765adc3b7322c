// Records and flag bits shared by the sound engine's layers: the flag word of
// a sound description (and of the waves made from it), the 3-D parameter
// records of a wave and of the listener, and the links of a description's
// wave list.
#pragma once
#include <cstdint>

// Flag bits of a sound description and of its waves.
constexpr std::uint32_t ksSOUND_USE_VOLUME = 1u << 0;
constexpr std::uint32_t ksSOUND_USE_FREQUENCY = 1u << 1;
constexpr std::uint32_t ksSOUND_USE_STEREO = 1u << 2;
constexpr std::uint32_t ksSOUND_USE_ALL_FX = 1u << 3;
constexpr std::uint32_t ksSOUND_USE_STREAMING = 1u << 4;
constexpr std::uint32_t ksSOUND_USE_3D = 1u << 5;
constexpr std::uint32_t ksSOUND_LOOP = 1u << 6;
constexpr std::uint32_t ksSOUND_KEEP_IN_MEMORY = 1u << 7;
constexpr std::uint32_t ksSOUND_POSITION_NOTIFY = 1u << 8;
constexpr std::uint32_t ksSOUND_PRECISE_CURSOR = 1u << 9;
constexpr std::uint32_t ksSOUND_LOCK_HARD = 1u << 10;
constexpr std::uint32_t ksSOUND_LOCK_SOFT = 1u << 11;

struct ksVector3 {
    float x, y, z;
};

// The 3-D parameters of a wave (DirectSound's 3-D buffer record without its
// size word).
struct ksSound3DParams {
    ksVector3 m_Position;
    ksVector3 m_Velocity;
    std::uint32_t m_InsideConeAngle;
    std::uint32_t m_OutsideConeAngle;
    ksVector3 m_ConeOrientation;
    std::int32_t m_ConeOutsideVolume; // hundredths of a decibel
    float m_MinDistance;
    float m_MaxDistance;
    std::uint32_t m_Mode; // 0 normal
};
static_assert(sizeof(ksSound3DParams) == 60, "the 3-D buffer record without its size word");

// The listener's parameters (DirectSound's listener record without its size
// word).
struct ksListener3DParams {
    ksVector3 m_Position;
    ksVector3 m_Velocity;
    ksVector3 m_Front;
    ksVector3 m_Top;
    float m_DistanceFactor;
    float m_RolloffFactor;
    float m_DopplerFactor;
};
static_assert(sizeof(ksListener3DParams) == 60, "the listener record without its size word");

class ksSoundWave;

// A node of a description's circular doubly linked wave list; the list's
// head node has no wave.
struct ksSoundWaveLink {
    ksSoundWaveLink* m_pPrev = this;
    ksSoundWaveLink* m_pNext = this;
    ksSoundWave* m_pWave = nullptr;

    ksSoundWaveLink() = default;
    ksSoundWaveLink(const ksSoundWaveLink&) = delete;
    ksSoundWaveLink& operator=(const ksSoundWaveLink&) = delete;

    bool IsLinked() const { return m_pNext != this; }
    void InsertBefore(ksSoundWaveLink& head)
    {
        m_pPrev = head.m_pPrev;
        m_pNext = &head;
        head.m_pPrev->m_pNext = this;
        head.m_pPrev = this;
    }
    void Unlink()
    {
        m_pPrev->m_pNext = m_pNext;
        m_pNext->m_pPrev = m_pPrev;
        m_pPrev = m_pNext = this;
    }
};
