// Particle effects played in step with the dinosaurs' animations: footfall
// dust, splashes and the like. For each of the five body families a
// sequence file lists, per animation slot, the frames (30 a second) at
// which an effect starts at a bone of the reference skeleton that every
// dinosaur shares. The sequencer keeps one player per registered dinosaur;
// each tick the player finds the event that falls on the frames just played
// and starts its effect (with its chain of same-frame events) at the bone,
// turned with the dinosaur and scaled with its size.
//
// Sequence file (".seq"), little-endian, no header:
//   int32 sequence count, int32 reserved, int32 name count,
//   names: name count x {int32 length; length bytes, text up to the first 0},
//   sequences: sequence count x {int32 slot; uint32 event count;
//                                event count x {uint16 frame, effect, bone}}
// where effect and bone index the name table.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class aacDinosaurAnimator;
class gpkEffectManager;
class kgSkeletonResource;
class saDinosaur;

constexpr std::int32_t gpkFX_FAMILY_COUNT = 5;
constexpr std::int32_t gpkFX_SLOT_COUNT = 51;
// The largest sequence file read (a family's file is a few kilobytes).
constexpr std::int32_t gpkFX_MAX_FILE_SIZE = 1 << 20;

// The sequence file of each body family, by body-family number.
const char* gpkFXSequenceFile(std::int32_t family);
// The size class that plays a family's effects at scale 1.
std::int32_t gpkFXReferenceSize(std::int32_t family);
// (size class + 1) / (reference size class + 1); 1 for a family out of range.
float gpkFXScale(std::int32_t family, std::int32_t sizeClass);

// One event: the effect (name-table index) that starts at a bone at a frame,
// and the events of the same frame that follow it in the file.
struct gpkFXEvent {
    std::int32_t m_Frame = 0;
    std::int32_t m_Bone = -1; // reference-skeleton bone; -1 when unknown
    std::int32_t m_Effect = 0;
    std::vector<gpkFXEvent, krMemSTLAllocator<gpkFXEvent>> m_Chain; // same frame, file order
};
using gpkFXEventList = std::vector<gpkFXEvent, krMemSTLAllocator<gpkFXEvent>>;

class gpkFXSeqFamily {
public:
    gpkFXSeqFamily() = default;

    // Reads a sequence file's bytes. Bad data (a short file, impossible
    // counts, a slot outside 0..50, a name index beyond the table) is
    // reported; what was read before the fault is kept, events naming an
    // unknown effect are dropped, and a bone the skeleton lacks leaves the
    // event at the skeleton's root. False when the file was not whole.
    bool Load(const std::uint8_t* data, std::size_t size, const char* fileName, const kgSkeletonResource* skeleton);
    // Reads the file (a missing one is reported and gives an empty family).
    bool LoadFile(const char* fileName, const kgSkeletonResource* skeleton);
    void Clear();

    // The event list of a slot; null for an empty slot or one out of range.
    const gpkFXEventList* GetSequence(std::int32_t slot) const;
    // The effect name of a name-table index; null out of range.
    const char* GetName(std::int32_t index) const;
    std::size_t GetNameCount() const { return m_Names.size(); }

    // The last element of the list whose frame lies in [lo, hi]; null when
    // none does.
    static const gpkFXEvent* FindEvent(const gpkFXEventList& list, std::int32_t lo, std::int32_t hi);

    std::int32_t m_SequenceCount = 0;
    std::int32_t m_Reserved = 0;

private:
    std::vector<krString, krMemSTLAllocator<krString>> m_Names;
    std::vector<gpkFXEventList, krMemSTLAllocator<gpkFXEventList>> m_Slots; // 51 once loaded
};

// What a player reads of its dinosaur every tick.
class gpkFXSubject {
public:
    virtual ~gpkFXSubject() = default;
    // The detail level the dinosaur is shown at (0 nearest); -1 none.
    virtual std::int32_t GetShownLevel() const = 0;
    virtual float GetTime() const = 0;        // seconds into the current animation
    virtual std::int32_t GetSlot() const = 0; // current animation slot
    virtual std::int32_t GetBodyFamily() const = 0;
    virtual std::int32_t GetSizeClass() const = 0;
    virtual kmVector3 GetBonePosition(std::int32_t bone) const = 0;
    // The world matrix of the dinosaur's element; false without one.
    virtual bool GetWorldMatrix(kmMatrix& out) const = 0;
};

