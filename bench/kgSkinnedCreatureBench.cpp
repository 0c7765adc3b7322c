// 100 animated creatures per frame, each with a 20-bone skeleton and a skin
// of 1,024 vertices with two influences each: every frame every creature is
// posed from a sampled quaternion animation at its own time (the world
// matrices of its bones), then its vertices are skinned on the processor
// (palette = offset x bone world, each vertex blended from two palette
// entries). The skinning loop is the software path's arithmetic written out
// here; the pose is the engine's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graph/kgAnim.h"

namespace {

constexpr int kCreatures = 100;
constexpr int kBones = 20;
constexpr int kVertices = 1024;

struct Influence {
    std::uint16_t bone[2];
    float weight;
};

struct Creature {
    kgSkeletonPose pose;
    std::vector<kmMatrix> offsets;
    std::vector<kmMatrix> palette;
    std::vector<kmVector3> source;
    std::vector<Influence> influences;
    std::vector<kmVector3> skinned;
};

// A spine of 10 bones and two legs of 5, each 20 cm from its parent.
void MakeSkeleton(kgSkeletonResource& s)
{
    for (int b = 0; b < kBones; ++b) {
        const int parent = b == 0 ? -1 : (b == 10 ? 2 : (b == 15 ? 4 : b - 1));
        kmMatrix bind;
        bind.SetTranslation(kmVector3(b == 0 ? 0.0f : 20.0f, 0.0f, b == 10 || b == 15 ? -20.0f : 0.0f));
        s.m_BindMatrices.push_back(bind);
        s.m_Children.emplace_back();
        s.m_Parents.push_back(parent);
        s.m_Names.push_back(krString(("Bone" + std::to_string(b)).c_str()));
        s.m_Flags.push_back(1);
        if (parent >= 0)
            s.m_Children[std::size_t(parent)].push_back(std::uint32_t(b));
    }
}

// Two seconds of every bone swinging about z, keyed every frame.
void MakeAnimation(const kgSkeletonResource& s, kgAnimResource& a)
{
    for (int b = 0; b < kBones; ++b) {
        kgAnimTrack& t = a.m_Tracks.emplace_back();
        t.m_Name = s.m_Names[std::size_t(b)];
        for (int k = 0; k <= 60; ++k) {
            kmMatrix m;
            m.SetRotationZ(0.3f * std::sin(float(k) * 0.2f + float(b)));
            m._41 = s.m_BindMatrices[std::size_t(b)]._41;
            m._43 = s.m_BindMatrices[std::size_t(b)]._43;
            t.m_Keys.push_back(std::int64_t(k) * kgTICKS_PER_FRAME);
            t.m_Matrices.push_back(m);
        }
    }
    a.m_Duration = 60 * kgTICKS_PER_FRAME;
}

void BM_PoseAndSkin100Creatures(benchmark::State& state)
{
    kgSkeletonResource skeleton;
    MakeSkeleton(skeleton);
    kgAnimResource resource;
    MakeAnimation(skeleton, resource);
    kgQuatAnim anim;
    anim.Build(skeleton, resource, "Bone0", 30.0f, true);
    std::vector<Creature> creatures(kCreatures);
    kgImportVector<kmMatrix> bindWorld;
    skeleton.ComputeWorldMatrices(bindWorld);
    for (Creature& c : creatures) {
        c.pose.Build(skeleton);
        kgPoseFlags flags;
        flags.m_LoopedSamples = 0;
        c.pose.SetFlags(flags);
        for (const kmMatrix& w : bindWorld) {
            kmMatrix inverse;
            inverse.SetInverse(w);
            c.offsets.push_back(inverse);
        }
        c.palette.resize(kBones);
        for (int v = 0; v < kVertices; ++v) {
            const int b = v % kBones;
            c.source.push_back(kmVector3(float(b) * 20.0f + float(v % 7), float(v % 11), float(v % 5)));
            c.influences.push_back({{std::uint16_t(b), std::uint16_t(b == 0 ? 0 : b - 1)}, 0.75f});
        }
        c.skinned.resize(kVertices);
    }
    float time = 0.0f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < creatures.size(); ++i) {
            Creature& c = creatures[i];
            kmMatrix root;
            root.SetTranslation(kmVector3(float(i) * 3.0f, 0.0f, 0.0f));
            c.pose.ApplyAnim(root, anim, time + float(i) * 0.01f, nullptr);
            for (int b = 0; b < kBones; ++b)
                c.palette[std::size_t(b)].SetProduct(c.pose.GetBone(std::uint32_t(b)).m_World,
                                                     c.offsets[std::size_t(b)]); // offset, then world
            for (int v = 0; v < kVertices; ++v) {
                const kmVector3& p = c.source[std::size_t(v)];
                const Influence& in = c.influences[std::size_t(v)];
                const kmMatrix& m0 = c.palette[in.bone[0]];
                const kmMatrix& m1 = c.palette[in.bone[1]];
                const float w0 = in.weight, w1 = 1.0f - in.weight;
                kmVector3& out = c.skinned[std::size_t(v)];
                out.x = w0 * (p.x * m0._11 + p.y * m0._21 + p.z * m0._31 + m0._41) +
                        w1 * (p.x * m1._11 + p.y * m1._21 + p.z * m1._31 + m1._41);
                out.y = w0 * (p.x * m0._12 + p.y * m0._22 + p.z * m0._32 + m0._42) +
                        w1 * (p.x * m1._12 + p.y * m1._22 + p.z * m1._32 + m1._42);
                out.z = w0 * (p.x * m0._13 + p.y * m0._23 + p.z * m0._33 + m0._43) +
                        w1 * (p.x * m1._13 + p.y * m1._23 + p.z * m1._33 + m1._43);
            }
            benchmark::DoNotOptimize(c.skinned.data());
        }
        time += 1.0f / 30.0f;
    }
}
BENCHMARK(BM_PoseAndSkin100Creatures)->Unit(benchmark::kMillisecond);

void BM_Pose100Creatures(benchmark::State& state)
{
    kgSkeletonResource skeleton;
    MakeSkeleton(skeleton);
    kgAnimResource resource;
    MakeAnimation(skeleton, resource);
    kgQuatAnim anim;
    anim.Build(skeleton, resource, "Bone0", 30.0f, true);
    std::vector<kgSkeletonPose> poses(kCreatures);
    for (kgSkeletonPose& p : poses)
        p.Build(skeleton);
    float time = 0.0f;
    const kmMatrix root;
    for (auto _ : state) {
        for (kgSkeletonPose& p : poses)
            p.ApplyAnim(root, anim, time, nullptr);
        time += 1.0f / 30.0f;
    }
}
BENCHMARK(BM_Pose100Creatures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
