/*
 * Turns keyframed tracks into one world matrix per bone. The two Build methods sample each track
 * the skeleton knows at even steps, so entry t of m_Samples and of m_BoneIndices belongs to the
 * same track. A pose writes the samples for a time into its bones' local matrices and ends in
 * UpdateWorld, which chains them from parent to child. Animation and pose must be built with the
 * same bone order, since only bone indices link them.
 */
#include "graph/kgAnim.h"

#include <algorithm>
#include <cmath>

#include "core/krErrorRegistry.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureCtrl.h"

namespace {

// Largest number of sampled matrices or rotations one animation may hold
// (a damaged duration would otherwise ask for gigabytes).
constexpr std::uint64_t kMaxSamples = 1u << 22;

kmMatrix Translation(const kmVector3& p)
{
    kmMatrix m;
    m.SetTranslation(p);
    return m;
}

kmMatrix Rotation(const kmQuaternion& q)
{
    kmMatrix m;
    m.SetRotationQuaternionDx(q);
    return m;
}

// Swaps the arguments for SetProduct, which takes the parent side first, as in UpdateWorld.
// Product(a, b) therefore reads left to right: a is placed inside b.
kmMatrix Product(const kmMatrix& a, const kmMatrix& b)
{
    kmMatrix m;
    m.SetProduct(b, a);
    return m;
}

kmVector3 Lerp(const kmVector3& a, const kmVector3& b, float f)
{
    return kmVector3((1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, (1.0f - f) * a.z + f * b.z);
}

// The root bone's local matrix: rotation r, then its position scaled, then
// the extra root matrix when there is one.
kmMatrix RootLocal(const kmMatrix& r, const kmVector3& p, const kmVector3& scale, const kmMatrix* extraRoot)
{
    kmMatrix local = Translation(kmVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z));
    // The extra matrix goes in ahead of the scaled translation, and the rotation ahead of both, so
    // the factors stand as r, extraRoot, translation in Product's order.
    if (extraRoot)
        local = Product(*extraRoot, local);
    return Product(r, local);
}

// x = t x rate split into its whole and fractional parts, clamped to the
// samples (negative or non-finite times give sample 0).
void SamplePosition(float x, std::int32_t count, std::int32_t& n, float& f)
{
    // Written as a negated test so that NaN also lands here and never reaches the integer
    // conversion.
    if (!(x > 0.0f)) {
        n = 0;
        f = 0.0f;
        return;
    }
    // Tested before the cast, so a huge time cannot overflow it. n is then one past the last
    // sample, and callers treat it as the end.
    if (x >= float(count)) {
        n = count;
        f = 0.0f;
        return;
    }
    n = std::int32_t(x);
    f = x - float(n);
}

} // namespace

// ---------------------------------------------------------------------------
// Track samplers

bool kgAnimTrack::FindInterval(std::int64_t time, std::size_t& i, float& fraction) const
{
    // Callers rule out empty lists first, since the clamping below reads m_Keys[0] and count - 1.
    // Surplus keys or matrices are ignored.
    const std::size_t count = std::min(m_Keys.size(), m_Matrices.size());
    for (std::size_t k = 0; k + 1 < count; ++k)
        if (m_Keys[k] <= time && time < m_Keys[k + 1]) {
            i = k;
            // Keys 320 and 480 with time 360 give 40 / 160 = 0.25. Two equal keys form an empty
            // interval that the test above cannot match.
            fraction = float(time - m_Keys[k]) / float(std::uint32_t(m_Keys[k + 1] - m_Keys[k]));
            return true;
        }
    i = time >= m_Keys[0] ? count - 1 : 0;
    return false;
}

void kgAnimTrack::GetMatrix(kmMatrix& out, std::int64_t time) const
{
    if (m_Keys.empty() || m_Matrices.empty()) {
        out.SetIdentity();
        return;
    }
    std::size_t i = 0;
    float f = 0.0f;
    if (!FindInterval(time, i, f)) {
        out = m_Matrices[i];
        return;
    }
    // Blends element by element, which between two different rotations does not give an exact
    // rotation. GetRotation interpolates quaternions instead.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m_Matrices[i + 1].m[r][c] * f + m_Matrices[i].m[r][c] * (1.0f - f);
}

