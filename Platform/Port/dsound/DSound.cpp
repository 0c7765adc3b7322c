/*
 * Implements DirectSound on OpenAL. DirectSoundCreate8 wraps an AL device and context in a Device,
 * whose secondary Buffers each play through an AL source and can share their samples with
 * duplicates. A buffer without notification positions is uploaded whole when a play starts. One
 * with them is cut into segments at those positions, which are queued on the source; Service
 * signals the events of played segments and queues them again once rewritten. Service runs on a
 * thread of the device, or from RenderLoopback for a loopback device. One lock covers the shared
 * state, and AL calls need the device's context made current first.
 */
#include "Port/dsound/DSound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "Port/win32/Win32Event.h"

namespace port {

namespace {

// Every piece of state of the port's devices and buffers is guarded by this
// one lock: the program's calls and the device threads' servicing.
std::recursive_mutex& PortLock()
{
    // Recursive because locked methods call others that lock again: CreateSoundBuffer runs the
    // Buffer constructor, and SetCurrentPosition calls Play. As a local static it is built on
    // first use, whatever the order of static initialisation.
    static std::recursive_mutex lock;
    return lock;
}
using Guard = std::lock_guard<std::recursive_mutex>;

// These settings steer the next DirectSoundCreate8. A device that already exists keeps the kind it
// was made with.
bool s_bRefuseCreate = false;
bool s_bUseLoopback = false;
DWORD s_LoopbackFrequency = 0;
int s_LoopbackChannels = 0;

constexpr float kSpeedOfSound = 343.3f;
constexpr auto kServicePeriod = std::chrono::milliseconds(5);

// Volume is in hundredths of a decibel and gain is 10^(dB/20), hence the division by 2000: -2000
// gives 10^-1 = 0.1 and -600 gives about 0.5. The lowest volume is cut to true silence, which the
// formula would only come close to.
float VolumeToGain(LONG volume)
{
    if (volume <= DSBVOLUME_MIN)
        return 0.0f;
    if (volume >= DSBVOLUME_MAX)
        return 1.0f;
    return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

bool IsFinite(const D3DVECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A valid PCM format the sources can play: 1 or 2 channels of 8 or 16 bits.
bool IsPlayableFormat(const WAVEFORMATEX& f)
{
    // The block size has to agree with the channels and sample width, for instance 2 * (16 / 8) =
    // 4 for 16-bit stereo, because positions and segment lengths are rounded to it.
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8);
}

ALenum AlFormat(const WAVEFORMATEX& f)
{
    if (f.nChannels == 1)
        return f.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return f.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

class Device;
class Buffer;

// An OpenAL buffer name, deleted with its device's context current.
struct AlBuffer {
    explicit AlBuffer(Device* device);
    ~AlBuffer();
    AlBuffer(const AlBuffer&) = delete;
    AlBuffer& operator=(const AlBuffer&) = delete;
    // Not a counted reference: the device has to outlive this object. Buffer sees to that by
    // dropping its AlBuffers before it releases the device.
    Device* m_pDevice;
    // 0 stands for a name that could not be generated, and the destructor then deletes nothing.
    ALuint m_Id = 0;
};

// Sample bytes shared by a buffer and its duplicates, and the OpenAL buffer
// that holds their last upload.
struct SampleData {
    // Sized once, when the buffer is created, and not resized later, so the pointers that Lock
    // hands out stay valid as long as the data lives.
    std::vector<std::uint8_t> m_Bytes;
    WAVEFORMATEX m_Format{};
    std::shared_ptr<AlBuffer> m_pUploaded;
    // Set by Unlock and cleared by the next static upload. Being shared, it makes a write through
    // one duplicate count for the others when they next start.
    bool m_bDirty = true;
};

class Device final : public com::Object<IDirectSound8> {
public:
    Device(ALCdevice* device, ALCcontext* context, bool loopback);
    ~Device() override;

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
    HRESULT GetCaps(DSCAPS* caps) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT GetSpeakerConfig(DWORD* config) override;

    // Under the port lock.
    void MakeCurrent();
    // The list holds bare pointers. A Buffer enters itself at the end of its constructor and
    // leaves at the start of its destructor, both under the port lock, so walks over the list meet
    // live buffers.
    void Register(Buffer* buffer) { m_Buffers.push_back(buffer); }
    void Unregister(Buffer* buffer)
    {
        m_Buffers.erase(std::remove(m_Buffers.begin(), m_Buffers.end(), buffer), m_Buffers.end());
    }
    bool Owns(IDirectSoundBuffer* buffer) const;
    void Service();
    void ApplyListener();
    const DS3DLISTENER& GetListener() const { return m_Listener; }
    void SetListener(const DS3DLISTENER& listener) { m_Listener = listener; }
    bool IsLoopback() const { return m_bLoopback; }
    ALCdevice* GetAlDevice() const { return m_pAlDevice; }
    int GetChannels() const { return m_LoopbackChannels; }
    void SetLoopbackChannels(int channels) { m_LoopbackChannels = channels; }

private:
    void ServiceThread();

    ALCdevice* m_pAlDevice;
    ALCcontext* m_pContext;
    bool m_bLoopback;
    int m_LoopbackChannels = 0;
    // 0 until SetCooperativeLevel has succeeded; CreateSoundBuffer refuses to work before that.
    DWORD m_Level = 0;
    DS3DLISTENER m_Listener{};
    std::vector<Buffer*> m_Buffers;
    std::thread m_Thread;
    std::mutex m_StopLock;
    std::condition_variable m_StopSignal;
    bool m_bStop = false;
};

// The loopback device made last, which RenderLoopback draws from. It is cleared when that device
// is destroyed.
Device* s_pLoopbackDevice = nullptr;

class Buffer final : public com::Object<IDirectSoundBuffer8> {
public:
    Buffer(Device* device, DWORD flags, std::shared_ptr<SampleData> data);
    ~Buffer() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetCaps(DSBCAPS* caps) override;
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
    HRESULT Restore() override;
    HRESULT SetFX(DWORD count, DSEFFECTDESC* effects, DWORD* results) override;

    // Under the port lock.
    bool IsPrimary() const { return (m_Flags & DSBCAPS_PRIMARYBUFFER) != 0; }
    bool Is3D() const { return (m_Flags & DSBCAPS_CTRL3D) != 0; }
    DWORD GetFlags() const { return m_Flags; }
    Device* GetDevice() const { return m_pDevice; }
    const std::shared_ptr<SampleData>& GetData() const { return m_pData; }
    void CopySettingsFrom(const Buffer& other);
    HRESULT SetNotifications(DWORD count, const DSBPOSITIONNOTIFY* positions);
    const DS3DBUFFER& Get3D() const { return m_3D; }
    void Set3D(const DS3DBUFFER& parameters);
    // Source position, distances, rolloff and gain from the 3-D settings and
    // the device's listener.
    void Apply3D();
    void ApplyGain();
    float ComputeGain() const;
    void Service();

private:
    // One stretch of the ring in bytes, from m_Begin up to but not including m_End, with the AL
    // buffer that carries it on the source's queue. m_bWritten tells whether the program has
    // written into it since it last ran out, which is what lets Service queue it again.
    struct Segment {
        DWORD m_Begin;
        DWORD m_End;
        std::shared_ptr<AlBuffer> m_pAl;
        bool m_bWritten;
    };

    // Having notifications is what turns a buffer from a static play of one AL buffer into a queue
    // of segments. The play state is then in m_bStreamPlaying, otherwise in m_bStarted.
    bool IsStreaming() const { return !m_Notifies.empty(); }
    DWORD Size() const { return static_cast<DWORD>(m_pData->m_Bytes.size()); }
    // A primary buffer's format is all zero until SetFormat, so the floor of 1 keeps AlignDown
    // from dividing by zero.
    DWORD BlockAlign() const { return std::max<DWORD>(1, m_pData->m_Format.nBlockAlign); }
    // Rounds down to whole frames: with 4-byte frames, 4002 becomes 4000.
    DWORD AlignDown(DWORD bytes) const { return bytes - bytes % BlockAlign(); }
    ALint SourceState() const;
    // A static play that ended by itself leaves the position at the start.
    void NoteEnd();
    DWORD Cursor();
    void Upload(AlBuffer& target, DWORD begin, DWORD end);
    void BuildSegments();
    void QueueSegment(int index);
    void StopStream();
    void Fire(DWORD begin, DWORD end, bool atStop);
    void MarkWritten(const std::uint8_t* part, DWORD bytes);

    Device* m_pDevice;
    DWORD m_Flags;
    std::shared_ptr<SampleData> m_pData;
    // Shares ownership of the AL buffer given to the source for a static play, so that it survives
    // when a duplicate uploads newer samples and replaces m_pUploaded.
    std::shared_ptr<AlBuffer> m_pAttached;
    ALuint m_Source = 0;
    LONG m_Volume = 0;
    LONG m_Pan = 0;
    // 0 means the format's own sample rate.
    DWORD m_Frequency = 0;
    bool m_bLooping = false;
    bool m_bStarted = false; // a static play is running or has run out by itself
    DWORD m_Position = 0;    // the play cursor while not playing
    DS3DBUFFER m_3D{};
    bool m_bFx = false;
    std::vector<DSBPOSITIONNOTIFY> m_Notifies;
    std::vector<Segment> m_Segments;
    // Indices of the pieces queued on the source and of those played and
    // waiting to be written again, oldest first (reserved for every piece, so
    // the servicing never allocates).
    std::vector<int> m_Queued;
    std::vector<int> m_Pending;
    bool m_bStreamPlaying = false;
};

// The 3-D side of a buffer.
class Buffer3D final : public com::Object<IDirectSound3DBuffer> {
public:
    // The reference taken here keeps the buffer alive for as long as this interface object exists,
    // even if the program has released the buffer itself.
    explicit Buffer3D(Buffer* buffer) : com::Object<IDirectSound3DBuffer>(IID_IDirectSound3DBuffer), m_pBuffer(buffer)
    {
        m_pBuffer->AddRef();
    }
    ~Buffer3D() override { m_pBuffer->Release(); }
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IDirectSound3DBuffer)) {
            AddRef();
            *object = static_cast<IDirectSound3DBuffer*>(this);
            return S_OK;
        }
        // Other interfaces are asked of the buffer, so IUnknown obtained through this object is
        // the same pointer as the buffer's own, as COM's identity rule demands.
        return m_pBuffer->QueryInterface(riid, object);
    }
    HRESULT GetAllParameters(DS3DBUFFER* parameters) override
    {
        if (!parameters || parameters->dwSize != sizeof(DS3DBUFFER))
            return DSERR_INVALIDPARAM;
        Guard guard(PortLock());
        *parameters = m_pBuffer->Get3D();
        return DS_OK;
    }
    HRESULT SetAllParameters(const DS3DBUFFER* p, DWORD apply) override
    {
        if (!p || p->dwSize != sizeof(DS3DBUFFER) || apply > DS3D_DEFERRED)
            return DSERR_INVALIDPARAM;
        // The distance tests are written as !(a > b) because a comparison with NaN is false, so
        // NaN is refused as well. Equal minimum and maximum distances pass, and so do equal cone
        // angles.
        if (!IsFinite(p->vPosition) || !IsFinite(p->vVelocity) || !IsFinite(p->vConeOrientation) ||
            !(p->flMinDistance > 0.0f) || !(p->flMaxDistance >= p->flMinDistance) || !std::isfinite(p->flMaxDistance) ||
            p->dwInsideConeAngle > 360 || p->dwOutsideConeAngle > 360 || p->dwInsideConeAngle > p->dwOutsideConeAngle ||
            p->lConeOutsideVolume > DSBVOLUME_MAX || p->lConeOutsideVolume < DSBVOLUME_MIN ||
            p->dwMode > DS3DMODE_DISABLE)
            return DSERR_INVALIDPARAM;
        Guard guard(PortLock());
        // The apply argument is merely range-checked: a deferred change takes effect at once, just
        // like an immediate one.
        m_pBuffer->Set3D(*p);
        return DS_OK;
    }

private:
    Buffer* m_pBuffer;
};

class Notify final : public com::Object<IDirectSoundNotify> {
public:
    explicit Notify(Buffer* buffer) : com::Object<IDirectSoundNotify>(IID_IDirectSoundNotify), m_pBuffer(buffer)
    {
        m_pBuffer->AddRef();
    }
    ~Notify() override { m_pBuffer->Release(); }
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IDirectSoundNotify)) {
            AddRef();
            *object = static_cast<IDirectSoundNotify*>(this);
            return S_OK;
        }
        return m_pBuffer->QueryInterface(riid, object);
    }
    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override
    {
        // SetNotifications does not lock by itself, so the lock is taken here.
        Guard guard(PortLock());
        return m_pBuffer->SetNotifications(count, positions);
    }

