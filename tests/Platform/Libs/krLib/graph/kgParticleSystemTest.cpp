// Particle systems: the time step, the order of the random draws at birth,
// the delay, finishing (bursts, timed emission, children, revival),
// scrambled births, degenerate settings, the billboard corners and colour
// mixing; then, on the port's Direct3D, the vertices and the draw call a
// system records, the pixels it covers, and the park's effects from data/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Port/crt/PortRand.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgParticleSettings.h"
#include "graph/kgParticleSystem.h"
#include "kgFrameTestSupport.h"
#include "support/EngineTest.h"

namespace {

std::int64_t s_Now = 0;
std::int64_t ReadNow() { return s_Now; }

// Settings made in code: count particles living exactly life, born at rest.
std::unique_ptr<kgParticleSettings> MakeSettings(int count, float life)
{
    auto s = std::make_unique<kgParticleSettings>();
    s->m_Count = count;
    s->m_LifeStart = life;
    s->m_LifeRange = 0.0f;
    s->m_SizeStartMin = 1.0f;
    s->m_SizeEndMin = 1.0f;
    return s;
}

// A child settings object owned by its parent (freed by the parent).
kgParticleSettings* AddChild(kgParticleSettings& parent, int count, float life)
{
    kgParticleSettings* child = krNEW(krMEM_SLOT_GRAPH, kgParticleSettings);
    child->m_Count = count;
    child->m_LifeStart = life;
    parent.m_Children.push_back(child);
    parent.m_ChildNames.Add("child");
    return child;
}

float Rand01() { return float(port::rand()) / 32767.0f; }

class kgParticleSystemTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        s_Now = 1000;
        kgParticleSystem::SetTimeSource(&ReadNow);
    }
    void TearDown() override
    {
        kgParticleSystem::SetTimeSource(nullptr);
        EngineTest::TearDown();
    }
    // Updates by steps of 1.0 (100 ms).
    static void Run(kgParticleSystem& system, int updates)
    {
        for (int i = 0; i < updates; ++i)
            system.Update(nullptr, 100.0f);
    }
};

} // namespace

