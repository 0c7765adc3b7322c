/*
 * Loads per-family lists of animation-timed effects and starts those effects as the dinosaurs'
 * animations reach them. Loading turns a file's bytes into one event list per animation slot,
 * resolving bone names against a reference skeleton, so the skeleton has to be loaded before the
 * files. Registering a dinosaur creates a player that points at its family's lists; each update
 * then lets every player read time and slot from its subject, look up an event and pass it to the
 * effect manager. Players remember events by address, so a family must not be reloaded while
 * players use it.
 */
#include "DISPLAY/Src/GraphEffect/gpkFXSequence.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krMem.h"
#include "graph/kgSkeletonResource.h"

namespace {

// Indexed by body-family number, as is kReferenceSizes; both must keep the same order.
const char* const kFiles[gpkFX_FAMILY_COUNT] = {
    "data/design/animations/HighQuadrupedFX.seq", "data/design/animations/LightQuadrupedFX.seq",
    "data/design/animations/HeavyBipedFX.seq",    "data/design/animations/LightBipedFX.seq",
    "data/design/animations/LowQuadrupedFX.seq",
};
const std::int32_t kReferenceSizes[gpkFX_FAMILY_COUNT] = {3, 1, 2, 0, 1};
// HeavyBiped, LightBiped, HighQuadruped, LightQuadruped, LowQuadruped.
const std::int32_t kLoadOrder[gpkFX_FAMILY_COUNT] = {2, 3, 0, 1, 4};

// A bounded little-endian reader over a byte range.
struct Cursor {
    // Next unread byte and the number of bytes after it; the two always move together.
    const std::uint8_t* p;
    std::size_t left;

    // Copies n bytes or, when fewer are left, fails without moving the cursor.
    bool Bytes(void* out, std::size_t n)
    {
        if (n > left)
            return false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    bool I32(std::int32_t& v)
    {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Built from single bytes, so the result does not depend on the machine's byte order: 2C
        // 01 00 00 gives 300. The shifts are done unsigned to keep the top byte out of the sign
        // bit until the final cast.
        v = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                         std::uint32_t(b[3]) << 24);
        return true;
    }
    // Widened to 32 bits, so the value lies in 0..65535 and is never negative.
    bool U16(std::int32_t& v)
    {
        std::uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8);
        return true;
    }
};

} // namespace

const char* gpkFXSequenceFile(std::int32_t family)
{
    return family >= 0 && family < gpkFX_FAMILY_COUNT ? kFiles[family] : nullptr;
}

std::int32_t gpkFXReferenceSize(std::int32_t family)
{
    return family >= 0 && family < gpkFX_FAMILY_COUNT ? kReferenceSizes[family] : 0;
}

float gpkFXScale(std::int32_t family, std::int32_t sizeClass)
{
    if (family < 0 || family >= gpkFX_FAMILY_COUNT)
        return 1.0f;
    // Adding 1 to both sides keeps class 0 from giving a zero scale or a division by zero. Family
    // 0 has reference class 3, so class 1 plays at 2 / 4 = 0.5; family 3 has reference class 0, so
    // class 1 plays at 2 / 1 = 2.
    return float(sizeClass + 1) / float(kReferenceSizes[family] + 1);
}

// Negating both arguments and adding pi gives the direction of (_21, _22) as an angle in 0..2 pi
// instead of -pi..pi. An identity matrix gives atan2(-1, 0) + pi = pi / 2.
float gpkFXHeading(const kmMatrix& world) { return std::atan2(-world._22, -world._21) + 3.14159265358979f; }

// ---------------------------------------------------------------------------
// gpkFXSeqFamily

void gpkFXSeqFamily::Clear()
{
    m_SequenceCount = 0;
    m_Reserved = 0;
    m_Names.clear();
    m_Slots.clear();
}

const gpkFXEventList* gpkFXSeqFamily::GetSequence(std::int32_t slot) const
{
    // An empty list is reported as null too, so a caller that gets a list can count on at least
    // one event.
    if (slot < 0 || std::size_t(slot) >= m_Slots.size() || m_Slots[std::size_t(slot)].empty())
        return nullptr;
    return &m_Slots[std::size_t(slot)];
}

const char* gpkFXSeqFamily::GetName(std::int32_t index) const
{
    if (index < 0 || std::size_t(index) >= m_Names.size())
        return nullptr;
    return m_Names[std::size_t(index)].GetText();
}

