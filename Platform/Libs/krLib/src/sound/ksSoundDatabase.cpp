/*
 * Turns sections of INI documents into sound descriptions and makes, plays and destroys the waves
 * built from them. Load or Merge fills the description map; CreateSound looks a description up,
 * builds the matching kind of wave and stores it in a slot; the returned handle is then the key to
 * Play, GetSound and Release. Update has to run regularly, since it refills streams and frees
 * finished sounds. The slots own the waves, the map and the replaced list own the descriptions,
 * and Clear destroys waves before the descriptions and events they use.
 */
#include "sound/ksSoundDatabase.h"

#include <cctype>

#include "Port/win32/Win32Event.h"
#include "Port/win32/Win32File.h"
#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "sound/ksError.h"

std::uint16_t ksSoundDatabase::s_Serial = 0;

namespace {

constexpr std::size_t kInitialBuckets = 193;

std::uint32_t LowHalf(ksSoundHandle handle) { return handle & 0xFFFFu; }

} // namespace

// ---------------------------------------------------------------------------

ksSoundDescription::~ksSoundDescription()
{
    // Waves still linked lose their description (the database releases its
    // waves before it destroys descriptions; this only guards the list).
    while (m_Waves.IsLinked()) {
        // The loop ends only because SetDescription(nullptr) takes the wave out of this list, so
        // that call must keep unlinking.
        ksSoundWave* wave = m_Waves.m_pNext->m_pWave;
        wave->SetDescription(nullptr);
    }
}

int ksSoundDescription::GetWaveCount() const
{
    int count = 0;
    for (const ksSoundWaveLink* link = m_Waves.m_pNext; link != &m_Waves; link = link->m_pNext)
        ++count;
    return count;
}

void ksSoundDescription::Read(krINI& document, const char* section)
{
    if (document.Get(section, "FILENAME", "NULL"))
        m_FileName = document.GetValue();
    else
        m_FileName.Assign("NULL");
    m_UserParam = document.GetInt(section, "USER_PARAM", 0);
    m_Priority = document.GetInt(section, "PRIORITY", 0);
    m_StartDelay = document.GetInt(section, "START_DELAY", -1);
    m_Category = document.GetInt(section, "CATEGORY", -1);
    static const struct {
        const char* m_pKey;
        std::uint32_t m_Bit;
    } s_Keys[] = {
        {"USE_VOLUME", ksSOUND_USE_VOLUME},
        {"USE_FREQUENCY", ksSOUND_USE_FREQUENCY},
        {"USE_STEREO", ksSOUND_USE_STEREO},
        {"USE_ALL_FX", ksSOUND_USE_ALL_FX},
        {"USE_STREAMING", ksSOUND_USE_STREAMING},
        {"USE_3D", ksSOUND_USE_3D},
        {"LOOP", ksSOUND_LOOP},
        {"KEEP_IN_MEMORY", ksSOUND_KEEP_IN_MEMORY},
        {"LOCK_HARD", ksSOUND_LOCK_HARD},
        {"LOCK_SOFT", ksSOUND_LOCK_SOFT},
    };
    m_Flags = 0;
    for (const auto& key : s_Keys)
        if (document.GetBool(section, key.m_pKey, false))
            m_Flags |= key.m_Bit;
    if (m_Flags & ksSOUND_USE_3D) {
        m_MinDistance = document.GetFloat(section, "3D_MIN_DISTANCE", 1.0f);
        m_MaxDistance = document.GetFloat(section, "3D_MAX_DISTANCE", 1.0e9f);
    } else {
        m_MinDistance = 0.0f;
        m_MaxDistance = 0.0f;
    }
}

// ---------------------------------------------------------------------------

