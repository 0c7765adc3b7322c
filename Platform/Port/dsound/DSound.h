// DirectSound 8 as the sound engine uses it, on OpenAL Soft.
//
// - The device is an OpenAL device and context. With no device at all
//   DirectSoundCreate8 answers DSERR_NODRIVER and the engine takes its own
//   "no sound" path.
// - A secondary buffer keeps its sample bytes in memory (Lock hands out
//   pointers into them) and plays through one OpenAL source. Duplicates share
//   the bytes and the OpenAL buffer, each with its own source, position,
//   volume and frequency.
// - Volume in hundredths of a decibel becomes the source gain 10^(mB/2000)
//   (-10000 and below: exactly 0); frequency becomes the pitch
//   frequency / format rate (0 restores the format rate).
// - 3-D buffers are positioned sources under OpenAL's clamped inverse
//   distance model: reference distance = minimum distance, maximum distance
//   = maximum distance, rolloff factor = the listener's. DirectSound is
//   left-handed and OpenAL right-handed: every vector has its z negated on
//   the way in. A buffer made with DSBCAPS_MUTE3DATMAXDISTANCE is silent while
//   it is farther than its maximum distance from the listener. Deferred
//   settings are applied at once (the engine never commits them and relies
//   on them being in force). Stereo buffers are not spatialised by OpenAL.
// - A buffer with notification positions streams: its ring is cut after each
//   position into pieces queued on the source in ring order. When a piece has
//   been played its notification event is signalled, and the piece goes back
//   into the queue once the program has written it again (Unlock); a source
//   that runs dry replays what the ring holds. The pieces are serviced by a
//   thread of the device every few milliseconds, and by RenderLoopback.
// - Buffers are never lost; Restore always succeeds. Effects are accepted
//   (SetFX checks the control flag and the state) but not rendered; pan is
//   stored and not rendered (mono sources have no per-channel gain).
#pragma once
#include "Port/com/Com.h"
#include "Port/d3dx/D3DTypes.h"
#include "Port/win32/Win32Types.h"

namespace port {

using LPCGUID = const GUID*;

// Results (facility 0x878).
constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DS_NO_VIRTUALIZATION = static_cast<HRESULT>(0x0878000Au);
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082u);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x887800A0u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);
constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DSERR_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DSERR_BUFFERTOOSMALL = static_cast<HRESULT>(0x887800B4u);
constexpr HRESULT DSERR_DS8_REQUIRED = static_cast<HRESULT>(0x887800BEu);
constexpr HRESULT DSERR_SENDLOOP = static_cast<HRESULT>(0x887800C8u);
constexpr HRESULT DSERR_BADSENDBUFFERGUID = static_cast<HRESULT>(0x887800D2u);
constexpr HRESULT DSERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x88781161u);

// Buffer capability flags.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x4;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
constexpr DWORD DSBCAPS_CTRL3D = 0x10;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr DWORD DSBCAPS_CTRLFX = 0x200;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x4000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x20000;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
constexpr DWORD DSBPN_OFFSETSTOP = 0xFFFFFFFFu;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr DWORD DS3DMODE_NORMAL = 0;
constexpr DWORD DS3DMODE_HEADRELATIVE = 1;
constexpr DWORD DS3DMODE_DISABLE = 2;
constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;
constexpr float DS3D_DEFAULTMINDISTANCE = 1.0f;
constexpr float DS3D_DEFAULTMAXDISTANCE = 1.0e9f;
constexpr float DS3D_DEFAULTROLLOFFFACTOR = 1.0f;
constexpr float DS3D_MAXROLLOFFFACTOR = 10.0f;
constexpr DWORD DS3D_DEFAULTCONEANGLE = 360;

constexpr WORD WAVE_FORMAT_PCM = 1;

