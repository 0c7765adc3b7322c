/*
 * Runs and draws one particle effect and, through child systems, the effects nested in it. Init
 * allocates particles and a vertex buffer from a settings object, builds one child per child
 * settings and starts the tree. Update turns the passed time into a step, waits out the delay,
 * ages and moves the particles and may revive a finished effect. Draw then writes the living
 * particles as camera-facing squares and draws them. Update and Draw read the settings anew
 * through a borrowed pointer, so Init must come first and the settings must outlive the system.
 */
#include "graph/kgParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Port/crt/PortRand.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgObjectTable.h"
#include "graph/kgParticleSettings.h"

namespace {

// The engine the vertex-buffer table was given when it was made (the
// systems' buffers live there); null without one.
kgEngineDx8* ParticleEngine() { return kgTableEngine<kgVertexCtrl, &kgVertexTable>(); }

constexpr std::uint32_t kFormat = 0x10121;     // x y z, diffuse, u v
constexpr std::uint32_t kUsageDynamic = 0x208; // dynamic, write-only
// Two triangles per square, written out in full because the buffer is drawn as a plain triangle
// list without indices.
constexpr std::uint32_t kVerticesPerParticle = 6;

// One source for every system in the process; while it is null each system reads its own m_Clock.
kgParticleTimeSource s_pParticleTimeSource = nullptr;

// One draw of the process's generator in [0, 1].
float Draw01() { return float(port::rand()) / 32767.0f; }

} // namespace

kgParticleSystem::kgParticleSystem() = default;

kgParticleSystem::~kgParticleSystem() { Release(); }

// Leaves an empty system that Init can fill again. Children, particles and buffer are owned and
// go; the settings are borrowed, so only the pointer is cleared.
void kgParticleSystem::Release()
{
    for (kgParticleSystem* child : m_Children)
        krDELETE(child);
    m_Children.clear();
    krDELETE_ARRAY(m_pParticles);
    m_pParticles = nullptr;
    m_ParticleCapacity = 0;
    m_VertexBuffer.Release();
    m_pSettings = nullptr;
}

void kgParticleSystem::SetTimeSource(kgParticleTimeSource source) { s_pParticleTimeSource = source; }

std::int64_t kgParticleSystem::Now() { return s_pParticleTimeSource ? s_pParticleTimeSource() : m_Clock.GetTime(); }

// The count is read from the settings each time and may have changed since Init, so it is held
// within the allocated array. Every particle loop relies on this bound.
int kgParticleSystem::GetParticleCount() const
{
    return m_pSettings && m_pParticles ? std::clamp(m_pSettings->m_Count, 0, m_ParticleCapacity) : 0;
}

// Without settings, or without memory for the particles, the system stays finished and has no
// settings, so Update and Draw do nothing.
void kgParticleSystem::Init(kgParticleSettings* settings)
{
    Release();
    m_bFinished = 1;
    if (!settings) {
        krREPORT(krERR_WARNING, "kgParticleSystem::Init: no settings");
        return;
    }
    // Each child system likewise points at a child settings object owned by this one. Loading the
    // settings again frees those children, so call Init again before the next Update or Draw.
    m_pSettings = settings;
    // Settings read from a file are already within the limit; these may
    // have been made by hand.
    const std::int32_t asked = std::max(settings->m_Count, settings->m_Capacity);
    const std::int32_t capacity = std::clamp(asked, 0, kgPARTICLE_MAX_COUNT);
    if (capacity != asked)
        krREPORT(krERR_WARNING, "kgParticleSystem::Init: %d particles asked, %d allocated", int(asked), int(capacity));
    // The capacity is written back, so a later Init with a lower m_Count still allocates the
    // larger size: capacity 500 and count 200 give room for 500.
    settings->m_Capacity = capacity;
    if (capacity > 0) {
        // A failed Create does not stop Init: the particles still age, and Draw writes vertices
        // only after a successful LockAll.
        if (m_VertexBuffer.Create(std::uint32_t(capacity) * kVerticesPerParticle, kUsageDynamic, kFormat,
                                  kgPT_TRIANGLELIST))
            m_VertexBuffer.Unlock();
        m_pParticles = krNEW_ARRAY(krMEM_SLOT_GRAPH, kgParticle, std::size_t(capacity));
        if (!m_pParticles) {
            krREPORT(krERR_FAILED, "kgParticleSystem::Init: no memory for %d particles", capacity);
            m_pSettings = nullptr;
            m_VertexBuffer.Release();
            return;
        }
        m_ParticleCapacity = capacity;
    }
    for (kgParticleSettings* childSettings : settings->m_Children) {
        kgParticleSystem* child = krNEW(krMEM_SLOT_GRAPH, kgParticleSystem);
        if (!child)
            continue;
        child->Init(childSettings);
        m_Children.push_back(child);
    }
    // Each child has already started itself inside its own Init; this restarts the whole tree so
    // that all delays and elapsed times begin together.
    Start();
}