std::size_t ksSoundDatabase::NameHash::operator()(const krString& name) const
{
    // Names compare without case, so they hash without case too.
    std::uint32_t h = 0;
    // Each step shifts the hash and mixes in one lower-cased character: "Ab" and "aB" both give
    // 97, then 194 ^ 98 = 160. NameEqual ignores case as well, and the two must stay in agreement
    // or lookups would miss.
    for (const char* p = name.GetText(); *p; ++p)
        h = (h << 1) ^ static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(*p)));
    return h;
}

ksSoundDatabase::ksSoundDatabase() { m_Descriptions.reserve(kInitialBuckets); }

ksSoundDatabase::~ksSoundDatabase() { Clear(); }

// Auto-reset events, initially unsignalled: a wait that reports one also clears it, which Update
// relies on. Handles that already exist are kept.
void ksSoundDatabase::CreateEvents()
{
    for (port::HANDLE& event : m_hEvents)
        if (!event)
            event = port::CreateEventA(nullptr, port::FALSE, port::FALSE, nullptr);
}

void ksSoundDatabase::CloseEvents()
{
    for (port::HANDLE& event : m_hEvents) {
        if (event)
            port::CloseHandle(event);
        event = nullptr;
    }
}

// The order matters: waves go first, through Release so that channel owners are reset too, then
// the descriptions they link to, and last the events that streaming waves were opened with.
void ksSoundDatabase::Clear()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_pSlots[slot])
            Release(m_pSlots[slot]->GetHandle());
    for (auto& entry : m_Descriptions)
        krDELETE(entry.second);
    m_Descriptions.clear();
    for (ksSoundDescription* description : m_Replaced)
        krDELETE(description);
    m_Replaced.clear();
    CloseEvents();
}

// The old content is gone and the events are created before the path is checked, so a failed load
// leaves an empty database that can still take a Merge and play streams.
bool ksSoundDatabase::Load(const char* path)
{
    Clear();
    CreateEvents();
    krINI document;
    if (!path)
        return false;
    if (!document.Load(path, true)) {
        krREPORT(ksERR_SOUND, "ksSoundDatabase::Load () : %s : cannot be read", path);
        return false;
    }
    return Merge(document);
}

bool ksSoundDatabase::Merge(krINI& document)
{
    MergeDocument(document, 0);
    return true;
}

// A document's own sections go in before those of its includes, so on a name clash the included
// section wins. Sections whose name starts with '#', such as "#DEFAULT", make no description.
void ksSoundDatabase::MergeDocument(krINI& document, int depth)
{
    // krINI refuses include loops and deep chains when it loads; the depth
    // here only keeps a hand-built document from recursing without end.
    if (depth > krINI_MAX_INCLUDE_DEPTH)
        return;
    for (int i = 0; i < document.GetSectionCount(); ++i) {
        const char* name = document.GetSectionName(i);
        if (!name || name[0] == '#')
            continue;
        ksSoundDescription* description = krNEW(krMEM_SLOT_SOUND, ksSoundDescription);
        if (!description)
            return;
        description->Read(document, name);
        krString key;
        key.Assign(name);
        auto found = m_Descriptions.find(key);
        if (found != m_Descriptions.end()) {
            m_Replaced.push_back(found->second);
            found->second = description;
        } else {
            m_Descriptions.emplace(std::move(key), description);
        }
    }
    for (int i = 0; i < document.GetIncludeCount(); ++i)
        if (krINI* include = document.GetInclude(i))
            MergeDocument(*include, depth + 1);
}

ksSoundDescription* ksSoundDatabase::FindDescription(const char* name) const
{
    if (!name)
        return nullptr;
    krString key;
    key.Assign(name);
    auto found = m_Descriptions.find(key);
    return found == m_Descriptions.end() ? nullptr : found->second;
}

std::uint32_t ksSoundDatabase::FindFreeSlot() const
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!m_pSlots[slot])
            return static_cast<std::uint32_t>(slot);
    return kNoSlot;
}

