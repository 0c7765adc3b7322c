// 100 animated creatures per frame, each with a 20-bone skeleton and a skin
// of 1,024 vertices with two influences each: every frame every creature is
// posed from a sampled quaternion animation at its own time (the world
// matrices of its bones), then its vertices are skinned on the processor
// (palette = offset x bone world, each vertex blended from two palette
// entries).
//
//   PoseAndSkin100Creatures/port      the engine's draw path: kgSkinMesh
//       built from an import record of the creature, drawn from its pose on
//       the port's Direct3D (SDL off-screen, a small window): the engine's
//       skinning, the rewrite of each dynamic buffer, the draw calls
//       recorded, and the frame's replay (GL upload and draw)
//   PoseAndSkin100Creatures/baseline  a plain loop doing the same pose and
//       matrix-palette skinning, nothing drawn
//   PoseSkinAndRecord100Creatures     the port case without the replay: the
//       processor's share of the draw path
//   Draw100StaticCreatures            the same creatures as static meshes,
//       unposed, replayed: what the GL draws cost without any skinning
//   Pose100Creatures                  the pose alone
// Run from the repository root (the state sets come from data/states).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchBaseline.h"
#include "BenchEngine.h"
#include "Port/win32/Win32Window.h"
#include "core/krInstruction.h"
#include "graph/kgAnim.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgMesh.h"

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

// The skeleton and its looped animation, sampled at 30 per second, that
// every creature plays.
struct CreatureAnim {
    kgSkeletonResource skeleton;
    kgAnimResource resource;
    kgQuatAnim anim;

    CreatureAnim()
    {
        MakeSkeleton(skeleton);
        MakeAnimation(skeleton, resource);
        anim.Build(skeleton, resource, "Bone0", 30.0f, true);
    }
};

