// Effect sequences: the file reader (chains, replaced slots, bad data), the
// player's three-frame window and its last-fired guard, the scale and the
// heading, and players that go with their dinosaur.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphEffect/gpkFXSequence.h"
#include "core/krMem.h"
#include "graph/kgAnim.h"
#include "graph/kgAnimResource.h"
#include "graph/kgSkeletonResource.h"
#include "support/EngineTest.h"

namespace {

struct SeqEvent {
    std::uint16_t frame, effect, bone;
};
struct SeqBlock {
    std::int32_t slot;
    std::vector<SeqEvent> events;
};

void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// The bytes of a sequence file.
std::vector<std::uint8_t> EncodeSequenceFile(const std::vector<std::string>& names, const std::vector<SeqBlock>& blocks)
{
    std::vector<std::uint8_t> out;
    Put(out, std::uint32_t(blocks.size()), 4);
    Put(out, 0, 4);
    Put(out, std::uint32_t(names.size()), 4);
    for (const std::string& n : names) {
        Put(out, std::uint32_t(n.size() + 2), 4);
        out.insert(out.end(), n.begin(), n.end());
        out.push_back(0);
        out.push_back('x'); // bytes after the first zero are not part of the name
    }
    for (const SeqBlock& b : blocks) {
        Put(out, std::uint32_t(b.slot), 4);
        Put(out, std::uint32_t(b.events.size()), 4);
        for (const SeqEvent& e : b.events) {
            Put(out, e.frame, 2);
            Put(out, e.effect, 2);
            Put(out, e.bone, 2);
        }
    }
    return out;
}

// Names: two effects, then two bones (the second one unknown to the
// skeleton).
const std::vector<std::string> kNames = {"Dust.ini", "Sparks.ini", "bip01_l_toe0", "NoSuchBone"};
constexpr std::uint16_t kDust = 0, kSparks = 1, kToe = 2, kMissing = 3;

struct Skeleton {
    kgSkeletonResource resource;
    Skeleton()
    {
        for (const char* name : {"Bip01", "Bip01_L_Toe0"}) {
            resource.m_Names.emplace_back(name);
            kmMatrix m;
            m.SetIdentity();
            resource.m_BindMatrices.push_back(m);
            resource.m_Parents.push_back(resource.m_Names.size() == 1 ? -1 : 0);
            resource.m_Flags.push_back(1);
            resource.m_Children.emplace_back();
        }
    }
};

class TestEffects : public gpkEffectManager {
public:
    bool IsSectorVisible(int sector) const override { return sector >= 0; }
};

// A dinosaur the test moves by hand (made with krNEW: the player owns it).
class FakeDinosaur : public gpkFXSubject {
public:
    explicit FakeDinosaur(bool* gone = nullptr) : m_pGone(gone) {}
    ~FakeDinosaur() override
    {
        if (m_pGone)
            *m_pGone = true;
    }
    std::int32_t GetShownLevel() const override { return m_Level; }
    float GetTime() const override
    {
        ++m_Reads;
        return m_Time;
    }
    std::int32_t GetSlot() const override { return m_Slot; }
    std::int32_t GetBodyFamily() const override { return m_Family; }
    std::int32_t GetSizeClass() const override { return m_Size; }
    kmVector3 GetBonePosition(std::int32_t bone) const override
    {
        return kmVector3(100.0f + float(bone), 100.0f, 0.0f);
    }
    bool GetWorldMatrix(kmMatrix& out) const override
    {
        out.SetRotationZ(m_Heading);
        return true;
    }
    std::int32_t m_Level = 0;
    float m_Time = 0.0f;
    std::int32_t m_Slot = 1;
    std::int32_t m_Family = 0;
    std::int32_t m_Size = 3;
    float m_Heading = 0.0f;
    mutable int m_Reads = 0;
    bool* m_pGone;
};

class gpkFXSequenceTest : public EngineTest {
protected:
    void Load(const std::vector<SeqBlock>& blocks)
    {
        const std::vector<std::uint8_t> bytes = EncodeSequenceFile(kNames, blocks);
        ASSERT_TRUE(m_Family.Load(bytes.data(), bytes.size(), "test.seq", &m_Skeleton.resource));
    }
    // Active instances of an effect.
    int Running(const char* name) const
    {
        const gpkEffectContainer* c = m_Effects.Find(name);
        int n = 0;
        for (std::size_t i = 0; c && i < c->GetInstanceCount(); ++i)
            n += c->Get(std::int32_t(i))->m_bActive ? 1 : 0;
        return n;
    }
    Skeleton m_Skeleton;
    gpkFXSeqFamily m_Family;
    TestEffects m_Effects;
};

} // namespace