TEST_F(kgParticleSystemTest, TheStepIsOneAfterAStartAtClockZeroThenTheTimeGivenOrTheClock)
{
    auto settings = MakeSettings(1, 1000.0f);
    kgParticleSystem system;
    s_Now = 0; // the clock reads 0 at the start
    system.Init(settings.get());
    s_Now = 5000;
    system.Update(nullptr, 250.0f);
    EXPECT_FLOAT_EQ(system.m_Step, 1.0f); // whatever time is passed
    system.Update(nullptr, 250.0f);
    EXPECT_FLOAT_EQ(system.m_Step, 2.5f);
    s_Now = 5040;
    system.Update(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(system.m_Step, 0.4f); // the clock's 40 ms
    s_Now = 5140;
    system.Update(nullptr, -3.0f);
    EXPECT_FLOAT_EQ(system.m_Step, 1.0f);
    EXPECT_FLOAT_EQ(system.m_Elapsed, 1.0f + 2.5f + 0.4f + 1.0f);
    // Nothing bound: an update or a draw does nothing.
    kgParticleSystem unbound;
    unbound.Update(nullptr, 100.0f);
    unbound.Draw(kmMatrix());
    EXPECT_TRUE(unbound.IsFinished());
}

TEST_F(kgParticleSystemTest, ABirthDrawsItsRandomNumbersInAFixedOrder)
{
    auto settings = MakeSettings(1, 0.0f);
    kgParticleSettings& s = *settings;
    s.m_Volume[0] = 2.0f, s.m_Volume[1] = 4.0f, s.m_Volume[2] = 6.0f;
    s.m_SizeStartMin = 1.0f, s.m_SizeStartRange = 2.0f;
    s.m_SizeEndMin = 5.0f, s.m_SizeEndRange = 1.0f;
    s.m_LifeStart = 10.0f, s.m_LifeRange = 10.0f;
    s.m_RotationStartMin = 0.5f, s.m_RotationStartRange = 1.0f;
    s.m_RotationEndMin = -3.0f, s.m_RotationEndRange = 2.0f;
    s.m_DirectionMin[0] = -1.0f, s.m_DirectionRange[0] = 2.0f;
    s.m_DirectionMin[1] = 3.0f, s.m_DirectionRange[1] = 4.0f;
    s.m_DirectionMin[2] = 7.0f, s.m_DirectionRange[2] = 0.5f;
    for (kgParticleFlag f : {kgPF_USE_VOLUME, kgPF_DIAGONAL_MIX, kgPF_ROTATION, kgPF_SCRAMBLE})
        s.m_Flags[f] = 1;

    kgParticleSystem system;
    system.Init(&s);
    system.SetPosition(kmVector3(10, 20, 30));
    kmMatrix turn;
    turn.SetRotationZ(float(M_PI) / 2); // the emitter's x axis points along y
    system.Update(&turn, 100.0f);

    port::srand(7);
    kgParticle p;
    system.Spawn(p);

    port::srand(7);
    const float vx = Rand01(), vy = Rand01(), vz = Rand01();
    const float mixA = Rand01(), mixB = Rand01();
    const float sizeBirth = Rand01() * 2 + 1, sizeDeath = Rand01() + 5, life = Rand01() * 10 + 10;
    const float angleDeath = Rand01() * 2 - 3, angleBirth = Rand01() + 0.5f;
    const float wait = Rand01();
    const float a = Rand01(), b = Rand01(), c = Rand01();
    const float dx = b * 2 - 1, dy = a * 4 + 3, dz = c * 0.5f + 7;

    EXPECT_NEAR(p.m_Position.x, 10 + vx * 2 - 1, 1e-5);
    EXPECT_NEAR(p.m_Position.y, 20 + vy * 4 - 2, 1e-5);
    EXPECT_NEAR(p.m_Position.z, 30 + vz * 6 - 3, 1e-5);
    EXPECT_FLOAT_EQ(p.m_MixBase, mixA);
    EXPECT_FLOAT_EQ(p.m_MixSlope, mixB - mixA);
    EXPECT_FLOAT_EQ(p.m_Size, sizeBirth);
    EXPECT_NEAR(p.m_SizeRate, (sizeDeath - sizeBirth) / life, 1e-6);
    EXPECT_FLOAT_EQ(p.m_Rotation, angleBirth);
    EXPECT_NEAR(p.m_RotationRate, (angleDeath - angleBirth) / life, 1e-6);
    EXPECT_FLOAT_EQ(p.m_Age, -wait);
    EXPECT_FLOAT_EQ(p.m_AgeRate, 1.0f / life);
    // velocity = d x the emitter's rotation: x turns into y, y into -x
    EXPECT_NEAR(p.m_Velocity.x, -dy, 1e-5);
    EXPECT_NEAR(p.m_Velocity.y, dx, 1e-5);
    EXPECT_NEAR(p.m_Velocity.z, dz, 1e-5);
    // A birth draws exactly 14 numbers with these flags: the next one is the
    // 15th of the sequence.
    port::srand(7);
    system.Spawn(p);
    const int next = port::rand();
    port::srand(7);
    for (int i = 0; i < 14; ++i)
        port::rand();
    EXPECT_EQ(next, port::rand());
}

TEST_F(kgParticleSystemTest, TheDelayCountsDownThenEveryParticleIsReborn)
{
    auto settings = MakeSettings(2, 100.0f);
    settings->m_Delay = 5.0f;
    settings->m_DirectionMin[2] = 1.0f;
    kgParticleSystem system;
    system.Init(settings.get());
    system.Update(nullptr, 100.0f); // the first update after a start at clock 1000: step 1
    for (int i = 0; i < 3; ++i)
        system.Update(nullptr, 100.0f);
    system.GetParticle(0).m_Age = 0.5f;
    EXPECT_FLOAT_EQ(system.m_Delay, 1.0f);
    EXPECT_FLOAT_EQ(system.m_Elapsed, 0.0f);
    EXPECT_FLOAT_EQ(system.GetParticle(1).m_Position.z, 0.0f); // not moved while waiting

    system.Update(nullptr, 100.0f); // the fifth brings the delay to 0
    EXPECT_FLOAT_EQ(system.m_Elapsed, 1.0f);
    EXPECT_FLOAT_EQ(system.GetParticle(0).m_Age, 0.01f); // reborn, then one step older
    EXPECT_FLOAT_EQ(system.GetParticle(1).m_Position.z, 1.0f);
}

TEST_F(kgParticleSystemTest, SystemsFinishAfterTheirLastParticleAndChildren)
{
    // no particles: finished at the first update after the delay
    {
        auto s = MakeSettings(0, 1.0f);
        s->m_Delay = 1.5f;
        kgParticleSystem system;
        system.Init(s.get());
        Run(system, 1);
        EXPECT_FALSE(system.IsFinished());
        Run(system, 1);
        EXPECT_TRUE(system.IsFinished());
    }
    // a burst finishes, but not while a child runs
    {
        auto s = MakeSettings(3, 1.0f);
        s->m_Flags[kgPF_BURST] = 1;
        AddChild(*s, 2, 3.0f);
        kgParticleSystem system;
        system.Init(s.get());
        ASSERT_EQ(system.GetChildCount(), 1);
        system.GetChild(0)->GetParticle(1).m_Age = 0.5f; // its particles never die together
        Run(system, 1);
        EXPECT_TRUE(system.m_bFinished);
        EXPECT_FALSE(system.IsFinished()); // the child is reborn forever
        Run(system, 20);
        EXPECT_GE(system.GetParticle(0).m_Age, 1.0f); // dead particles stay dead
        EXPECT_FALSE(system.IsFinished());
    }
    // timed emission: reborn while elapsed <= DURATION, then dead for good
    // (two particles half a life apart, so that they never die together)
    {
        auto s = MakeSettings(2, 2.0f);
        s->m_Duration = 3.0f;
        kgParticleSystem system;
        system.Init(s.get());
        system.GetParticle(1).m_Age = 0.5f;
        Run(system, 4);
        EXPECT_FALSE(system.IsFinished());
        EXPECT_GE(system.GetParticle(0).m_Age, 1.0f); // died after the emission's end
        Run(system, 1);
        EXPECT_TRUE(system.IsFinished());
    }
    // endless emission goes on while the particles die apart ...
    {
        auto s = MakeSettings(4, 4.0f);
        kgParticleSystem system;
        system.Init(s.get());
        for (int i = 0; i < 4; ++i)
            system.GetParticle(i).m_Age = 0.25f * float(i);
        Run(system, 50);
        EXPECT_FALSE(system.IsFinished());
    }
    // ... but finishes when every particle dies in the same update, even
    // though they were all reborn
    {
        auto s = MakeSettings(4, 2.0f);
        kgParticleSystem system;
        system.Init(s.get());
        Run(system, 1);
        EXPECT_FALSE(system.IsFinished());
        Run(system, 1);
        EXPECT_TRUE(system.IsFinished());
        EXPECT_FLOAT_EQ(system.GetParticle(0).m_Age, 0.0f);
    }
    // revival waits for the children, then restarts the tree
    {
        auto s = MakeSettings(1, 1.0f);
        s->m_Flags[kgPF_BURST] = 1;
        s->m_Flags[kgPF_AUTO_REVIVAL] = 1;
        kgParticleSettings* child = AddChild(*s, 1, 3.0f);
        child->m_Flags[kgPF_BURST] = 1;
        kgParticleSystem system;
        system.Init(s.get());
        Run(system, 2);
        EXPECT_TRUE(system.m_bFinished);
        Run(system, 1); // the child's particle dies: both start again
        EXPECT_FALSE(system.m_bFinished);
        EXPECT_FALSE(system.GetChild(0)->m_bFinished);
        EXPECT_FLOAT_EQ(system.m_Elapsed, 0.0f);
        EXPECT_FLOAT_EQ(system.GetParticle(0).m_Age, 0.0f);
    }
}

TEST_F(kgParticleSystemTest, AScrambledParticleWaitsUnseenThenAppearsWhereTheEmitterIsThen)
{
    auto settings = MakeSettings(1, 10.0f);
    settings->m_Flags[kgPF_SCRAMBLE] = 1;
    kgParticleSystem system;
    system.Init(settings.get());
    Run(system, 1);
    kgParticle& p = system.GetParticle(0);
    p.m_Age = -0.25f;
    p.m_Position = kmVector3(-5, -5, -5);
    p.m_Size = 1.0f;
    p.m_SizeRate = 1.0f;
    system.SetPosition(kmVector3(1, 1, 1));
    Run(system, 2);
    EXPECT_FLOAT_EQ(p.m_Age, -0.05f);
    EXPECT_FLOAT_EQ(p.m_Position.x, -5.0f);
    EXPECT_FLOAT_EQ(p.m_Size, 1.0f); // motionless and unchanged
    system.SetPosition(kmVector3(7, 8, 9));
    Run(system, 1);
    EXPECT_NEAR(p.m_Age, 0.05f, 1e-6);
    EXPECT_FLOAT_EQ(p.m_Position.x, 7.0f);
    EXPECT_FLOAT_EQ(p.m_Position.z, 9.0f);
    EXPECT_FLOAT_EQ(p.m_Size, 2.0f);
}

TEST_F(kgParticleSystemTest, NoLifeAndAbsurdCountsAreHandledWithAReport)
{
    krTestReportCapture capture({krERR_WARNING});
    auto instant = MakeSettings(3, 0.0f);
    instant->m_Flags[kgPF_BURST] = 1;
    kgParticleSystem system;
    system.Init(instant.get());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(system.GetParticle(i).m_AgeRate));
    Run(system, 1);
    EXPECT_TRUE(system.IsFinished());
    EXPECT_TRUE(std::isfinite(system.GetParticle(0).m_Size));

    auto huge = MakeSettings(2000000000, 1.0f);
    kgParticleSystem big;
    big.Init(huge.get());
    EXPECT_EQ(huge->m_Capacity, kgPARTICLE_MAX_COUNT);
    EXPECT_EQ(big.GetParticleCount(), kgPARTICLE_MAX_COUNT);
    Run(big, 1);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_NE(capture.Reports()[0].text.find("2000000000 particles asked"), std::string::npos);

    capture.Clear();
    kgParticleSystem none;
    none.Init(nullptr);
    EXPECT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(none.IsFinished());
}

