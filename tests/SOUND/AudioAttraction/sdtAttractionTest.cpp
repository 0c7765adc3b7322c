// Attraction sounds on OpenAL Soft's loopback device over the park's own
// description file: spectator crowds by mood and number with their repeat
// rule, a show's cues (and its silence while not running), the crackle that
// follows the listener along a wall, and element sounds.
#include "SOUND/Src/AudioAttraction/sdtAttraction.h"

#include <algorithm>
#include <memory>
#include <string>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "Platform/Libs/krLib/sound/SoundTestSupport.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "SOUND/Src/AudioPark/sdpSoundEmitters.h"
#include "sound/ksListener.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

namespace {

using namespace soundtest;
using Names = std::vector<std::string>;

struct BuildingDeleter {
    void operator()(spBuilding* b) const { krDELETE(b); }
};

class sdtAttractionTest : public SoundEngineTest {
protected:
    void SetUp() override
    {
        SoundEngineTest::SetUp();
        m_pAudio = std::make_unique<sdpAudioPark>(true);
        ASSERT_TRUE(m_pAudio->IsEnabled());
        m_pAudio->GetEngine()->SetClock(&m_Clock);
        m_pAudio->InitLandscape();
    }
    void TearDown() override
    {
        m_Visitors.clear();
        m_Buildings.clear();
        m_pAudio.reset();
        SoundEngineTest::TearDown();
    }
    static void SetListener(float x, float y)
    {
        ksListener3DParams params{};
        ksListener* listener = ksSoundInternalCtrl::GetListener();
        listener->Get3DParams(&params);
        params.m_Position = {x, y, 0.0f};
        listener->Set3DParams(params, false);
    }
    Names Started()
    {
        Names names;
        for (const krString& n : m_pAudio->TakeStarted())
            names.emplace_back(n.GetText());
        return names;
    }
    ksSound3DParams Params(ksSoundHandle handle)
    {
        ksSound3DParams params{};
        auto* wave = dynamic_cast<ksSoundWave3D*>(m_pAudio->GetEngine()->GetDatabase()->GetSound(handle));
        EXPECT_NE(wave, nullptr);
        if (wave)
            wave->Get3DParams(&params);
        return params;
    }
    spBuilding* Seats(std::int32_t visitors)
    {
        m_Record.m_Width = 4;
        m_Record.m_Depth = 4;
        m_Record.m_OccupantCapacity = 50;
        m_Buildings.emplace_back(
            krNEW(krMEM_SLOT_DEFAULT, spBuilding, 100, 100, 0, &m_Record, nullptr, nullptr, nullptr, 0));
        spBuilding* b = m_Buildings.back().get();
        for (std::int32_t i = 0; i < visitors; ++i) {
            m_Visitors.push_back(std::make_unique<saVisitor>(nullptr, nullptr, nullptr, nullptr, 0, 0));
            b->m_Occupants.Add(m_Visitors.back().get());
        }
        return b;
    }

