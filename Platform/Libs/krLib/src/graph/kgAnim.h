// Run-time animation: resource animations resampled once against a skeleton
// (kgMatrixAnim: a full matrix per bone per sample at a tick step;
// kgQuatAnim: a rotation per bone per sample at a rate, plus the root bone's
// positions) and the pose of one model instance, which turns samples into
// one world matrix per bone.
#pragma once
#include <cstdint>

#include "graph/kgAnimResource.h"
#include "graph/kgSkeletonResource.h"
#include "graph/kmQuaternion.h"

class kgMatrixAnim {
public:
    virtual ~kgMatrixAnim() = default;

    // One sample every step ticks over the resource's duration, for the
    // tracks whose bone the skeleton knows (the root bone's scaled by 0.01).
    void Build(const kgSkeletonResource& skeleton, const kgAnimResource& anim, std::int64_t step);
    // The sample of a tick time, looping.
    std::uint32_t GetFrameIndex(std::int64_t time) const;

    kgImportVector<std::int32_t> m_BoneIndices;
    kgImportVector<kgImportVector<kmMatrix>> m_Samples;
    std::uint32_t m_SampleCount = 0;
    std::int64_t m_Length = 0;
    std::int64_t m_Step = 0;
};

class kgQuatAnim {
public:
    virtual ~kgQuatAnim() = default;

    // Samples at a rate (per second) over the resource's duration; with
    // rootPositions the translations of the root bone's track are kept too.
    void Build(const kgSkeletonResource& skeleton, const kgAnimResource& anim, const char* rootBone, float rate,
               bool rootPositions);
    std::int32_t GetLoopedIndex(float time) const;
    void GetRotation(std::int32_t track, kmQuaternion& out, float time, bool wrap) const;
    // Zero when the animation has no root positions.
    kmVector3 GetRootPosition(float time) const;

    kgImportVector<std::int32_t> m_BoneIndices;
    kgImportVector<kgImportVector<kmQuaternion>> m_Samples;
    kgImportVector<kmVector3> m_RootPositions;
    std::int32_t m_RootTrack = 1;
    std::int32_t m_SampleCount = 0;
    float m_SampleCountF = 0.0f;
    float m_TimeScale = 0.0f;
    float m_Period = 0.0f;
    float m_Rate = 0.0f;
};

struct kgPoseBone {
    kmMatrix m_Local;
    kmMatrix m_BindScalePosition;
    kmMatrix m_World;
    kgPoseBone* m_pParent = nullptr;
    kgImportVector<kgPoseBone*> m_Children;
    std::uint8_t m_bEnabled = 1;
};

// Options: looped samples, a byte of the user's own, root motion.
struct kgPoseFlags {
    std::uint8_t m_LoopedSamples = 1;
    std::uint8_t m_Reserved = 0;
    std::uint8_t m_RootMotion = 1;
};

class kgSkeletonPose {
public:
    kgSkeletonPose() = default;
    virtual ~kgSkeletonPose() = default;
    kgSkeletonPose(const kgSkeletonPose&) = delete;
    kgSkeletonPose& operator=(const kgSkeletonPose&) = delete;

    void Build(const kgSkeletonResource& skeleton);
    void SetFlags(const kgPoseFlags& flags) { m_Flags = flags; }
    const kgPoseFlags& GetFlags() const { return m_Flags; }

    void SetBindPose(const kmMatrix& root, const kgSkeletonResource& skeleton);
    void ApplyMatrixAnim(const kmMatrix& root, const kgMatrixAnim& anim, std::uint32_t sample);
    void ApplyMatrixAnimFrame(const kmMatrix& root, const kgMatrixAnim& anim, std::int64_t time);
    void ApplyAnim(const kmMatrix& root, const kgQuatAnim& anim, float time, const kmMatrix* extraRoot);
    void BlendAnims(const kmMatrix& root, const kgQuatAnim& anim1, float time1, const kgQuatAnim& anim2, float time2,
                    float weight, const kmMatrix* extraRoot);
    // Debug lines from every bone's parent to the bone.
    void DrawBones();

    std::uint32_t GetBoneCount() const { return std::uint32_t(m_Bones.size()); }
    const kgPoseBone& GetBone(std::uint32_t i) const { return m_Bones[i]; }
    kgPoseBone& GetBone(std::uint32_t i) { return m_Bones[i]; }

    kmVector3 m_RootScale = kmVector3(1.0f, 1.0f, 1.0f);

private:
    void UpdateWorld(const kmMatrix& root);
    void SampleRotation(const kgQuatAnim& anim, std::int32_t track, float time, kmQuaternion& q) const;
    kgPoseBone* BoneOf(const kgImportVector<std::int32_t>& indices, std::size_t track);

    kgImportVector<kgPoseBone> m_Bones;
    kgPoseFlags m_Flags;
};