TEST_F(gpkFXSequenceTest, SameFrameNeighboursChainAndALaterBlockReplacesTheSlot)
{
    Load({{4, {{10, kDust, kToe}, {10, kSparks, kToe}, {12, kDust, kToe}, {10, kDust, kMissing}}},
          {5, {{1, kDust, kToe}}},
          {5, {{7, kSparks, kToe}}}});
    const gpkFXEventList* list = m_Family.GetSequence(4);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].m_Frame, 10);
    ASSERT_EQ((*list)[0].m_Chain.size(), 1u);
    EXPECT_EQ((*list)[0].m_Chain[0].m_Effect, kSparks);
    EXPECT_EQ((*list)[1].m_Frame, 12);
    EXPECT_EQ((*list)[2].m_Frame, 10);
    // The bone name is found without regard to case; an unknown bone falls
    // back to the root instead of an undefined index.
    EXPECT_EQ((*list)[0].m_Bone, 1);
    EXPECT_EQ((*list)[2].m_Bone, 0);
    ASSERT_NE(m_Family.GetSequence(5), nullptr);
    ASSERT_EQ(m_Family.GetSequence(5)->size(), 1u);
    EXPECT_EQ((*m_Family.GetSequence(5))[0].m_Frame, 7);
    EXPECT_EQ(m_Family.GetSequence(0), nullptr);
    EXPECT_EQ(m_Family.GetSequence(51), nullptr);
    EXPECT_STREQ(m_Family.GetName(1), "Sparks.ini");
    EXPECT_EQ(m_Family.GetName(4), nullptr);
}

TEST_F(gpkFXSequenceTest, BadDataIsReportedAndWhatCameBeforeItIsKept)
{
    // A slot out of range and an effect beyond the name table are dropped.
    Load({{60, {{1, kDust, kToe}}}, {2, {{3, 9, kToe}, {4, kDust, kToe}}}});
    ASSERT_NE(m_Family.GetSequence(2), nullptr);
    EXPECT_EQ(m_Family.GetSequence(2)->size(), 1u);
    // A cut file keeps its first block; impossible counts read nothing.
    std::vector<std::uint8_t> bytes = EncodeSequenceFile(kNames, {{1, {{5, kDust, kToe}}}, {3, {{6, kDust, kToe}}}});
    bytes.resize(bytes.size() - 3);
    EXPECT_FALSE(m_Family.Load(bytes.data(), bytes.size(), "cut.seq", &m_Skeleton.resource));
    EXPECT_NE(m_Family.GetSequence(1), nullptr);
    EXPECT_EQ(m_Family.GetSequence(3), nullptr);
    const std::uint8_t huge[] = {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_FALSE(m_Family.Load(huge, sizeof(huge), "huge.seq", nullptr));
    EXPECT_EQ(m_Family.GetNameCount(), 0u);
    EXPECT_FALSE(m_Family.LoadFile("data/design/animations/NoSuchFX.seq", nullptr));
    EXPECT_EQ(m_Family.GetSequence(1), nullptr);
}

TEST_F(gpkFXSequenceTest, TheWindowSpansThreeFramesAndTheLaterEventWins)
{
    Load({{1, {{28, kDust, kToe}, {30, kSparks, kToe}, {31, kDust, kToe}}}});
    const gpkFXEventList& list = *m_Family.GetSequence(1);
    // At t = 1.0 s the window is [28, 30]: frame 30 is the later element.
    const gpkFXEvent* e = gpkFXSeqFamily::FindEvent(list, std::int32_t(std::trunc(30.0f - 2.0f)), 30);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_Frame, 30);
    // Frame 31 is found from 30t >= 31 while 30t - 2 < 32.
    EXPECT_EQ(gpkFXSeqFamily::FindEvent(list, 29, 31)->m_Frame, 31);
    EXPECT_EQ(gpkFXSeqFamily::FindEvent(list, 32, 33), nullptr);
}