const gpkFXEvent* gpkFXSeqFamily::FindEvent(const gpkFXEventList& list, std::int32_t lo, std::int32_t hi)
{
    // Searches from the back, so with ascending frames the latest match wins: frames 3, 4 and 9
    // with the window 2..4 give the event at 4. Chained events are not visited; they are reached
    // through their first event.
    for (std::size_t i = list.size(); i-- > 0;)
        if (lo <= list[i].m_Frame && list[i].m_Frame <= hi)
            return &list[i];
    return nullptr;
}

bool gpkFXSeqFamily::Load(const std::uint8_t* data, std::size_t size, const char* fileName,
                          const kgSkeletonResource* skeleton)
{
    // Old contents go first, so a failed load never mixes two files.
    Clear();
    if (!fileName)
        fileName = "effect sequence";
    m_Slots.assign(gpkFX_SLOT_COUNT, gpkFXEventList());
    Cursor in{data, data ? size : 0};
    // Returns false without clearing, which is how the names and sequences read so far survive a
    // fault.
    auto fail = [&](const char* why) {
        krREPORT(krERR_WARNING, "effect sequence file %s: %s; the rest of it is ignored", fileName, why);
        return false;
    };
    std::int32_t sequences = 0, reserved = 0, names = 0;
    if (!in.I32(sequences) || !in.I32(reserved) || !in.I32(names))
        return fail("the counts are cut short");
    // Each name takes at least 4 bytes and each sequence 8: larger counts
    // cannot be in the file.
    if (names < 0 || std::size_t(names) > in.left / 4)
        return fail("impossible name count");
    m_Reserved = reserved;
    m_Names.reserve(std::size_t(names));
    for (std::int32_t i = 0; i < names; ++i) {
        std::int32_t length = 0;
        if (!in.I32(length) || length < 0 || std::size_t(length) > in.left)
            return fail("a name is cut short");
        const char* text = reinterpret_cast<const char*>(in.p);
        // The stored length may run past the text. The name ends at the first 0, or at the full
        // length when there is none, while the cursor below still skips the whole stored length.
        const void* zero = std::memchr(text, 0, std::size_t(length));
        const std::size_t n = zero ? std::size_t(static_cast<const char*>(zero) - text) : std::size_t(length);
        const std::string bytes(text, n);
        m_Names.push_back(krString(bytes.c_str()));
        in.p += length;
        in.left -= std::size_t(length);
    }
    // Checked only now because the names had to be consumed before in.left describes the sequence
    // part. The division avoids the overflow that multiplying the count could cause.
    if (sequences < 0 || std::size_t(sequences) > in.left / 8)
        return fail("impossible sequence count");
    m_SequenceCount = sequences;
    for (std::int32_t s = 0; s < sequences; ++s) {
        std::int32_t slot = 0, count = 0;
        if (!in.I32(slot) || !in.I32(count))
            return fail("a sequence is cut short");
        // An event takes 6 bytes, so this check guarantees that all of them are present. That is
        // why the U16 results in the loop below are not tested, and why the reserve is bounded by
        // the file size.
        if (count < 0 || std::size_t(count) > in.left / 6)
            return fail("impossible event count");
        gpkFXEventList list;
        list.reserve(std::size_t(count));
        bool dropped = false;
        for (std::int32_t e = 0; e < count; ++e) {
            gpkFXEvent event;
            std::int32_t bone = 0;
            in.U16(event.m_Frame);
            in.U16(event.m_Effect);
            in.U16(bone);
            // Tested after all three fields are read, so skipping an event leaves the cursor at
            // the start of the next one.
            if (std::size_t(event.m_Effect) >= m_Names.size() || std::size_t(bone) >= m_Names.size()) {
                dropped = true;
                continue;
            }
            std::uint32_t index = 0;
            // Bone names are resolved once here, so playing needs no name lookup. Without a
            // skeleton, or for a name it lacks, the index is 0.
            event.m_Bone = skeleton && skeleton->FindBone(m_Names[std::size_t(bone)], index) ? std::int32_t(index) : 0;
            // Only the last list element is compared, so events of one frame are joined when they
            // follow each other. Frames 5, 5, 8 give two elements, the first with one chained
            // event.
            if (!list.empty() && list.back().m_Frame == event.m_Frame)
                list.back().m_Chain.push_back(event);
            else
                list.push_back(event);
        }
        if (dropped)
            krREPORT(krERR_WARNING, "effect sequence file %s: events naming no entry of its name table are dropped",
                     fileName);
        // The slot is judged after its events were read, because the cursor must pass them to
        // reach the next sequence.
        if (slot < 0 || slot >= gpkFX_SLOT_COUNT) {
            krREPORT(krERR_WARNING, "effect sequence file %s: slot %d is not an animation slot; ignored", fileName,
                     slot);
            continue;
        }
        // If a slot occurs twice in the file, the later list replaces the earlier one.
        m_Slots[std::size_t(slot)] = std::move(list);
    }
    return true;
}

