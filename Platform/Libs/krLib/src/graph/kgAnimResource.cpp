/*
 * Fills a set of key-frame tracks from a binary cache, from the Animation blocks of an .x text, or
 * from a flex scene, and can blend some of them between two other animations. LoadText chooses
 * between the two source formats by path. The source readers start from Clear, append one track
 * per animated object and raise m_Duration to the latest last key, while the cache stores the
 * duration itself. Throughout, key i and matrix i of a track belong together, so the two lists
 * must keep equal lengths and the times must not fall.
 */
#include "graph/kgAnimResource.h"

#include <algorithm>

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krStream.h"
#include "graph/kgCacheIO.h"
#include "graph/kgFlexScene.h"
#include "graph/kgXFileImport.h"

using namespace kgCacheIO;

// ---------------------------------------------------------------------------
// Tracks

bool kgAnimTrack::Write(krStream& s) const
{
    // Name, key count, keys, matrix count, matrices: Read takes the fields in exactly this order,
    // so a change here needs the same change there.
    if (!PutString(s, m_Name) || !PutU32(s, std::uint32_t(m_Keys.size())))
        return false;
    for (std::int64_t k : m_Keys)
        if (!PutI64(s, k))
            return false;
    if (!PutU32(s, std::uint32_t(m_Matrices.size())))
        return false;
    for (const kmMatrix& m : m_Matrices)
        if (!PutMatrix(s, m))
            return false;
    return true;
}

