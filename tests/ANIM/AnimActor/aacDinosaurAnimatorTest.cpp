// The dinosaur animator and the animation manager over the shipped models
// and animations: detail-level thresholds, the slots' times, blending, the
// ground tilt, foot references, heights off the map, and the manager's list
// and update rule.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"
#include "ANIM/Src/AnimManager/anmAnimationManager.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "graph/kgAnim.h"
#include "support/EngineTest.h"

namespace {

class aacDinosaurAnimatorTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Without a device the meshes' buffers are refused: expected here.
        m_pRegistry->Register(krERR_FAILED, "Failed", [](krErrorInfo*) {});
        m_pRegistry->Register(krERR_WARNING, "Warning", [](krErrorInfo*) {});
        m_pManager = std::make_unique<anmAnimationManager>("data/");
        m_pManager->Init();
    }
    void TearDown() override
    {
        for (auto& d : m_Dinosaurs)
            if (d.animator)
                m_pManager->RemoveDinosaurAnimator(d.animator);
        m_Dinosaurs.clear();
        m_pManager.reset();
        EngineTest::TearDown();
    }
    struct Dino {
        std::unique_ptr<saDinosaur> dinosaur;
        std::unique_ptr<gscDinosaurElement> element;
        aacDinosaurAnimator* animator = nullptr;
    };
    // A dinosaur of the Rex genotype with the phenotype values given.
    Dino& Make(std::int32_t length, std::int32_t width, std::int32_t family, bool quadruped,
               const saActionTable* actions = nullptr)
    {
        saGenotype genotype;
        genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Rex.gen");
        saPhenotype p;
        p.m_Length = length;
        p.m_Width = width;
        p.m_BodyFamily = family;
        p.m_Quadruped = quadruped ? 1 : 0;
        p.m_pActionTable = actions;
        for (float& s : p.m_PartScale)
            s = 1.0f;
        saVisitorAppeal appeal(4.0f);
        Dino d;
        d.dinosaur = std::make_unique<saDinosaur>(p, genotype, nullptr, appeal);
        d.element = std::make_unique<gscDinosaurElement>(d.dinosaur.get(), nullptr, nullptr);
        d.animator = m_pManager->CreateDinosaurAnimator(d.element.get(), nullptr);
        m_Dinosaurs.push_back(std::move(d));
        return m_Dinosaurs.back();
    }
    static void SetMotion(saDinosaur& d, std::int32_t slot, float time, std::int32_t state = saMOTION_RUNNING,
                          std::int32_t next = 0, float weight = 0.0f)
    {
        saDinosaurMotion& m = d.GetMotion();
        m.m_CurrentAction = slot;
        m.m_NextAction = next;
        m.m_State = state;
        m.m_CycleTime = time;
        m.m_TransitionProgress = weight;
        m.m_Position[0] = 100.0f;
        m.m_Position[1] = 200.0f;
        m.m_Heading[0] = 1.0f;
        m.m_Heading[1] = 0.0f;
    }
    static std::vector<float> Pose(const aacDinosaurAnimator& a)
    {
        std::vector<float> out;
        const kgSkeletonPose* pose = a.GetPose();
        for (std::uint32_t b = 0; b < pose->GetBoneCount(); ++b) {
            const kmMatrix& m = pose->GetBone(b).m_World;
            out.insert(out.end(), {m._11, m._12, m._13, m._21, m._22, m._23, m._41, m._42, m._43});
        }
        return out;
    }
    static float Distance(const std::vector<float>& a, const std::vector<float>& b)
    {
        float d = 0.0f;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            d = std::max(d, std::fabs(a[i] - b[i]));
        return d;
    }

    std::unique_ptr<anmAnimationManager> m_pManager;
    std::deque<Dino> m_Dinosaurs; // references stay valid as dinosaurs are added
};

} // namespace

TEST_F(aacDinosaurAnimatorTest, TheLargerSizeSetsTheDetailThresholds)
{
    const struct {
        std::int32_t length, width;
        float t0, t1, t2;
    } cases[] = {
        {40, 60, 50.0f, 100.0f, 200.0f}, {300, 120, 150.0f, 300.0f, 600.0f}, {120, 900, 450.0f, 900.0f, 1800.0f}};
    for (const auto& c : cases) {
        Dino& d = Make(c.length, c.width, 2, false);
        ASSERT_NE(d.animator, nullptr);
        EXPECT_FLOAT_EQ(d.animator->GetThreshold(0), c.t0) << c.length;
        EXPECT_FLOAT_EQ(d.animator->GetThreshold(1), c.t1) << c.length;
        EXPECT_FLOAT_EQ(d.animator->GetThreshold(2), c.t2) << c.length;
        // The element holds the three levels; only level 0 has its tint.
        ASSERT_EQ(d.element->GetChildren().size(), 3u);
        EXPECT_EQ(d.animator->GetLevel(1)->GetTint(), 0xFFFFFFFFu);
        EXPECT_EQ(d.animator->GetLevel(2)->GetTint(), 0xFFFFFFFFu);
    }
}