private:
    Buffer* m_pBuffer;
};

// The settings live in the device rather than in the primary buffer, so several Listener objects
// of one device read and change the same values.
class Listener final : public com::Object<IDirectSound3DListener> {
public:
    explicit Listener(Buffer* primary)
        : com::Object<IDirectSound3DListener>(IID_IDirectSound3DListener), m_pPrimary(primary)
    {
        m_pPrimary->AddRef();
    }
    ~Listener() override { m_pPrimary->Release(); }
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IDirectSound3DListener)) {
            AddRef();
            *object = static_cast<IDirectSound3DListener*>(this);
            return S_OK;
        }
        return m_pPrimary->QueryInterface(riid, object);
    }
    HRESULT GetAllParameters(DS3DLISTENER* parameters) override
    {
        if (!parameters || parameters->dwSize != sizeof(DS3DLISTENER))
            return DSERR_INVALIDPARAM;
        Guard guard(PortLock());
        *parameters = m_pPrimary->GetDevice()->GetListener();
        return DS_OK;
    }
    HRESULT SetAllParameters(const DS3DLISTENER* p, DWORD apply) override
    {
        if (!p || p->dwSize != sizeof(DS3DLISTENER) || apply > DS3D_DEFERRED)
            return DSERR_INVALIDPARAM;
        // As with the buffer's parameters, the negated comparisons also turn away NaN. A rolloff
        // or Doppler factor of 0 is allowed and switches that effect off, while a distance factor
        // of 0 is not, since ApplyListener divides by it.
        if (!IsFinite(p->vPosition) || !IsFinite(p->vVelocity) || !IsFinite(p->vOrientFront) ||
            !IsFinite(p->vOrientTop) || !(p->flDistanceFactor > 0.0f) || !std::isfinite(p->flDistanceFactor) ||
            !(p->flRolloffFactor >= 0.0f && p->flRolloffFactor <= DS3D_MAXROLLOFFFACTOR) ||
            !(p->flDopplerFactor >= 0.0f && p->flDopplerFactor <= 10.0f))
            return DSERR_INVALIDPARAM;
        Guard guard(PortLock());
        m_pPrimary->GetDevice()->SetListener(*p);
        m_pPrimary->GetDevice()->ApplyListener();
        return DS_OK;
    }
    // Nothing is left to commit, because deferred settings were applied when they were set.
    HRESULT CommitDeferredSettings() override { return DS_OK; }