TEST_F(kgParticleSystemTest, CornersTurnInTheViewPlaneAndColoursMixBytewise)
{
    kgParticleSystem system;
    kmMatrix m; // right (1, 0, 0), up (0, 1, 0)
    m.SetIdentity();
    m._11 = 2.0f; // the right direction need not be a unit
    system.ComputeCorners(m, 0.0f);
    const float want0[4][2] = {{2, -1}, {-2, -1}, {2, 1}, {-2, 1}}; // R-U, -R-U, R+U, -R+U
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(system.m_Corners[i].x, want0[i][0]) << i;
        EXPECT_FLOAT_EQ(system.m_Corners[i].y, want0[i][1]) << i;
        EXPECT_FLOAT_EQ(system.m_Corners[i].z, 0.0f) << i;
    }
    m._11 = 1.0f;
    system.ComputeCorners(m, float(M_PI) / 2); // a quarter turn: each corner takes the next one's place
    const float want90[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(system.m_Corners[i].x, want90[i][0], 1e-6) << i;
        EXPECT_NEAR(system.m_Corners[i].y, want90[i][1], 1e-6) << i;
    }

    struct Mix {
        std::uint32_t p, q;
        float w;
        std::uint32_t want;
    };
    for (const Mix& c : std::vector<Mix>{{0xFF00FF00u, 0x00FF00FFu, 1.0f, 0xFF00FF00u},
                                         {0xFF00FF00u, 0x00FF00FFu, 0.0f, 0x00FF00FFu},
                                         {0xFF00FF00u, 0x00FF00FFu, 0.5f, 0x7F7F7F7Fu}, // 127.5 truncated
                                         {0x10203040u, 0x30405060u, 0.25f, 0x28384858u},
                                         {0xFFFFFFFFu, 0x00000000u, 2.0f, 0xFFFFFFFFu}}) // never wraps
        EXPECT_EQ(kgParticleSystem::MixColor(kgColor(c.p), kgColor(c.q), c.w).GetARGB(), c.want)
            << std::hex << c.p << " " << c.q << " " << c.w;
}

