/*
 * Provides the shared steps behind the park's positional sounds: finding the ground height and the
 * listener, then creating, placing, moving and stopping a sound by its handle. Create leaves the
 * sound silent so that a caller can still adjust it, while PlaceAt and Place also start it. A
 * context is a set of borrowed pointers, so copies of it share the same engine, volume byte and
 * list of started names, and all of these must outlive it. The random state is one for the whole
 * program.
 */
#include "SOUND/Src/AudioPark/sdpSoundPlacement.h"

#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "SOUND/Src/AudioPark/sdpSoundLimiter.h"
#include "core/krString.h"
#include "sound/ksListener.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

namespace {
// The park sounds draw from a generator of their own (the C run-time's
// sequence), so that hearing a park never changes what its simulation draws.
std::uint32_t s_RandState = 1;
} // namespace

std::int32_t sdpRand()
{
    // Unsigned arithmetic wraps on overflow, which the sequence relies on. From state 1 the new
    // state is 2745024, and its upper bits give 41.
    s_RandState = s_RandState * 214013u + 2531011u;
    return static_cast<std::int32_t>((s_RandState >> 16) & 0x7FFFu);
}

void sdpSeedRand(std::uint32_t seed) { s_RandState = seed; }

void sdpSetDefaults(ksSound3DParams& params)
{
    params.m_Position = {0.0f, 0.0f, 0.0f};
    params.m_Velocity = {0.0f, 0.0f, 0.0f};
    params.m_InsideConeAngle = 360;
    params.m_OutsideConeAngle = 360;
    params.m_ConeOrientation = {0.0f, 0.0f, 1.0f};
    params.m_ConeOutsideVolume = -10000;
    params.m_MinDistance = 1.0f;
    params.m_MaxDistance = 1e9f;
    params.m_Mode = 0;
}

float sdpTerrainHeight(const spParkHeightmap* heightmap, float x, float y)
{
    // Without samples the ground counts as flat at 0, so sounds can still be placed.
    if (!heightmap || !heightmap->HasSamples())
        return 0.0f;
    const float inv = heightmap->GetInvSampleSize();
    const float u = x * inv;
    const float v = y * inv;
    const auto iu = static_cast<std::int32_t>(u);
    const auto iv = static_cast<std::int32_t>(v);
    const auto width = static_cast<std::int32_t>(heightmap->GetWidth());
    const auto rows = static_cast<std::int32_t>(heightmap->GetHeightCount());
    // The last column and row are excluded because the blend also reads iu + 1 and iv + 1; with a
    // width of 65, iu may be 63 at most.
    if (iu < 0 || iu >= width - 1 || iv < 0 || iv >= rows - 1)
        return 0.0f;
    const float fu = u - static_cast<float>(iu);
    const float fv = v - static_cast<float>(iv);
    auto h = [heightmap](std::int32_t i, std::int32_t j) {
        return static_cast<float>(*heightmap->GetCell(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)));
    };
    // Blends along v on both sides, then along u. With fv 0, fu 0.5 and samples 512 and 768, the
    // result is 640 / 256 = 2.5.
    const float left = (1.0f - fv) * h(iu, iv) + fv * h(iu, iv + 1);
    const float right = (1.0f - fv) * h(iu + 1, iv) + fv * h(iu + 1, iv + 1);
    return (left * (1.0f - fu) + right * fu) / 256.0f;
}

ksVector3 sdpListenerPosition()
{
    // The engine is checked before its listener is asked for. Callers cannot tell the fallback
    // from a listener that really stands at the origin.
    ksListener* listener = ksSoundInternalCtrl::GetEngine() ? ksSoundInternalCtrl::GetListener() : nullptr;
    if (!listener || !listener->IsValid())
        return {0.0f, 0.0f, 0.0f};
    ksListener3DParams params{};
    listener->Get3DParams(&params);
    return params.m_Position;
}

bool sdpSoundContext::CanPlay(const char* name) const { return m_pLimiter && m_pLimiter->CanPlay(name); }

