// One running instance of a particle effect: a fixed array of particles born
// at an emitter position, ageing, moving under a gravity that changes with
// age, growing or shrinking, turning, coloured from two gradients, dying and
// being reborn, drawn as camera-facing textured squares in one draw call of
// the settings' render-state set. A system owns one child system per child
// settings object, so an effect is a tree of systems that start, update,
// draw and finish together.
//
// Time counts in tenths of a second: 100 milliseconds advance a system by
// 1.0. Random draws come from the process's rand() (0 to 32767) scaled by
// 1/32767, in a fixed order, so a seeded run repeats exactly.
//
// The particle array and the vertex buffer are allocated once by Init; an
// update or a draw allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krClock.h"
#include "core/krMemSTL.h"
#include "graph/kgColor.h"
#include "graph/kgVertexCtrl.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class kgParticleSettings;

// One particle: 14 floats.
struct kgParticle {
    kmVector3 m_Position;
    kmVector3 m_Velocity;
    float m_Age = 0.0f;     // 0 at birth, 1 at death; negative while a scrambled birth waits
    float m_AgeRate = 0.0f; // 1 / life
    float m_Size = 0.0f;    // half the side of the square
    float m_SizeRate = 0.0f;
    float m_Rotation = 0.0f; // radians, in the view plane
    float m_RotationRate = 0.0f;
    float m_MixBase = 0.0f;  // gradient weight at age 0 ...
    float m_MixSlope = 0.0f; // ... and its change up to age 1
};
static_assert(sizeof(kgParticle) == 56, "a particle is 14 floats");

// One vertex of the particles' buffer (format 0x10121: position, diffuse
// colour, one texture set).
struct kgParticleVertex {
    float x, y, z;
    std::uint32_t diffuse;
    float u, v;
};

// A clock the tests and tools can put in place of the performance counter
// (milliseconds); null restores the counter.
using kgParticleTimeSource = std::int64_t (*)();

class kgParticleSystem {
public:
    using SystemList = std::vector<kgParticleSystem*, krMemSTLAllocator<kgParticleSystem*, krMEM_SLOT_GRAPH>>;

    // Empty and finished, identity matrix, size scale (1, 1, 1).
    kgParticleSystem();
    // Frees the particles, destroys every child and releases the buffer.
    virtual ~kgParticleSystem();
    kgParticleSystem(const kgParticleSystem&) = delete;
    kgParticleSystem& operator=(const kgParticleSystem&) = delete;

    // Binds the settings (which must outlive the system), allocates the
    // particles and the vertex buffer at the capacity, builds the children,
    // then starts. A system bound before lets its old tree go first.
    void Init(kgParticleSettings* settings);
    // Restarts this system and its tree: delay again, elapsed 0, every
    // particle reborn.
    void Start();
    // Rebirths every particle of this system and its tree; times untouched.
    void Reset();
    // Advances the tree by ms milliseconds (0 or less: the clock's time
    // since the last update); a matrix given becomes the emitter matrix.
    void Update(const kmMatrix* emitter, float ms);
    // Records the tree's draw calls, seen through the view matrix.
    void Draw(const kmMatrix& view);
    // This system and every descendant finished.
    bool IsFinished() const;

    // Where particles are born (not passed on to the children).
    void SetPosition(const kmVector3& position) { m_EmitterPosition = position; }
    void SetSizeScale(const kmVector3& scale) { m_SizeScale = scale; }
    void SetMatrix(const kmMatrix& matrix) { m_EmitterMatrix = matrix; }
    // The height of the ground under the effect, for this system and its
    // whole tree: a particle's square is drawn lifted so that none of it
    // goes below, where the ground would cut it along a hard straight line.
    // Without a ground the squares are drawn where the particles are.
    void SetGround(float z);
    void ClearGround();

    void Spawn(kgParticle& particle);
    // The four corners of a particle's square at the angle, from the right
    // (row 0) and up (row 1) directions of m, the transposed view matrix.
    void ComputeCorners(const kmMatrix& m, float angle);
    // Each byte: trunc(p x weight + q x (1 - weight)).
    static kgColor MixColor(kgColor p, kgColor q, float weight);

    static void SetTimeSource(kgParticleTimeSource source);

    int GetChildCount() const { return int(m_Children.size()); }
    kgParticleSystem* GetChild(int i) const { return m_Children[std::size_t(i)]; }
    const kgParticleSettings* GetSettings() const { return m_pSettings; }
    // The particles in use (the settings' count).
    int GetParticleCount() const;
    kgParticle& GetParticle(int i) { return m_pParticles[i]; }
    const kgVertex& GetVertexBuffer() const { return m_VertexBuffer; }

    SystemList m_Children;
    kgParticleSettings* m_pSettings = nullptr;
    kgParticle* m_pParticles = nullptr;
    std::int32_t m_ParticleCapacity = 0; // records in m_pParticles
    kmVector3 m_Corners[4];              // A, B, C, D
    kmVector3 m_EmitterPosition{0.0f, 0.0f, 0.0f};
    kmVector3 m_SizeScale{1.0f, 1.0f, 1.0f};
    kmMatrix m_EmitterMatrix;
    std::int32_t m_QuadCount = 0;
    kgVertex m_VertexBuffer;
    krClockQPC m_Clock;
    std::int64_t m_LastTime = 0;
    float m_Step = 0.0f;
    float m_Delay = 0.0f;
    float m_Elapsed = 0.0f;
    std::uint8_t m_bFinished = 1;
    bool m_bGround = false;
    float m_Ground = 0.0f;

private:
    std::int64_t Now();
    void Restart();
    void SpawnAll();
    void UpdateParticles();
    void Release();
};