// ---------------------------------------------------------------- drawing

namespace {

class kgParticleDrawTest : public kgFrameTest {
protected:
    void SetUp() override
    {
        kgFrameTest::SetUp();
        ASSERT_FALSE(IsSkipped()) << "the particle drawing tests need the off-screen device";
        s_Now = 1000;
        kgParticleSystem::SetTimeSource(&ReadNow);
    }
    void TearDown() override
    {
        kgParticleSystem::SetTimeSource(nullptr);
        kgFrameTest::TearDown();
    }

    // A white, opaque texture.
    static kgTextureID White()
    {
        kgImageClass image;
        image.Create(4, 4, kgCOLOR_A8R8G8B8);
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x)
                reinterpret_cast<std::uint32_t*>(image.GetRow(y))[x] = 0xFFFFFFFFu;
        kgTextureID texture;
        texture.SetImageFromImage(image, 1);
        return texture;
    }
};

} // namespace

TEST_F(kgParticleDrawTest, LivingParticlesBecomeTwoTrianglesInOneCallOfTheSettingsStateSet)
{
    auto settings = MakeSettings(3, 1000.0f);
    for (int j = 0; j < kgPARTICLE_GRADIENT_SIZE; ++j) {
        settings->m_Gradient[0][j] = kgColor(std::uint32_t(0xFF000000u | j));
        settings->m_Gradient[1][j] = kgColor(std::uint32_t(0x00FF0000u | j));
    }
    settings->m_Flags[kgPF_LINEAR_MIX] = 1;
    settings->m_RenderState.LoadFile("data/particle/ParticleAlpha.ini");
    kgParticleSystem system;
    system.Init(settings.get());
    system.SetSizeScale(kmVector3(2, 5, 5)); // only the first component counts
    system.GetParticle(0).m_Age = 0.999f;
    system.GetParticle(0).m_MixBase = 1.0f;
    system.GetParticle(0).m_Position = kmVector3(1, 2, 3);
    system.GetParticle(1).m_Age = 1.0f;  // dead: not drawn
    system.GetParticle(2).m_Age = -0.1f; // not yet born: not drawn
    kmMatrix view;
    view.SetIdentity();

    Begin();
    const std::uint32_t firstCall = Calls().GetCurrentIndex();
    system.Draw(view);
    EXPECT_EQ(system.m_QuadCount, 1);
    const kgEngineDrawCall* call = Calls().GetCall(firstCall);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->GetVB().GetID(), system.GetVertexBuffer().GetID());
    EXPECT_EQ(call->GetGeometry(1), 2u); // two triangles
    EXPECT_EQ(call->GetTexture(0).GetID(), settings->m_Texture.GetID());
    EXPECT_EQ(States().GetState(settings->m_RenderState)->GetDrawCount(), 1);

    kgVertex buffer = system.GetVertexBuffer();
    ASSERT_TRUE(buffer.Lock(0, 6));
    const auto* v = static_cast<const kgParticleVertex*>(buffer.GetData());
    // size 1 x scale 2; corners of the identity view: A (1,-1) B (-1,-1) C (1,1) D (-1,1)
    const float want[6][4] = {{-1, 0, 0, 1}, {3, 4, 1, 0}, {3, 0, 1, 1}, {3, 4, 1, 0}, {-1, 0, 0, 1}, {-1, 4, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 3.0f) << i;
        EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
        EXPECT_EQ(v[i].diffuse, 0xFF00007Fu) << i; // gradient entry 127, all of gradient 0
    }
    buffer.Unlock();

    // Turning particles take corners turned by their own angle; a diagonal
    // mix moves the weight with age (0.999 x -1 + 1: gradient 1 almost alone).
    settings->m_Flags[kgPF_ROTATION] = 1;
    settings->m_Flags[kgPF_LINEAR_MIX] = 0;
    settings->m_Flags[kgPF_DIAGONAL_MIX] = 1;
    system.GetParticle(0).m_Rotation = float(M_PI) / 2;
    system.GetParticle(0).m_MixSlope = -1.0f;
    system.Draw(view);
    ASSERT_TRUE(buffer.Lock(0, 6));
    v = static_cast<const kgParticleVertex*>(buffer.GetData());
    EXPECT_NEAR(v[0].x, -1.0f, 1e-5); // B at a quarter turn: -R + U
    EXPECT_NEAR(v[0].y, 4.0f, 1e-5);
    EXPECT_NEAR(v[5].x, 3.0f, 1e-5); // D at a quarter turn: R + U
    EXPECT_NEAR(v[5].y, 4.0f, 1e-5);
    // trunc(0.001 x P + 0.999 x Q) per byte: alpha 0, red 254, green 0
    EXPECT_EQ(v[0].diffuse & 0xFFFFFF00u, 0x00FE0000u);
    buffer.Unlock();
    EXPECT_EQ(States().GetState(settings->m_RenderState)->GetDrawCount(), 2);

    // While the delay runs nothing is drawn.
    system.m_Delay = 1.0f;
    system.Draw(view);
    EXPECT_EQ(States().GetState(settings->m_RenderState)->GetDrawCount(), 2);
    End();
}