// Each list is sized from its stored count before its loop fills it, so a failure leaves the track
// half filled; ReadBinary then drops all tracks.
bool kgAnimTrack::Read(krBinaryReader& r)
{
    if (!r.ReadString(m_Name) || !GetCount(r, m_Keys, 8))
        return false;
    for (std::int64_t& k : m_Keys)
        if (!GetI64(r, k))
            return false;
    // A stored matrix is sixteen 4-byte floats, 64 bytes.
    if (!GetCount(r, m_Matrices, 64))
        return false;
    for (kmMatrix& m : m_Matrices)
        if (!kgCacheIO::GetMatrix(r, m))
            return false;
    // The samplers take key i's matrix for key time i.
    if (m_Matrices.size() != m_Keys.size()) {
        r.Fail("animation track key and matrix counts");
        return false;
    }
    // Equal neighbours pass, because ReadAnimBoneX can store the same time twice when a source key
    // runs backwards; only a falling time is refused.
    for (std::size_t i = 1; i < m_Keys.size(); ++i)
        if (m_Keys[i] < m_Keys[i - 1]) {
            r.Fail("animation key times");
            return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Resource

kgAnimResource::kgAnimResource() : kgModelResource(kgMODEL_KIND_ANIM, "anim") {}

// The duration has to go back to zero together with the tracks, since the source readers only ever
// raise it.
void kgAnimResource::Clear()
{
    m_Tracks.clear();
    m_Duration = 0;
}

bool kgAnimResource::WriteBinary(krStream& s)
{
    if (!PutI64(s, m_Duration) || !PutU32(s, std::uint32_t(m_Tracks.size())))
        return false;
    for (const kgAnimTrack& track : m_Tracks)
        if (!track.Write(s))
            return false;
    return true;
}

// The smallest track is 4 bytes of name length, 1 terminating zero and two 4-byte counts, 4 + 1 +
// 4 + 4 = 13, which lets GetCount refuse a track count the data cannot hold.
bool kgAnimResource::ReadBinary(krBinaryReader& r, const krString&)
{
    Clear();
    // A track takes at least 13 bytes: empty name and two counts.
    if (!GetI64(r, m_Duration) || !GetCount(r, m_Tracks, 13))
        return false;
    for (kgAnimTrack& track : m_Tracks)
        if (!track.Read(r)) {
            // The tracks read before the bad one go too, so a failed track never leaves part of an
            // animation behind.
            Clear();
            return false;
        }
    return true;
}

bool kgAnimResource::LoadText(const char* sourcePath)
{
    const krString path(sourcePath ? sourcePath : "");
    if (IsFlexSource(path))
        return LoadFlexMotions(path.GetText());
    return LoadXAnimations(path.GetText());
}

// The block is expected to hold the keys in its first inner block and the bone name in its second.
// Position is shared with the caller's scan and moves on through both.
void ReadAnimBoneX(kgAnimTrack& track, const krString& text, int& position)
{
    using namespace kgXFileImport;
    const int length = text.GetLength();
    const char* t = text.GetText();
    // Steps past the next '{'. At a '}' or the end of the text it reports and leaves position
    // there, so after a failed first call the second one stops at the same place.
    const auto advanceToOpen = [&]() {
        while (position < length && t[position] != '{' && t[position] != '}')
            ++position;
        if (position >= length || t[position] == '}') {
            krREPORT(ParseErrorKind(), "Error in ReadAnimBoneX()");
            return false;
        }
        ++position;
        return true;
    };

    track.m_Keys.clear();
    track.m_Matrices.clear();
    if (advanceToOpen()) {
        std::int32_t keyType = 0;
        SkipSeparators(text, position);
        ReadInt(text, position, keyType);
        const std::int32_t count = ReadCount(text, position);
        // Times are stored relative to the first key, and expected is the time of the next key at
        // 30 frames a second. Source times 320, 480 and 960 become 0, 160 and 640; when 640
        // arrives expected is 320, so keys 320 and 480 are added with the matrix of key 160 before
        // 640 itself is stored.
        std::int64_t expected = 0, first = 0;
        for (std::int32_t h = 0; h < count; ++h) {
            std::int32_t time = 0;
            SkipSeparators(text, position);
            ReadInt(text, position, time);
            if (h == 0)
                first = time;
            // Widened before the subtraction, because the difference of two 32-bit times may not
            // fit in 32 bits.
            std::int64_t relative = std::int64_t(time) - first;
            // Times must rise: a key before the previous one is placed at
            // the previous one's time.
            if (!track.m_Keys.empty() && relative < track.m_Keys.back())
                relative = track.m_Keys.back();
            // Missing frames (30 a second) repeat the previous key.
            if (expected < relative && !track.m_Matrices.empty() &&
                std::uint64_t(relative - expected) / kgTICKS_PER_FRAME + track.m_Keys.size() > kgMAX_FILLED_KEYS) {
                krREPORT(ParseErrorKind(), "ReadAnimBoneX() : gap of %lld ticks left unfilled",
                         (long long)(relative - expected));
                // Moving expected up to the key keeps the fill loop below from running for this
                // gap; later gaps are measured from here.
                expected = relative;
            }
            while (expected < relative && !track.m_Matrices.empty()) {
                track.m_Keys.push_back(expected);
                // The temporary holds the matrix apart from the vector, whose storage push_back
                // may move while back() still refers to it.
                track.m_Matrices.push_back(kmMatrix(track.m_Matrices.back()));
                expected += kgTICKS_PER_FRAME;
            }
            track.m_Keys.push_back(relative);
            std::int32_t values = 0;
            SkipSeparators(text, position);
            ReadInt(text, position, values);
            kmMatrix m;
            ReadMatrix(m, text, position);
            track.m_Matrices.push_back(m);
            // The larger of the two counts when a key falls off the frame grid. With keys at 0 and
            // 200, the fill adds 160 and moves expected to 320, then key 200 is stored and
            // expected becomes 480, not 360.
            expected = (expected > relative ? expected : relative) + kgTICKS_PER_FRAME;
        }
        // The end of the AnimationKey block.
        while (position < length && t[position] != '{' && t[position] != '}')
            ++position;
        if (position < length && t[position] == '}')
            ++position;
        else
            krREPORT(ParseErrorKind(), "Error in ReadAnimBoneX()");
    }
    // The second inner block names the bone; the name is taken up to the first blank.
    if (advanceToOpen()) {
        SkipSeparators(text, position);
        const int start = position;
        while (position < length && !IsBlank(t[position]))
            ++position;
        track.m_Name.AssignRange(text, start, position);
        if (SkipToBrace(text, position))
            krREPORT(ParseErrorKind(), "Error in ReadAnimBoneX()");
    }
}

// The old tracks are cleared only after the text has loaded, so a file that cannot be read leaves
// the animation as it was.
bool kgAnimResource::LoadXAnimations(const char* sourcePath)
{
    using namespace kgXFileImport;
    krString text;
    if (!LoadTxtFile(text, sourcePath)) {
        krREPORT(krERR_WARNING, "Can't load file %s", sourcePath);
        return false;
    }
    ReadXAnimations(text);
    return true;
}

// Every opening brace is examined and the scan goes on inside blocks of other types, so an
// Animation nested in another block is found as well.
void kgAnimResource::ReadXAnimations(const krString& text)
{
    using namespace kgXFileImport;
    Clear();
    krString type, name;
    int position = 0;
    while (FindBracket(text, position)) {
        const char c = text.GetText()[position];
        ++position;
        if (c != '{')
            continue;
        ReadBlockHeader(text, position - 1, type, name);
        if (!type.IsEqualNoCase("Animation"))
            continue;
        m_Tracks.emplace_back();
        // The reference holds only until the next emplace_back, which may move the tracks.
        kgAnimTrack& track = m_Tracks.back();
        ReadAnimBoneX(track, text, position);
        if (!track.m_Keys.empty() && track.GetLastTime() > m_Duration)
            m_Duration = track.GetLastTime();
    }
}

namespace {

// transpose(rotation(q)) x translation(p), optionally after a scaling.
kmMatrix FlexKey(const kmVector3& p, const kmQuaternion& q, const kmVector3* scale)
{
    kmMatrix rotation, transposed, key;
    rotation.SetRotationQuaternionDx(q);
    transposed.SetTranspose(rotation);
    // The translation is written after the transpose; set before it, it would end up in the fourth
    // column instead of the fourth row.
    transposed._41 = p.x;
    transposed._42 = p.y;
    transposed._43 = p.z;
    if (!scale)
        return transposed;
    kmMatrix s;
    s.SetScaling(*scale);
    key.SetProduct(transposed, s);
    return key;
}

// Mesh nodes are searched before the plain nodes, so an id present in both gives the mesh's node.
// The result points into the scene and must not outlive it; null when no node has the id.
const kgFlexNode* FindFlexNode(const kgFlexScene& scene, std::int32_t id)
{
    for (const kgFlexMesh& mesh : scene.m_Meshes)
        if (mesh.m_Node.m_ID == id)
            return &mesh.m_Node;
    for (const kgFlexNode& node : scene.m_Nodes)
        if (node.m_ID == id)
            return &node;
    return nullptr;
}

} // namespace

// Motion tracks take precedence: the controllers are read only when the scene has none. A scene
// that fails to load leaves the present tracks untouched.
bool kgAnimResource::LoadFlexMotions(const char* sourcePath)
{
    kgFlexScene scene;
    if (!scene.Load(sourcePath))
        return false;
    Clear();
    // Ticks between two samples: sample j gets time j * step, so a step of 160 puts sample 3 at
    // 480.
    const std::int64_t step = scene.m_HeaderValues[3];
    if (!scene.m_Motion.m_Tracks.empty()) {
        for (const kgFlexMotionTrack& motion : scene.m_Motion.m_Tracks) {
            kgAnimTrack& track = m_Tracks.emplace_back();
            // A track whose bone id names no mesh keeps an empty name and
            // binds to no bone.
            for (const kgFlexMesh& mesh : scene.m_Meshes)
                if (mesh.m_BoneID == motion.m_BoneID) {
                    track.m_Name = mesh.m_Node.m_Name;
                    break;
                }
            // A key needs both a position and a rotation, so 10 positions with 8 rotations give 8
            // keys.
            const std::size_t n = std::min(motion.m_Positions.size(), motion.m_Rotations.size());
            track.m_Keys.resize(n);
            track.m_Matrices.resize(n);
            for (std::size_t j = 0; j < n; ++j) {
                track.m_Keys[j] = std::int64_t(j) * step;
                track.m_Matrices[j] = FlexKey(motion.m_Positions[j], motion.m_Rotations[j], nullptr);
            }
            if (track.GetLastTime() > m_Duration)
                m_Duration = track.GetLastTime();
        }
        return true;
    }
    for (const kgFlexController& controller : scene.m_Controllers) {
        // Floats per sample: three of position and four of quaternion, and for kind 6 three more
        // of scale.
        const int stride = controller.m_Kind == 6 ? 10 : 7;
        kgAnimTrack& track = m_Tracks.emplace_back();
        if (const kgFlexNode* node = FindFlexNode(scene, controller.m_ObjectID))
            track.m_Name = node->m_Name;
        // The division drops an incomplete last sample: 23 floats at a stride of 10 give 2 keys.
        const std::size_t n = controller.m_Samples.size() / std::size_t(stride);
        track.m_Keys.resize(n);
        track.m_Matrices.resize(n);
        for (std::size_t j = 0; j < n; ++j) {
            const float* s = &controller.m_Samples[j * std::size_t(stride)];
            const kmVector3 p(s[0], s[1], s[2]);
            const kmQuaternion q(s[3], s[4], s[5], s[6]);
            const kmVector3 scale(stride == 10 ? s[7] : 1.0f, stride == 10 ? s[8] : 1.0f, stride == 10 ? s[9] : 1.0f);
            track.m_Keys[j] = std::int64_t(j) * step;
            track.m_Matrices[j] = FlexKey(p, q, stride == 10 ? &scale : nullptr);
        }
        if (track.GetLastTime() > m_Duration)
            m_Duration = track.GetLastTime();
    }
    return true;
}

// Both pointers of the pair are dereferenced at once and must not be null. A track is looked up by
// name in A only, and its index is then used in B and in this animation too, so all three must
// list their tracks in the same order. Entries without a match are skipped.
void kgAnimResource::MorphBodyParts(const kgAnimResource* const pair[2], const kgMorphEntryList& entries,
                                    bool copyFirst)
{
    const kgAnimResource& a = *pair[0];
    const kgAnimResource& b = *pair[1];
    // When A is this animation there is nothing to copy, and r and ta below are the same track.
    if (copyFirst && &a != this) {
        m_Tracks = a.m_Tracks;
        m_Duration = a.m_Duration;
    }
    for (const kgMorphEntry& entry : entries) {
        std::size_t i = 0;
        while (i < a.m_Tracks.size() && !krString::EqualNoCase(a.m_Tracks[i].m_Name, entry.m_Name))
            ++i;
        if (i >= a.m_Tracks.size() || i >= m_Tracks.size() || i >= b.m_Tracks.size())
            continue;
        kgAnimTrack& r = m_Tracks[i];
        const kgAnimTrack& ta = a.m_Tracks[i];
        const kgAnimTrack& tb = b.m_Tracks[i];
        // Only keys present in all three tracks are blended. Further matrices of this track and
        // all its key times stay as they are.
        const std::size_t keys = std::min({r.m_Matrices.size(), ta.m_Matrices.size(), tb.m_Matrices.size()});
        for (std::size_t j = 0; j < keys; ++j)
            kgXFileImport::BlendMatrix(r.m_Matrices[j], ta.m_Matrices[j], tb.m_Matrices[j], entry.m_Weight);
    }
}