void kgParticleSystem::SpawnAll()
{
    const int n = GetParticleCount();
    for (int i = 0; i < n; ++i)
        Spawn(m_pParticles[i]);
}

// The elapsed time must be 0 before SpawnAll, because Spawn refuses particles once the emission
// time is over.
void kgParticleSystem::Restart()
{
    m_bFinished = 0;
    m_Delay = m_pSettings ? m_pSettings->m_Delay : 0.0f;
    m_Elapsed = 0.0f;
    m_LastTime = Now();
    SpawnAll();
    for (kgParticleSystem* child : m_Children)
        child->Reset();
    for (kgParticleSystem* child : m_Children)
        child->Start();
}

void kgParticleSystem::Start()
{
    if (!m_pSettings)
        return;
    Restart();
}

// Respawns the particles down the tree but leaves delay, elapsed time and the finished mark alone;
// Restart is what sets those.
void kgParticleSystem::Reset()
{
    SpawnAll();
    for (kgParticleSystem* child : m_Children)
        child->Reset();
}

// Gives one particle a new life: place, mix weights, size, turn, age and velocity. Each Draw01
// advances the process's shared generator, so adding, dropping or reordering a draw changes all
// later values.
void kgParticleSystem::Spawn(kgParticle& p)
{
    const kgParticleSettings& s = *m_pSettings;
    const bool scramble = s.GetFlag(kgPF_SCRAMBLE);
    // A duration of 0 or less never ends the emission. Scrambled births get the longest life on
    // top: duration 50, life start 10 and range 5 allow spawning up to 65.
    if (s.m_Duration > 0.0f) {
        const float end = scramble ? s.m_Duration + s.m_LifeStart + s.m_LifeRange : s.m_Duration;
        if (m_Elapsed > end)
            return; // the emission is over: the particle stays as it is
    }
    kmVector3 offset(0.0f, 0.0f, 0.0f);
    if (s.GetFlag(kgPF_USE_VOLUME)) {
        // The box is centred on the emitter: a side of 4 gives offsets from -2 to 2.
        offset.x = Draw01() * s.m_Volume[0] - s.m_Volume[0] / 2.0f;
        offset.y = Draw01() * s.m_Volume[1] - s.m_Volume[1] / 2.0f;
        offset.z = Draw01() * s.m_Volume[2] - s.m_Volume[2] / 2.0f;
    }
    p.m_Position = m_EmitterPosition + offset;
    // A linear mix keeps one weight for the whole life. A diagonal one runs from a at age 0 to b
    // at age 1: 0.2 and 0.8 give slope 0.6 and weight 0.5 at half life.
    if (s.GetFlag(kgPF_LINEAR_MIX)) {
        p.m_MixBase = Draw01();
        p.m_MixSlope = 0.0f;
    } else if (s.GetFlag(kgPF_DIAGONAL_MIX)) {
        const float a = Draw01();
        const float b = Draw01();
        p.m_MixBase = a;
        p.m_MixSlope = b - a;
    }
    const float sizeBirth = Draw01() * s.m_SizeStartRange + s.m_SizeStartMin;
    const float sizeDeath = Draw01() * s.m_SizeEndRange + s.m_SizeEndMin;
    float life = Draw01() * s.m_LifeRange + s.m_LifeStart;
    // Settings made by hand may still give no life: every particle ages at a
    // finite rate.
    if (!(life >= kgPARTICLE_MIN_LIFE))
        life = kgPARTICLE_MIN_LIFE;
    p.m_Size = sizeBirth;
    // Rates are per clock unit: growing from 2 to 6 over a life of 20 gives 0.2.
    p.m_SizeRate = (sizeDeath - sizeBirth) / life;
    if (s.GetFlag(kgPF_ROTATION)) {
        const float angleDeath = Draw01() * s.m_RotationEndRange + s.m_RotationEndMin;
        const float angleBirth = Draw01() * s.m_RotationStartRange + s.m_RotationStartMin;
        p.m_Rotation = angleBirth;
        p.m_RotationRate = (angleDeath - angleBirth) / life;
    }
    // Age runs from 0 at birth to 1 at death, and a negative age is waiting time. With a life of
    // 20, age -0.5 means birth after 10 units, one second.
    p.m_Age = scramble ? -Draw01() : 0.0f;
    p.m_AgeRate = 1.0f / life;
    const float a = Draw01();
    const float b = Draw01();
    const float c = Draw01();
    const float dx = b * s.m_DirectionRange[0] + s.m_DirectionMin[0];
    const float dy = a * s.m_DirectionRange[1] + s.m_DirectionMin[1];
    const float dz = c * s.m_DirectionRange[2] + s.m_DirectionMin[2];
    const kmMatrix& m = m_EmitterMatrix;
    // Only the rotation and scale part of the emitter matrix turns the direction; its translation
    // is left out. The place comes from m_EmitterPosition.
    p.m_Velocity = kmVector3(dx * m._11 + dy * m._21 + dz * m._31, dx * m._12 + dy * m._22 + dz * m._32,
                             dx * m._13 + dy * m._23 + dz * m._33);
}