// The subject of a simulated dinosaur and its animator.
class gpkFXDinosaurSubject : public gpkFXSubject {
public:
    gpkFXDinosaurSubject(saDinosaur* dinosaur, aacDinosaurAnimator* animator)
        : m_pDinosaur(dinosaur), m_pAnimator(animator)
    {
    }
    std::int32_t GetShownLevel() const override;
    float GetTime() const override;
    std::int32_t GetSlot() const override;
    std::int32_t GetBodyFamily() const override;
    std::int32_t GetSizeClass() const override;
    kmVector3 GetBonePosition(std::int32_t bone) const override;
    bool GetWorldMatrix(kmMatrix& out) const override;

private:
    saDinosaur* m_pDinosaur;
    aacDinosaurAnimator* m_pAnimator;
};

// The heading of an element's world matrix about z: atan2(-m22, -m21) + pi.
float gpkFXHeading(const kmMatrix& world);

class gpkFXPlayer {
public:
    // The player owns its subject; key names the dinosaur for Unregister.
    gpkFXPlayer(const void* key, gpkFXSubject* subject, gpkEffectManager* effects, const gpkFXSeqFamily* family);
    ~gpkFXPlayer();
    gpkFXPlayer(const gpkFXPlayer&) = delete;
    gpkFXPlayer& operator=(const gpkFXPlayer&) = delete;

    void Tick();

    const void* GetKey() const { return m_pKey; }
    // The sequences of the dinosaur's body family.
    const gpkFXSeqFamily* GetFamily() const { return m_pFamily; }
    const gpkFXEvent* GetLastEvent() const { return m_pLastEvent; }
    std::int32_t GetStartedCount() const { return m_Started; }

private:
    void Fire(const gpkFXEvent& event, const kmMatrix& rotation, float scale);

    float m_LastTime = -1.0f;
    const gpkFXEvent* m_pLastEvent = nullptr;
    const gpkFXSeqFamily* m_pFamily;
    const gpkFXEventList* m_pSequence = nullptr;
    const void* m_pKey;
    gpkFXSubject* m_pSubject;
    gpkEffectManager* m_pEffects;
    std::int32_t m_Started = 0;
};

class gpkFXSequencer {
public:
    // Loads the reference skeleton, then the five family files (in the
    // order HeavyBiped, LightBiped, HighQuadruped, LightQuadruped,
    // LowQuadruped).
    gpkFXSequencer(gpkEffectManager* effects, const char* referenceSkeleton);
    // A sequencer over families already loaded (tests, tools).
    explicit gpkFXSequencer(gpkEffectManager* effects);
    ~gpkFXSequencer();
    gpkFXSequencer(const gpkFXSequencer&) = delete;
    gpkFXSequencer& operator=(const gpkFXSequencer&) = delete;

    void Register(saDinosaur* dinosaur, aacDinosaurAnimator* animator);
    // Takes the subject; its family by its body family (out of range: no
    // player).
    void Register(const void* key, gpkFXSubject* subject);
    // Removes and destroys the first player of the dinosaur; the others keep
    // their order. An unknown key changes nothing.
    void Unregister(const void* key);
    void Update(float dt);

    gpkFXSeqFamily& GetFamily(std::int32_t family) { return m_Families[family]; }
    const kgSkeletonResource* GetSkeleton() const { return m_pSkeleton; }
    std::size_t GetPlayerCount() const { return m_Players.size(); }
    const gpkFXPlayer* GetPlayer(std::size_t i) const { return m_Players[i]; }

private:
    gpkEffectManager* m_pEffects;
    kgSkeletonResource* m_pSkeleton = nullptr;
    gpkFXSeqFamily m_Families[gpkFX_FAMILY_COUNT];
    std::vector<gpkFXPlayer*, krMemSTLAllocator<gpkFXPlayer*>> m_Players;
};