private:
    Buffer* m_pPrimary;
};

// ---------------------------------------------------------------------------

AlBuffer::AlBuffer(Device* device) : m_pDevice(device)
{
    m_pDevice->MakeCurrent();
    // Clears an error left by some earlier call, which the check below would otherwise take for a
    // failure of alGenBuffers.
    alGetError();
    alGenBuffers(1, &m_Id);
    if (alGetError() != AL_NO_ERROR)
        m_Id = 0;
}

AlBuffer::~AlBuffer()
{
    if (m_Id) {
        m_pDevice->MakeCurrent();
        alDeleteBuffers(1, &m_Id);
    }
}

Device::Device(ALCdevice* device, ALCcontext* context, bool loopback)
    : com::Object<IDirectSound8>(IID_IDirectSound8), m_pAlDevice(device), m_pContext(context), m_bLoopback(loopback)
{
    m_Listener.dwSize = sizeof(DS3DLISTENER);
    m_Listener.vOrientFront = {0.0f, 0.0f, 1.0f};
    m_Listener.vOrientTop = {0.0f, 1.0f, 0.0f};
    m_Listener.flDistanceFactor = 1.0f;
    m_Listener.flRolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
    m_Listener.flDopplerFactor = 1.0f;
    {
        Guard guard(PortLock());
        MakeCurrent();
        // With this model and a rolloff of 1, gain falls as minimum distance / distance between
        // the two limits and stays constant beyond them: a minimum of 1 and a distance of 4 give
        // 0.25.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        ApplyListener();
        if (m_bLoopback)
            s_pLoopbackDevice = this;
    }
    // Started last, so that the thread's first Service finds the context and the listener set up.
    if (!m_bLoopback)
        m_Thread = std::thread(&Device::ServiceThread, this);
}

Device::~Device()
{
    // The thread is joined before the port lock is taken. It takes that lock on every round, so
    // joining it while holding the lock could wait forever.
    if (m_Thread.joinable()) {
        {
            std::lock_guard<std::mutex> stop(m_StopLock);
            m_bStop = true;
        }
        m_StopSignal.notify_all();
        m_Thread.join();
    }
    Guard guard(PortLock());
    if (s_pLoopbackDevice == this)
        s_pLoopbackDevice = nullptr;
    // OpenAL wants a context to be no longer current before it is destroyed. Another device's
    // context, if current, is left in place.
    if (alcGetCurrentContext() == m_pContext)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_pContext);
    alcCloseDevice(m_pAlDevice);
}

void Device::ServiceThread()
{
    std::unique_lock<std::mutex> stop(m_StopLock);
    // The wait doubles as the period: it gives false after 5 ms without a request and true as soon
    // as m_bStop is set. The stop lock is let go during Service, so the destructor can set the
    // flag meanwhile and this thread does not hold both locks together.
    while (!m_StopSignal.wait_for(stop, kServicePeriod, [this] { return m_bStop; })) {
        stop.unlock();
        {
            Guard guard(PortLock());
            Service();
        }
        stop.lock();
    }
}

void Device::MakeCurrent()
{
    // The current context is one for the whole process, so with several devices alive an AL call
    // could otherwise land on the wrong one.
    if (alcGetCurrentContext() != m_pContext)
        alcMakeContextCurrent(m_pContext);
}

bool Device::Owns(IDirectSoundBuffer* buffer) const
{
    // Compares addresses without touching the object, so a pointer this device does not know is
    // turned down before DuplicateSoundBuffer casts it.
    return std::find(m_Buffers.begin(), m_Buffers.end(), buffer) != m_Buffers.end();
}

void Device::Service()
{
    MakeCurrent();
    // A buffer may fire an event whose waiter releases nothing here (the
    // program runs on its own thread and needs this lock to release), so
    // the list stays valid during the walk.
    for (Buffer* buffer : m_Buffers)
        buffer->Service();
}