bool gpkFXSeqFamily::LoadFile(const char* fileName, const kgSkeletonResource* skeleton)
{
    krFile file;
    std::vector<std::uint8_t> bytes;
    if (!fileName || !file.Open(fileName, "rb")) {
        Clear();
        krREPORT(krERR_WARNING, "effect sequence file %s cannot be read; its dinosaurs play no effects",
                 fileName ? fileName : "(none)");
        return false;
    }
    const long size = file.GetSize();
    // An empty or oversized file leaves the buffer empty; Load then reports that the counts are
    // cut short and returns false.
    if (size > 0 && size <= gpkFX_MAX_FILE_SIZE) {
        bytes.resize(std::size_t(size));
        // Shrinks the buffer to what was really read, so a short read is not parsed as trailing
        // zeros.
        bytes.resize(file.Read(bytes.data(), 1, bytes.size()));
    }
    file.Close();
    return Load(bytes.data(), bytes.size(), fileName, skeleton);
}

// ---------------------------------------------------------------------------
// gpkFXDinosaurSubject

std::int32_t gpkFXDinosaurSubject::GetShownLevel() const { return m_pAnimator ? m_pAnimator->GetShownLevel() : -1; }

float gpkFXDinosaurSubject::GetTime() const
{
    if (!m_pDinosaur)
        return 0.0f;
    aacMotionState motion;
    aacReadMotion(*m_pDinosaur, motion);
    return motion.m_Time;
}

std::int32_t gpkFXDinosaurSubject::GetSlot() const
{
    // The -1 is out of range for GetSequence, so a subject without a dinosaur plays nothing.
    if (!m_pDinosaur)
        return -1;
    aacMotionState motion;
    aacReadMotion(*m_pDinosaur, motion);
    return motion.m_CurrentSlot;
}

std::int32_t gpkFXDinosaurSubject::GetBodyFamily() const
{
    // The -1 makes Register refuse the subject.
    return m_pDinosaur ? m_pDinosaur->GetPhenotype().m_BodyFamily : -1;
}

std::int32_t gpkFXDinosaurSubject::GetSizeClass() const
{
    return m_pDinosaur ? m_pDinosaur->GetPhenotype().m_SizeCategory : 0;
}

kmVector3 gpkFXDinosaurSubject::GetBonePosition(std::int32_t bone) const
{
    return m_pAnimator ? m_pAnimator->GetBonePosition(bone) : kmVector3(0.0f, 0.0f, 0.0f);
}

bool gpkFXDinosaurSubject::GetWorldMatrix(kmMatrix& out) const
{
    // Leaves out untouched on failure, which lets the caller preset a fallback matrix.
    const gscDinosaurElement* element = m_pAnimator ? m_pAnimator->GetElement() : nullptr;
    if (!element || !element->m_pWorldMatrix)
        return false;
    out = *element->m_pWorldMatrix;
    return true;
}

// ---------------------------------------------------------------------------
// gpkFXPlayer

gpkFXPlayer::gpkFXPlayer(const void* key, gpkFXSubject* subject, gpkEffectManager* effects,
                         const gpkFXSeqFamily* family)
    : m_pFamily(family), m_pKey(key), m_pSubject(subject), m_pEffects(effects)
{
}

// The subject passed to the constructor is deleted here, so the caller must not delete it.
gpkFXPlayer::~gpkFXPlayer() { krDELETE(m_pSubject); }

void gpkFXPlayer::Fire(const gpkFXEvent& event, const kmMatrix& rotation, float scale)
{
    const char* name = m_pFamily->GetName(event.m_Effect);
    if (!name || !m_pEffects)
        return;
    // The bone position is read at the moment of the start; the effect is not moved along with the
    // bone afterwards.
    const kmVector3 position = m_pSubject->GetBonePosition(event.m_Bone);
    // A start refused for a sector out of view is simply not played.
    if (m_pEffects->SpawnOriented(name, rotation, position, kmVector3(scale, scale, scale), true) >= 0)
        ++m_Started;
}