void kgAnimTrack::GetRotation(kmQuaternion& out, std::int64_t time) const
{
    if (m_Keys.empty() || m_Matrices.empty()) {
        out.SetIdentity();
        return;
    }
    std::size_t i = 0;
    float f = 0.0f;
    if (!FindInterval(time, i, f)) {
        out.SetRotationMatrix(m_Matrices[i]);
        return;
    }
    kmQuaternion q0, q1;
    q0.SetRotationMatrix(m_Matrices[i]);
    q1.SetRotationMatrix(m_Matrices[i + 1]);
    out.Slerp(q0, q1, f);
    out.Normalize();
}

kmVector3 kgAnimTrack::GetPosition(std::int64_t time) const
{
    if (m_Keys.empty() || m_Matrices.empty())
        return kmVector3(0.0f, 0.0f, 0.0f);
    std::size_t i = 0;
    float f = 0.0f;
    if (!FindInterval(time, i, f))
        return m_Matrices[i].GetPosition();
    return Lerp(m_Matrices[i].GetPosition(), m_Matrices[i + 1].GetPosition(), f);
}

// ---------------------------------------------------------------------------
// kgMatrixAnim

void kgMatrixAnim::Build(const kgSkeletonResource& skeleton, const kgAnimResource& anim, std::int64_t step)
{
    m_BoneIndices.clear();
    m_Samples.clear();
    m_SampleCount = 0;
    m_Length = 0;
    m_Step = step;
    const std::int64_t duration = anim.m_Duration < 0 ? 0 : anim.m_Duration;
    if (step <= 0) {
        krREPORT(krERR_WARNING, "kgMatrixAnim::Build(): step %lld", static_cast<long long>(step));
        return;
    }
    // One more than the whole steps, so time 0 has a sample too: duration 1000 at step 160 gives 6
    // + 1 = 7 samples, at 0 to 960.
    const std::uint64_t samples = std::uint64_t(duration / step) + 1;
    if (samples * std::max<std::uint64_t>(anim.m_Tracks.size(), 1) > kMaxSamples) {
        krREPORT(krERR_WARNING, "kgMatrixAnim::Build(): animation too long (%llu samples)",
                 static_cast<unsigned long long>(samples));
        return;
    }
    m_SampleCount = std::uint32_t(samples);
    m_Length = std::int64_t(samples) * step;
    kmMatrix rootScale;
    rootScale.SetScaling(kmVector3(0.01f, 0.01f, 0.01f));
    for (const kgAnimTrack& track : anim.m_Tracks) {
        std::uint32_t bone = 0;
        if (!skeleton.FindBone(track.m_Name, bone))
            continue;
        m_BoneIndices.push_back(std::int32_t(bone));
        kgImportVector<kmMatrix>& list = m_Samples.emplace_back(m_SampleCount);
        for (std::uint32_t j = 0; j < m_SampleCount; ++j) {
            track.GetMatrix(list[j], std::int64_t(j) * step);
            // The scale stands on the parent side, so it shrinks the root's position as well (250
            // becomes 2.5), and the children inherit it through UpdateWorld.
            if (bone == 0)
                list[j] = Product(list[j], rootScale);
        }
    }
}

std::uint32_t kgMatrixAnim::GetFrameIndex(std::int64_t time) const
{
    if (m_SampleCount == 0 || m_Step <= 0)
        return 0;
    return std::uint32_t(time / m_Step) % m_SampleCount;
}

// ---------------------------------------------------------------------------
// kgQuatAnim