TEST_F(aacDinosaurAnimatorTest, SlotsTakeTheirTimesAndABlendEndsOnTheNextFirstFrame)
{
    Dino& d = Make(400, 100, 2, false);
    ASSERT_NE(d.animator, nullptr);
    // Slot 0 stands still whatever the time.
    SetMotion(*d.dinosaur, 0, 0.0f);
    d.animator->Update();
    const std::vector<float> still = Pose(*d.animator);
    SetMotion(*d.dinosaur, 0, 0.7f);
    d.animator->Update();
    EXPECT_LT(Distance(Pose(*d.animator), still), 1e-5f);
    EXPECT_EQ(d.animator->GetPosedSlot(), 0);
    EXPECT_FLOAT_EQ(d.animator->GetCurrentTime(), 0.0f);

    // A walk moves the limbs with the time.
    SetMotion(*d.dinosaur, saACTION_WALK, 0.1f);
    d.animator->Update();
    const std::vector<float> walk1 = Pose(*d.animator);
    SetMotion(*d.dinosaur, saACTION_WALK, 0.4f);
    d.animator->Update();
    EXPECT_GT(Distance(Pose(*d.animator), walk1), 1e-3f);
    EXPECT_EQ(d.animator->GetPosedSlot(), saACTION_WALK);

    // Leaving slot 3 while blending shows it at its time 0, whatever the time.
    SetMotion(*d.dinosaur, 3, 0.0f, saMOTION_TRANSITION, saACTION_WALK, 0.5f);
    d.animator->Update();
    const std::vector<float> blend = Pose(*d.animator);
    SetMotion(*d.dinosaur, 3, 0.9f, saMOTION_TRANSITION, saACTION_WALK, 0.5f);
    d.animator->Update();
    EXPECT_LT(Distance(Pose(*d.animator), blend), 1e-5f);
    EXPECT_FLOAT_EQ(d.animator->GetCurrentTime(), 0.0f);
    // At full weight the blend shows the next animation's first frame.
    SetMotion(*d.dinosaur, saACTION_WALK, 0.0f);
    d.animator->Update();
    const std::vector<float> walkStart = Pose(*d.animator);
    SetMotion(*d.dinosaur, 25, 0.3f, saMOTION_TRANSITION, saACTION_WALK, 1.0f);
    d.animator->Update();
    EXPECT_LT(Distance(Pose(*d.animator), walkStart), 0.05f);

    // The path moves 52 and 53 play walk and run; a code beyond stands.
    EXPECT_EQ(aacSlotOfMotionCode(saMOTION_PATH_WALK), saACTION_WALK);
    EXPECT_EQ(aacSlotOfMotionCode(saMOTION_PATH_RUN), saACTION_RUN);
    EXPECT_EQ(aacSlotOfMotionCode(60), 0);
    // The element's world matrix is the root's, on the ground.
    ASSERT_NE(d.element->m_pWorldMatrix, nullptr);
    EXPECT_FLOAT_EQ(d.element->m_pWorldMatrix->_41, 100.0f);
    EXPECT_FLOAT_EQ(d.element->m_pWorldMatrix->_42, 200.0f);
    EXPECT_FLOAT_EQ(d.element->m_pWorldMatrix->_43, 0.0f);
}