// {279AFA85-4981-11CE-A521-0020AF0BE560}
constexpr IID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// {6825A449-7524-4D82-920F-50E36AB3AB1E}
constexpr IID IID_IDirectSoundBuffer8 = {0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};
// {279AFA84-4981-11CE-A521-0020AF0BE560}
constexpr IID IID_IDirectSound3DListener = {
    0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// {279AFA86-4981-11CE-A521-0020AF0BE560}
constexpr IID IID_IDirectSound3DBuffer = {0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// {B0210783-89CD-11D0-AF08-00A0C925CD16}
constexpr IID IID_IDirectSoundNotify = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};
// {C50A7E93-F395-4834-9EF6-7FA99DE50966}
constexpr IID IID_IDirectSound8 = {0xC50A7E93, 0xF395, 0x4834, {0x9E, 0xF6, 0x7F, 0xA9, 0x9D, 0xE5, 0x09, 0x66}};

// The standard effect classes.
constexpr GUID GUID_DSFX_STANDARD_GARGLE = {
    0xDAFD8210, 0x5711, 0x4B91, {0x9F, 0xE3, 0xF7, 0x5B, 0x7A, 0xE2, 0x79, 0xBF}};
constexpr GUID GUID_DSFX_STANDARD_CHORUS = {
    0xEFE6629C, 0x81F7, 0x4281, {0xBD, 0x91, 0xC9, 0xD6, 0x04, 0xA9, 0x5A, 0xF6}};
constexpr GUID GUID_DSFX_STANDARD_FLANGER = {
    0xEFCA3D92, 0xDFD8, 0x4672, {0xA6, 0x03, 0x74, 0x20, 0x89, 0x4B, 0xAD, 0x98}};
constexpr GUID GUID_DSFX_STANDARD_ECHO = {0xEF3E932C, 0xD40B, 0x4F51, {0x8C, 0xCF, 0x3F, 0x98, 0xF1, 0xB2, 0x9D, 0x5D}};
constexpr GUID GUID_DSFX_STANDARD_DISTORTION = {
    0xEF114C90, 0xCD1D, 0x484E, {0x96, 0xE5, 0x09, 0xCF, 0xAF, 0x91, 0x2A, 0x21}};
constexpr GUID GUID_DSFX_STANDARD_COMPRESSOR = {
    0xEF011F79, 0x4000, 0x406D, {0x87, 0xAF, 0xBF, 0xFB, 0x3F, 0xC3, 0x9D, 0x57}};
constexpr GUID GUID_DSFX_STANDARD_PARAMEQ = {
    0x120CED89, 0x3BF4, 0x4173, {0xA1, 0x32, 0x3C, 0xB4, 0x06, 0xCF, 0x32, 0x31}};
constexpr GUID GUID_DSFX_WAVES_REVERB = {0x87FC0268, 0x9A55, 0x4360, {0x95, 0xAA, 0x00, 0x4A, 0x1D, 0x9D, 0xE2, 0x6C}};

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

struct DSBUFFERDESC {
    DWORD dwSize; // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};

struct DSBCAPS {
    DWORD dwSize; // sizeof(DSBCAPS)
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
};

// Device capabilities: the flags, the secondary-buffer rates and counters
// this port does not keep (left 0).
struct DSCAPS {
    DWORD dwSize; // sizeof(DSCAPS)
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwOther[20];
};

struct DS3DBUFFER {
    DWORD dwSize; // sizeof(DS3DBUFFER)
    D3DVECTOR vPosition;
    D3DVECTOR vVelocity;
    DWORD dwInsideConeAngle;
    DWORD dwOutsideConeAngle;
    D3DVECTOR vConeOrientation;
    LONG lConeOutsideVolume;
    float flMinDistance;
    float flMaxDistance;
    DWORD dwMode;
};

struct DS3DLISTENER {
    DWORD dwSize; // sizeof(DS3DLISTENER)
    D3DVECTOR vPosition;
    D3DVECTOR vVelocity;
    D3DVECTOR vOrientFront;
    D3DVECTOR vOrientTop;
    float flDistanceFactor;
    float flRolloffFactor;
    float flDopplerFactor;
};

struct DSBPOSITIONNOTIFY {
    DWORD dwOffset;
    HANDLE hEventNotify;
};

struct DSEFFECTDESC {
    DWORD dwSize; // sizeof(DSEFFECTDESC)
    DWORD dwFlags;
    GUID guidDSFXClass;
    std::uintptr_t dwReserved1;
    std::uintptr_t dwReserved2;
};

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT GetCaps(DSBCAPS* caps) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
    virtual HRESULT Restore() = 0;

protected:
    ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

struct IDirectSoundBuffer8 : IDirectSoundBuffer {
    // results: one DWORD per effect (may be null).
    virtual HRESULT SetFX(DWORD count, DSEFFECTDESC* effects, DWORD* results) = 0;

protected:
    ~IDirectSoundBuffer8() = default;
};
using LPDIRECTSOUNDBUFFER8 = IDirectSoundBuffer8*;

struct IDirectSound3DListener : IUnknown {
    virtual HRESULT GetAllParameters(DS3DLISTENER* parameters) = 0;
    virtual HRESULT SetAllParameters(const DS3DLISTENER* parameters, DWORD apply) = 0;
    virtual HRESULT CommitDeferredSettings() = 0;

protected:
    ~IDirectSound3DListener() = default;
};
using IDirectSound3DListener8 = IDirectSound3DListener;
using LPDIRECTSOUND3DLISTENER = IDirectSound3DListener*;

struct IDirectSound3DBuffer : IUnknown {
    virtual HRESULT GetAllParameters(DS3DBUFFER* parameters) = 0;
    virtual HRESULT SetAllParameters(const DS3DBUFFER* parameters, DWORD apply) = 0;

protected:
    ~IDirectSound3DBuffer() = default;
};
using IDirectSound3DBuffer8 = IDirectSound3DBuffer;
using LPDIRECTSOUND3DBUFFER = IDirectSound3DBuffer*;

struct IDirectSoundNotify : IUnknown {
    // Only while the buffer is stopped; a new list replaces the old one.
    virtual HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) = 0;

protected:
    ~IDirectSoundNotify() = default;
};
using IDirectSoundNotify8 = IDirectSoundNotify;
using LPDIRECTSOUNDNOTIFY = IDirectSoundNotify*;

struct IDirectSound8 : IUnknown {
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, LPDIRECTSOUNDBUFFER* buffer,
                                      LPUNKNOWN outer) = 0;
    virtual HRESULT GetCaps(DSCAPS* caps) = 0;
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT GetSpeakerConfig(DWORD* config) = 0;

protected:
    ~IDirectSound8() = default;
};
using LPDIRECTSOUND8 = IDirectSound8*;