// A failure before the slot is chosen returns ksSOUND_HANDLE_NONE and leaves the serial, slots and
// channels untouched.
ksSoundHandle ksSoundDatabase::CreateSound(const krString& name, const char* folder, bool software)
{
    ksSoundDescription* description = FindDescription(name.GetText());
    if (!description)
        return ksSOUND_HANDLE_NONE;

    krString path;
    if (folder) {
        path.Assign(folder);
        // An empty folder becomes "." so that the index length - 1 below is valid: "" with "a.wav"
        // gives "./a.wav", and "snd" gives "snd/a.wav".
        if (path.IsEmpty())
            path.Assign(".");
        const int length = path.GetLength();
        if (path[length - 1] != '/' && path[length - 1] != '\\')
            path.AppendChar('/');
        path.Append(description->m_FileName);
    } else {
        path = description->m_FileName;
    }

    const std::uint32_t kind = description->m_Flags & (ksSOUND_USE_3D | ksSOUND_USE_STREAMING);
    ksSoundWave* wave = nullptr;
    int channel = -1;
    if (kind == (ksSOUND_USE_3D | ksSOUND_USE_STREAMING)) {
        return ksSOUND_HANDLE_NONE;
    } else if (kind == ksSOUND_USE_3D) {
        wave = krNEW(krMEM_SLOT_SOUND, ksSoundWave3D);
    } else if (kind == ksSOUND_USE_STREAMING) {
        // A stream needs a channel with an event and no owner. ksSOUND_HANDLE_NONE has 0xFFFF in
        // its low half, which marks the channel as free; with both channels taken, no stream can
        // be made.
        for (int i = 0; i < kChannelCount && channel < 0; ++i)
            if (LowHalf(m_ChannelOwners[i]) == 0xFFFFu && m_hEvents[i])
                channel = i;
        if (channel < 0)
            return ksSOUND_HANDLE_NONE;
        wave = krNEW(krMEM_SLOT_SOUND, ksSoundStreamingWave);
    } else {
        wave = krNEW(krMEM_SLOT_SOUND, ksSoundWave);
    }
    if (!wave)
        return ksSOUND_HANDLE_NONE;

    wave->SetFlags(description->m_Flags);
    if (software) {
        description->m_Flags = (description->m_Flags & ~ksSOUND_LOCK_HARD) | ksSOUND_LOCK_SOFT;
        wave->SetMixing(true);
    }
    if (description->m_StartDelay != -1)
        wave->SetStartDelay(description->m_StartDelay);
    // A plain wave shares the buffer of an earlier one of its description.
    ksSoundWave* shared = kind == 0 ? description->GetFirstWave() : nullptr;
    // Linked only after the shared wave was looked up; otherwise the list could offer the new wave
    // as its own source.
    wave->SetDescription(description);

    bool made;
    if (kind == ksSOUND_USE_3D) {
        ksSoundWave3D* wave3D = static_cast<ksSoundWave3D*>(wave);
        made = wave3D->Load(path.GetText());
        if (made) {
            ksSound3DParams params;
            wave3D->Get3DParams(&params);
            params.m_MinDistance = description->m_MinDistance;
            params.m_MaxDistance = description->m_MaxDistance;
            params.m_Mode = 0;
            wave3D->Set3DParams(params, true);
        }
    } else if (kind == ksSOUND_USE_STREAMING) {
        made = static_cast<ksSoundStreamingWave*>(wave)->Open(path.GetText(), m_hEvents[channel]);
    } else if (shared) {
        made = shared->DuplicateInto(*wave);
    } else {
        made = wave->Load(path.GetText());
    }
    if (!made) {
        krDELETE(wave);
        return ksSOUND_HANDLE_NONE;
    }
    if (description->m_Flags & ksSOUND_USE_ALL_FX) {
        if (ksSoundEffects* effects = wave->MakeEffects())
            effects->EnableChorus();
        wave->ApplyEffects();
    }

    // The remainder keeps the serial in 0..65534, so 65534 is followed by 0 and the high half is
    // never 0xFFFF. Serial 5 in slot 3 gives the handle 0x00050003.
    s_Serial = static_cast<std::uint16_t>((s_Serial + 1u) % 65535u);
    const std::uint32_t slot = FindFreeSlot();
    const ksSoundHandle handle = (static_cast<std::uint32_t>(s_Serial) << 16) | slot;
    // With no slot free the low half is 0xFFFF, which IsValid refuses; the wave is destroyed
    // because nothing would own it.
    if (slot == kNoSlot) {
        krDELETE(wave);
        return handle;
    }
    wave->SetName(name);
    wave->SetHandle(handle);
    wave->SetHeld(true);
    m_pSlots[slot] = wave;
    // The channel is claimed last, so an attempt that failed above leaves it free.
    if (channel >= 0)
        m_ChannelOwners[channel] = handle;
    return handle;
}

