/*
 * Checks the figures a show gathers over its runs. StartRun clears the samples and sets the
 * interval, Update stores a sample of the appeal whenever the timer passes it, and EndRun counts
 * the occupants of the given seat sets by profile. ComputeAverages then turns the samples into
 * m_Average. Several tests write members directly to reach a state quickly, and the byte offsets
 * rely on five needs, two profiles and 219 samples per array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spOccupantSet.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "support/DebugCapture.h"

namespace {

// Profile 0 is m_Family and profile 1 is m_Thrill, after the order of the Add calls; the tests
// index run records and profile samples by these numbers.
class stShowStatisticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        saIDProvider::Create();
        m_Profiles.Add(&m_Family, 1, 10);
        m_Profiles.Add(&m_Thrill, 1, 10);
    }
    void TearDown() override
    {
        // The visitors go while the ID provider still exists, the reverse of the order in which
        // they came.
        m_Visitors.clear();
        saIDProvider::Destroy();
    }

    // A set of seats holding visitors of the given profile indices.
    spOccupantSet& Seats(const std::vector<int>& profiles)
    {
        m_Sets.push_back(std::make_unique<spOccupantSet>(50));
        for (int p : profiles) {
            m_Visitors.push_back(std::make_unique<saVisitor>(nullptr, nullptr, nullptr, nullptr, p, 0));
            m_Sets.back()->Add(m_Visitors.back().get());
        }
        return *m_Sets.back();
    }

    pwdVisitorData m_Family, m_Thrill;
    spVisitorProfileTable m_Profiles;
    std::vector<std::unique_ptr<spOccupantSet>> m_Sets;
    std::vector<std::unique_ptr<saVisitor>> m_Visitors;
};

saVisitorAppeal Appeal(float score, float interest0, float interest1)
{
    saVisitorAppeal a(1.0f);
    a.SetProfileCount(2);
    for (float& s : a.m_Scores)
        s = score;
    a.m_Interests[0] = interest0;
    a.m_Interests[1] = interest1;
    return a;
}

TEST_F(stShowStatisticsTest, SamplesOncePerInterval)
{
    stShowStatistics stats(&m_Profiles);
    EXPECT_EQ(stats.m_RunIndex, -1);
    // The interval is the duration divided by 218, since 219 samples have 218 gaps: 218 s gives 1
    // s, 21.8 s gives 0.1 s.
    stats.StartRun(218.0f);
    EXPECT_NEAR(stats.m_SampleInterval, 1.0f, 1e-6f);
    stats.StartRun(21.8f);
    EXPECT_NEAR(stats.m_SampleInterval, 0.1f, 1e-7f);
    EXPECT_EQ(stats.m_RunIndex, 1);

    // Interval 1, steps of a quarter: the timer must exceed the interval,
    // so samples come at the 5th, 9th, 13th... step.
    stats.m_SampleInterval = 1.0f;
    std::vector<int> sampledAt;
    for (int step = 1; step <= 13; ++step) {
        // The step number serves as the score and, negated, as the second interest, so a stored
        // sample tells which step took it.
        stats.Update(0.25f, Appeal(static_cast<float>(step), 1.0f, -static_cast<float>(step)));
        if (stats.m_Sampled)
            sampledAt.push_back(step);
    }
    EXPECT_EQ(sampledAt, (std::vector<int>{5, 9, 13}));
    ASSERT_EQ(stats.m_SampleCount, 3);
    EXPECT_FLOAT_EQ(stats.m_ScoreSamples[saNEED_TAMING][1], 9.0f);
    EXPECT_FLOAT_EQ(stats.m_ProfileSamples[1][2], -13.0f);
    // A sample takes one interval off the timer instead of zeroing it: 1.25 - 1.0 leaves 0.25, so
    // the next one comes four steps later, not five.
    EXPECT_FLOAT_EQ(stats.m_SampleTimer, 0.25f);

    // Full: no more samples, the timer keeps growing.
    stats.m_SampleCount = stShowStatistics::kSampleCapacity;
    stats.Update(5.0f, Appeal(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(stats.m_Sampled, 0);
    EXPECT_FLOAT_EQ(stats.m_SampleTimer, 5.25f);
    EXPECT_EQ(stats.m_SampleCount, stShowStatistics::kSampleCapacity);

    // A new run clears the samples.
    stats.StartRun(10.0f);
    EXPECT_EQ(stats.m_SampleCount, 0);
    EXPECT_EQ(stats.m_SampleTimer, 0.0f);
    EXPECT_EQ(stats.m_ScoreSamples[saNEED_TAMING][1], 0.0f);
}

TEST_F(stShowStatisticsTest, RunRecordsRollOverAfterFiveRuns)
{
    stShowStatistics stats(&m_Profiles);
    DebugCapture capture;
    stList<spOccupantSet*> none;
    EXPECT_FALSE(stats.EndRun(none)); // no run has started
    EXPECT_NE(capture.Text().find("never started"), std::string::npos);

    for (int run = 0; run < 6; ++run) {
        stats.StartRun(100.0f);
        // Run r has r + 1 thrill seekers and one family in the seats, a
        // second set holding one more family; an out-of-range profile is
        // ignored.
        std::vector<int> profiles(static_cast<std::size_t>(run + 1), 1);
        profiles.push_back(0);
        profiles.push_back(7);
        stList<spOccupantSet*> bound{&Seats(profiles), &Seats({0})};
        ASSERT_TRUE(stats.EndRun(bound));
    }
    // The index stops at 4 once the sixth run pushes out the oldest record. Record r then holds
    // run r + 1, with r + 2 thrill seekers and two families.
    EXPECT_EQ(stats.m_RunIndex, 4);
    ASSERT_EQ(stats.m_RunRecords.size(), 5u);
    // The first run (one thrill seeker) is gone; the oldest now is run 2.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(stats.GetRunRecord(r)[0], 2) << r;
        EXPECT_EQ(stats.GetRunRecord(r)[1], r + 2) << r;
    }
    // Profiles added later count from 0 in every record.
    stats.AddProfile();
    EXPECT_EQ(stats.GetProfileCount(), 3);
    EXPECT_EQ(stats.GetRunRecord(0).size(), 3u);
    EXPECT_EQ(stats.GetRunRecord(4)[2], 0);
    EXPECT_EQ(stats.m_Average.m_Interests.size(), 3u);
}

TEST_F(stShowStatisticsTest, AveragesScaleByTheSampledShare)
{
    stShowStatistics stats(&m_Profiles);
    stats.StartRun(219.0f);
    // No sample: the averages are the (empty) sums.
    stats.ComputeAverages();
    EXPECT_EQ(stats.m_Average.m_Scores[saNEED_CUTE], 0.0f);

    for (int i = 0; i < 100; ++i) {
        stats.m_ScoreSamples[saNEED_CUTE][i] = 50.0f;
        stats.m_ProfileSamples[1][i] = 20.0f;
    }
    // One high sample must not win: profile 0 averages 30 / 100 = 0.3 against 20 for profile 1,
    // before scaling.
    stats.m_ProfileSamples[0][0] = 30.0f;
    stats.m_SampleCount = 100;
    stats.ComputeAverages();
    // The mean of the 100 samples is 50, and the square root of the sampled share, about 0.6757,
    // brings it down to about 33.787.
    EXPECT_NEAR(stats.m_Average.m_Scores[saNEED_CUTE], 50.0f * std::sqrt(100.0f / 219.0f), 1e-3f);
    EXPECT_NEAR(stats.m_Average.m_Scores[saNEED_CUTE], 33.786f, 1e-3f);
    EXPECT_NEAR(stats.m_Average.m_Interests[1], 20.0f * std::sqrt(100.0f / 219.0f), 1e-3f);
    EXPECT_EQ(stats.GetFavouriteProfile(), 1);

    // A run sampled to the end gives the plain mean.
    for (int i = 0; i < stShowStatistics::kSampleCapacity; ++i)
        stats.m_ScoreSamples[saNEED_DANGER][i] = 8.0f;
    stats.m_SampleCount = stShowStatistics::kSampleCapacity;
    stats.ComputeAverages();
    EXPECT_NEAR(stats.m_Average.m_Scores[saNEED_DANGER], 8.0f, 1e-4f);
}

TEST_F(stShowStatisticsTest, SavedFormAtEachVersion)
{
    stShowStatistics stats(&m_Profiles);
    for (int run = 0; run < 2; ++run) {
        stats.StartRun(219.0f);
        // Replaces the interval of 219 / 218 s so that half-second steps pass it at the 3rd, 5th,
        // 7th, 9th and 11th update: five samples a run.
        stats.m_SampleInterval = 1.0f;
        for (int i = 0; i < 12; ++i)
            stats.Update(0.5f, Appeal(static_cast<float>(i), static_cast<float>(run), 3.0f));
        stList<spOccupantSet*> bound{&Seats({1, 1, 0})};
        stats.EndRun(bound);
    }
    krTestMemoryStream stream;
    ASSERT_TRUE(stats.Save(stream, false));
    // In order: run index, run and profile counts, records, timer and sample count, then two
    // counts and the samples for the needs and again for the profiles; 6208 bytes.
    const std::size_t formSize = 4 + 8 + 5 * 2 * 4 + 8 + 8 + 5 * 219 * 4 + 8 + 2 * 219 * 4;
    ASSERT_EQ(stream.Bytes().size(), formSize);

    stShowStatistics copy(&m_Profiles);
    stream.Rewind();
    ASSERT_TRUE(copy.Load(stream, spSAVE_VERSION, false));
    EXPECT_EQ(copy.m_RunIndex, 1);
    EXPECT_EQ(copy.GetRunRecord(1)[1], 2);
    EXPECT_EQ(copy.m_SampleCount, stats.m_SampleCount);
    EXPECT_FLOAT_EQ(copy.m_ProfileSamples[0][0], 1.0f);
    // The form has no place for the averages, so Load must work them out from the samples.
    EXPECT_FLOAT_EQ(copy.m_Average.m_Scores[saNEED_CUTE], stats.m_Average.m_Scores[saNEED_CUTE]);

    // The world-file flag: nothing written, nothing read from version 45 on.
    krTestMemoryStream world;
    ASSERT_TRUE(stats.Save(world, true));
    EXPECT_TRUE(world.Bytes().empty());
    ASSERT_TRUE(copy.Load(world, 45, true));
    EXPECT_EQ(copy.m_RunIndex, 1);

    // Version 44: no counts; read even for a world file.
    krTestMemoryStream old;
    old.PutInt32(0);
    // Without counts the reader relies on its own shape, five runs of two profiles. The values 0
    // to 9 fill the records row by row, so the last record holds 8 and 9.
    for (int i = 0; i < 5 * 2; ++i)
        old.PutInt32(i);
    const float timer = 0.5f;
    old.PutBytes(&timer, 4);
    old.PutInt32(2);
    const float sample = 4.0f;
    for (int i = 0; i < 7 * 219; ++i)
        old.PutBytes(&sample, 4);
    old.Rewind();
    stShowStatistics v44(&m_Profiles);
    ASSERT_TRUE(v44.Load(old, 44, true));
    EXPECT_EQ(old.Tell(), old.Bytes().size());
    EXPECT_EQ(v44.m_RunIndex, 0);
    EXPECT_EQ(v44.GetRunRecord(4)[1], 9);
    EXPECT_EQ(v44.m_SampleCount, 2);
    // Every slot holds 4, but only the two counted ones enter the sum of 8; the result is about
    // 0.382.
    EXPECT_NEAR(v44.m_Average.m_Scores[saNEED_TAMING], 8.0f * std::sqrt(2.0f / 219.0f) / 2.0f, 1e-4f);
}

TEST_F(stShowStatisticsTest, DamagedFormsAreRefused)
{
    stShowStatistics stats(&m_Profiles);
    stats.StartRun(219.0f);
    krTestMemoryStream stream;
    ASSERT_TRUE(stats.Save(stream, false));
    const std::vector<unsigned char> good = stream.Bytes();

    DebugCapture capture;
    // Counts patched one at a time: runs, profiles, arrays, samples, the
    // second profile count and sample capacity.
    const std::size_t samplesAt = 12 + 5 * 2 * 4 + 8;
    const std::size_t profilesAt = samplesAt + 8 + 5 * 219 * 4;
    struct Patch {
        std::size_t offset;
        std::int32_t value;
    };
    // The values are one past a limit, negative or far too large; a size computed from 0x7FFFFFFF
    // would overflow 32 bits.
    for (const Patch& p : {Patch{4, 6}, Patch{4, -1}, Patch{8, 3}, Patch{samplesAt, 6}, Patch{samplesAt + 4, 220},
                           Patch{samplesAt + 4, 0x7FFFFFFF}, Patch{profilesAt, 3}, Patch{profilesAt + 4, 1000}}) {
        std::vector<unsigned char> bytes = good;
        std::memcpy(bytes.data() + p.offset, &p.value, 4);
        krTestMemoryStream in(bytes);
        stShowStatistics target(&m_Profiles);
        EXPECT_FALSE(target.Load(in, spSAVE_VERSION, false)) << p.offset << " = " << p.value;
        // The saved run index is 0, so -1 shows that the refused form left the target's own value
        // alone.
        EXPECT_EQ(target.m_RunIndex, -1);
    }
    // Smaller counts fill what they reach.
    {
        std::vector<unsigned char> bytes(good.begin(), good.begin() + 4);
        krTestMemoryStream in;
        in.PutBytes(bytes.data(), 4);
        in.PutInt32(1); // one run
        in.PutInt32(1); // of one profile
        in.PutInt32(42);
        const float zero = 0.0f;
        in.PutBytes(&zero, 4);
        in.PutInt32(1); // one sample
        in.PutInt32(1); // one array
        in.PutInt32(1); // of one sample
        const float fifty = 50.0f;
        in.PutBytes(&fifty, 4);
        in.PutInt32(0); // no profile arrays
        in.PutInt32(219);
        in.Rewind();
        stShowStatistics target(&m_Profiles);
        ASSERT_TRUE(target.Load(in, spSAVE_VERSION, false));
        EXPECT_EQ(target.GetRunRecord(0)[0], 42);
        EXPECT_EQ(target.GetRunRecord(0)[1], 0);
        EXPECT_NEAR(target.m_Average.m_Scores[saNEED_CUTE], 50.0f * std::sqrt(1.0f / 219.0f), 1e-4f);
    }
    // Cut anywhere: refused, unchanged; a bad run index and sample count are
    // replaced.
    for (std::size_t cut : {std::size_t{3}, std::size_t{30}, samplesAt + 6, good.size() - 1}) {
        krTestMemoryStream in(std::vector<unsigned char>(good.begin(), good.begin() + cut));
        stShowStatistics target(&m_Profiles);
        EXPECT_FALSE(target.Load(in, spSAVE_VERSION, false)) << cut;
        EXPECT_EQ(target.m_RunIndex, -1);
    }
    std::vector<unsigned char> bad = good;
    const std::int32_t runIndex = 9;
    const std::int32_t count = 500;
    // Neither value decides how many bytes follow, so Load can correct them, to -1 and to the
    // capacity, and still read the rest.
    std::memcpy(bad.data(), &runIndex, 4);
    std::memcpy(bad.data() + samplesAt - 4, &count, 4);
    krTestMemoryStream in(bad);
    stShowStatistics target(&m_Profiles);
    ASSERT_TRUE(target.Load(in, spSAVE_VERSION, false));
    EXPECT_EQ(target.m_RunIndex, -1);
    EXPECT_EQ(target.m_SampleCount, stShowStatistics::kSampleCapacity);
}

} // namespace