void kgQuatAnim::Build(const kgSkeletonResource& skeleton, const kgAnimResource& anim, const char* rootBone, float rate,
                       bool rootPositions)
{
    m_BoneIndices.clear();
    m_Samples.clear();
    // Kept when no track bears the root bone's name: the second kept track then serves as the
    // root.
    m_RootTrack = 1;
    m_SampleCount = 0;
    m_SampleCountF = 0.0f;
    m_TimeScale = 0.0f;
    m_Rate = rate;
    m_Period = rate > 0.0f ? 1.0f / rate : 0.0f;
    const std::int64_t frames = (anim.m_Duration < 0 ? 0 : anim.m_Duration) / kgTICKS_PER_FRAME;
    // Converts frames at 30 per second to the new rate: 60 frames at rate 15 give 60 x 0.5 = 30,
    // plus 1 for time 0, so 31 samples.
    const double count = std::trunc(double(float(frames) * (rate * 0.033333335f))) + 1.0;
    // Both tests are negated so that a NaN rate or count is refused. The comparison is made in
    // double, before the count is cast to an integer.
    if (!(rate > 0.0f) || !(count * double(std::max<std::size_t>(anim.m_Tracks.size(), 1)) <= double(kMaxSamples))) {
        krREPORT(krERR_WARNING, "kgQuatAnim::Build(): cannot sample at rate %g", double(rate));
        m_RootPositions.clear();
        return;
    }
    m_SampleCount = std::int32_t(count);
    m_SampleCountF = float(m_SampleCount);
    // A single sample has no length to scale over: every time gives it.
    m_TimeScale = m_SampleCount > 1 ? 1.0f / (float(m_SampleCount - 1) * m_Period) : 0.0f;

    const krString root(rootBone ? rootBone : "");
    // Maps a kept track back to its place in the resource: if the second of three tracks has no
    // bone, the third is kept as 1 and comes from 2.
    kgImportVector<std::size_t> sourceOfKept;
    for (std::size_t t = 0; t < anim.m_Tracks.size(); ++t) {
        const kgAnimTrack& track = anim.m_Tracks[t];
        std::uint32_t bone = 0;
        if (!skeleton.FindBone(track.m_Name, bone)) {
            krREPORT(krERR_WARNING, "Bone %s not found in skeleton", track.m_Name.GetText());
            continue;
        }
        const std::int32_t k = std::int32_t(m_BoneIndices.size());
        m_BoneIndices.push_back(std::int32_t(bone));
        sourceOfKept.push_back(t);
        kgImportVector<kmQuaternion>& list = m_Samples.emplace_back(std::size_t(m_SampleCount));
        // Tick time of sample j: at rate 15, sample 3 lies at 3 x 4800 / 15 = 960. Computing it
        // from j each time keeps truncation from adding up.
        for (std::int32_t j = 0; j < m_SampleCount; ++j)
            track.GetRotation(list[std::size_t(j)], std::int64_t(double(j) * 160.0 * 30.0 / double(rate)));
        if (krString::EqualNoCase(track.m_Name, root))
            m_RootTrack = k;
    }

    if (!rootPositions) {
        m_RootPositions.clear();
        return;
    }
    std::uint32_t rootIndex = 0;
    if (!skeleton.FindBone(root, rootIndex)) {
        krREPORT(krERR_WARNING, "Root bone %s not found in skeleton", root.GetText());
        return;
    }
    m_RootPositions.assign(std::size_t(m_SampleCount), kmVector3(0.0f, 0.0f, 0.0f));
    if (m_RootTrack < 0 || std::size_t(m_RootTrack) >= sourceOfKept.size())
        return; // no track to take them from: the root stays at the origin
    const kgAnimTrack& source = anim.m_Tracks[sourceOfKept[std::size_t(m_RootTrack)]];
    for (std::int32_t j = 0; j < m_SampleCount; ++j)
        m_RootPositions[std::size_t(j)] = source.GetPosition(std::int64_t(double(j) * 160.0 * 30.0 / double(rate)));
}

std::int32_t kgQuatAnim::GetLoopedIndex(float time) const
{
    if (m_SampleCount <= 0)
        return 0;
    // Scales by the full sample count, not count - 1, so each sample gets an equal share of the
    // length. With 31 samples over 2 seconds, 1.0 gives 15.5, cut to 15, and 2.0 gives 31, which
    // wraps to 0.
    const double x = std::trunc(double(m_TimeScale * m_SampleCountF * time));
    if (!(x > 0.0) || !std::isfinite(x))
        return 0;
    return std::int32_t(std::fmod(x, double(m_SampleCount)));
}

void kgQuatAnim::GetRotation(std::int32_t track, kmQuaternion& out, float time, bool wrap) const
{
    if (track < 0 || std::size_t(track) >= m_Samples.size() || m_SampleCount <= 0) {
        out.SetIdentity();
        return;
    }
    const kgImportVector<kmQuaternion>& s = m_Samples[std::size_t(track)];
    std::int32_t n = 0;
    float f = 0.0f;
    // m_TimeScale turns the time into a share of the whole length, and count - 1 turns that into a
    // sample position. With 31 samples at rate 15, 0.5 seconds gives 30 x 0.5 x 0.5 = 7.5, halfway
    // between samples 7 and 8.
    SamplePosition(float(m_SampleCount - 1) * m_TimeScale * time, m_SampleCount, n, f);
    // The last sample has no successor: with wrap, the fraction leads back towards sample 0;
    // without it, the last sample holds.
    if (n < m_SampleCount - 1)
        out.Slerp(s[std::size_t(n)], s[std::size_t(n) + 1], f);
    else if (wrap)
        out.Slerp(s.back(), s[0], f);
    else
        out = s.back();
}