void BM_PoseAndSkin100Creatures(benchmark::State& state)
{
    const CreatureAnim made;
    const kgSkeletonResource& skeleton = made.skeleton;
    const kgQuatAnim& anim = made.anim;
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
BENCHMARK(BM_PoseAndSkin100Creatures)
    ->Name("PoseAndSkin100Creatures/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);

void BM_Pose100Creatures(benchmark::State& state)
{
    const CreatureAnim made;
    const kgSkeletonResource& skeleton = made.skeleton;
    const kgQuatAnim& anim = made.anim;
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
BENCHMARK(BM_Pose100Creatures)->Name("Pose100Creatures")->Unit(benchmark::kMillisecond);

// The baseline's creature as an import record: the same positions, and per
// vertex of bone b the influences of bone b - 1 (a quarter) and bone b
// (three quarters); bone 0's vertices follow bone 0 alone. Each triangle
// joins three vertices of one bone (v, v + 20, v + 40): small triangles, as
// a creature's skin has, rather than slivers across the whole body.
kgImportMesh CreatureRecord(const kgSkeletonResource& skeleton)
{
    kgImportMesh mesh;
    mesh.m_Name.Assign("creature");
    for (int v = 0; v < kVertices; ++v) {
        const int b = v % kBones;
        mesh.m_Positions.push_back(kmVector3(float(b) * 20.0f + float(v % 7), float(v % 11), float(v % 5)));
    }
    for (int v = 0; v + 2 * kBones < kVertices; ++v) {
        mesh.m_Indices.push_back(std::uint32_t(v));
        mesh.m_Indices.push_back(std::uint32_t(v + kBones));
        mesh.m_Indices.push_back(std::uint32_t(v + 2 * kBones));
        mesh.m_FaceMaterials.push_back(0);
    }
    kgImportMaterial material;
    material.m_Ambient = material.m_Diffuse = 0xFFFFFFFFu;
    mesh.m_Materials.push_back(material);
    mesh.m_MaxSkinWeightsPerVertex = 2;
    kgImportVector<kmMatrix> bindWorld;
    skeleton.ComputeWorldMatrices(bindWorld);
    for (int b = 0; b < kBones; ++b) {
        kgImportSkinBone& bone = mesh.m_SkinBones.emplace_back();
        bone.m_Name = skeleton.m_Names[std::size_t(b)];
        bone.m_Offset.SetInverse(bindWorld[std::size_t(b)]);
    }
    for (int v = 0; v < kVertices; ++v) {
        const int b = v % kBones;
        if (b == 0) {
            mesh.m_SkinBones[0].m_VertexIndices.push_back(std::uint32_t(v));
            mesh.m_SkinBones[0].m_Weights.push_back(1.0f);
            continue;
        }
        mesh.m_SkinBones[std::size_t(b - 1)].m_VertexIndices.push_back(std::uint32_t(v));
        mesh.m_SkinBones[std::size_t(b - 1)].m_Weights.push_back(0.25f);
        mesh.m_SkinBones[std::size_t(b)].m_VertexIndices.push_back(std::uint32_t(v));
        mesh.m_SkinBones[std::size_t(b)].m_Weights.push_back(0.75f);
    }
    mesh.m_SkinBoneCount = std::uint32_t(kBones);
    return mesh;
}

enum class Frame { Full, RecordOnly, Static };

// The engine on its own small window; every creature drawn from its pose each
// frame. Full: the frame ends with the replay of the state sets (the GL
// work); RecordOnly: the recorded calls are dropped instead; Static: the
// creatures are drawn unposed as static meshes of the same record, replayed
// (the GL cost of the draws alone).
void PortFrames(benchmark::State& state, Frame mode)
{
    tavobench::BenchEngine bench(state, 64, 64);
    if (!bench.IsReady())
        return;
    {
        kgEngineDx8& engine = bench.Engine();
        {
            const CreatureAnim made;
            const kgSkeletonResource& skeleton = made.skeleton;
            const kgQuatAnim& anim = made.anim;
            const kgImportMesh record = CreatureRecord(skeleton);
            std::vector<kgSkeletonPose> poses(kCreatures);
            std::vector<kgSkinMesh> skins(kCreatures);
            std::vector<kgMesh> statics(mode == Frame::Static ? kCreatures : 0);
            bool built = true;
            for (kgMesh& mesh : statics)
                built = built && mesh.Build(record, "");
            for (int i = 0; i < kCreatures; ++i) {
                poses[std::size_t(i)].Build(skeleton);
                kgPoseFlags flags;
                flags.m_LoopedSamples = 0;
                poses[std::size_t(i)].SetFlags(flags);
                built = built && skins[std::size_t(i)].Build(skeleton, record, "");
            }
            kgCameraID camera;
            camera.Create();
            camera.SetPosition(kmVector3(150.0f, 0.0f, 1000.0f));
            camera.SetTarget(kmVector3(150.0f, 0.0f, 0.0f));
            camera.SetUp(kmVector3(0.0f, 1.0f, 0.0f));
            camera.SetProjection(0.7f, 1.0f, 1.0f, 5000.0f);
            float time = 0.0f;
            auto frame = [&] {
                engine.BeginScene();
                engine.Clear();
                engine.ClearZ(1.0f);
                camera.Use();
                for (std::size_t i = 0; i < skins.size(); ++i) {
                    kmMatrix root;
                    root.SetTranslation(kmVector3(float(i) * 3.0f, 0.0f, 0.0f));
                    if (mode == Frame::Static) {
                        statics[i].Draw(root);
                        continue;
                    }
                    poses[i].ApplyAnim(root, anim, time + float(i) * 0.01f, nullptr);
                    skins[i].Draw(poses[i]);
                }
                if (mode == Frame::RecordOnly)
                    engine.GetStateCtrl()->ClearDrawLists();
                engine.EndScene();
                time += 1.0f / 30.0f;
            };
            if (!built) {
                state.SkipWithError("the creature does not build");
            } else {
                for (int i = 0; i < 10; ++i) // programs, buffers and lists reach their steady state
                    frame();
                for (auto _ : state)
                    frame();
            }
            camera.Release();
        }
    }
}

void BM_PoseAndSkin100CreaturesPort(benchmark::State& state) { PortFrames(state, Frame::Full); }
void BM_PoseSkinAndRecord100Creatures(benchmark::State& state) { PortFrames(state, Frame::RecordOnly); }
void BM_Draw100StaticCreatures(benchmark::State& state) { PortFrames(state, Frame::Static); }
BENCHMARK(BM_PoseAndSkin100CreaturesPort)
    ->Name("PoseAndSkin100Creatures/port")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);
BENCHMARK(BM_PoseSkinAndRecord100Creatures)
    ->Name("PoseSkinAndRecord100Creatures")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);
BENCHMARK(BM_Draw100StaticCreatures)
    ->Name("Draw100StaticCreatures")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.5);

} // namespace

int main(int argc, char** argv) { return tavobench::RunWithBaselines(argc, argv); }