TEST_F(gpkFXSequenceTest, AnEventFiresOnceWithItsChainEvenWhenAFrameIsLate)
{
    Load({{1, {{10, kDust, kToe}, {10, kSparks, kToe}}}});
    auto* dino = krNEW(krMEM_SLOT_DEFAULT, FakeDinosaur);
    gpkFXPlayer player(dino, dino, &m_Effects, &m_Family);
    struct Step {
        float frame; // 30 x t
        int dust, sparks;
    };
    // 10 fires both chained effects; 11 and 12 keep it (the guard); a late
    // first tick at 12 would still have fired; a restart fires again.
    const Step steps[] = {{9.0f, 0, 0}, {10.0f, 1, 1}, {11.0f, 1, 1}, {12.0f, 1, 1}, {13.0f, 1, 1}, {10.5f, 2, 2}};
    for (const Step& s : steps) {
        dino->m_Time = s.frame / 30.0f;
        player.Tick();
        EXPECT_EQ(Running("Dust.ini"), s.dust) << s.frame;
        EXPECT_EQ(Running("Sparks.ini"), s.sparks) << s.frame;
    }
    TestEffects fresh;
    auto* slow = krNEW(krMEM_SLOT_DEFAULT, FakeDinosaur);
    gpkFXPlayer slowPlayer(slow, slow, &fresh, &m_Family);
    slow->m_Time = 12.0f / 30.0f;
    slowPlayer.Tick();
    EXPECT_EQ(slowPlayer.GetStartedCount(), 2);
}

