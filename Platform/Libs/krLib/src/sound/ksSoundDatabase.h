// Sound descriptions read from INI files, keyed by name, and the 32 slots of
// live sounds addressed by sound handles.
//
// A handle holds a serial in its high 16 bits and the slot (0..31) in its low
// 16 bits; -1 is no sound, and any value with 0xffff in its low half names no
// sound. The serial is one counter for the whole process, advanced modulo
// 65535 by every creation that gets as far as choosing a slot, so a released
// slot's old handles go stale when it is reused.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Port/win32/Win32Types.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "sound/ksSoundTypes.h"
#include "sound/ksSoundWave.h"

class krINI;

// One section of a description file.
class ksSoundDescription {
public:
    ksSoundDescription() { m_FileName.Assign("NULL"); }
    ~ksSoundDescription();
    ksSoundDescription(const ksSoundDescription&) = delete;
    ksSoundDescription& operator=(const ksSoundDescription&) = delete;

    // Reads the section's keys (with the document's "#DEFAULT" and includes).
    void Read(krINI& document, const char* section);
    // The first wave of the list, or null.
    ksSoundWave* GetFirstWave() const { return m_Waves.m_pNext->m_pWave; }
    int GetWaveCount() const;

    std::uint32_t m_Flags = 0;
    krString m_FileName;
    std::int32_t m_Priority = 0;
    std::int32_t m_Category = -1;
    std::int32_t m_UserParam = 0;
    std::int32_t m_StartDelay = -1;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    ksSoundWaveLink m_Waves; // head of the waves made from this description
};

class ksSoundDatabase {
public:
    static constexpr int kSlotCount = 32;
    static constexpr int kChannelCount = 2;
    static constexpr std::uint32_t kNoSlot = 0xFFFFu;

    ksSoundDatabase();
    ~ksSoundDatabase();
    ksSoundDatabase(const ksSoundDatabase&) = delete;
    ksSoundDatabase& operator=(const ksSoundDatabase&) = delete;

    // Replaces the whole content with the file's descriptions and those of
    // its includes; false when the file cannot be read.
    bool Load(const char* path);
    // Adds the descriptions of a read document and of its includes, depth
    // first; a name already present takes the new description.
    bool Merge(krINI& document);
    ksSoundDescription* FindDescription(const char* name) const;
    // A held, stopped sound of the description: its handle; -1 when it cannot
    // be made; a handle with 0xffff in its low half when all slots are taken.
    ksSoundHandle CreateSound(const krString& name, const char* folder, bool software);
    bool IsValid(ksSoundHandle handle) const;
    ksSoundWave* GetSound(ksSoundHandle handle) const;
    bool Play(ksSoundHandle handle);
    // Destroys a live sound; other handles do nothing.
    void Release(ksSoundHandle handle);
    // Every live sound of the category, or every one for -1.
    void StopAll(std::int32_t category);
    std::uint32_t FindFreeSlot() const;
    // Once a frame: refills the streamed sounds whose channel event fired and
    // releases the finished sounds.
    void Update();
    void Clear();

    int GetDescriptionCount() const { return static_cast<int>(m_Descriptions.size()); }
    ksSoundHandle GetChannelOwner(int channel) const { return m_ChannelOwners[channel]; }
    static std::uint16_t GetSerial() { return s_Serial; }

private:
    struct NameHash {
        std::size_t operator()(const krString& name) const;
    };
    struct NameEqual {
        bool operator()(const krString& a, const krString& b) const { return krString::EqualNoCase(a, b); }
    };
    using Entry = std::pair<const krString, ksSoundDescription*>;
    using Map = std::unordered_map<krString, ksSoundDescription*, NameHash, NameEqual,
                                   krMemSTLAllocator<Entry, krMEM_SLOT_SOUND>>;
    using DescriptionList = std::vector<ksSoundDescription*, krMemSTLAllocator<ksSoundDescription*, krMEM_SLOT_SOUND>>;

    void MergeDocument(krINI& document, int depth);
    void CreateEvents();
    void CloseEvents();

    Map m_Descriptions;
    // Descriptions replaced by a later one of the same name: kept until Clear
    // so the live waves made from them keep a valid description.
    DescriptionList m_Replaced;
    ksSoundWave* m_pSlots[kSlotCount] = {};
    port::HANDLE m_hEvents[kChannelCount] = {};
    ksSoundHandle m_ChannelOwners[kChannelCount] = {ksSOUND_HANDLE_NONE, ksSOUND_HANDLE_NONE};

    static std::uint16_t s_Serial;
};