// Over a ground, a square that would go into it is lifted until its lowest
// corner rests on it (the ground would cut it along a hard line); one above
// the ground, or a system without one, is drawn where its particle is. The
// ground holds for the children too.
TEST_F(kgParticleDrawTest, ASquareOverAGroundIsLiftedOutOfIt)
{
    auto settings = MakeSettings(1, 1000.0f);
    settings->m_Flags[kgPF_ROTATION] = 1;
    AddChild(*settings, 1, 1000.0f)->m_Flags[kgPF_ROTATION] = 1;
    kgParticleSystem system;
    system.Init(settings.get());
    ASSERT_EQ(system.GetChildCount(), 1);
    // A camera looking along +y with z up: the squares stand upright.
    kmMatrix view;
    view.SetIdentity();
    view.m[1][1] = 0.0f;
    view.m[1][2] = 1.0f;
    view.m[2][1] = 1.0f;
    view.m[2][2] = 0.0f;
    const float quarter = float(M_PI) / 4; // a corner straight down: half-diagonal sqrt(2) x size
    const struct {
        float z, size, angle;
        bool ground;
        float lowest; // the lowest vertex drawn
    } cases[] = {
        {0.0f, 1.0f, 0.0f, true, 0.5f},                 // half in the ground: lifted onto it
        {0.0f, 1.0f, quarter, true, 0.5f},              // turned: its lowest corner rests on it
        {3.0f, 1.0f, 0.0f, true, 2.0f},                 // above it: untouched
        {0.0f, 1.0f, 0.0f, false, -1.0f},               // no ground: where the particle is
        {0.0f, 1.0f, quarter, false, -std::sqrt(2.0f)}, // no ground, turned
    };
    Begin();
    for (const auto& c : cases) {
        if (c.ground)
            system.SetGround(0.5f);
        else
            system.ClearGround();
        for (kgParticleSystem* s : {&system, system.GetChild(0)}) {
            kgParticle& particle = s->GetParticle(0);
            particle.m_Age = 0.5f;
            particle.m_Position = kmVector3(0, 5, c.z);
            particle.m_Size = c.size;
            particle.m_Rotation = c.angle;
        }
        system.Draw(view);
        for (kgParticleSystem* s : {&system, system.GetChild(0)}) {
            kgVertex buffer = s->GetVertexBuffer();
            ASSERT_TRUE(buffer.Lock(0, 6));
            const auto* v = static_cast<const kgParticleVertex*>(buffer.GetData());
            float lowest = v[0].z;
            for (int i = 1; i < 6; ++i)
                lowest = std::min(lowest, v[i].z);
            EXPECT_NEAR(lowest, c.lowest, 1e-5) << c.z << " " << c.angle << " " << c.ground;
            buffer.Unlock();
        }
    }
    End();
}