// Children advance first, so the revival test at the end sees their state from this same update. A
// null emitter keeps the last matrix.
void kgParticleSystem::Update(const kmMatrix* emitter, float ms)
{
    for (kgParticleSystem* child : m_Children)
        child->Update(emitter, ms);
    if (!m_pSettings)
        return;
    const kgParticleSettings& s = *m_pSettings;
    if (emitter)
        m_EmitterMatrix = *emitter;

    // A last time of 0 means no time has been taken yet, so one whole unit is used instead of a
    // huge difference.
    if (m_LastTime == 0) {
        m_Step = 1.0f;
        m_LastTime = Now();
    } else {
        const std::int64_t now = Now();
        // Milliseconds become tenths of a second: 20 ms give a step of 0.2. Without a positive ms
        // the clock difference is used.
        m_Step = 0.01f * (ms > 0.0f ? ms : float(now - m_LastTime));
        m_LastTime = now;
    }

    // Remembers whether the delay was still running, so that the respawn happens once, in the
    // update that ends it. Delay 0.5 with steps of 0.2 ends in the third update.
    const bool delayRunning = m_Delay > 0.0f;
    m_Delay -= m_Step;
    if (m_Delay > 0.0f)
        return;
    if (delayRunning) {
        SpawnAll();
        for (kgParticleSystem* child : m_Children)
            child->Reset();
    }
    m_Elapsed += m_Step;
    if (!m_bFinished)
        UpdateParticles();

    // A finished system that revives waits, update after update, until its
    // children have finished too.
    if (m_bFinished && s.GetFlag(kgPF_AUTO_REVIVAL)) {
        for (kgParticleSystem* child : m_Children)
            if (!child->IsFinished())
                return;
        Restart();
    }
}