kmVector3 kgQuatAnim::GetRootPosition(float time) const
{
    if (m_RootPositions.empty())
        return kmVector3(0.0f, 0.0f, 0.0f);
    const std::int32_t count = std::int32_t(m_RootPositions.size());
    std::int32_t n = 0;
    float f = 0.0f;
    SamplePosition(float(m_SampleCount - 1) * m_TimeScale * time, count, n, f);
    if (n < count - 1)
        return Lerp(m_RootPositions[std::size_t(n)], m_RootPositions[std::size_t(n) + 1], f);
    return m_RootPositions.back();
}

// ---------------------------------------------------------------------------
// kgSkeletonPose

void kgSkeletonPose::Build(const kgSkeletonResource& skeleton)
{
    const std::size_t count = skeleton.m_Names.size();
    m_Bones.clear();
    // Sized in full before any address is taken: m_pParent and m_Children point into this array,
    // so it must not grow afterwards.
    m_Bones.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        kgPoseBone& bone = m_Bones[i];
        bone.m_bEnabled = i < skeleton.m_Flags.size() && skeleton.m_Flags[i] != 0;
        const kmMatrix bind = i < skeleton.m_BindMatrices.size() ? skeleton.m_BindMatrices[i] : kmMatrix();
        bone.m_Local = bind;
        bind.GetScaleTranslation(&bone.m_BindScalePosition);
        // Children and parents only within the array (a damaged skeleton
        // cannot point outside it).
        if (i < skeleton.m_Children.size())
            for (std::uint32_t c : skeleton.m_Children[i])
                if (c < count)
                    bone.m_Children.push_back(&m_Bones[c]);
        // A parent must come before its child in the array, because UpdateWorld makes a single
        // forward pass. An index that breaks this leaves the bone without a parent.
        if (i >= 1 && i < skeleton.m_Parents.size()) {
            const std::int32_t p = skeleton.m_Parents[i];
            bone.m_pParent = p >= 0 && std::size_t(p) < i ? &m_Bones[std::size_t(p)] : nullptr;
        }
    }
    // Back to the default options, so SetFlags has to follow Build. m_RootScale is left as it was.
    m_Flags = kgPoseFlags();
}

void kgSkeletonPose::UpdateWorld(const kmMatrix& root)
{
    if (m_Bones.empty())
        return;
    // The root argument enters only here and reaches other bones through their parents. Bone 0 is
    // updated even when it is disabled.
    m_Bones[0].m_World.SetProduct(root, m_Bones[0].m_Local);
    for (std::size_t i = 1; i < m_Bones.size(); ++i) {
        kgPoseBone& bone = m_Bones[i];
        // A disabled bone keeps its last world matrix, and its enabled children still build on
        // that matrix.
        if (!bone.m_bEnabled)
            continue;
        if (bone.m_pParent)
            bone.m_World.SetProduct(bone.m_pParent->m_World, bone.m_Local);
        else
            bone.m_World = bone.m_Local;
    }
}

kgPoseBone* kgSkeletonPose::BoneOf(const kgImportVector<std::int32_t>& indices, std::size_t track)
{
    if (track >= indices.size())
        return nullptr;
    const std::int32_t b = indices[track];
    return b >= 0 && std::size_t(b) < m_Bones.size() ? &m_Bones[std::size_t(b)] : nullptr;
}

void kgSkeletonPose::SetBindPose(const kmMatrix& root, const kgSkeletonResource& skeleton)
{
    if (m_Bones.empty())
        return;
    for (std::size_t i = 0; i < m_Bones.size() && i < skeleton.m_BindMatrices.size(); ++i)
        m_Bones[i].m_Local = skeleton.m_BindMatrices[i];
    UpdateWorld(root);
}

void kgSkeletonPose::ApplyMatrixAnim(const kmMatrix& root, const kgMatrixAnim& anim, std::uint32_t sample)
{
    if (m_Bones.empty())
        return;
    // Without samples the locals stay, but the world matrices still follow root. Bones that no
    // track drives also keep their last local matrix until SetBindPose resets them.
    if (anim.m_SampleCount > 0) {
        const std::uint32_t s = sample % anim.m_SampleCount;
        for (std::size_t t = 0; t < anim.m_Samples.size(); ++t) {
            kgPoseBone* bone = BoneOf(anim.m_BoneIndices, t);
            if (!bone || s >= anim.m_Samples[t].size())
                continue;
            bone->m_Local = anim.m_Samples[t][s];
            // Without root motion the first two tracks (root and pelvis)
            // keep only their height.
            if (t < 2 && !m_Flags.m_RootMotion) {
                bone->m_Local._41 = 0.0f;
                bone->m_Local._42 = 0.0f;
            }
        }
    }
    UpdateWorld(root);
}

