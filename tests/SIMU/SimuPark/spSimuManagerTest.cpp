#include <gtest/gtest.h>

#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"

namespace {

using sptest::ParkTest;

class spSimuManagerTest : public ParkTest {};

TEST_F(spSimuManagerTest, InitCreatesTheSimulation)
{
    EXPECT_NE(g_pIDProvider, nullptr);
    ASSERT_NE(g_pDinoIDConverter, nullptr);
    EXPECT_EQ(g_pDinoIDConverter->GetCapacity(), spSimuManager::kDinosaurSlots);
    EXPECT_STREQ(m_pSim->GetDataPath().GetText(), "data/");
    ASSERT_NE(m_pSim->GetLaboratory(), nullptr);
    for (int f = 0; f < spLAB_FUNCTION_COUNT; ++f)
        EXPECT_EQ(m_pSim->GetLaboratory()->GetLevel(f), 3);
    EXPECT_STREQ(m_pSim->GetStore()->GetGenotypeFolder().GetText(), "DATA\\Design\\Scenario\\Genotype\\");
    EXPECT_EQ(m_pSim->GetProfiles()->GetCount(), 0);
    EXPECT_TRUE(m_pSim->GetTranslator()->IsDictionaryComplete());
    // An index outside the profile table makes no visitor.
    EXPECT_EQ(m_pSim->AddVisitor(0, 0), nullptr);
}

TEST_F(spSimuManagerTest, TickRunsThePeriodicWorkOnAccumulatedTime)
{
    saDinosaur* d = AddDinosaur("Trike");
    d->m_FoodReserve = 500.0f;
    d->ChangeHealth(20);
    const std::int16_t hurt = d->m_HitPoints;
    const float food = d->m_FoodReserve;

    // Step 0 (a paused game, a park just loaded): no period, and no second
    // either, though the first second is due: the security need (as a save
    // left it) waits for game time.
    const std::int32_t security = d->m_Needs[saDNEED_SECURITY] = 10;
    m_pSim->Tick(0.0f);
    m_pSim->Tick(0.0f);
    EXPECT_EQ(d->m_HitPoints, hurt);
    EXPECT_EQ(d->m_FoodReserve, food);
    EXPECT_EQ(d->m_Needs[saDNEED_SECURITY], security);
    EXPECT_EQ(Park().GetSectorGrid()->m_Recounted, 0);
    // 6 s: the 5 s work (regeneration), no 10 s work (food); the first
    // frame with game time counts the due second.
    m_pSim->Tick(6.0f);
    EXPECT_EQ(Park().GetSectorGrid()->m_Recounted, 1);
    EXPECT_NE(d->m_Needs[saDNEED_SECURITY], security);
    EXPECT_GT(d->m_HitPoints, hurt);
    EXPECT_EQ(d->m_FoodReserve, food);
    // 6 s more: both.
    m_pSim->Tick(6.0f);
    EXPECT_LT(d->m_FoodReserve, food);
    // 0.5 s: nothing periodic, no sector recount.
    const float after = d->m_FoodReserve;
    m_pSim->Tick(0.5f);
    EXPECT_EQ(d->m_FoodReserve, after);
    EXPECT_EQ(Park().GetSectorGrid()->m_Recounted, 0);

    // The accumulators are module-wide; reset, a new simulation's first
    // 10 s period starts from 0 again (0.5 s were left from above).
    Start();
    saDinosaur* e = AddDinosaur("Trike");
    e->m_FoodReserve = 500.0f;
    m_pSim->Tick(9.9f);
    EXPECT_EQ(e->m_FoodReserve, 500.0f);
}

TEST_F(spSimuManagerTest, NewDinosaursTakeTheirIds)
{
    saGenotype g;
    g.LoadFile("DATA\\Design\\Scenario\\Genotype\\Rex.gen");
    saDinosaur* first = m_pSim->NewDinosaur(g, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->GetID(), 0);
    saDinosaur* restored = m_pSim->NewDinosaur(g, 57);
    EXPECT_EQ(restored->GetID(), 57);
    EXPECT_EQ(g_pIDProvider->Get(57), static_cast<saGridObject*>(restored));
    saDinosaur* next = m_pSim->NewDinosaur(g, 0);
    EXPECT_GT(next->GetID(), 57);
    // Named uniquely by the park, listed, bounded, grids given.
    EXPECT_FALSE(krStringW::EqualNoCase(first->m_Name, restored->m_Name));
    EXPECT_EQ(Park().m_Dinosaurs.size(), 3u);
    EXPECT_NE(first->m_pLowerBounds, nullptr);
    EXPECT_EQ(first->GetOccupationGrid(), static_cast<krGrid<std::uint16_t>*>(Park().GetOccupationGrid()));
    EXPECT_TRUE(first->m_Appeal[0].m_Interests.empty());

    // A new genotype recomputes the phenotype of an existing dinosaur.
    saGenotype compy;
    compy.LoadFile("DATA\\Design\\Scenario\\Genotype\\Compy.gen");
    const std::int32_t weight = first->GetPhenotype().m_Weight;
    m_pSim->RefreshDinosaurGenotype(first, compy);
    EXPECT_TRUE(first->m_Genotype.IsSameAs(compy));
    EXPECT_NE(first->GetPhenotype().m_Weight, weight);

    // A stand-alone dinosaur is not in the park.
    AddProfile(0, 1, 1);
    saDinosaur* preview = m_pSim->CreateStandaloneDinosaur(g);
    EXPECT_EQ(Park().m_Dinosaurs.size(), 3u);
    EXPECT_EQ(preview->m_Appeal[0].m_Interests.size(), 1u);
    EXPECT_EQ(preview->m_pLowerBounds, nullptr);
    krDELETE(preview);
}

TEST_F(spSimuManagerTest, VersionOneSectionsReadTheRoadsAfterTheLaboratory)
{
    krTestMemoryStream in;
    saStreamWriter w(in);
    w.Write(std::int32_t{1});
    for (std::int32_t v : {470, 496, 560, 496})
        w.Write(v);
    in.Rewind();
    ASSERT_TRUE(m_pSim->Load(in, 1, false));
    EXPECT_EQ(in.Tell(), in.Bytes().size());
    EXPECT_EQ(Park().GetRoadNetwork().GetSegments().size(), 1u);

    // Loading before Init is refused.
    spSimuManager idle("data/");
    krTestMemoryStream empty;
    EXPECT_FALSE(idle.Load(empty, spSAVE_VERSION, false));
}

TEST_F(spSimuManagerTest, ClearProfilesAndStore)
{
    AddProfile(0, 1, 1);
    ASSERT_NE(m_pSim->GetStore()->AddEntry("Rex", 100, "Rex.gen"), nullptr);
    m_pSim->ClearProfilesAndStore();
    EXPECT_EQ(m_pSim->GetProfiles()->GetCount(), 0);
    EXPECT_EQ(m_pSim->GetStore()->GetEntryCount(), 0);
}

} // namespace