// Plays at most one list event per call, together with its chain, and only for a dinosaur shown at
// level 0.
void gpkFXPlayer::Tick()
{
    if (!m_pSubject || !m_pFamily || m_pSubject->GetShownLevel() != 0)
        return;
    const float t = m_pSubject->GetTime();
    // Time running backwards means the animation looped or a new one began, so the event played
    // last may be played again.
    if (t < m_LastTime)
        m_pLastEvent = nullptr;
    m_LastTime = t;
    m_pSequence = m_pFamily->GetSequence(m_pSubject->GetSlot());
    if (!m_pSequence)
        return;
    // At 30 frames a second, t = 0.5 gives f = 15 and the window 13..15. Looking two frames back
    // catches events that a longer tick stepped over.
    const float f = t * 30.0f;
    const gpkFXEvent* candidate =
        gpkFXSeqFamily::FindEvent(*m_pSequence, std::int32_t(std::trunc(f - 2.0f)), std::int32_t(std::trunc(f)));
    // An event stays in the window for several ticks; comparing with the last one starts it only
    // once.
    if (!candidate || candidate == m_pLastEvent)
        return;
    // Remembered before firing, so a start refused for visibility is not retried on the next tick.
    m_pLastEvent = candidate;
    kmMatrix world;
    // GetWorldMatrix may fail and leave this unchanged; the heading is then that of an identity
    // matrix.
    world.SetIdentity();
    m_pSubject->GetWorldMatrix(world);
    kmMatrix rotation;
    rotation.SetRotationZ(gpkFXHeading(world));
    const float scale = gpkFXScale(m_pSubject->GetBodyFamily(), m_pSubject->GetSizeClass());
    Fire(*candidate, rotation, scale);
    // Chained events share the rotation and scale, but each has its own effect and bone.
    for (const gpkFXEvent& next : candidate->m_Chain)
        Fire(next, rotation, scale);
}

// ---------------------------------------------------------------------------
// gpkFXSequencer

gpkFXSequencer::gpkFXSequencer(gpkEffectManager* effects) : m_pEffects(effects) {}

gpkFXSequencer::gpkFXSequencer(gpkEffectManager* effects, const char* referenceSkeleton) : m_pEffects(effects)
{
    m_pSkeleton = krNEW(krMEM_SLOT_GRAPH, kgSkeletonResource);
    if (!referenceSkeleton || !m_pSkeleton->Load(referenceSkeleton, 0))
        krREPORT(krERR_WARNING,
                 "effect sequences: the reference skeleton %s cannot be read; effects start at the "
                 "dinosaurs' root bone",
                 referenceSkeleton ? referenceSkeleton : "(none)");
    // The skeleton pointer is passed on even if loading it failed; the family files are still
    // read.
    for (std::int32_t family : kLoadOrder)
        m_Families[family].LoadFile(kFiles[family], m_pSkeleton);
}

gpkFXSequencer::~gpkFXSequencer()
{
    // The players go first, while the families and skeleton still exist.
    for (gpkFXPlayer* player : m_Players)
        krDELETE(player);
    m_Players.clear();
    krDELETE(m_pSkeleton);
}

void gpkFXSequencer::Register(saDinosaur* dinosaur, aacDinosaurAnimator* animator)
{
    if (!dinosaur)
        return;
    // The new subject belongs to the sequencer from here on; the other overload deletes it if the
    // family is refused.
    Register(dinosaur, krNEW(krMEM_SLOT_GRAPH, gpkFXDinosaurSubject, dinosaur, animator));
}

void gpkFXSequencer::Register(const void* key, gpkFXSubject* subject)
{
    if (!subject)
        return;
    const std::int32_t family = subject->GetBodyFamily();
    if (family < 0 || family >= gpkFX_FAMILY_COUNT) {
        krREPORT(krERR_WARNING, "effect sequences: body family %d has no sequences", family);
        krDELETE(subject);
        return;
    }
    // The player keeps a pointer into m_Families, so it must not outlive the sequencer.
    // Registering one key twice gives two players.
    m_Players.push_back(krNEW(krMEM_SLOT_GRAPH, gpkFXPlayer, key, subject, m_pEffects, &m_Families[family]));
}

void gpkFXSequencer::Unregister(const void* key)
{
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it) {
        if ((*it)->GetKey() == key) {
            krDELETE(*it);
            // Erasing invalidates the iterator, so the function returns at once; further players
            // with the same key stay.
            m_Players.erase(it);
            return;
        }
    }
}

// The time step is not used: each player takes its time from its subject, which keeps effects in
// step with the animation.
void gpkFXSequencer::Update(float)
{
    for (gpkFXPlayer* player : m_Players)
        player->Tick();
}