void kgSkeletonPose::ApplyMatrixAnimFrame(const kmMatrix& root, const kgMatrixAnim& anim, std::int64_t time)
{
    ApplyMatrixAnim(root, anim, anim.GetFrameIndex(time));
}

void kgSkeletonPose::SampleRotation(const kgQuatAnim& anim, std::int32_t track, float time, kmQuaternion& q) const
{
    // Looped mode takes one stored sample and starts over at the end; the other interpolates and
    // holds the last sample. Callers must pass a track below the size of m_Samples.
    if (m_Flags.m_LoopedSamples) {
        const std::int32_t n = anim.GetLoopedIndex(time);
        const kgImportVector<kmQuaternion>& s = anim.m_Samples[std::size_t(track)];
        if (n >= 0 && std::size_t(n) < s.size())
            q = s[std::size_t(n)];
        else
            q.SetIdentity();
    } else {
        anim.GetRotation(track, q, time, false);
    }
}

void kgSkeletonPose::ApplyAnim(const kmMatrix& root, const kgQuatAnim& anim, float time, const kmMatrix* extraRoot)
{
    if (m_Bones.empty())
        return;
    kmQuaternion q;
    for (std::size_t t = 0; t < anim.m_Samples.size(); ++t) {
        kgPoseBone* bone = BoneOf(anim.m_BoneIndices, t);
        if (!bone)
            continue;
        SampleRotation(anim, std::int32_t(t), time, q);
        const kmMatrix r = Rotation(q);
        // The root bone takes its offset from the animation, not from the bind pose. Without root
        // motion it is pinned to the position at time 0, without extraRoot.
        if (std::int32_t(t) == anim.m_RootTrack) {
            if (m_Flags.m_RootMotion)
                bone->m_Local = RootLocal(r, anim.GetRootPosition(time), m_RootScale, extraRoot);
            else
                bone->m_Local = RootLocal(r, anim.GetRootPosition(0.0f), m_RootScale, nullptr);
        } else {
            bone->m_Local = Product(r, bone->m_BindScalePosition);
        }
    }
    UpdateWorld(root);
}

void kgSkeletonPose::BlendAnims(const kmMatrix& root, const kgQuatAnim& anim1, float time1, const kgQuatAnim& anim2,
                                float time2, float weight, const kmMatrix* extraRoot)
{
    if (m_Bones.empty())
        return;
    kmQuaternion q1, q2, q;
    // Tracks pair up by index and the bone comes from anim1, so both animations need the same kept
    // tracks in the same order for the rotations to match.
    for (std::size_t t = 0; t < anim1.m_Samples.size(); ++t) {
        kgPoseBone* bone = BoneOf(anim1.m_BoneIndices, t);
        if (!bone)
            continue;
        SampleRotation(anim1, std::int32_t(t), time1, q1);
        if (t < anim2.m_Samples.size())
            SampleRotation(anim2, std::int32_t(t), time2, q2);
        else
            q2 = q1; // anim2 lacks the track: anim1's rotation stands
        q.Slerp(q1, q2, weight);
        const kmMatrix r = Rotation(q);
        // The root position comes from anim1 alone and is not weighted. Without root motion the
        // root track uses the bind offset, where ApplyAnim uses the position at time 0.
        if (std::int32_t(t) == anim1.m_RootTrack && m_Flags.m_RootMotion) {
            bone->m_Local = RootLocal(r, anim1.GetRootPosition(time1), m_RootScale, extraRoot);
        } else {
            bone->m_Local = Product(r, bone->m_BindScalePosition);
        }
    }
    UpdateWorld(root);
}

void kgSkeletonPose::DrawBones()
{
    if (!g_pEngineDx8)
        return;
    kgPrimitiveBatcher* batcher = g_pEngineDx8->GetPrimitiveBatcher();
    if (!batcher)
        return;
    kgTextureID::UseNone(0);
    g_pEngineDx8->GetDefaultMaterial(10).Use();
    const kgColor colour(255, 255, 128, 255);
    // Reads the world matrices of the last update, so a pose must have been applied first. Bones
    // without a parent give no line.
    for (const kgPoseBone& bone : m_Bones)
        if (bone.m_pParent)
            batcher->DrawLine3D(bone.m_pParent->m_World.GetPosition(), bone.m_World.GetPosition(), colour);
}