bool ksSoundDatabase::IsValid(ksSoundHandle handle) const
{
    const std::uint32_t slot = LowHalf(handle);
    if (slot == 0xFFFFu || slot >= static_cast<std::uint32_t>(kSlotCount))
        return false;
    const ksSoundWave* wave = m_pSlots[slot];
    // Comparing the whole handle rejects stale ones: once slot 3 passes from 0x00050003 to
    // 0x00090003, the old value still finds a wave there but no longer matches.
    return wave && wave->GetHandle() == handle;
}

ksSoundWave* ksSoundDatabase::GetSound(ksSoundHandle handle) const
{
    return IsValid(handle) ? m_pSlots[LowHalf(handle)] : nullptr;
}

bool ksSoundDatabase::Play(ksSoundHandle handle)
{
    ksSoundWave* wave = GetSound(handle);
    if (!wave)
        return false;
    // Looked up by name, so after a merge the loop flag comes from the newest description, while
    // the wave stays linked to the one it was made from.
    const ksSoundDescription* description = FindDescription(wave->GetName().GetText());
    if (!description)
        return false;
    return wave->Play((description->m_Flags & ksSOUND_LOOP) != 0);
}

void ksSoundDatabase::Release(ksSoundHandle handle)
{
    ksSoundWave* wave = GetSound(handle);
    if (!wave)
        return;
    for (ksSoundHandle& owner : m_ChannelOwners)
        if (owner == handle)
            owner = ksSOUND_HANDLE_NONE;
    m_pSlots[LowHalf(handle)] = nullptr;
    krDELETE(wave);
}

void ksSoundDatabase::StopAll(std::int32_t category)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ksSoundWave* wave = m_pSlots[slot];
        if (!wave)
            continue;
        const ksSoundDescription* description = wave->GetDescription();
        if (category == -1 || (description && description->m_Category == category))
            Release(wave->GetHandle());
    }
}

void ksSoundDatabase::Update()
{
    if (m_hEvents[0] && m_hEvents[1]) {
        // A wait reports and clears one event, the lowest signalled index, so two rounds let both
        // channels be refilled in one call. The zero timeout only polls; a timeout result lies
        // above the channel range and skips the round.
        for (int round = 0; round < 2; ++round) {
            const port::DWORD result = port::WaitForMultipleObjects(kChannelCount, m_hEvents, port::FALSE, 0);
            if (result >= port::WAIT_OBJECT_0 + kChannelCount)
                continue;
            const int channel = static_cast<int>(result - port::WAIT_OBJECT_0);
            ksSoundWave* wave = GetSound(m_ChannelOwners[channel]);
            if (wave) {
                // The cast holds because CreateSound records owners for streaming waves alone.
                ksSoundStreamingWave* stream = static_cast<ksSoundStreamingWave*>(wave);
                stream->Refill(stream->IsLooping());
            }
        }
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ksSoundWave* wave = m_pSlots[slot];
        if (wave && wave->Update())
            Release(wave->GetHandle());
    }
}
