// The park view of isl01 at 800 x 600 with 100 animated dinosaurs on screen
// against plain OpenGL drawing the same frame, both in one run on the
// off-screen SDL window (the software rasteriser where no GPU is present):
//  - port: the landscape, then 100 dinosaurs of the eight shipped species in
//    a 10 x 10 grid before the camera, in the skins the park gives them
//    (pattern, health-state overlay, adornments), walking: every frame each animator
//    poses its skeleton from the walk and the engine skins and draws the
//    chosen detail level, and the blob shadows go out in one batch;
//  - baseline: the port's last warm-up frame recorded draw by draw (the
//    recorder and replayer of BenchReplay.h: vertices in world space,
//    textures read back, lights, fog, blending, culling), drawn by plain
//    fixed-function GL in its own context in one call per combination of
//    textures and render states. The dinosaurs' skinned meshes are skinned
//    again every frame, from their bind-pose positions, weights and the
//    recorded frame's bone palette, by a textbook CPU loop into a streamed
//    buffer (positions only, as the engine skins them; the normals, colours
//    and texture coordinates stay in a static buffer). What the baseline
//    leaves out: posing the skeletons (the animation itself: the same
//    palette is used every frame), choosing the detail levels, and placing
//    the adornments on their bones (they are replayed where the frame drew
//    them, like the landscape and the shadows);
//  - landscape: the landscape alone (the same frame without the dinosaurs),
//    to tell the dinosaurs' whole cost. It is not set against the port.
// A frame is clear, draw, present and a wait for the GL to finish; frames are
// warmed up before they are timed. The "fps" counter gives frames per second.
// The "cpu_ms" counter is the CPU time of all the process's threads (the
// renderer's workers too) per frame, which a shared machine's load moves less
// than the wall time. "animation_ms" and "elements_ms" are the main thread's
// CPU time per frame in the dinosaurs' animation (the visible flags and the
// animation manager's update) and in their elements' transform and draw
// (skinning and recording the draws; the GL runs them at the end of the
// scene): the part of the cost that is the game's own code.
// "draws", "texture changes" and "material changes" count, over one frame
// after the timed ones, the draw calls the device gets, and those whose
// stage-0 or stage-1 texture, or material, differs from the draw before; the
// baseline's "draws" are its own calls, "skinned draws" the recorded draws
// it skins again.
// TAVO_BENCH_FRAME=<file.ppm> writes the port's frame after the warm-up (the
// same frame on every run: the walk advances by a fixed step a frame), the
// baseline's drawing of it (<file.ppm>.baseline.ppm) and the landscape alone
// (<file.ppm>.landscape.ppm), to compare a change's pixels with the frame
// before it. Run from the repository root.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "BenchEngine.h"
#include "BenchIsland.h"
#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "ANIM/Src/AnimManager/anmAnimationManager.h"
#include "BenchBaseline.h"
#include "BenchReplay.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkRenderStateSet.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Port/d3d8/D3D8.h"
#include "Port/win32/Win32Window.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "core/krInstruction.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgMesh.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmUp = 10;
constexpr int kSide = 10;

const char* const kSpecies[] = {"Compy", "Raptor", "Rex", "Trike", "Stego", "Brachio", "Mimus", "Anky"};

double CpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// What one frame asks of the device.
struct DrawCounts {
    double draws = 0.0, textureChanges = 0.0, materialChanges = 0.0;
    port::UINT textures[2] = {0u, 0u};
    port::D3DMATERIAL8 material{};
};

void CountDraw(const port::d3d8::DrawRecord& record, void* user)
{
    auto& c = *static_cast<DrawCounts*>(user);
    if (c.draws > 0.0 && (record.textures[0] != c.textures[0] || record.textures[1] != c.textures[1]))
        c.textureChanges += 1.0;
    if (c.draws > 0.0 && std::memcmp(record.material, &c.material, sizeof c.material) != 0)
        c.materialChanges += 1.0;
    c.draws += 1.0;
    c.textures[0] = record.textures[0];
    c.textures[1] = record.textures[1];
    c.material = *record.material;
}