TEST_F(gpkFXSequenceTest, OnlyTheNearestLevelPlaysAndEffectsTurnAndScaleWithTheDinosaur)
{
    Load({{1, {{3, kDust, kToe}}}});
    auto* dino = krNEW(krMEM_SLOT_DEFAULT, FakeDinosaur);
    gpkFXPlayer player(dino, dino, &m_Effects, &m_Family);
    dino->m_Time = 0.1f;
    for (std::int32_t level : {1, -1}) {
        dino->m_Level = level;
        player.Tick();
    }
    EXPECT_EQ(player.GetStartedCount(), 0);
    dino->m_Level = 0;
    dino->m_Family = 3; // LightBiped: reference size 0
    dino->m_Size = 3;
    dino->m_Heading = 0.5f;
    player.Tick();
    ASSERT_EQ(player.GetStartedCount(), 1);
    const gpkEffectInstance* instance = m_Effects.GetInstance("Dust.ini", 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->m_SizeScale.x, 4.0f);
    EXPECT_FLOAT_EQ(instance->m_EmitterPosition.x, 101.0f); // at the toe
    kmMatrix world;
    world.SetRotationZ(0.5f);
    kmMatrix expected;
    expected.SetRotationZ(gpkFXHeading(world));
    EXPECT_NEAR(instance->m_EmitterMatrix._11, expected._11, 1e-5f);
    EXPECT_NEAR(instance->m_EmitterMatrix._12, expected._12, 1e-5f);

    EXPECT_FLOAT_EQ(gpkFXScale(0, 3), 1.0f);
    EXPECT_FLOAT_EQ(gpkFXScale(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(gpkFXScale(3, 3), 4.0f);
    EXPECT_FLOAT_EQ(gpkFXScale(9, 3), 1.0f);
    // The heading of a dinosaur facing -y is pi/2 + pi (no special case).
    kmMatrix facing;
    facing.SetIdentity();
    facing._21 = 0.0f;
    facing._22 = -1.0f;
    EXPECT_NEAR(gpkFXHeading(facing), std::atan2(1.0f, 0.0f) + 3.14159265f, 1e-5f);
}

TEST_F(gpkFXSequenceTest, ADinosaurThatGoesTakesItsPlayerAlongAndTheOthersKeepTheirOrder)
{
    gpkFXSequencer sequencer(&m_Effects);
    bool goneA = false, goneB = false, goneC = false;
    auto* a = krNEW(krMEM_SLOT_DEFAULT, FakeDinosaur, &goneA);
    auto* b = krNEW(krMEM_SLOT_DEFAULT, FakeDinosaur, &goneB);
    auto* c = krNEW(krMEM_SLOT_DEFAULT, FakeDinosaur, &goneC);
    sequencer.Register(a, a);
    sequencer.Register(b, b);
    sequencer.Register(c, c);
    auto* stray = krNEW(krMEM_SLOT_DEFAULT, FakeDinosaur);
    stray->m_Family = 7; // no such family: no player, the subject is freed
    sequencer.Register(stray, stray);
    ASSERT_EQ(sequencer.GetPlayerCount(), 3u);
    sequencer.Unregister(b);
    EXPECT_TRUE(goneB);
    EXPECT_FALSE(goneA || goneC);
    ASSERT_EQ(sequencer.GetPlayerCount(), 2u);
    EXPECT_EQ(sequencer.GetPlayer(0)->GetKey(), a);
    EXPECT_EQ(sequencer.GetPlayer(1)->GetKey(), c);
    sequencer.Unregister(b); // already gone: nothing
    sequencer.Update(0.1f);
    EXPECT_EQ(a->m_Reads, 1);
    EXPECT_EQ(c->m_Reads, 1);
}

TEST_F(gpkFXSequenceTest, TheParkSequenceFilesLoadWithTheirFootfalls)
{
    kgSkeletonResource skeleton;
    ASSERT_TRUE(skeleton.Load("data/graphics/actors/dinos/Rex/Rex.skel", 0));
    for (std::int32_t f = 0; f < gpkFX_FAMILY_COUNT; ++f) {
        gpkFXSeqFamily family;
        ASSERT_TRUE(family.LoadFile(gpkFXSequenceFile(f), &skeleton)) << f;
        const gpkFXEventList* walk = family.GetSequence(1);
        ASSERT_NE(walk, nullptr) << f;
        ASSERT_EQ(walk->size(), 2u) << f;
        // One footfall of each foot, in frame order.
        std::uint32_t left = 0, right = 0;
        ASSERT_TRUE(skeleton.FindBone("Bip01_L_Toe0", left));
        ASSERT_TRUE(skeleton.FindBone("Bip01_R_Toe0", right));
        EXPECT_LT((*walk)[0].m_Frame, (*walk)[1].m_Frame) << f;
        EXPECT_EQ((*walk)[0].m_Bone + (*walk)[1].m_Bone, std::int32_t(left + right)) << f;
        EXPECT_NE((*walk)[0].m_Bone, (*walk)[1].m_Bone) << f;
        EXPECT_STREQ(family.GetName((*walk)[0].m_Effect), "Dust.ini");

        // By action code: the run and the head charge raise dust, every
        // attack's blow strikes sparks at the part that hits, and eating
        // (the bowl) and a jump strike none.
        struct Slot {
            std::int32_t code;
            const char* effect; // nullptr: no sequence
            const char* bone;
        };
        const Slot kSlots[] = {{2, "Dust.ini", nullptr},
                               {8, nullptr, nullptr},
                               {9, "Sparks.ini", "Bip01_Head"},
                               {10, "Sparks.ini", "Bip01_Head"},
                               {11, "Sparks.ini", "Bip01_Head"},
                               {12, "Dust.ini", nullptr},
                               {13, "Sparks.ini", "Bip01_R_Finger0"},
                               {14, "Sparks.ini", "Bip01_R_Toe0"},
                               {15, "Sparks.ini", "Bip01_Tail3"},
                               {37, nullptr, nullptr}};
        for (const Slot& slot : kSlots) {
            const gpkFXEventList* events = family.GetSequence(slot.code);
            if (!slot.effect) {
                EXPECT_EQ(events, nullptr) << "family " << f << ", action " << slot.code;
                continue;
            }
            ASSERT_NE(events, nullptr) << "family " << f << ", action " << slot.code;
            ASSERT_FALSE(events->empty());
            EXPECT_STREQ(family.GetName(events->front().m_Effect), slot.effect)
                << "family " << f << ", action " << slot.code;
            std::uint32_t bone = 0;
            if (slot.bone) {
                ASSERT_TRUE(skeleton.FindBone(slot.bone, bone)) << slot.bone;
                EXPECT_EQ(events->front().m_Bone, std::int32_t(bone)) << "family " << f << ", action " << slot.code;
            }
        }
    }
}

// A family's dust rises where its gaits set a foot down: each footfall of
// its walk, its run and its charge (which plays the run) - a foot, and on
// four legs the hand chained to it - falls on the frame at which that foot,
// and that hand, reach furthest ahead in the family's clip (the dinosaur
// faces -y).
TEST_F(gpkFXSequenceTest, EachFamilysFootfallsFallWhereItsGaitsSetItsFeetDown)
{
    struct Gait {
        std::int32_t slot;
        const char* clip;
        std::int32_t frames;
    };
    const Gait kGaits[] = {{1, "Walk", 36}, {2, "Run", 18}, {12, "Run", 18}};
    // By body family: the sequence file's index, a dinosaur of the family and
    // the family's clips.
    struct Case {
        std::int32_t family;
        const char* dinosaur;
        const char* clips;
        bool fourLegged;
    };
    const Case kCases[] = {{0, "Brachio", "LongNeck", true},
                           {1, "Trike", "HeavyQuadruped", true},
                           {2, "Rex", "LargeBiped", false},
                           {3, "Raptor", "SmallBiped", false},
                           {4, "Anky", "LowQuadruped", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.clips);
        kgSkeletonResource skeleton;
        ASSERT_TRUE(skeleton.Load(
            (std::string("data/graphics/actors/dinos/") + c.dinosaur + "/" + c.dinosaur + ".skel").c_str(), 0));
        gpkFXSeqFamily family;
        ASSERT_TRUE(family.LoadFile(gpkFXSequenceFile(c.family), &skeleton));
        std::uint32_t root = 0;
        ASSERT_TRUE(skeleton.FindBone("Bip01", root));
        for (const Gait& g : kGaits) {
            SCOPED_TRACE(g.slot);
            kgAnimResource clip;
            ASSERT_TRUE(clip.Load((std::string("data/graphics/actors/dinos/animations/") + c.clips + "/" + c.clips +
                                   "_" + g.clip + ".anim")
                                      .c_str(),
                                  0));
            kgQuatAnim anim;
            anim.Build(skeleton, clip, "Bip01", 30.0f, true);
            kgSkeletonPose pose;
            pose.Build(skeleton);
            // The frame at which each bone stands furthest ahead of the root.
            std::vector<float> ahead(skeleton.m_Names.size(), -1e9f);
            std::vector<std::int32_t> aheadAt(skeleton.m_Names.size(), -1);
            for (std::int32_t frame = 0; frame < g.frames; ++frame) {
                pose.ApplyAnim(kmMatrix(), anim, float(frame) / 30.0f, nullptr);
                const float r = pose.GetBone(root).m_World.GetPosition().y;
                for (std::size_t b = 0; b < ahead.size(); ++b)
                    if (const float a = r - pose.GetBone(std::uint32_t(b)).m_World.GetPosition().y; a > ahead[b]) {
                        ahead[b] = a;
                        aheadAt[b] = frame;
                    }
            }
            const gpkFXEventList* steps = family.GetSequence(g.slot);
            ASSERT_NE(steps, nullptr);
            ASSERT_EQ(steps->size(), 2u);
            for (const gpkFXEvent& step : *steps) {
                ASSERT_EQ(step.m_Chain.size(), c.fourLegged ? 1u : 0u) << "at frame " << step.m_Frame;
                std::vector<const gpkFXEvent*> feet = {&step};
                if (c.fourLegged)
                    feet.push_back(&step.m_Chain[0]);
                for (const gpkFXEvent* e : feet) {
                    ASSERT_GE(e->m_Bone, 0);
                    const std::int32_t off = std::abs(aheadAt[std::size_t(e->m_Bone)] - e->m_Frame);
                    EXPECT_LE(std::min(off, g.frames - off), 2)
                        << skeleton.m_Names[std::size_t(e->m_Bone)].GetText() << " is set down at frame "
                        << aheadAt[std::size_t(e->m_Bone)] << ", its dust rises at " << e->m_Frame;
                }
            }
        }
    }
}
