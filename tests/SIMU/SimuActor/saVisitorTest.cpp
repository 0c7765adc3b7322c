/*
 * Drives a simulated visitor through the ways its four needs change: direct changes with clamping,
 * timed updates of rest, food and fun, security read from the sector it stands in, and saving and
 * loading at different versions. The needs are, by index, fun, rest, food and security. The
 * visitor's state and the place it points to decide how a timed update acts, and a need that runs
 * out makes the visitor leave. Fun also depends on a snapshot of the needs, so tests of it set
 * both values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"

namespace {

// Owns the visitors together with the profile and sector grid they point to. The visitor list is
// declared last and so destroyed first, while the other two still exist. That happens after
// TearDown, so a visitor's destructor runs when the ID provider is already destroyed.
class saVisitorTest : public testing::Test {
protected:
    void SetUp() override { saIDProvider::Create(); }
    void TearDown() override { saIDProvider::Destroy(); }

    // The returned pointer stays valid until the fixture ends: when the list grows it moves the
    // owning pointers, not the visitors.
    saVisitor* Make(std::int32_t profile = 1)
    {
        m_Visitors.emplace_back(std::make_unique<saVisitor>(nullptr, &m_Sectors, nullptr, &m_Profile, profile, 0));
        return m_Visitors.back().get();
    }

    pwdVisitorData m_Profile;
    // 4 x 4 sectors of 8 units, so valid positions run from 0 to 31 on each axis.
    spSectorGrid m_Sectors{4, 4, 8.0f};
    std::vector<std::unique_ptr<saVisitor>> m_Visitors;
};

std::vector<std::int32_t> Needs(const saVisitor& v) { return {v.m_Needs[0], v.m_Needs[1], v.m_Needs[2], v.m_Needs[3]}; }

} // namespace

TEST_F(saVisitorTest, ANewVisitor)
{
    port::srand(1234);
    const int first = port::rand();
    // Seeding again with the same number makes the constructor draw the value just read, which
    // lets the phase be predicted. This holds only while the phase uses the constructor's first
    // draw.
    port::srand(1234);
    saVisitor* v = Make(2);
    EXPECT_EQ(Needs(*v), (std::vector<std::int32_t>{39, 99, 99, 99}));
    // The first snapshot is not a copy of the needs: fun starts at 39, its snapshot at 99.
    EXPECT_EQ(v->m_Snapshot[0], 99);
    EXPECT_EQ(v->m_State, 0);
    EXPECT_EQ(v->m_Direction[0], 1.0f);
    EXPECT_EQ(v->m_Direction[1], 0.0f);
    // The remainder keeps the phase between 0 and 1.99; a draw of 350 gives 150 x 0.01 = 1.5.
    EXPECT_FLOAT_EQ(v->m_Phase, static_cast<float>((first % 200) * 0.01));
    EXPECT_EQ(v->m_ProfileIndex, 2);
    EXPECT_EQ(v->m_pProfileRecord, &m_Profile);
    EXPECT_EQ(v->m_Leave, 0);
    EXPECT_EQ(v->m_Gone, 0);
    EXPECT_TRUE(v->IsVisitor());
    EXPECT_EQ(v->m_OccupationCode, 0);
    EXPECT_GT(v->m_Id, 0);

    v->SetPosition(12, 30);
    EXPECT_EQ(v->m_CellX, 12);
    EXPECT_EQ(v->m_Position[1], 30.0f);
}

TEST_F(saVisitorTest, ChangingANeedClampsIt)
{
    struct Case {
        bool set;
        std::int32_t index;
        std::int32_t start;
        std::int32_t value;
        std::int32_t result;
    };
    // Results stop at 99, and at 0 for rest, food and security, while fun may go negative. The
    // last row would pass the int32 minimum and must stay there; that minimum is written as a
    // subtraction because its digits alone do not fit an int.
    const Case cases[] = {
        {false, 0, 39, -150, -111}, {false, 1, 39, -150, 0},
        {true, 2, 50, 120, 99},     {false, 3, 90, 20, 99},
        {true, 0, 10, -5, -5},      {true, 3, 10, -5, 0},
        {false, 2, 40, 30, 70},     {false, 0, -2147483647, -100, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        saVisitor* v = Make();
        v->m_Needs[c.index] = c.start;
        if (c.set)
            v->SetNeed(c.index, c.value);
        else
            v->AddNeed(c.index, c.value);
        EXPECT_EQ(v->m_Needs[c.index], c.result);
    }
    saVisitor* v = Make();
    // Indexes 4 and -1 lie outside the four needs and must change nothing.
    v->AddNeed(4, 10);
    v->SetNeed(-1, 10);
    EXPECT_EQ(Needs(*v), (std::vector<std::int32_t>{39, 99, 99, 99}));
    v->AddNeed(1, -30);
    v->TakeSnapshot();
    EXPECT_EQ(v->m_Snapshot[1], 69);
}

TEST_F(saVisitorTest, RestAndFoodUpdates)
{
    saVisitorAppeal restful(1.0f);
    restful.m_RestValue = 5;
    saVisitorAppeal tiring(1.0f);
    struct Case {
        const char* name;
        std::int32_t state;
        const saVisitorAppeal* provider;
        std::uint8_t restDue, foodDue;
        std::int32_t rest, food; // before
        std::int32_t restAfter, foodAfter, leave;
    };
    // Rest falls by 1 per update except at a place with a rest value, which holds it steady but
    // does not raise it. Food falls by 1 in state 1 and by 3 in state 3. A due flag counts only
    // when it is exactly 1. The last row loses nothing, but a due update still clamps 130 to 99.
    const Case cases[] = {
        {"walking", 1, nullptr, 1, 1, 50, 50, 49, 49, 0},
        {"choosing", 0, nullptr, 1, 1, 50, 50, 49, 50, 0},
        {"state 3", 3, nullptr, 1, 1, 50, 50, 49, 47, 0},
        {"resting at a place", 2, &restful, 1, 1, 50, 50, 50, 50, 0},
        {"at a place without rest", 2, &tiring, 1, 1, 50, 50, 49, 50, 0},
        {"not due", 1, nullptr, 0, 0, 50, 50, 50, 50, 0},
        {"flag 2 is not due", 1, nullptr, 2, 2, 50, 50, 50, 50, 0},
        {"rest runs out", 1, nullptr, 1, 0, 0, 50, 0, 50, 1},
        {"food runs out", 3, nullptr, 0, 1, 50, 2, 50, 0, 1},
        {"food above 99", 0, nullptr, 0, 1, 50, 130, 50, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saVisitor* v = Make();
        v->m_State = c.state;
        v->m_pProvider = c.provider;
        v->m_Needs[1] = c.rest;
        v->m_Needs[2] = c.food;
        v->m_FirstValue = 8;
        v->UpdateNeeds(0.5f, c.restDue, c.foodDue, 0);
        EXPECT_EQ(v->m_Needs[1], c.restAfter);
        EXPECT_EQ(v->m_Needs[2], c.foodAfter);
        EXPECT_EQ(v->m_Leave, c.leave);
        // Leaving also clears this value; otherwise it keeps the 8 set above.
        EXPECT_EQ(v->m_FirstValue, c.leave ? 0 : 8);
        EXPECT_EQ(v->m_Needs[0], 39); // fun not due
    }
}

TEST_F(saVisitorTest, FunUpdates)
{
    struct Case {
        const char* name;
        std::int32_t state;
        bool provider;
        float interest, divisor;
        std::int32_t snapshot, fun, funAfter, leave;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At a liked place fun becomes the snapshot plus interest / divisor, at most the interest: 30
    // + 60 / 4 = 45, but 50 + 15 stops at 60. Fun already above the interest loses 1. A negative
    // interest is added to the current fun instead: 5 - 40 / 4 = -5, and fun below 0 makes the
    // visitor leave. A divisor that is zero, negative or not a number acts as 1, and an interest
    // that is not a number acts as 0.
    const Case cases[] = {
        {"approaching the interest", 2, true, 60.0f, 4.0f, 30, 30, 45, 0},
        {"again from the snapshot", 2, true, 60.0f, 4.0f, 30, 45, 45, 0},
        {"capped by the interest", 2, true, 60.0f, 4.0f, 50, 50, 60, 0},
        {"above the interest", 2, true, 60.0f, 4.0f, 70, 70, 69, 0},
        {"interest truncated", 2, true, 60.9f, 4.0f, 30, 0, 45, 0},
        {"disliked place", 2, true, -40.0f, 4.0f, 30, 30, 20, 0},
        {"disliked into negative", 2, true, -40.0f, 4.0f, 30, 5, -5, 1},
        {"divisor 0 reaches at once", 2, true, 60.0f, 0.0f, 30, 30, 60, 0},
        {"negative divisor", 2, true, -40.0f, -2.0f, 30, 30, -10, 1},
        {"divisor not a number", 2, true, 60.0f, nan, 30, 30, 60, 0},
        {"interest not a number", 2, true, nan, 4.0f, 30, 30, 29, 0},
        {"high interest capped at 99", 2, true, 200.0f, 1.0f, 10, 10, 99, 0},
        {"no provider", 2, false, 0.0f, 1.0f, 30, 30, 30, 0},
        {"choosing", 0, false, 0.0f, 1.0f, 30, 30, 29, 0},
        {"walking", 1, false, 0.0f, 1.0f, 30, 0, -1, 1},
        {"state 3", 3, false, 0.0f, 1.0f, 30, 30, 20, 0},
        {"other state", 7, false, 0.0f, 1.0f, 30, 30, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saVisitorAppeal place(c.divisor);
        place.SetProfileCount(3);
        place.m_Interests[1] = c.interest;
        saVisitor* v = Make(1);
        v->m_State = c.state;
        v->m_pProvider = c.provider ? &place : nullptr;
        v->m_Snapshot[0] = c.snapshot;
        v->m_Needs[0] = c.fun;
        v->UpdateNeeds(0.0f, 0, 0, 1);
        EXPECT_EQ(v->m_Needs[0], c.funAfter);
        EXPECT_EQ(v->m_Leave, c.leave);
    }

    // A profile the place does not know leaves fun alone.
    saVisitorAppeal place(4.0f);
    place.SetProfileCount(1);
    // Profile 5 has no entry in a place that knows one profile, so its interest must not be looked
    // up.
    saVisitor* v = Make(5);
    v->m_State = 2;
    v->m_pProvider = &place;
    v->UpdateFun();
    EXPECT_EQ(v->m_Needs[0], 39);
}

TEST_F(saVisitorTest, SecurityFromTheSectorDanger)
{
    // Security is 99 - danger / 10, not below 0: 500 gives 49, 1200 would give -21 and becomes 0,
    // and 9 costs nothing because the division truncates. There is no upper clamp, so -50 gives
    // 104.
    m_Sectors.At(1, 2).m_DangerTotal = 500;
    m_Sectors.At(3, 3).m_DangerTotal = 1200;
    m_Sectors.At(0, 0).m_DangerTotal = 9;
    m_Sectors.At(2, 0).m_DangerTotal = -50;
    struct Case {
        std::int32_t x, y, security;
    };
    // A position divided by 8 gives its sector, so (8, 16) and (15, 23) are opposite corners of
    // sector (1, 2).
    for (const Case& c : {Case{8, 16, 49}, Case{15, 23, 49}, Case{31, 31, 0}, Case{7, 7, 99}, Case{20, 0, 104}}) {
        SCOPED_TRACE(c.x);
        saVisitor* v = Make();
        v->SetPosition(c.x, c.y);
        v->m_Needs[3] = 77;
        v->UpdateSecurity();
        EXPECT_EQ(v->m_Needs[3], c.security);
    }
    // Off the sector grid: nothing read, security unchanged.
    for (const Case& c : {Case{32, 0, 77}, Case{0, 32, 77}, Case{-1, 5, 77}, Case{5, -9, 77}}) {
        SCOPED_TRACE(c.x);
        saVisitor* v = Make();
        v->SetPosition(c.x, c.y);
        v->m_Needs[3] = 77;
        v->UpdateSecurity();
        EXPECT_EQ(v->m_Needs[3], c.security);
    }
}

TEST_F(saVisitorTest, InterestAndMood)
{
    struct Case {
        float scores[5];
        float weights[5];
        float interest;
    };
    // The interest is the sum of score x weight, held between -100 and 100: 20 x 10 = 200 becomes
    // 100, and 1 + 2 + 3 + 4 + 5 = 15 stays.
    const Case cases[] = {
        {{20, 5, 5, 5, 5}, {10, 0, 0, 0, 0}, 100.0f}, {{20, 5, 5, 5, 5}, {-10, 0, 0, 0, 0}, -100.0f},
        {{1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, 15.0f},    {{1, 2, 3, 4, 5}, {0, 0, 0, 0, 2}, 10.0f},
        {{10, 0, 0, 0, 0}, {0, 5, 5, 5, 5}, 0.0f},
    };
    for (const Case& c : cases) {
        saVisitorAppeal appeal(1.0f);
        pwdVisitorData profile;
        for (int i = 0; i < 5; ++i) {
            appeal.m_Scores[i] = c.scores[i];
            profile.m_NeedWeights[i] = c.weights[i];
        }
        EXPECT_EQ(saVisitor::ComputeInterest(appeal, profile), c.interest);
    }
    for (auto [value, mood] :
         {std::pair{-5, 0}, std::pair{32, 0}, std::pair{33, 1}, std::pair{65, 1}, std::pair{66, 2}, std::pair{99, 2}})
        EXPECT_EQ(saVisitor::GetMood(value), mood) << value;
}

TEST_F(saVisitorTest, SavedFormAtEachVersion)
{
    saVisitor* v = Make();
    v->SetPosition(100, 200);
    v->m_State = 2;
    v->m_Direction[1] = -1.0f;
    v->m_Needs[0] = -7;
    v->m_Needs[1] = 10;
    v->m_Needs[2] = 20;
    v->m_Needs[3] = 30;
    v->TakeSnapshot();
    // Changed after the snapshot, so that the loaded need (11) and the loaded snapshot (10) can be
    // told apart.
    v->m_Needs[1] = 11;
    v->m_Leave = 1;
    v->m_FirstValue = 42;
    krTestMemoryStream stream;
    v->Save(stream);
    // 36 bytes for the person part. After it come 8 bytes, the four needs and the four snapshot
    // values, 76 bytes in all.
    const std::size_t person = 16 + 4 + 8 + 8;
    ASSERT_EQ(stream.Bytes().size(), person + 8 + 16 + 16);

    struct Case {
        std::int32_t version;
        std::size_t read;
        bool person, needs, snapshot;
    };
    // The rows sit on both sides of each change of form: the snapshot is read from version 25, the
    // needs from 17 and the person part from 4. Parts that are not read keep the values of a new
    // visitor.
    const Case cases[] = {
        {53, person + 40, true, true, true},  {25, person + 40, true, true, true}, {24, person + 24, true, true, false},
        {17, person + 24, true, true, false}, {16, person, true, false, false},    {4, person - 1, true, false, false},
        {3, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<unsigned char> bytes = stream.Bytes();
        if (c.version < 9) // no radius byte before version 9
            bytes.erase(bytes.begin() + 11);
        krTestMemoryStream s(bytes);
        saVisitor* copy = Make();
        copy->Load(s, c.version);
        EXPECT_FALSE(copy->HasLoadFailed());
        // The stream still holds the later parts, so the position shows that an old version stops
        // where its own form ends.
        EXPECT_EQ(s.Tell(), c.read);
        EXPECT_EQ(copy->m_CellX, c.person ? 100 : 0);
        EXPECT_EQ(copy->m_State, c.person ? 2 : 0);
        EXPECT_EQ(copy->m_Direction[1], c.person ? -1.0f : 0.0f);
        EXPECT_EQ(Needs(*copy),
                  c.needs ? (std::vector<std::int32_t>{-7, 11, 20, 30}) : (std::vector<std::int32_t>{39, 99, 99, 99}));
        EXPECT_EQ(copy->m_Leave, c.needs ? 1 : 0);
        EXPECT_EQ(copy->m_FirstValue, c.needs ? 42 : 0);
        EXPECT_EQ(copy->m_Snapshot[1], c.snapshot ? 10 : 99);
    }
}

TEST_F(saVisitorTest, ShortOrBadFormsAreRefused)
{
    saVisitor* v = Make();
    v->m_Needs[2] = 5;
    krTestMemoryStream stream;
    v->Save(stream);
    const std::vector<unsigned char>& all = stream.Bytes();
    // The cuts fall twice inside the person part, once in the 8 bytes after it and once on the
    // very last byte.
    for (std::size_t cut : {std::size_t{5}, std::size_t{30}, std::size_t{40}, all.size() - 1}) {
        SCOPED_TRACE(cut);
        krTestMemoryStream s(std::vector<unsigned char>(all.begin(), all.begin() + cut));
        saVisitor* copy = Make();
        copy->Load(s, spSAVE_VERSION);
        EXPECT_TRUE(copy->HasLoadFailed());
        // Holds for the last cut too, where the bytes of the needs are all present: Load may store
        // needs only once the whole form has been read.
        EXPECT_EQ(copy->m_Needs[2], 99);
    }
    // Needs out of range are clamped as AddNeed would.
    std::vector<unsigned char> bad = all;
    // The needs start at byte 44 and take four bytes each, so rest is at 48 and food at 52. Food
    // was saved as 5, so replacing its low byte alone makes it 200.
    const std::size_t needs = 36 + 8;
    bad[needs + 4] = 0xFF; // rest: -1
    bad[needs + 4 + 1] = 0xFF;
    bad[needs + 4 + 2] = 0xFF;
    bad[needs + 4 + 3] = 0xFF;
    bad[needs + 8] = 200; // food 200
    krTestMemoryStream s(bad);
    saVisitor* copy = Make();
    copy->Load(s, spSAVE_VERSION);
    EXPECT_FALSE(copy->HasLoadFailed());
    EXPECT_EQ(copy->m_Needs[1], 0);
    EXPECT_EQ(copy->m_Needs[2], 99);
}