    std::unique_ptr<sdpAudioPark> m_pAudio;
    pwdBuildingData m_Record;
    std::vector<std::unique_ptr<spBuilding, BuildingDeleter>> m_Buildings;
    std::vector<std::unique_ptr<saVisitor>> m_Visitors;
};

TEST_F(sdtAttractionTest, CrowdSoundFollowsMoodAndNumber)
{
    sdtAttraction crowd(m_pAudio->GetContext(), sdtCrowdDistances(), nullptr);
    auto name = [&](const std::vector<std::pair<int, float>>& groups) {
        std::vector<float> ratings;
        for (const auto& [count, rating] : groups)
            ratings.insert(ratings.end(), static_cast<std::size_t>(count), rating);
        krString n;
        crowd.ChooseCrowdName(ratings, n);
        return std::string(n.GetText());
    };
    EXPECT_EQ(name({{4, 70.0f}}), "folkHappy#1");
    EXPECT_EQ(name({{6, 20.0f}, {6, 50.0f}}), "folkNormal#2");              // Normal wins a tie with Dissatisfied
    EXPECT_EQ(name({{10, 10.0f}, {10, 90.0f}, {5, 50.0f}}), "folkHappy#3"); // Happy wins its ties
    EXPECT_EQ(name({{3, 10.0f}, {1, 90.0f}}), "folkDissatisfied#1");
    EXPECT_EQ(name({{5, 33.0f}}), "folkNormal#2");
    EXPECT_EQ(name({}), "");
}

TEST_F(sdtAttractionTest, ASpectatorCrowdRepeatsItsSoundOnlyOnAFifteenPercentDraw)
{
    SetListener(100.0f, 100.0f);
    sdtAttraction crowd(m_pAudio->GetContext(), sdtCrowdDistances(), nullptr);
    spBuilding* seats = Seats(4);
    crowd.AddSpectatorBuilding(seats);
    crowd.UpdateCrowd();
    EXPECT_EQ(Started(), Names{"folkNormal#1"}); // unrated visitors count as normal
    const ksSoundHandle first = crowd.GetSpectatorHandle(0);
    EXPECT_EQ(Params(first).m_MaxDistance, sdtCrowdDistances().m_Max[0]);
    crowd.UpdateCrowd(); // still playing: nothing new
    EXPECT_EQ(Started(), Names{});

    // Each time the sound has ended, the same sound comes back only when
    // the draw is below 4915.05.
    sdpSeedRand(12345);
    std::vector<int> draws;
    for (int i = 0; i < 60; ++i)
        draws.push_back(sdpRand());
    sdpSeedRand(12345);
    int expected = 0, played = 0;
    for (int i = 0; i < 60; ++i) {
        m_pAudio->GetEngine()->Stop(crowd.GetSpectatorHandle(0)); // the sound ended
        crowd.UpdateCrowd();
        expected += static_cast<float>(draws[static_cast<std::size_t>(i)]) < 4915.05f ? 1 : 0;
        played += static_cast<int>(Started().size());
    }
    EXPECT_EQ(played, expected);
    EXPECT_GT(played, 0);
    EXPECT_LT(played, 30);

    // The building empties: its crowd stops at once.
    while (m_pAudio->GetEngine()->GetDatabase()->GetSound(crowd.GetSpectatorHandle(0)) == nullptr) {
        crowd.UpdateCrowd();
        Started();
    }
    for (auto& visitor : m_Visitors)
        seats->m_Occupants.Remove(visitor.get());
    crowd.UpdateCrowd();
    EXPECT_EQ(m_pAudio->CountLive("folkNormal#1"), 0);
    crowd.RemoveSpectatorBuilding(seats);
    EXPECT_EQ(crowd.GetSpectatorCount(), 0u);
}

// A show's spectators are heard at the crowd distances of our visitor data
// (the first visitor type's first appearance): a small crowd, a crowd of
// five to nineteen and one of twenty or more each at its own pair.
TEST_F(sdtAttractionTest, AShowsCrowdIsHeardAtTheDistancesOfOurVisitorData)
{
    SetListener(100.0f, 100.0f);
    pwdDesignDataBase design(g_DesignPaths);
    ASSERT_GT(design.m_VisitorTypes.size(), 0);
    ASSERT_GT(design.m_VisitorTypes[0].m_Appearances.size(), 0);
    const pwdVisitorRecord& crowdRecord = design.m_VisitorTypes[0].m_Appearances[0];
    struct Case {
        std::int32_t visitors;
        float minimum, maximum;
    };
    const Case kCases[] = {{4, 3.0f, 30.0f}, {10, 5.0f, 50.0f}, {25, 8.0f, 90.0f}};
    for (const Case& c : kCases) {
        sdtAttraction* show = m_pAudio->AddShow(nullptr, &crowdRecord);
        ASSERT_NE(show, nullptr);
        show->AddSpectatorBuilding(Seats(c.visitors));
        show->UpdateCrowd();
        const ksSoundHandle handle = show->GetSpectatorHandle(0);
        ASSERT_NE(handle, ksSOUND_HANDLE_NONE) << c.visitors << " spectators not heard";
        EXPECT_FLOAT_EQ(Params(handle).m_MinDistance, c.minimum) << c.visitors << " spectators";
        EXPECT_FLOAT_EQ(Params(handle).m_MaxDistance, c.maximum) << c.visitors << " spectators";
        m_pAudio->RemoveShow(show);
    }
}

TEST_F(sdtAttractionTest, ShowCuesPlayOnlyWhileTheShowRuns)
{
    SetListener(100.0f, 100.0f);
    sdtShowSoundRecord record;
    const char* cues[4] = {"crowd_murmur", "crowd_cheer", "crowd_boo", "crowd_scream"};
    for (int i = 0; i < 4; ++i)
        record.m_Cues[i].Assign(cues[i]);
    sdtShowSound show(m_pAudio->GetContext(), record, nullptr, sdtCrowdDistances());
    show.AddSpectatorBuilding(Seats(6));
    const bool main[4] = {false, true, false, true};
    show.Step(stSHOW_NOT_RUNNING, main); // not running: no cue, no crowd
    EXPECT_EQ(Started(), Names{});
    show.Step(stSHOW_MAIN, main); // the first raised cue only, then the crowd
    EXPECT_EQ(Started(), (Names{"crowd_cheer", "folkNormal#2"}));
}

TEST_F(sdtAttractionTest, CrackleFollowsTheListenerAlongTheWall)
{
    sdtFence fence(m_pAudio->GetContext(), nullptr, sdtCrowdDistances());
    fence.SetRectangle(0.0f, 100.0f, 200.0f, 180.0f);
    fence.AddCrackle(0.0f, 100.0f, 200.0f, 100.0f);
    SetListener(100.0f, 90.0f); // 10 units beside the middle of the wall
    EXPECT_TRUE(fence.IsNearListener());
    fence.Update();
    EXPECT_EQ(Started(), Names{"electCrackle"});
    sdtFenceCrackle* crackle = fence.GetCrackle(0);
    ksSound3DParams p = Params(crackle->GetHandle());
    EXPECT_EQ(p.m_Position.x, 100.0f);
    EXPECT_EQ(p.m_Position.y, 100.0f);
    EXPECT_FLOAT_EQ(p.m_MinDistance, 0.9f);
    EXPECT_FLOAT_EQ(p.m_MaxDistance, 13.5f);
    SetListener(130.0f, 90.0f); // it slides with the listener
    fence.Update();
    EXPECT_EQ(Params(crackle->GetHandle()).m_Position.x, 130.0f);
    EXPECT_EQ(Started(), Names{});
    SetListener(130.0f, 86.0f); // 14 units away: released
    fence.Update();
    EXPECT_EQ(crackle->GetHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_EQ(m_pAudio->CountLive("electCrackle"), 0);
}

TEST_F(sdtAttractionTest, ElementSounds)
{
    krString name;
    sdtElementSound::LunchBoxName(6, 1.0f, 5.0f, name);
    EXPECT_STREQ(name.GetText(), "meehScared");
    sdtElementSound::LunchBoxName(9, 8.0f, 5.0f, name);
    EXPECT_STREQ(name.GetText(), "meuh");
    sdtElementSound::LunchBoxName(2, 1.0f, 5.0f, name);
    EXPECT_STREQ(name.GetText(), "flies");

    sdtElementSoundRecord record;
    record.m_CueSound.Assign("cage_open");
    record.m_EventSound.Assign("cot");
    record.m_LoopSound.Assign("teleport_hum");
    record.m_MaxDistance = 20.0f;
    record.m_MinDistance = 2.0f;
    sdtElementSound element(record, "Tile", nullptr, m_pAudio->GetContext());
    sdtElementState state;
    state.m_X = 300.0f;
    state.m_Y = 300.0f;
    SetListener(305.0f, 300.0f);
    element.Step(state); // the loop starts near
    EXPECT_EQ(Started(), Names{"teleport_hum"});
    SetListener(400.0f, 300.0f);
    state.m_Cues[2] = 1; // a cue is heard from afar; the loop stops
    element.Step(state);
    EXPECT_EQ(Started(), Names{"cage_open"});
    EXPECT_EQ(m_pAudio->CountLive("teleport_hum"), 0);
    state.m_Cues[2] = 0;
    state.m_Cues[0] = state.m_Cues[1] = 1; // first and second cue: "blast"
    element.Step(state);
    EXPECT_EQ(Started(), Names{"blast"});

    // The simulated element's one-tick events are its cues: struck, struck
    // and broken, put to use; none raised, nothing plays.
    record.m_LoopSound.Assign("");
    stElement prop(0, 300, 300, 0, nullptr, nullptr, nullptr, 0);
    sdtElementSound sound(record, "Tile", &prop, m_pAudio->GetContext());
    const struct {
        std::uint8_t hit, changed, action;
        Names heard;
    } events[] = {{0, 0, 0, {}}, {1, 0, 0, {"cot"}}, {1, 1, 0, {"blast"}}, {0, 1, 0, {}}, {0, 0, 1, {"cage_open"}}};
    for (const auto& e : events) {
        prop.m_HitEvent = e.hit;
        prop.m_StateChangedEvent = e.changed;
        prop.m_ActionEvent = e.action;
        sound.Update();
        EXPECT_EQ(Started(), e.heard) << int(e.hit) << int(e.changed) << int(e.action);
    }
}

// A lunch box calls with the animals of the food it holds, now and then
// (a 2.5 percent draw), its minimum distance doubled: goats (key 7) bleat,
// scared once eaten below a third of a full box; an empty box and a flagged
// food slot stay silent; plant food draws flies at once.
TEST_F(sdtAttractionTest, ALunchBoxCallsWithTheAnimalsOfItsFood)
{
    sdpSeedRand(777);
    pwdFoodSourceData goats;
    goats.m_MaxQuantity = 90.0f;
    goats.m_Price = 170;
    goats.m_Key = 7;
    pwdFoodSourceData grass;
    grass.m_MaxQuantity = 150.0f;
    grass.m_Key = 0;
    stLunchBox box(300, 300, 0, nullptr, nullptr, nullptr, 0);
    box.m_Food.AssignRecord(&goats);
    sdtElementSoundRecord record;
    record.m_MaxDistance = 20.0f;
    record.m_MinDistance = 2.0f;
    sdtElementSound sound(record, "LunchBox", &box, m_pAudio->GetContext());
    SetListener(305.0f, 300.0f);
    auto heardWithin = [&](int updates) {
        for (int i = 0; i < updates && sound.GetHandle() == ksSOUND_HANDLE_NONE; ++i)
            sound.Update();
        return Started();
    };
    EXPECT_EQ(heardWithin(400), Names{}) << "an empty box";
    ASSERT_TRUE(box.m_Food.SetLevel(saFOOD_LEVEL_FULL));
    EXPECT_EQ(heardWithin(2000), Names{"bee"});
    ASSERT_NE(sound.GetHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_FLOAT_EQ(Params(sound.GetHandle()).m_MinDistance, 4.0f);
    sound.Stop();
    box.m_Food.Consume(0.7f * goats.m_MaxQuantity);
    EXPECT_EQ(heardWithin(2000), Names{"beeScared"});
    sound.Stop();
    box.m_Food.m_OtherEvent = 1;
    EXPECT_EQ(heardWithin(400), Names{}) << "a flagged slot";
    box.m_Food.m_OtherEvent = 0;
    box.m_Food.AssignRecord(&grass);
    ASSERT_TRUE(box.m_Food.SetLevel(saFOOD_LEVEL_FULL));
    sound.Update();
    EXPECT_EQ(Started(), Names{"flies"});
    sound.Stop();
}

// Each lunch box of our foods sounds like that food: the name the box's
// food kind (its food source's key) gives is described by the wave of the
// food our data holds there, full or eaten low.
TEST_F(sdtAttractionTest, ALunchBoxOfEachOfOurFoodsSoundsLikeThatFood)
{
    const pwdDesignDataBase design(g_DesignPaths);
    const struct {
        const char* food;
        const char* wave;
    } sounds[] = {{"Grass", "flies.wav"}, {"Ferns", "flies.wav"},  {"Fruit", "flies.wav"}, {"Grain", "flies.wav"},
                  {"Hay", "flies.wav"},   {"Meat", "flies.wav"},   {"Fish", "flies.wav"},  {"Goat", "bleat.wav"},
                  {"Pig", "grunt.wav"},   {"Carcass", "flies.wav"}};
    ksSoundDatabase* database = m_pAudio->GetEngine()->GetDatabase();
    ASSERT_EQ(design.m_FoodSources.size(), 10);
    for (const pwdFoodSourceRecord& food : design.m_FoodSources) {
        const auto* sound = std::find_if(std::begin(sounds), std::end(sounds),
                                         [&](const auto& s) { return food.m_Name.IsEqualNoCase(s.food); });
        ASSERT_NE(sound, std::end(sounds)) << food.m_Name.GetText();
        for (const float amount : {10.0f, 1.0f}) {
            krString name;
            sdtElementSound::LunchBoxName(food.m_Data.m_Key, amount, 5.0f, name);
            const ksSoundDescription* description = database->FindDescription(name.GetText());
            ASSERT_NE(description, nullptr) << food.m_Name.GetText() << ": no sound \"" << name.GetText() << "\"";
            const std::string file = description->m_FileName.GetText();
            EXPECT_EQ(file.substr(file.find_last_of("/\\") + 1), sound->wave)
                << "a box of " << food.m_Name.GetText() << " plays \"" << name.GetText() << "\"";
        }
    }
}

// Every sound our designs name is described, and is placed where its source
// stands, with distances the sound device takes: a building's when it is
// clicked, a feature's cue (put to use), event (struck) and loop (near), an
// employee's at work and with no task, the one every farm hires included.
TEST_F(sdtAttractionTest, EverySoundOurDesignsNameIsPlacedAtItsSource)
{
    pwdDesignDataBase design(g_DesignPaths);
    ksSoundDatabase* database = m_pAudio->GetEngine()->GetDatabase();
    // The wave of the name just started stands at (x, y) with usable
    // distances; every park sound is then released.
    const auto placedAt = [&](const std::string& name, float x, float y, const std::string& what) {
        const ksSoundDescription* description = database->FindDescription(name.c_str());
        if (!description) {
            ADD_FAILURE() << what << ": no sound \"" << name << "\"";
            return;
        }
        auto* wave = dynamic_cast<ksSoundWave3D*>(description->GetFirstWave());
        if (!wave) {
            ADD_FAILURE() << what << ": \"" << name << "\" was not played in 3-D";
        } else {
            ksSound3DParams params{};
            wave->Get3DParams(&params);
            EXPECT_FLOAT_EQ(params.m_Position.x, x) << what << ": \"" << name << "\" not placed";
            EXPECT_FLOAT_EQ(params.m_Position.y, y) << what << ": \"" << name << "\" not placed";
            EXPECT_GT(params.m_MinDistance, 0.0f) << what << ": \"" << name << "\"";
            EXPECT_GE(params.m_MaxDistance, params.m_MinDistance) << what << ": \"" << name << "\"";
        }
        database->StopAll(0);
        Started();
    };

    for (const pwdBuildingRecord& record : design.m_Buildings) {
        const sdpBuildingSound sound = sdpAudioPark::SoundOf(record);
        if (sound.m_Name.IsEmpty())
            continue;
        const std::string what = record.m_Name.GetText();
        spBuilding building(300, 300, 0, &record.m_Data, nullptr, nullptr, nullptr, 0);
        const float x = static_cast<float>(building.m_MinX + building.m_MaxX) * 0.5f;
        const float y = static_cast<float>(building.m_MinY + building.m_MaxY) * 0.5f;
        SetListener(x + 5.0f, y);
        m_pAudio->PlayBuildingSound(sound, &building);
        const Names started = Started();
        EXPECT_EQ(started.size(), 1u) << what << ": \"" << sound.m_Name.GetText() << "\" not heard";
        if (started.size() == 1)
            placedAt(started[0], x, y, what);
    }

    sdtFence* fence = m_pAudio->AddFence(nullptr, sdtCrowdDistances());
    ASSERT_NE(fence, nullptr);
    for (const pwdFeatureRecord& record : design.m_Features) {
        for (int slot = 0; slot < 3; ++slot) {
            const std::string name = record.m_Sound.m_Names[slot].GetText();
            if (name.empty())
                continue;
            const std::string what = std::string(record.m_Name.GetText()) + " sound " + std::to_string(slot + 1);
            stElement element(0, 300, 300, 0, &record, nullptr, nullptr, 0);
            m_pAudio->AddFeatureSound(fence, &element, &record);
            ASSERT_EQ(fence->GetElementSounds().size(), 1u);
            const float x = static_cast<float>(element.CentreX());
            const float y = static_cast<float>((element.m_Y1 + element.m_Y2) / 2);
            SetListener(x + 5.0f, y);
            element.m_ActionEvent = slot == 0;
            element.m_HitEvent = slot == 1;
            fence->GetElementSounds()[0]->Update();
            const Names started = Started();
            EXPECT_NE(std::find(started.begin(), started.end(), name), started.end()) << what << " not heard";
            placedAt(name, x, y, what);
            m_pAudio->RemoveElementSound(fence, 0);
        }
    }
    m_pAudio->RemoveFence(fence);

    ASSERT_GT(design.m_Employees.size(), 0);
    for (int e = 0; e < design.m_Employees.size(); ++e) {
        const pwdEmployeeRecord& record = design.m_Employees[e];
        sdpPersonSoundEmitter* emitter = m_pAudio->AddEmployee(&record, nullptr);
        ASSERT_NE(emitter, nullptr);
        // Activity 1 is work (a keeper's delivery), 0 going home with no task.
        for (const std::int32_t activity : {1, 0}) {
            const std::string name = record.m_Sound.m_Names[activity == 1 ? 0 : 1].GetText();
            const std::string what = std::string(record.m_Name.GetText()) + " activity " + std::to_string(activity);
            if (name.empty()) {
                // The employee every farm hires is heard at every task.
                EXPECT_NE(e, 0) << what << " is silent";
                continue;
            }
            SetListener(205.0f, 200.0f);
            emitter->Step(activity, 200.0f, 200.0f);
            placedAt(name, 200.0f, 200.0f, what);
            emitter->Stop();
        }
        m_pAudio->RemoveEmployee(emitter);
    }
}

} // namespace