TEST_F(kgParticleDrawTest, ASystemDrawnHeadlessCoversTheExpectedPixels)
{
    auto settings = MakeSettings(1, 1000.0f);
    settings->m_SizeStartMin = 3.0f;
    settings->m_SizeEndMin = 3.0f;
    for (int j = 0; j < kgPARTICLE_GRADIENT_SIZE; ++j)
        settings->m_Gradient[0][j] = kgColor(255, 32, 0, 255);
    settings->m_Texture = White();
    settings->m_RenderState.LoadFile("data/particle/ParticleAlpha.ini");
    kgParticleSystem system;
    system.Init(settings.get());
    system.SetPosition(kmVector3(5, 0, 0));
    system.Reset();

    kgCameraID camera;
    camera.Create();
    camera.SetPosition(kmVector3(0, 0, 10));
    camera.SetTarget(kmVector3(0, 0, 0));
    camera.SetUp(kmVector3(0, 1, 0));
    camera.SetProjection(float(M_PI) / 2, float(kWidth) / float(kHeight), 1.0f, 100.0f);

    Begin();
    camera.Use();
    system.Draw(camera.GetViewMatrix());
    End();
    // A square of side 6 at x = 5, seen from 10 away with a 90 degree
    // field: its centre at pixel (64, 32), its half side 9.6 pixels
    // vertically and horizontally (the aspect stretches x by 1.5 but the
    // screen is 1.5 times wider).
    EXPECT_TRUE(Near(Pixel(64, 32), 0xFF2000));
    EXPECT_TRUE(Near(Pixel(56, 25), 0xFF2000));
    EXPECT_TRUE(Near(Pixel(72, 40), 0xFF2000));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{52, 32}, {76, 32}, {64, 20}, {64, 44}, {48, 32}})
        EXPECT_TRUE(Near(Pixel(x, y), kBackground & 0xFFFFFF)) << x << "," << y;
}