void kgParticleSystem::UpdateParticles()
{
    const kgParticleSettings& s = *m_pSettings;
    const bool burst = s.GetFlag(kgPF_BURST);
    const bool volume = s.GetFlag(kgPF_USE_VOLUME);
    const bool rotation = s.GetFlag(kgPF_ROTATION);
    const float step = m_Step;
    const int n = GetParticleCount();
    int dead = 0;
    for (int i = 0; i < n; ++i) {
        kgParticle& p = m_pParticles[i];
        const float before = p.m_Age;
        p.m_Age += step * p.m_AgeRate;
        // Spawn placed the particle where the emitter was then, so the place is drawn again at
        // birth. The velocity keeps the direction it got in Spawn.
        if (before < 0.0f && p.m_Age >= 0.0f) {
            // a scrambled birth happens now, where the emitter is now
            p.m_Position = m_EmitterPosition;
            if (volume) {
                p.m_Position.x += Draw01() * s.m_Volume[0] - s.m_Volume[0] / 2.0f;
                p.m_Position.y += Draw01() * s.m_Volume[1] - s.m_Volume[1] / 2.0f;
                p.m_Position.z += Draw01() * s.m_Volume[2] - s.m_Volume[2] / 2.0f;
            }
        }
        // A burst particle stays dead and is counted again in each update. Otherwise Spawn revives
        // it, unless the emission is over; then its age stays at 1 or more and Draw skips it.
        if (p.m_Age >= 1.0f) {
            ++dead;
            if (burst)
                continue;
            Spawn(p);
        }
        if (p.m_Age >= 0.0f) {
            p.m_Size += step * p.m_SizeRate;
            if (rotation)
                p.m_Rotation += step * p.m_RotationRate;
            // Gravity changes linearly with age: start -1 and change 2 give 0 at half life. The
            // velocity is updated before the position, which uses the new value.
            p.m_Velocity.x += step * (s.m_GravityStart[0] + s.m_GravityChange[0] * p.m_Age);
            p.m_Velocity.y += step * (s.m_GravityStart[1] + s.m_GravityChange[1] * p.m_Age);
            p.m_Velocity.z += step * (s.m_GravityStart[2] + s.m_GravityChange[2] * p.m_Age);
            p.m_Position.x += step * p.m_Velocity.x;
            p.m_Position.y += step * p.m_Velocity.y;
            p.m_Position.z += step * p.m_Velocity.z;
        }
    }
    // Particles that died and were reborn in this update count as dead.
    if (dead == n)
        m_bFinished = 1;
}

// The rows of the transposed view are the camera's right and up axes in world space. At angle 0
// the corners are (1,-1), (-1,-1), (1,1) and (-1,1), so the size is half an edge; a positive angle
// turns them clockwise.
void kgParticleSystem::ComputeCorners(const kmMatrix& m, float angle)
{
    const kmVector3 r(m._11, m._12, m._13);
    const kmVector3 u(m._21, m._22, m._23);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    auto corner = [&](float a, float b) { return kmVector3(a * r.x + b * u.x, a * r.y + b * u.y, a * r.z + b * u.z); };
    m_Corners[0] = corner(c - s, -c - s);
    m_Corners[1] = corner(-c - s, -c + s);
    m_Corners[2] = corner(c + s, c - s);
    m_Corners[3] = corner(s - c, c + s);
}

// Weight 1 gives p and 0 gives q, byte by byte with the fraction cut off: 200 and 100 at weight
// 0.25 give 125.
kgColor kgParticleSystem::MixColor(kgColor p, kgColor q, float weight)
{
    const float other = 1.0f - weight;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = float((p.m_Color >> shift) & 0xFF);
        const float b = float((q.m_Color >> shift) & 0xFF);
        // A weight outside 0 .. 1 (set by hand) must not wrap a byte.
        const float mixed = std::clamp(a * weight + b * other, 0.0f, 255.0f);
        out |= std::uint32_t(mixed) << shift;
    }
    return kgColor(out);
}

bool kgParticleSystem::IsFinished() const
{
    if (!m_bFinished)
        return false;
    for (const kgParticleSystem* child : m_Children)
        if (!child->IsFinished())
            return false;
    return true;
}

// Reaches only the children that exist now, so call it after Init.
void kgParticleSystem::SetGround(float z)
{
    m_bGround = true;
    m_Ground = z;
    for (kgParticleSystem* child : m_Children)
        if (child)
            child->SetGround(z);
}

void kgParticleSystem::ClearGround()
{
    m_bGround = false;
    for (kgParticleSystem* child : m_Children)
        if (child)
            child->ClearGround();
}