void Device::ApplyListener()
{
    MakeCurrent();
    const DS3DLISTENER& l = m_Listener;
    // DirectSound's axes are left-handed and OpenAL's right-handed, so z is negated in positions,
    // velocities and directions. Apply3D does the same for the sources; the two have to agree, or
    // front and back would no longer match.
    alListener3f(AL_POSITION, l.vPosition.x, l.vPosition.y, -l.vPosition.z);
    alListener3f(AL_VELOCITY, l.vVelocity.x, l.vVelocity.y, -l.vVelocity.z);
    const ALfloat orientation[6] = {l.vOrientFront.x, l.vOrientFront.y, -l.vOrientFront.z,
                                    l.vOrientTop.x,   l.vOrientTop.y,   -l.vOrientTop.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(l.flDopplerFactor);
    // OpenAL takes the speed in the program's units per second, and the distance factor is metres
    // per unit: a factor of 0.01 gives 343.3 / 0.01 = 34330.
    alSpeedOfSound(kSpeedOfSound / l.flDistanceFactor);
    // Rolloff is a property of each AL source, and the mute in ComputeGain measures from the
    // listener, so a listener change has to be carried over to the 3-D buffers.
    for (Buffer* buffer : m_Buffers)
        if (buffer->Is3D() && !buffer->IsPrimary())
            buffer->Apply3D();
}

HRESULT Device::CreateSoundBuffer(const DSBUFFERDESC* d, LPDIRECTSOUNDBUFFER* out, LPUNKNOWN outer)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (!d || d->dwSize != sizeof(DSBUFFERDESC))
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (m_Level == 0)
        return DSERR_PRIOLEVELNEEDED;
    auto data = std::make_shared<SampleData>();
    if (d->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        // A primary buffer holds no samples: its size must be 0, and its format can come only
        // later, through SetFormat.
        if (d->dwBufferBytes != 0 || d->lpwfxFormat ||
            (d->dwFlags & (DSBCAPS_CTRLFX | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_STATIC)))
            return DSERR_INVALIDPARAM;
    } else {
        if (!d->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        if (!IsPlayableFormat(*d->lpwfxFormat))
            return DSERR_BADFORMAT;
        if (d->dwBufferBytes < DSBSIZE_MIN || d->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        if ((d->dwFlags & DSBCAPS_LOCHARDWARE) && (d->dwFlags & DSBCAPS_LOCSOFTWARE))
            return DSERR_INVALIDPARAM;
        // The caller's extra size and byte rate were not checked, so both are set here: 4 * 44100
        // = 176400 bytes a second for 16-bit stereo at 44100 Hz.
        data->m_Format = *d->lpwfxFormat;
        data->m_Format.cbSize = 0;
        data->m_Format.nAvgBytesPerSec = data->m_Format.nBlockAlign * data->m_Format.nSamplesPerSec;
        std::vector<std::uint8_t> bytes;
        // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
        bytes.resize(d->dwBufferBytes, data->m_Format.wBitsPerSample == 8 ? 0x80 : 0x00);
        data->m_Bytes.swap(bytes);
    }
    Buffer* buffer = new (std::nothrow) Buffer(this, d->dwFlags, std::move(data));
    if (!buffer)
        return DSERR_OUTOFMEMORY;
    *out = buffer;
    return DS_OK;
}

HRESULT Device::GetCaps(DSCAPS* caps)
{
    if (!caps || caps->dwSize != sizeof(DSCAPS))
        return DSERR_INVALIDPARAM;
    // The caller's dwSize is kept and the fields after it are zeroed, so those not set below read
    // as 0.
    std::memset(reinterpret_cast<std::uint8_t*>(caps) + sizeof(DWORD), 0, sizeof(DSCAPS) - sizeof(DWORD));
    caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
    caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
    return DS_OK;
}

HRESULT Device::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate)
{
    if (!duplicate)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    Guard guard(PortLock());
    if (!original || !Owns(original))
        return DSERR_INVALIDPARAM;
    Buffer* source = static_cast<Buffer*>(original);
    if (source->IsPrimary() || (source->GetFlags() & DSBCAPS_CTRLPOSITIONNOTIFY))
        return DSERR_INVALIDCALL;
    // The copy shares the sample bytes but has a source of its own, so both can play at the same
    // time from different positions.
    Buffer* copy = new (std::nothrow) Buffer(this, source->GetFlags(), source->GetData());
    if (!copy)
        return DSERR_OUTOFMEMORY;
    copy->CopySettingsFrom(*source);
    *duplicate = copy;
    return DS_OK;
}

HRESULT Device::SetCooperativeLevel(HWND, DWORD level)
{
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    m_Level = level;
    return DS_OK;
}

HRESULT Device::GetSpeakerConfig(DWORD* config)
{
    if (!config)
        return DSERR_INVALIDPARAM;
    *config = 4; // DSSPEAKER_STEREO
    return DS_OK;
}

// ---------------------------------------------------------------------------

Buffer::Buffer(Device* device, DWORD flags, std::shared_ptr<SampleData> data)
    : com::Object<IDirectSoundBuffer8>(IID_IDirectSoundBuffer8), m_pDevice(device), m_Flags(flags),
      m_pData(std::move(data))
{
    // Held until the destructor has let go of the AL objects, which need the device's context.
    m_pDevice->AddRef();
    m_3D.dwSize = sizeof(DS3DBUFFER);
    m_3D.dwInsideConeAngle = DS3D_DEFAULTCONEANGLE;
    m_3D.dwOutsideConeAngle = DS3D_DEFAULTCONEANGLE;
    m_3D.vConeOrientation = {0.0f, 0.0f, 1.0f};
    m_3D.flMinDistance = DS3D_DEFAULTMINDISTANCE;
    m_3D.flMaxDistance = DS3D_DEFAULTMAXDISTANCE;
    m_3D.dwMode = DS3DMODE_NORMAL;
    Guard guard(PortLock());
    m_pDevice->MakeCurrent();
    // Only secondary buffers get a source. If none can be had, m_Source stays 0 and the buffer
    // still exists: it can be locked and written, but Play reports an error.
    if (!IsPrimary()) {
        alGetError();
        alGenSources(1, &m_Source);
        if (alGetError() != AL_NO_ERROR)
            m_Source = 0;
        Apply3D();
    }
    m_pDevice->Register(this);
}

Buffer::~Buffer()
{
    {
        // This block, and with it the lock, ends before the device is released. That release may
        // destroy the device, whose destructor waits for a thread that needs the same lock.
        Guard guard(PortLock());
        m_pDevice->Unregister(this);
        m_pDevice->MakeCurrent();
        // The source is stopped and detached before the AL buffers below are dropped, because
        // OpenAL refuses to delete a buffer that a source still uses.
        if (m_Source) {
            alSourceStop(m_Source);
            alSourcei(m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &m_Source);
        }
        m_pAttached.reset();
        m_Segments.clear();
        m_pData.reset();
    }
    m_pDevice->Release();
}

// Position and play state are not copied, so a duplicate begins stopped at the start of the
// samples, with the volume, frequency and 3-D settings the original has at that moment.
void Buffer::CopySettingsFrom(const Buffer& other)
{
    m_Volume = other.m_Volume;
    m_Pan = other.m_Pan;
    m_Frequency = other.m_Frequency;
    m_3D = other.m_3D;
    m_pDevice->MakeCurrent();
    if (m_Source && m_Frequency)
        alSourcef(m_Source, AL_PITCH,
                  static_cast<float>(m_Frequency) / static_cast<float>(m_pData->m_Format.nSamplesPerSec));
    Apply3D();
}

HRESULT Buffer::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectSoundBuffer)) {
        AddRef();
        *object = static_cast<IDirectSoundBuffer*>(this);
        return S_OK;
    }
    if (IsEqualGUID(riid, IID_IDirectSoundBuffer8) && !IsPrimary()) {
        AddRef();
        *object = static_cast<IDirectSoundBuffer8*>(this);
        return S_OK;
    }
    // Which further interface can be had depends on the buffer's role and creation flags: 3-D
    // settings and notifications for a secondary buffer with the matching control flag, the
    // listener for a primary buffer with the 3-D flag. Each request makes a new object, which
    // holds its own reference on this buffer.
    IUnknown* made = nullptr;
    if (IsEqualGUID(riid, IID_IDirectSound3DBuffer) && !IsPrimary() && Is3D())
        made = new (std::nothrow) Buffer3D(this);
    else if (IsEqualGUID(riid, IID_IDirectSoundNotify) && !IsPrimary() && (m_Flags & DSBCAPS_CTRLPOSITIONNOTIFY))
        made = new (std::nothrow) Notify(this);
    else if (IsEqualGUID(riid, IID_IDirectSound3DListener) && IsPrimary() && Is3D())
        made = new (std::nothrow) Listener(this);
    else
        return E_NOINTERFACE;
    if (!made)
        return E_OUTOFMEMORY;
    *object = made;
    return S_OK;
}