TEST_F(aacDinosaurAnimatorTest, TheGroundTiltsTheBodyByHalfTheSlope)
{
    kmMatrix flat;
    aacGroundTilt(3.0f, 3.0f, 3.0f, 3.0f, 4.0f, 2.0f, flat);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(flat.m[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
    // Hind feet 2 higher over 4: the normal leans forward by atan(2 / 8).
    kmMatrix tipped;
    aacGroundTilt(0.0f, 0.0f, 0.0f, 2.0f, 4.0f, 2.0f, tipped);
    EXPECT_NEAR(std::atan2(-tipped._32, tipped._33), std::atan(0.25f), 1e-5f);
    EXPECT_NEAR(tipped._31, 0.0f, 1e-6f);
    // Feet side by side give no sideways term instead of a division by 0.
    kmMatrix side;
    aacGroundTilt(0.0f, 5.0f, 0.0f, 0.0f, 4.0f, 0.0f, side);
    EXPECT_TRUE(std::isfinite(side._31));
    EXPECT_NEAR(side._31, 0.0f, 1e-6f);
}

TEST_F(aacDinosaurAnimatorTest, FeetReferencesAndHeightsOffTheMap)
{
    // A two-legged dinosaur: both distances are the foot spacing.
    Dino& biped = Make(400, 100, 2, false);
    ASSERT_NE(biped.animator, nullptr);
    EXPECT_GT(biped.animator->GetLeftToRight(), 0.0f);
    EXPECT_FLOAT_EQ(biped.animator->GetFrontToHind(), biped.animator->GetLeftToRight());
    EXPECT_GT(biped.animator->GetHipHeight(), 0.5f);
    // A four-legged one: hands ahead of the feet.
    Dino& quad = Make(400, 100, 0, true);
    ASSERT_NE(quad.animator, nullptr);
    EXPECT_GT(quad.animator->GetFrontToHind(), quad.animator->GetLeftToRight());

    // Heights: bilinear inside, 0 off the map and without one.
    spParkHeightmap map(4, 4, 2.0f);
    std::vector<std::uint8_t> bytes(16, 0);
    bytes[5] = 255;
    ASSERT_TRUE(map.SetFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(aacGetWorldHeight(&map, -3.0f, 2.0f), 0.0f);
    EXPECT_EQ(aacGetWorldHeight(&map, 2.0f, 7.0f), 0.0f);
    EXPECT_EQ(aacGetWorldHeight(nullptr, 2.0f, 2.0f), 0.0f);
    const float h00 = float(*map.GetCell(0, 0)) / 256.0f;
    const float h10 = float(*map.GetCell(1, 0)) / 256.0f;
    EXPECT_NEAR(aacGetWorldHeight(&map, 1.0f, 0.0f), (h00 + h10) * 0.5f, 1e-4f);

    // Standing off the map: height 0.
    biped.animator->SetTerrain(&map);
    SetMotion(*biped.dinosaur, 0, 0.0f);
    biped.dinosaur->GetMotion().m_Position[0] = -50.0f;
    biped.animator->Update();
    EXPECT_FLOAT_EQ(biped.element->m_pWorldMatrix->_43, 0.0f);
    biped.animator->SetTerrain(nullptr);
}

// The root motion's height scale: the hip height over the family record's
// second header value. Every
// shipped family's record gives the root height of its still animation, so
// that a posed root stands at the dinosaur's own hip height.
TEST_F(aacDinosaurAnimatorTest, TheRootMotionIsScaledByTheFamilysRecord)
{
    saActionTable record;
    record.m_Header[1] = 2;
    record.m_Header[2] = 3;
    Dino& d = Make(400, 100, 2, false, &record);
    ASSERT_NE(d.animator, nullptr);
    ASSERT_GT(d.animator->GetHipHeight(), 0.0f);
    EXPECT_FLOAT_EQ(d.animator->GetRootMotionScale().z, d.animator->GetHipHeight() / 2.0f);
    // A record without a root height leaves the root as animated.
    Dino& bare = Make(400, 100, 2, false);
    ASSERT_NE(bare.animator, nullptr);
    EXPECT_FLOAT_EQ(bare.animator->GetRootMotionScale().z, 1.0f);

    saActionTableList shipped;
    ASSERT_TRUE(saLoadActionTables("DATA\\Design\\Actions.bad", shipped));
    ASSERT_EQ(shipped.size(), 5u);
    for (std::int32_t family = 0; family < 5; ++family) {
        SCOPED_TRACE(family);
        Dino& f = Make(400, 100, family, family != 2 && family != 3, &shipped[std::size_t(family)]);
        ASSERT_NE(f.animator, nullptr);
        ASSERT_NE(f.animator->GetFamily(), nullptr);
        const kgQuatAnim* still = f.animator->GetFamily()->GetAnimation(0);
        ASSERT_NE(still, nullptr);
        const float root = still->GetRootPosition(0.0f).z * f.animator->GetRootMotionScale().z;
        EXPECT_NEAR(root, f.animator->GetHipHeight(), 1e-4f * f.animator->GetHipHeight());
    }
}

TEST_F(aacDinosaurAnimatorTest, TheManagerKeepsItsOrderAndPosesOnlyTheSeen)
{
    Dino& a = Make(400, 100, 2, false);
    Dino& b = Make(400, 100, 2, false);
    Dino& c = Make(400, 100, 2, false);
    ASSERT_EQ(m_pManager->GetAnimators().size(), 3u);
    // A new animator is posed in the next frame though unseen.
    for (Dino* d : {&a, &b, &c})
        SetMotion(*d->dinosaur, saACTION_WALK, 0.3f);
    m_pManager->Update();
    EXPECT_EQ(a.animator->GetPosedSlot(), saACTION_WALK);
    // Later only the seen ones are posed.
    for (Dino* d : {&a, &b, &c})
        SetMotion(*d->dinosaur, 0, 0.0f);
    c.element->UpdateVisible(0.0f);
    m_pManager->Update();
    EXPECT_EQ(a.animator->GetPosedSlot(), saACTION_WALK);
    EXPECT_EQ(c.animator->GetPosedSlot(), 0);
    // Removing the second keeps the first and the third in order.
    m_pManager->RemoveDinosaurAnimator(b.animator);
    b.animator = nullptr;
    ASSERT_EQ(m_pManager->GetAnimators().size(), 2u);
    EXPECT_EQ(m_pManager->GetAnimators()[0], a.animator);
    EXPECT_EQ(m_pManager->GetAnimators()[1], c.animator);
    // The element no longer points into the deleted animator.
    EXPECT_EQ(b.element->GetAnimatorFlag(), nullptr);
    EXPECT_TRUE(b.element->GetChildren().empty());
    // Rebuilding keeps the animator in its place with fresh levels.
    m_pManager->RebuildAnimator(a.animator, nullptr);
    EXPECT_EQ(m_pManager->GetAnimators()[0], a.animator);
    EXPECT_EQ(a.element->GetChildren().size(), 3u);
}