// The colour buffer being drawn, as a binary PPM, top row first.
void WriteFrame(const std::string& path)
{
    std::vector<unsigned char> rgb(std::size_t(kWidth) * kHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (int y = kHeight - 1; y >= 0; --y)
        std::fwrite(&rgb[std::size_t(y) * kWidth * 3], 1, std::size_t(kWidth) * 3, file);
    std::fclose(file);
}

// The bind-pose positions of a skin mesh, which the engine keeps to itself:
// the baseline skins them again.
struct SkinMeshAccess : kgSkinMesh {
    static const kgImportVector<kmVector3>& BindPositions(const kgSkinMesh& mesh)
    {
        return mesh.*(&SkinMeshAccess::m_SourcePositions);
    }
};

// The skin meshes the recorded frame drew, to tell a dinosaur's vertices
// from the others: a vertex drawn where one of them skinned a vertex is that
// vertex (also in a run of small draws the engine merged into one).
// The table is made at the first question, when the frame's draws run
// (at the end of its scene, after every dinosaur has been skinned).
struct SkinMatcher {
    const std::vector<std::unique_ptr<gscDinosaurElement>>* elements = nullptr;
    bool indexed = false;
    std::map<std::array<float, 3>, std::pair<const tavobench::SkinSource*, std::uint32_t>> vertices;
    std::vector<std::unique_ptr<tavobench::SkinSource>> sources;
};

std::unique_ptr<tavobench::SkinSource> MakeSkinSource(const kgSkinMesh& mesh)
{
    const auto& bind = SkinMeshAccess::BindPositions(mesh);
    auto s = std::make_unique<tavobench::SkinSource>();
    const std::uint32_t matrices = mesh.GetMatricesPerVertex();
    // The engine poses a skin of more than four (or no) matrices a vertex
    // by each vertex's first bone.
    s->influences = matrices >= 2 && matrices <= 4 ? matrices : 1;
    for (const auto& m : mesh.GetPalette())
        s->palette.push_back(m);
    for (std::uint32_t v = 0; v < std::uint32_t(bind.size()); ++v) {
        s->positions.insert(s->positions.end(), {bind[v].x, bind[v].y, bind[v].z});
        std::uint32_t packed = 0;
        for (std::uint32_t k = 0; k < s->influences; ++k) {
            const std::uint32_t entry = mesh.GetPaletteIndex(v, k);
            if (entry >= s->palette.size())
                return nullptr;
            packed |= entry << (8 * k);
        }
        s->indices.push_back(packed);
        for (std::uint32_t j = 0; j + 1 < s->influences; ++j)
            s->weights.push_back(mesh.GetWeight(v, j));
    }
    return s;
}

// Fills the matcher's table of skinned positions from the meshes of the
// dinosaurs' current detail levels.
void IndexSkins(SkinMatcher& matcher)
{
    matcher.indexed = true;
    std::vector<const kgSkinMesh*> meshes;
    for (const auto& e : *matcher.elements)
        if (auto* a = e->GetAnimator())
            if (auto* level = a->GetLevel(e->GetCurrentLevel()))
                meshes.push_back(&level->GetMesh());
    for (const kgSkinMesh* mesh : meshes) {
        const auto& skinned = mesh->GetSkinnedPositions();
        if (mesh->GetPalette().empty() || SkinMeshAccess::BindPositions(*mesh).size() != skinned.size())
            continue;
        auto source = MakeSkinSource(*mesh);
        if (!source)
            continue;
        for (std::uint32_t v = 0; v < std::uint32_t(skinned.size()); ++v)
            matcher.vertices.emplace(std::array<float, 3>{skinned[v].x, skinned[v].y, skinned[v].z},
                                     std::make_pair(source.get(), v));
        matcher.sources.push_back(std::move(source));
    }
}

bool MatchSkin(const port::d3d8::DrawRecord& d, std::uint32_t vertex, const tavobench::SkinSource** source,
               std::uint32_t* sourceVertex, void* user)
{
    auto& matcher = *static_cast<SkinMatcher*>(user);
    if (!matcher.indexed)
        IndexSkins(matcher);
    std::array<float, 3> p;
    std::memcpy(p.data(), d.vertices + std::size_t(vertex) * d.stride, sizeof(float) * 3);
    const auto found = matcher.vertices.find(p);
    if (found == matcher.vertices.end())
        return false;
    *source = found->second.first;
    *sourceVertex = found->second.second;
    return true;
}

enum class Mode { Port, Baseline, Landscape };

void Run(benchmark::State& state, Mode mode)
{
    const bool dinosaurs = mode != Mode::Landscape;
    tavobench::BenchEngine bench(state, kWidth, kHeight);
    if (!bench.IsReady())
        return;
    {
        kgEngineDx8& engine = bench.Engine();
        {
            tavobench::BenchIsland island;
            spParkHeightmap& map = island.map;
            const gpkLandscapeDesc& desc = island.desc;
            gscMeshBank meshes;
            g_pMeshBank = &meshes;
            {
                gpkLandscape landscape(desc, &map, nullptr);
                gscViewDesc view;
                view.m_pEngine = &engine;
                gscGraphicContext context(view);
                const float h = gpkTerrainHeight(&map, 512.0f, 512.0f);
                const kmVector3 eye(512.0f, 420.0f, h + 60.0f);
                context.m_Camera.SetPosition(eye);
                context.m_Camera.SetTarget(kmVector3(512.0f, 512.0f, h));
                context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
                context.m_Camera.Use();
                landscape.UpdateFrame(0.0f, context);

                // The dinosaurs: phenotypes of the shipped genetics, walking.
                saSimuGenotypeTranslator translator(
                    "DATA\\Design\\Genotype\\Simu_trans.dic", "DATA\\Design\\Actions.bad",
                    "DATA\\Design\\Genotype\\TranslatorConstants.ini", "DATA\\Design\\Genotype\\Proportion.dat");
                anmAnimationManager animation("data/");
                animation.Init();
                animation.SetHeightmap(&map);
                gscBlobShadows shadows;
                std::vector<std::unique_ptr<saDinosaur>> sims;
                std::vector<std::unique_ptr<gscDinosaurElement>> elements;
                // Their skins as the park gives them: pattern, health-state
                // overlay and the adornments of their phenotype.
                gacDinosaurSkinTable skinTable(gacSkinTableFiles{}, &meshes);
                std::vector<std::unique_ptr<gacDinosaurSkin>> skins;
                std::size_t triangles = 0;
                if (dinosaurs) {
                    for (int i = 0; i < kSide * kSide; ++i) {
                        saGenotype genotype;
                        genotype.LoadFile(
                            (std::string("DATA\\Design\\Scenario\\Genotype\\") + kSpecies[i % 8] + ".gen").c_str());
                        saPhenotype p;
                        translator.ComputePhenotype(genotype, p);
                        saVisitorAppeal appeal(4.0f);
                        auto sim = std::make_unique<saDinosaur>(p, genotype, nullptr, appeal);
                        saDinosaurMotion& m = sim->GetMotion();
                        m.m_Position[0] = 512.0f + float(i % kSide - kSide / 2) * 9.0f;
                        m.m_Position[1] = 505.0f + float(i / kSide) * 9.0f;
                        m.m_Heading[0] = (i % 2) ? 1.0f : -1.0f;
                        m.m_Heading[1] = 0.0f;
                        m.m_CurrentAction = saACTION_WALK;
                        m.m_State = saMOTION_RUNNING;
                        m.m_CycleTime = 0.1f * float(i % 7);
                        auto element = std::make_unique<gscDinosaurElement>(sim.get(), &shadows, nullptr);
                        auto skin = std::make_unique<gacDinosaurSkin>();
                        skinTable.Apply(*sim, *skin);
                        animation.CreateDinosaurAnimator(element.get(), skin.get());
                        skins.push_back(std::move(skin));
                        sims.push_back(std::move(sim));
                        elements.push_back(std::move(element));
                    }
                }
                // The park's white ambient light, as the park scene sets it.
                kgLightAmbient ambient(kgColor(255, 255, 255, 255));
                double animationMs = 0.0, elementsMs = 0.0;
                auto frame = [&](const char* capture = nullptr) {
                    for (auto& sim : sims) {
                        saDinosaurMotion& m = sim->GetMotion();
                        m.m_CycleTime = std::fmod(m.m_CycleTime + 1.0f / 30.0f, 1.2f);
                    }
                    const double animationStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
                    for (auto& e : elements)
                        e->UpdateVisible(0.0f);
                    animation.Update();
                    animationMs += CpuMs(CLOCK_THREAD_CPUTIME_ID) - animationStart;
                    engine.BeginScene();
                    engine.Clear();
                    engine.ClearZ(1.0f);
                    context.BeginFrame();
                    context.m_Viewport.Use();
                    ambient.Use();
                    landscape.Transform(context);
                    landscape.Draw(context);
                    const double elementsStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
                    for (auto& e : elements) {
                        kmVector3 p;
                        e->GetPosition(p);
                        context.m_CameraDistance =
                            std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) +
                                      (p.z - eye.z) * (p.z - eye.z));
                        e->Transform(context);
                        e->Draw(context);
                    }
                    elementsMs += CpuMs(CLOCK_THREAD_CPUTIME_ID) - elementsStart;
                    shadows.Draw(context);
                    engine.EndScene();
                    if (capture)
                        WriteFrame(mode == Mode::Port ? std::string(capture) : std::string(capture) + ".landscape.ppm");
                    engine.Present();
                    glFinish();
                };
                const char* framePath = std::getenv("TAVO_BENCH_FRAME");
                if (mode == Mode::Baseline) {
                    // The last warm-up frame, recorded with the meshes it
                    // skinned, is the one the baseline draws.
                    for (int i = 0; i + 1 < kWarmUp; ++i)
                        frame();
                    SkinMatcher matcher;
                    matcher.elements = &elements;
                    tavobench::Recorded recorded;
                    recorded.clearColor = engine.GetBackgroundColor().GetARGB();
                    recorded.device = engine.GetDevice();
                    recorded.resolve = &MatchSkin;
                    recorded.resolveUser = &matcher;
                    port::d3d8::SetDrawObserver(&tavobench::Observe, &recorded);
                    frame();
                    port::d3d8::SetDrawObserver(nullptr, nullptr);
                    std::function<void()> capture;
                    if (framePath)
                        capture = [&] { WriteFrame(std::string(framePath) + ".baseline.ppm"); };
                    tavobench::TimeReplay(state, recorded, kWidth, kHeight, capture);
                } else {
                    for (int i = 0; i < kWarmUp; ++i)
                        frame(i == kWarmUp - 1 ? framePath : nullptr);
                    const double cpuStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
                    animationMs = elementsMs = 0.0;
                    for (auto _ : state)
                        frame();
                    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
                    state.counters["cpu_ms"] = (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / frames;
                    DrawCounts counts;
                    port::d3d8::SetDrawObserver(&CountDraw, &counts);
                    frame();
                    port::d3d8::SetDrawObserver(nullptr, nullptr);
                    state.counters["draws"] = counts.draws;
                    state.counters["texture changes"] = counts.textureChanges;
                    state.counters["material changes"] = counts.materialChanges;
                    state.counters["animation_ms"] = animationMs / frames;
                    state.counters["elements_ms"] = elementsMs / frames;
                    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
                }
                for (const auto& e : elements)
                    if (auto* a = e->GetAnimator())
                        if (auto* level = a->GetLevel(e->GetCurrentLevel()))
                            triangles += level->GetTriangleCount();
                for (const auto& e : elements)
                    if (e->GetAnimator())
                        animation.RemoveDinosaurAnimator(e->GetAnimator());
                animation.Shutdown();
                state.counters["dinosaurs"] = double(elements.size());
                state.counters["dinosaur triangles"] = double(triangles);
                state.counters["terrain triangles"] = double(landscape.GetTerrain().GetVertexCount() / 3);
            }
            g_pMeshBank = nullptr;
        }
    }
}

void BM_DinosaursPort(benchmark::State& state) { Run(state, Mode::Port); }
void BM_DinosaursBaseline(benchmark::State& state) { Run(state, Mode::Baseline); }
void BM_Landscape(benchmark::State& state) { Run(state, Mode::Landscape); }

BENCHMARK(BM_DinosaursPort)
    ->Name("ParkView100Dinosaurs/port")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_DinosaursBaseline)
    ->Name("ParkView100Dinosaurs/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_Landscape)
    ->Name("ParkView100Dinosaurs/landscape")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) { return tavobench::RunWithBaselines(argc, argv); }