HRESULT Buffer::GetCaps(DSBCAPS* caps)
{
    if (!caps || caps->dwSize != sizeof(DSBCAPS))
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    // A secondary buffer that did not ask for hardware is reported as a software one; a primary
    // buffer's flags are returned unchanged.
    caps->dwFlags = m_Flags | (IsPrimary() ? 0 : ((m_Flags & DSBCAPS_LOCHARDWARE) ? 0 : DSBCAPS_LOCSOFTWARE));
    caps->dwBufferBytes = IsPrimary() ? 0 : Size();
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

ALint Buffer::SourceState() const
{
    // Without a source this value stands, and callers see a buffer that is not playing.
    ALint state = AL_INITIAL;
    if (m_Source)
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    return state;
}

void Buffer::NoteEnd()
{
    // The end of a static play is noticed only when somebody asks. Methods call this before they
    // rely on m_bStarted, as a sound that has run out would otherwise still count as playing. A
    // looping source stays in AL_PLAYING and is not affected.
    if (m_bStarted && !IsStreaming() && SourceState() != AL_PLAYING) {
        m_bStarted = false;
        m_Position = 0;
    }
}

DWORD Buffer::Cursor()
{
    if (IsPrimary() || Size() == 0)
        return 0;
    m_pDevice->MakeCurrent();
    if (IsStreaming()) {
        if (!m_bStreamPlaying || m_Queued.empty())
            return m_Position;
        ALint offset = 0;
        alGetSourcei(m_Source, AL_BYTE_OFFSET, &offset);
        // OpenAL counts the offset from the start of the oldest queued buffer, so that segment's
        // start is added and the sum wrapped. In a ring of 8000 bytes, a front segment at 4000 and
        // an offset of 4500 give 8500 % 8000 = 500.
        return (m_Segments[static_cast<std::size_t>(m_Queued.front())].m_Begin +
                static_cast<DWORD>(std::max(offset, 0))) %
               Size();
    }
    NoteEnd();
    if (!m_bStarted)
        return m_Position;
    ALint offset = 0;
    alGetSourcei(m_Source, AL_BYTE_OFFSET, &offset);
    return static_cast<DWORD>(std::max(offset, 0)) % Size();
}

HRESULT Buffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    Guard guard(PortLock());
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    // Both cursors get the same value, so the write cursor does not run ahead of the play cursor
    // as a program might expect.
    const DWORD cursor = Cursor();
    if (playCursor)
        *playCursor = cursor;
    if (writeCursor)
        *writeCursor = cursor;
    return DS_OK;
}