void kgParticleSystem::Draw(const kmMatrix& view)
{
    // A running delay hides the children too, since the return comes before they are drawn.
    if (!m_pSettings || m_Delay > 0.0f)
        return;
    const kgParticleSettings& s = *m_pSettings;
    kmMatrix m;
    m.SetTranspose(view);
    ComputeCorners(m, 0.0f);

    m_QuadCount = 0;
    kgParticleVertex* write = nullptr;
    const int n = GetParticleCount();
    if (n > 0 && m_VertexBuffer.LockAll())
        write = static_cast<kgParticleVertex*>(m_VertexBuffer.GetData());
    if (write) {
        const bool rotation = s.GetFlag(kgPF_ROTATION);
        const bool linear = s.GetFlag(kgPF_LINEAR_MIX);
        const bool diagonal = s.GetFlag(kgPF_DIAGONAL_MIX);
        const bool chaotic = s.GetFlag(kgPF_CHAOTIC_MIX);
        const float scale = m_SizeScale.x;
        kgParticleVertex* v = write;
        for (int i = 0; i < n; ++i) {
            const kgParticle& p = m_pParticles[i];
            // Skips particles waiting for birth and dead ones. The survivors are packed at the
            // front of the buffer, so the draw covers one unbroken range.
            if (!(p.m_Age >= 0.0f && p.m_Age < 1.0f))
                continue;
            if (rotation)
                ComputeCorners(m, p.m_Rotation);
            // Age 0.5 takes entry 64 of 128.
            const int g = std::min(int(p.m_Age * float(kgPARTICLE_GRADIENT_SIZE)), kgPARTICLE_GRADIENT_SIZE - 1);
            const kgColor P = s.m_Gradient[0][g];
            const kgColor Q = s.m_Gradient[1][g];
            kgColor colour = P;
            // The first flag set wins. The chaotic mix draws a new weight at every Draw, so its
            // colours flicker.
            if (linear)
                colour = MixColor(P, Q, p.m_MixBase);
            else if (diagonal)
                colour = MixColor(P, Q, p.m_Age * p.m_MixSlope + p.m_MixBase);
            else if (chaotic)
                colour = MixColor(P, Q, Draw01());
            const std::uint32_t argb = colour.GetARGB();
            const float h = p.m_Size * scale;
            const kmVector3& pos = p.m_Position;
            // Over a ground, the square's lowest corner rests on it at most.
            float lift = 0.0f;
            if (m_bGround) {
                // With z 1, half edge 2 and a lowest corner of -1, the square reaches -1; over
                // ground 0 it is lifted by 1. Only the drawn square moves, not the particle.
                const float lowest = pos.z + h * std::min(std::min(m_Corners[0].z, m_Corners[1].z),
                                                          std::min(m_Corners[2].z, m_Corners[3].z));
                if (lowest < m_Ground)
                    lift = m_Ground - lowest;
            }
            auto put = [&](kgParticleVertex& out, const kmVector3& corner, float tu, float tv) {
                out.x = pos.x + h * corner.x;
                out.y = pos.y + h * corner.y;
                out.z = pos.z + lift + h * corner.z;
                out.diffuse = argb;
                out.u = tu;
                out.v = tv;
            };
            put(v[0], m_Corners[1], 0.0f, 1.0f);
            put(v[1], m_Corners[2], 1.0f, 0.0f);
            put(v[2], m_Corners[0], 1.0f, 1.0f);
            // The second triangle reuses the diagonal from corner 2 to corner 1 and adds corner 3.
            v[3] = v[1];
            v[4] = v[0];
            put(v[5], m_Corners[3], 0.0f, 0.0f);
            v += kVerticesPerParticle;
            ++m_QuadCount;
        }
        m_VertexBuffer.Unlock();
    }

    kgEngineDx8* engine = ParticleEngine();
    // The vertices are already in world space.
    if (engine)
        engine->SetWorldMatrix(kmMatrix()); // the identity
    if (m_QuadCount > 0) {
        s.m_Material.Use();
        s.m_Texture.Use(0);
        s.m_RenderState.Use();
        m_VertexBuffer.UseRange(0, std::uint32_t(m_QuadCount) * kVerticesPerParticle);
        if (engine)
            engine->Draw();
    }
    for (kgParticleSystem* child : m_Children)
        child->Draw(view);
}