TEST_F(kgParticleDrawTest, TheParkEffectsLoadCleanlyAndBurstsEnd)
{
    struct Effect {
        const char* file;
        bool ends;
        int children;
    };
    const Effect effects[] = {{"ParticleDefault.ini", false, 0}, {"Dust.ini", true, 0},   {"Splash.ini", true, 0},
                              {"Sparks.ini", true, 0},           {"Smoke.ini", false, 0}, {"Teleport.ini", true, 1},
                              {"BlowDust.ini", true, 0}};
    kmMatrix view;
    view.SetIdentity();
    for (const Effect& e : effects) {
        krTestReportCapture capture({krERR_WARNING, krERR_FAILED, kgERR_STATE_OPEN});
        kgParticleSettings settings;
        settings.Load(e.file);
        EXPECT_GT(settings.m_Count, 0) << e.file;
        EXPECT_EQ(settings.GetChildCount(), e.children) << e.file;
        kgParticleSystem system;
        system.Init(&settings);
        port::srand(1);
        int drawn = 0;
        for (int frame = 0; frame < 300 && !system.IsFinished(); ++frame) {
            system.Update(nullptr, 100.0f);
            Begin();
            system.Draw(view);
            drawn += system.m_QuadCount;
            End();
        }
        EXPECT_GT(drawn, 0) << e.file;
        EXPECT_EQ(system.IsFinished(), e.ends) << e.file;
        std::vector<std::string> texts;
        for (const auto& r : capture.Reports())
            texts.push_back(r.text);
        EXPECT_TRUE(texts.empty()) << e.file << ::testing::PrintToString(texts);
    }
}

// The building site's dust bursts, settles, pauses and bursts again by
// itself for as long as the site runs: the system never stays finished.
TEST_F(kgParticleDrawTest, TheBuildingSitesDustRisesAgainAfterEachBurst)
{
    kgParticleSettings settings;
    settings.Load("ConstructionDust.ini");
    ASSERT_GT(settings.m_Count, 0);
    kgParticleSystem system;
    system.Init(&settings);
    port::srand(1);
    // Frames of 100 ms: the runs of frames that show dust (a living puff,
    // no pause running), split by pauses.
    int bursts = 0;
    bool showing = false, everFinished = false;
    for (int frame = 0; frame < 200; ++frame) {
        system.Update(nullptr, 100.0f);
        everFinished = everFinished || system.IsFinished();
        bool shows = false;
        for (int i = 0; i < system.GetParticleCount() && system.m_Delay <= 0.0f; ++i)
            shows = shows || (system.GetParticle(i).m_Age >= 0.0f && system.GetParticle(i).m_Age < 1.0f);
        bursts += shows && !showing;
        showing = shows;
    }
    EXPECT_GE(bursts, 3);
    EXPECT_FALSE(everFinished);
}