HRESULT Buffer::GetVolume(LONG* volume)
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (!(m_Flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    *volume = m_Volume;
    return DS_OK;
}

HRESULT Buffer::GetPan(LONG* pan)
{
    if (!pan)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (!(m_Flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    *pan = m_Pan;
    return DS_OK;
}

HRESULT Buffer::GetFrequency(DWORD* frequency)
{
    if (!frequency)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (!(m_Flags & DSBCAPS_CTRLFREQUENCY) || IsPrimary())
        return DSERR_CONTROLUNAVAIL;
    *frequency = m_Frequency ? m_Frequency : m_pData->m_Format.nSamplesPerSec;
    return DS_OK;
}

HRESULT Buffer::GetStatus(DWORD* status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    *status = 0;
    // The primary buffer counts as playing at all times, in line with Play and Stop, which simply
    // report success for it.
    if (IsPrimary()) {
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    m_pDevice->MakeCurrent();
    bool playing;
    if (IsStreaming()) {
        playing = m_bStreamPlaying;
    } else {
        NoteEnd();
        playing = m_bStarted;
    }
    if (playing)
        *status = DSBSTATUS_PLAYING | (m_bLooping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT Buffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2, DWORD flags)
{
    if (!part1 || !bytes1)
        return DSERR_INVALIDPARAM;
    *part1 = nullptr;
    *bytes1 = 0;
    if (part2)
        *part2 = nullptr;
    if (bytes2)
        *bytes2 = 0;
    Guard guard(PortLock());
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    const DWORD size = Size();
    // The whole-buffer flag wins over the write-cursor flag and replaces both the offset and the
    // length, whatever the caller passed.
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    } else if (flags & DSBLOCK_FROMWRITECURSOR) {
        offset = Cursor();
    }
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    // A range past the end wraps to the start as a second part: in 8000 bytes, 3000 from offset
    // 6000 become 2000 at 6000 and 1000 at 0. A caller that gave no place for the second part is
    // refused. The pointers lead straight into the sample bytes, and the port lock is not kept
    // after the return.
    const DWORD first = std::min(bytes, size - offset);
    if (first < bytes && (!part2 || !bytes2))
        return DSERR_INVALIDPARAM;
    *part1 = m_pData->m_Bytes.data() + offset;
    *bytes1 = first;
    if (first < bytes) {
        *part2 = m_pData->m_Bytes.data();
        *bytes2 = bytes - first;
    }
    return DS_OK;
}

void Buffer::MarkWritten(const std::uint8_t* part, DWORD bytes)
{
    const std::uint8_t* base = m_pData->m_Bytes.data();
    const DWORD begin = static_cast<DWORD>(part - base);
    const DWORD end = begin + bytes;
    // Two half-open ranges overlap when each begins before the other ends. Writing part of a
    // segment marks all of it as written, so Service may queue it again without waiting for the
    // rest.
    for (Segment& segment : m_Segments)
        if (segment.m_Begin < end && begin < segment.m_End)
            segment.m_bWritten = true;
}

HRESULT Buffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2)
{
    Guard guard(PortLock());
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    const std::uint8_t* base = m_pData->m_Bytes.data();
    // A missing part passes only with a count of 0, as after a lock that did not wrap. The count
    // is compared with the bytes that remain rather than added to the pointer, so a huge value
    // cannot run past the end.
    auto inside = [&](LPVOID part, DWORD bytes) {
        if (!part)
            return bytes == 0;
        const std::uint8_t* p = static_cast<const std::uint8_t*>(part);
        return p >= base && p <= base + Size() && bytes <= static_cast<DWORD>(base + Size() - p);
    };
    if (!inside(part1, bytes1) || !inside(part2, bytes2))
        return DSERR_INVALIDPARAM;
    m_pData->m_bDirty = true;
    if (part1)
        MarkWritten(static_cast<const std::uint8_t*>(part1), bytes1);
    if (part2)
        MarkWritten(static_cast<const std::uint8_t*>(part2), bytes2);
    return DS_OK;
}

void Buffer::Upload(AlBuffer& target, DWORD begin, DWORD end)
{
    // OpenAL rejects a size that splits a frame, so an odd tail is left off.
    const DWORD bytes = AlignDown(end - begin);
    const WAVEFORMATEX& f = m_pData->m_Format;
    alBufferData(target.m_Id, AlFormat(f), m_pData->m_Bytes.data() + begin, static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(f.nSamplesPerSec));
}

void Buffer::BuildSegments()
{
    std::vector<DWORD> cuts{0, Size()};
    // A cut falls just behind the notified byte. With 4-byte frames and a ring of 8000, offset
    // 3999 cuts at 4000 and offset 7999 at 8000, the end of the ring, which gives the segments 0
    // to 4000 and 4000 to 8000.
    for (const DSBPOSITIONNOTIFY& n : m_Notifies)
        if (n.dwOffset != DSBPN_OFFSETSTOP)
            cuts.push_back(AlignDown(n.dwOffset + 1));
    // Sorting and dropping duplicates keeps two notifications in the same frame, or one on the
    // last byte, from making empty segments.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    m_Segments.clear();
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // This can only drop a tail shorter than a frame at the end of the ring, since the other
        // cuts lie on frame boundaries.
        if (AlignDown(cuts[i + 1] - cuts[i]) == 0)
            continue;
        m_Segments.push_back({cuts[i], cuts[i + 1], std::make_shared<AlBuffer>(m_pDevice), true});
    }
    m_Queued.reserve(m_Segments.size());
    m_Pending.reserve(m_Segments.size());
}

void Buffer::QueueSegment(int index)
{
    Segment& segment = m_Segments[static_cast<std::size_t>(index)];
    // Uploading at every queuing picks up the bytes as they are now. The segment's AL buffer must
    // be off the queue by then, because OpenAL refuses new data for a buffer in use.
    Upload(*segment.m_pAl, segment.m_Begin, segment.m_End);
    alSourceQueueBuffers(m_Source, 1, &segment.m_pAl->m_Id);
    m_Queued.push_back(index);
}

void Buffer::StopStream()
{
    // Read before the source is stopped, since a stopped source reports offset 0. The next Play
    // resumes from this position.
    if (m_bStreamPlaying)
        m_Position = Cursor();
    alSourceStop(m_Source);
    // Buffer 0 empties the source's whole queue, which frees the segments' AL buffers to be filled
    // or deleted. The two index lists are cleared with it to stay in step.
    alSourcei(m_Source, AL_BUFFER, 0);
    m_Queued.clear();
    m_Pending.clear();
    m_bStreamPlaying = false;
}

void Buffer::Fire(DWORD begin, DWORD end, bool atStop)
{
    // With atStop set, the range is ignored and the entries marked for the stop are signalled.
    // Otherwise it is those inside the range: for 0 to 4000, offset 3999 fires and 7999 waits for
    // the next segment.
    for (const DSBPOSITIONNOTIFY& n : m_Notifies) {
        const bool hit = atStop ? n.dwOffset == DSBPN_OFFSETSTOP
                                : (n.dwOffset != DSBPN_OFFSETSTOP && n.dwOffset >= begin && n.dwOffset < end);
        if (hit)
            SetEvent(n.hEventNotify);
    }
}

HRESULT Buffer::Play(DWORD, DWORD, DWORD flags)
{
    Guard guard(PortLock());
    if (IsPrimary())
        return DS_OK;
    if (!m_Source)
        return DSERR_GENERIC;
    m_pDevice->MakeCurrent();
    m_bLooping = (flags & DSBPLAY_LOOPING) != 0;
    // Drops older errors, so that the result returned at the end speaks for this play alone.
    alGetError();
    if (IsStreaming()) {
        // A running stream is not restarted. The loop flag set above still counts, because Service
        // reads it whenever a segment has run out.
        if (m_bStreamPlaying)
            return DS_OK;
        const DWORD position = m_Position;
        StopStream();
        // The segments are kept from one play to the next and cut anew only after SetNotifications
        // has cleared them.
        if (m_Segments.empty())
            BuildSegments();
        if (m_Segments.empty())
            return DSERR_GENERIC;
        int first = 0;
        // Finds the segment that holds the start position: with segments 0 to 4000 and 4000 to
        // 8000, position 5000 gives index 1 and an offset of 1000 into it. When looping, the
        // segments before it are queued after the last one, so the ring's order is kept.
        while (first + 1 < static_cast<int>(m_Segments.size()) &&
               position >= m_Segments[static_cast<std::size_t>(first)].m_End)
            ++first;
        const int count = static_cast<int>(m_Segments.size());
        for (int i = first; i < count; ++i)
            QueueSegment(i);
        if (m_bLooping)
            for (int i = 0; i < first; ++i)
                QueueSegment(i);
        // OpenAL's own looping would repeat the queue as it stands and never report a segment as
        // processed. The ring is looped by Service instead.
        alSourcei(m_Source, AL_LOOPING, AL_FALSE);
        alSourcei(m_Source, AL_BYTE_OFFSET,
                  static_cast<ALint>(AlignDown(position - m_Segments[static_cast<std::size_t>(first)].m_Begin)));
        alSourcePlay(m_Source);
        m_bStreamPlaying = true;
        ApplyGain();
        return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
    }
    NoteEnd();
    if (!m_bStarted) {
        if (m_pData->m_bDirty || !m_pData->m_pUploaded) {
            // A new AL buffer is made instead of refilling the old one, because duplicates may
            // still be using that one and OpenAL refuses new data for a buffer attached to a
            // source.
            auto uploaded = std::make_shared<AlBuffer>(m_pDevice);
            if (!uploaded->m_Id)
                return DSERR_OUTOFMEMORY;
            Upload(*uploaded, 0, Size());
            m_pData->m_pUploaded = uploaded;
            m_pData->m_bDirty = false;
        }
        if (m_pAttached != m_pData->m_pUploaded) {
            // A source takes a different buffer only when it is not playing. m_pAttached changes
            // after the switch, as it may hold the last reference to the old AL buffer, which
            // cannot be deleted while attached.
            alSourceStop(m_Source);
            alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(m_pData->m_pUploaded->m_Id));
            m_pAttached = m_pData->m_pUploaded;
        }
        alSourcei(m_Source, AL_LOOPING, m_bLooping ? AL_TRUE : AL_FALSE);
        // The source is not playing here, so OpenAL keeps the offset and applies it at the
        // alSourcePlay below.
        alSourcei(m_Source, AL_BYTE_OFFSET, static_cast<ALint>(AlignDown(m_Position)));
        ApplyGain();
        alSourcePlay(m_Source);
        m_bStarted = true;
    } else {
        // A sound that is already playing goes on from where it is, and only its looping changes.
        alSourcei(m_Source, AL_LOOPING, m_bLooping ? AL_TRUE : AL_FALSE);
    }
    return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
}

HRESULT Buffer::Stop()
{
    Guard guard(PortLock());
    if (IsPrimary() || !m_Source)
        return DS_OK;
    m_pDevice->MakeCurrent();
    if (IsStreaming()) {
        StopStream();
        return DS_OK;
    }
    NoteEnd();
    if (m_bStarted) {
        // As in StopStream, the cursor has to be read while the source still plays. m_bStarted
        // must also still be set, or Cursor would return the old m_Position.
        m_Position = Cursor();
        alSourceStop(m_Source);
        m_bStarted = false;
    }
    return DS_OK;
}

HRESULT Buffer::SetCurrentPosition(DWORD position)
{
    Guard guard(PortLock());
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (position >= Size())
        return DSERR_INVALIDPARAM;
    m_pDevice->MakeCurrent();
    position = AlignDown(position);
    if (IsStreaming()) {
        // The queue begins at the segment now playing, so a jump stops the stream and queues it
        // again from the new place. m_Position is set after StopStream, which overwrites it with
        // the old cursor, and looping has to be passed on because Play sets it from its flags.
        if (m_bStreamPlaying) {
            const bool looping = m_bLooping;
            StopStream();
            m_Position = position;
            return Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
        }
        m_Position = position;
        return DS_OK;
    }
    NoteEnd();
    // A running source is moved directly; otherwise the position is stored for the next Play.
    if (m_bStarted)
        alSourcei(m_Source, AL_BYTE_OFFSET, static_cast<ALint>(position));
    else
        m_Position = position;
    return DS_OK;
}

HRESULT Buffer::SetFormat(LPCWAVEFORMATEX format)
{
    if (!format)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (!IsPrimary())
        return DSERR_INVALIDCALL;
    if (!IsPlayableFormat(*format))
        return DSERR_BADFORMAT;
    // The device mixes in its own format; the primary format is only kept.
    m_pData->m_Format = *format;
    return DS_OK;
}

float Buffer::ComputeGain() const
{
    float gain = VolumeToGain(m_Volume);
    // The clamped distance model stops fading at the maximum distance without going silent, so the
    // mute is worked out here. With a maximum of 50 and the listener at x = 10, a source at x = 70
    // is 60 away and muted, while one at x = 60 is exactly 50 away and still heard. A
    // head-relative position is already measured from the listener.
    if (Is3D() && (m_Flags & DSBCAPS_MUTE3DATMAXDISTANCE) && m_3D.dwMode != DS3DMODE_DISABLE) {
        D3DVECTOR p = m_3D.vPosition;
        if (m_3D.dwMode == DS3DMODE_NORMAL) {
            const D3DVECTOR& l = m_pDevice->GetListener().vPosition;
            p = {p.x - l.x, p.y - l.y, p.z - l.z};
        }
        // The squares are taken in double, since those of large but finite floats would overflow a
        // float.
        const double distance = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
        if (distance > m_3D.flMaxDistance)
            gain = 0.0f;
    }
    return gain;
}

void Buffer::ApplyGain()
{
    if (m_Source)
        alSourcef(m_Source, AL_GAIN, ComputeGain());
}

void Buffer::Set3D(const DS3DBUFFER& parameters)
{
    m_3D = parameters;
    Apply3D();
}

void Buffer::Apply3D()
{
    if (!m_Source)
        return;
    m_pDevice->MakeCurrent();
    if (!Is3D() || m_3D.dwMode == DS3DMODE_DISABLE) {
        // A sound without 3-D is tied to the listener at distance 0 with no rolloff, so neither
        // the listener's movement nor the distance model changes its level.
        alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(m_Source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(m_Source, AL_ROLLOFF_FACTOR, 0.0f);
    } else {
        const DS3DBUFFER& b = m_3D;
        alSourcei(m_Source, AL_SOURCE_RELATIVE, b.dwMode == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
        alSource3f(m_Source, AL_POSITION, b.vPosition.x, b.vPosition.y, -b.vPosition.z);
        alSource3f(m_Source, AL_VELOCITY, b.vVelocity.x, b.vVelocity.y, -b.vVelocity.z);
        alSource3f(m_Source, AL_DIRECTION, b.vConeOrientation.x, b.vConeOrientation.y, -b.vConeOrientation.z);
        alSourcef(m_Source, AL_CONE_INNER_ANGLE, static_cast<float>(b.dwInsideConeAngle));
        alSourcef(m_Source, AL_CONE_OUTER_ANGLE, static_cast<float>(b.dwOutsideConeAngle));
        alSourcef(m_Source, AL_CONE_OUTER_GAIN, VolumeToGain(b.lConeOutsideVolume));
        alSourcef(m_Source, AL_REFERENCE_DISTANCE, b.flMinDistance);
        alSourcef(m_Source, AL_MAX_DISTANCE, b.flMaxDistance);
        alSourcef(m_Source, AL_ROLLOFF_FACTOR, m_pDevice->GetListener().flRolloffFactor);
    }
    // The 3-D mode and position feed into the mute, so the gain is renewed along with them.
    ApplyGain();
}

HRESULT Buffer::SetVolume(LONG volume)
{
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (!(m_Flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    m_Volume = volume;
    m_pDevice->MakeCurrent();
    ApplyGain();
    return DS_OK;
}

HRESULT Buffer::SetPan(LONG pan)
{
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (!(m_Flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    m_Pan = pan;
    return DS_OK;
}

HRESULT Buffer::SetFrequency(DWORD frequency)
{
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    Guard guard(PortLock());
    if (!(m_Flags & DSBCAPS_CTRLFREQUENCY) || IsPrimary())
        return DSERR_CONTROLUNAVAIL;
    m_Frequency = frequency;
    m_pDevice->MakeCurrent();
    const float rate = static_cast<float>(m_pData->m_Format.nSamplesPerSec);
    // The rate is changed through the pitch: 22050 on a 44100 Hz buffer gives 0.5, half the speed
    // and an octave lower. A frequency of 0 brings back the original rate.
    alSourcef(m_Source, AL_PITCH, frequency ? static_cast<float>(frequency) / rate : 1.0f);
    return DS_OK;
}

HRESULT Buffer::Restore() { return DS_OK; }

HRESULT Buffer::SetFX(DWORD count, DSEFFECTDESC* effects, DWORD* results)
{
    Guard guard(PortLock());
    if (!(m_Flags & DSBCAPS_CTRLFX))
        return DSERR_CONTROLUNAVAIL;
    if (count > 0 && !effects)
        return DSERR_INVALIDPARAM;
    // NoteEnd runs first in the comma expression, so a static sound that has run out by itself
    // does not block the call.
    if ((IsStreaming() && m_bStreamPlaying) || (!IsStreaming() && (NoteEnd(), m_bStarted)))
        return DSERR_INVALIDCALL;
    for (DWORD i = 0; i < count; ++i) {
        if (effects[i].dwSize != sizeof(DSEFFECTDESC))
            return DSERR_INVALIDPARAM;
        if (results)
            results[i] = 0; // DSFXR_PRESENT
    }
    m_bFx = count > 0;
    return DS_OK;
}

HRESULT Buffer::SetNotifications(DWORD count, const DSBPOSITIONNOTIFY* positions)
{
    if (count > 0 && !positions)
        return DSERR_INVALIDPARAM;
    // Refused during a play, because the segments cleared below are the ones a running queue
    // refers to by index.
    if (m_bStreamPlaying || (NoteEnd(), m_bStarted))
        return DSERR_INVALIDCALL;
    // All entries are checked before the old list is replaced, so a refused call leaves the
    // earlier notifications in force.
    for (DWORD i = 0; i < count; ++i)
        if ((positions[i].dwOffset >= Size() && positions[i].dwOffset != DSBPN_OFFSETSTOP) ||
            !positions[i].hEventNotify)
            return DSERR_INVALIDPARAM;
    m_Notifies.assign(positions, positions + count);
    m_Segments.clear();
    return DS_OK;
}

void Buffer::Service()
{
    if (!IsStreaming() || !m_bStreamPlaying || !m_Source)
        return;
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    // Segments leave the source oldest first, in step with m_Queued. The written flag is cleared
    // before the event is set, so the write that answers the event counts for the next round.
    // Without looping, a played segment is not kept for another turn.
    while (processed-- > 0 && !m_Queued.empty()) {
        ALuint id = 0;
        alSourceUnqueueBuffers(m_Source, 1, &id);
        const int index = m_Queued.front();
        m_Queued.erase(m_Queued.begin());
        Segment& segment = m_Segments[static_cast<std::size_t>(index)];
        segment.m_bWritten = false;
        if (m_bLooping)
            m_Pending.push_back(index);
        Fire(segment.m_Begin, segment.m_End, false);
    }
    // Only the oldest waiting segment is considered. If a later one is written first it has to
    // wait, as queuing it early would break the ring's order.
    while (!m_Pending.empty() && m_Segments[static_cast<std::size_t>(m_Pending.front())].m_bWritten) {
        QueueSegment(m_Pending.front());
        m_Pending.erase(m_Pending.begin());
    }
    // A source stops by itself when its queue runs dry, so past this point either the sound has
    // ended or the program is late with its data.
    if (SourceState() == AL_PLAYING)
        return;
    if (m_Queued.empty() && m_Pending.empty()) {
        // A play without looping has reached the end of the ring.
        m_bStreamPlaying = false;
        m_Position = 0;
        alSourcei(m_Source, AL_BUFFER, 0);
        Fire(0, 0, true);
        return;
    }
    // The program did not write in time: play what the ring holds.
    while (!m_Pending.empty()) {
        QueueSegment(m_Pending.front());
        m_Pending.erase(m_Pending.begin());
    }
    // Queuing does not revive a source that has stopped, so it has to be started again.
    alSourcePlay(m_Source);
}

// The default device and context OpenDefaultDeviceAhead opens. The thread
// writes device and context; they are read after it is joined.
struct OpenedAhead {
    std::mutex lock;
    std::thread thread;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

OpenedAhead& Ahead()
{
    static OpenedAhead* s_pAhead = new OpenedAhead; // lives to the end of the process
    return *s_pAhead;
}

// Waits for the device opened ahead; true with it in *device and *context
// (handed over), false when none was being opened or it failed to open.
bool TakeOpenedAhead(ALCdevice** device, ALCcontext** context)
{
    OpenedAhead& ahead = Ahead();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(ahead.lock);
        // Moving the thread out under the lock lets just one caller have the result; the next
        // finds nothing to join. The wait itself happens outside this lock.
        thread = std::move(ahead.thread);
    }
    if (!thread.joinable())
        return false;
    thread.join();
    *device = ahead.device;
    *context = ahead.context;
    ahead.device = nullptr;
    ahead.context = nullptr;
    return *context != nullptr;
}

// Closes a device opened ahead that nobody took.
void DropOpenedAhead()
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    if (TakeOpenedAhead(&device, &context)) {
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
}

// The port renders no effects, so its contexts ask for no auxiliary sends:
// each of the context's voices then carries no send state (about 3 KB a voice,
// for the 256 voices a context makes at once).
const ALCint kContextAttributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};

} // namespace

void dsound::OpenDefaultDeviceAhead()
{
    {
        Guard guard(PortLock());
        // With either setting, DirectSoundCreate8 would not use the default device, so none is
        // opened for it.
        if (s_bRefuseCreate || s_bUseLoopback)
            return;
    }
    OpenedAhead& ahead = Ahead();
    std::lock_guard<std::mutex> lock(ahead.lock);
    // A thread that has finished stays joinable until its result is taken, so this also prevents a
    // second device from being opened beside an unclaimed one.
    if (ahead.thread.joinable())
        return;
    // Being a static, this registers the exit handler once, however often the function starts a
    // thread.
    static const bool s_bDropAtExit = std::atexit(&DropOpenedAhead) == 0;
    (void)s_bDropAtExit;
    ahead.thread = std::thread([&ahead] {
        ALCdevice* device = alcOpenDevice(nullptr);
        ALCcontext* context = device ? alcCreateContext(device, kContextAttributes) : nullptr;
        // A device without a context is closed, so the two are handed over together or not at all,
        // and TakeOpenedAhead can judge by the context alone.
        if (device && !context) {
            alcCloseDevice(device);
            device = nullptr;
        }
        ahead.device = device;
        ahead.context = context;
    });
}

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* object, LPUNKNOWN outer)
{
    if (!object)
        return DSERR_INVALIDPARAM;
    *object = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    // Only the default device, asked for with a null GUID, can be created.
    if (device)
        return DSERR_NODRIVER;
    // Held even while TakeOpenedAhead waits for the opening thread, so that thread must never take
    // the port lock.
    Guard guard(PortLock());
    ALCdevice* alDevice = nullptr;
    ALCcontext* context = nullptr;
    // A device may have been opened ahead before these settings were changed; it will not be used
    // now, so it is closed.
    if (s_bRefuseCreate || s_bUseLoopback)
        DropOpenedAhead();
    if (s_bRefuseCreate)
        return DSERR_NODRIVER;
    if (s_bUseLoopback) {
        // The loopback functions belong to an OpenAL extension that may be absent, so they are
        // looked up at run time and a null result is treated as having no driver.
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        alDevice = open ? open(nullptr) : nullptr;
        if (!alDevice)
            return DSERR_NODRIVER;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     s_LoopbackChannels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     static_cast<ALCint>(s_LoopbackFrequency),
                                     ALC_MAX_AUXILIARY_SENDS,
                                     0,
                                     0};
        context = alcCreateContext(alDevice, attributes);
    } else if (!TakeOpenedAhead(&alDevice, &context)) {
        alDevice = alcOpenDevice(nullptr);
        if (!alDevice)
            return DSERR_NODRIVER;
        context = alcCreateContext(alDevice, kContextAttributes);
    }
    if (!context) {
        alcCloseDevice(alDevice);
        return DSERR_NODRIVER;
    }
    Device* made = new (std::nothrow) Device(alDevice, context, s_bUseLoopback);
    if (!made) {
        alcDestroyContext(context);
        alcCloseDevice(alDevice);
        return DSERR_OUTOFMEMORY;
    }
    // RenderLoopback steps through its output by this count. The port lock, held since before the
    // Device was built, keeps it from rendering while the count is still 0.
    made->SetLoopbackChannels(s_LoopbackChannels);
    *object = made;
    return DS_OK;
}

namespace dsound {

void RefuseDirectSoundCreate(bool refuse)
{
    Guard guard(PortLock());
    s_bRefuseCreate = refuse;
}

bool UseLoopbackDevice(DWORD frequency, int channels)
{
    if (channels != 1 && channels != 2)
        return false;
    Guard guard(PortLock());
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (!open || !supported)
        return false;
    // This device is opened just to ask whether the format can be rendered. The settings change
    // only after the answer is yes, so a failed call leaves the earlier choice in force.
    ALCdevice* probe = open(nullptr);
    if (!probe)
        return false;
    const bool ok = supported(probe, static_cast<ALCsizei>(frequency), channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                              ALC_SHORT_SOFT) == ALC_TRUE;
    alcCloseDevice(probe);
    if (!ok)
        return false;
    s_bUseLoopback = true;
    s_LoopbackFrequency = frequency;
    s_LoopbackChannels = channels;
    return true;
}

void UseDefaultDevice()
{
    Guard guard(PortLock());
    s_bUseLoopback = false;
}

DWORD RenderLoopback(SHORT* samples, DWORD frames)
{
    Guard guard(PortLock());
    if (!s_pLoopbackDevice || !samples)
        return 0;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render)
        return 0;
    // Slices as short as the device thread's period, each followed by the
    // servicing that thread would do.
    constexpr DWORD kSlice = 256;
    // Samples per frame, needed to find each slice's place in the output. 600 stereo frames are
    // rendered as 256, 256 and 88, and the second slice starts at sample 256 * 2 = 512.
    const DWORD channels = static_cast<DWORD>(s_pLoopbackDevice->GetChannels());
    for (DWORD done = 0; done < frames;) {
        const DWORD n = std::min(kSlice, frames - done);
        s_pLoopbackDevice->MakeCurrent();
        render(s_pLoopbackDevice->GetAlDevice(), samples + done * channels, static_cast<ALCsizei>(n));
        s_pLoopbackDevice->Service();
        done += n;
    }
    return frames;
}

float GetSourceGain(LPDIRECTSOUNDBUFFER buffer)
{
    // A real gain lies between 0 and 1, so -1 cannot be mistaken for one.
    if (!buffer)
        return -1.0f;
    Guard guard(PortLock());
    // The cast is unchecked, so the pointer must come from a buffer this port has made.
    Buffer* b = static_cast<Buffer*>(static_cast<IDirectSoundBuffer8*>(buffer));
    return b->ComputeGain();
}

} // namespace dsound
} // namespace port