// Opens the default playback device (device must be null). DSERR_NODRIVER
// when no device can be opened, DSERR_NOAGGREGATION with an outer object.
HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* object, LPUNKNOWN outer);

namespace dsound {

// Starts opening the default playback device and its context on a thread of
// its own, so that the work (OpenAL allocates and clears all its voices)
// overlaps the program's other start-up work. The next DirectSoundCreate8
// for the default device waits for them and takes them; one that opens a
// loopback device, or is refused, closes them. Nothing happens while a
// device opened ahead waits to be taken, or while a test hook is set.
void OpenDefaultDeviceAhead();

// Test hook: while set, DirectSoundCreate8 answers DSERR_NODRIVER, as on a
// machine without any sound device.
void RefuseDirectSoundCreate(bool refuse = true);

// Test hook: devices created from now on are OpenAL Soft loopback devices
// rendering 16-bit samples with the given rate and channel count (1 or 2)
// only when RenderLoopback asks; false when that format is not supported.
// UseDefaultDevice goes back to the default playback device.
bool UseLoopbackDevice(DWORD frequency, int channels);
void UseDefaultDevice();

// Renders frames from the most recently created loopback device that is
// still alive into samples (frames x channels 16-bit values), servicing its
// streaming buffers (notifications) after every 256 frames as the device
// thread would. The number of frames rendered: 0 without such a device.
DWORD RenderLoopback(SHORT* samples, DWORD frames);

// The gain the source of a buffer plays with now (volume, 3-D mute), without
// the distance attenuation OpenAL applies itself; -1 for a buffer of no
// device.
float GetSourceGain(LPDIRECTSOUNDBUFFER buffer);

} // namespace dsound
} // namespace port