ksSoundHandle sdpSoundContext::Create(const krString& name, float x, float y, float z, float minDistance,
                                      float maxDistance) const
{
    ksSoundDatabase* database = m_pEngine ? m_pEngine->GetDatabase() : nullptr;
    if (!database)
        return ksSOUND_HANDLE_NONE;
    const ksSoundHandle handle = database->CreateSound(name, nullptr, Software());
    ksSoundWave* wave = database->GetSound(handle);
    if (!wave)
        return ksSOUND_HANDLE_NONE;
    // A wave that is not 3-D skips the placing but still gets its volume and a valid handle. For a
    // 3-D one, the wave's own parameters are read first so that only position and distances
    // change.
    if (auto* wave3D = dynamic_cast<ksSoundWave3D*>(wave)) {
        ksSound3DParams params;
        sdpSetDefaults(params);
        wave3D->Get3DParams(&params);
        params.m_Position = {x, y, z};
        params.m_MinDistance = minDistance;
        params.m_MaxDistance = maxDistance;
        wave3D->Set3DParams(params, false);
    }
    // The cap comes before the narrowing cast, since a byte such as 200 does not fit in a signed
    // 8-bit value. The volume is read once here, so later changes reach only sounds created
    // afterwards.
    wave->SetVolumeInPercent(static_cast<std::int8_t>(FXVolume() > 100 ? 100 : FXVolume()));
    Note(name);
    return handle;
}

ksSoundHandle sdpSoundContext::PlaceAt(const krString& name, float x, float y, float z, float minDistance,
                                       float maxDistance) const
{
    const ksSoundHandle handle = Create(name, x, y, z, minDistance, maxDistance);
    // A handle other than ksSOUND_HANDLE_NONE proves that Create found an engine, so the pointer
    // needs no second check.
    if (handle != ksSOUND_HANDLE_NONE)
        m_pEngine->Play(handle);
    return handle;
}

ksSoundHandle sdpSoundContext::Place(const krString& name, float x, float y, float minDistance, float maxDistance) const
{
    return PlaceAt(name, x, y, Height(x, y), minDistance, maxDistance);
}

bool sdpSoundContext::Move(ksSoundHandle handle, float x, float y, float z) const
{
    ksSoundDatabase* database = m_pEngine ? m_pEngine->GetDatabase() : nullptr;
    auto* wave3D = database ? dynamic_cast<ksSoundWave3D*>(database->GetSound(handle)) : nullptr;
    // A live sound that is not 3-D cannot be moved but still answers true, so false means only a
    // lost handle or no database.
    if (!wave3D)
        return database && database->IsValid(handle);
    ksSound3DParams params;
    sdpSetDefaults(params);
    wave3D->Get3DParams(&params);
    params.m_Position = {x, y, z};
    wave3D->Set3DParams(params, false);
    return true;
}

bool sdpSoundContext::IsValid(ksSoundHandle handle) const
{
    ksSoundDatabase* database = m_pEngine ? m_pEngine->GetDatabase() : nullptr;
    return database && database->IsValid(handle);
}

// The result is the same whether or not anything was stopped, so callers assign it straight back
// to their handle and may call this without a playing sound.
ksSoundHandle sdpSoundContext::Stop(ksSoundHandle handle) const
{
    if (m_pEngine && IsValid(handle))
        m_pEngine->Stop(handle);
    return ksSOUND_HANDLE_NONE;
}

void sdpSoundContext::Note(const krString& name) const
{
    if (!m_pStarted)
        return;
    // The oldest name makes room before the new one is added, so the list never grows past 64
    // through this method.
    if (m_pStarted->size() >= 64)
        m_pStarted->erase(m_pStarted->begin());
    m_pStarted->push_back(name);
}

std::vector<krString> sdpSoundContext::TakeStarted() const
{
    std::vector<krString> names;
    // The swap hands over the names and leaves the shared list empty, so each name is returned
    // once.
    if (m_pStarted)
        names.swap(*m_pStarted);
    return names;
}
