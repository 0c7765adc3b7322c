// The park audio on OpenAL Soft's loopback device over the game's own
// description file "ParkSoundDB.ini": the silent modes, the sound limiter,
// the dinosaur sound sequences (file reading and timing), the landscape's
// sectors and the visitors' murmur, the teleportation sound, construction
// sites, volumes, music and pause.
#include "SOUND/Src/AudioPark/sdpAudioPark.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Platform/Libs/krLib/sound/SoundTestSupport.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SOUND/Src/AudioPark/sdpAudioLandscape.h"
#include "SOUND/Src/AudioPark/sdpSoundEmitters.h"
#include "SOUND/Src/AudioPark/sdpSoundLimiter.h"
#include "SOUND/Src/AudioPark/sdpSoundSequenceBank.h"
#include "sound/ksListener.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

namespace {

using namespace soundtest;

// A sound sequence file written field by field.
struct SeqWriter {
    std::vector<std::uint8_t> m_Bytes;
    void U32(std::uint32_t v) { Put32(m_Bytes, v); }
    void U16(std::uint32_t v) { Put16(m_Bytes, v); }
    void F32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Header(float range, std::uint32_t records, const std::vector<std::string>& names)
    {
        F32(range);
        U32(records);
        U32(0);
        U32(static_cast<std::uint32_t>(names.size()));
        for (const std::string& n : names) {
            U32(static_cast<std::uint32_t>(n.size() + 1));
            m_Bytes.insert(m_Bytes.end(), n.begin(), n.end());
            m_Bytes.push_back(0);
        }
    }
    void Event(std::uint16_t frame, std::uint16_t first, std::uint16_t second, std::uint16_t variation = 0,
               float minimum = 1.0f, float maximum = 10.0f)
    {
        U16(frame);
        U16(first);
        U16(second);
        U16(variation);
        F32(minimum);
        F32(maximum);
    }
};

struct BuildingDeleter {
    void operator()(spBuilding* b) const { krDELETE(b); }
};

class sdpAudioParkTest : public SoundEngineTest {
protected:
    void TearDown() override
    {
        m_Buildings.clear();
        m_pAudio.reset();
        SoundEngineTest::TearDown();
    }
    void StartAudio(bool useSound = true)
    {
        m_pAudio = std::make_unique<sdpAudioPark>(useSound);
        if (m_pAudio->GetEngine())
            m_pAudio->GetEngine()->SetClock(&m_Clock);
        m_pAudio->Init(nullptr);
        m_pAudio->InitLandscape();
        m_pAudio->TakeStarted();
    }
    static void SetListener(float x, float y, float z = 0.0f)
    {
        ksListener3DParams params{};
        ksListener* listener = ksSoundInternalCtrl::GetListener();
        ASSERT_NE(listener, nullptr);
        listener->Get3DParams(&params);
        params.m_Position = {x, y, z};
        listener->Set3DParams(params, false);
    }
    std::vector<std::string> Started()
    {
        std::vector<std::string> names;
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
    spBuilding* Building(std::int32_t x, std::int32_t y)
    {
        m_Record.m_Width = 4;
        m_Record.m_Depth = 4;
        m_Record.m_OccupantCapacity = 30;
        m_Buildings.emplace_back(
            krNEW(krMEM_SLOT_DEFAULT, spBuilding, x, y, 0, &m_Record, nullptr, nullptr, nullptr, 0));
        return m_Buildings.back().get();
    }

    std::unique_ptr<sdpAudioPark> m_pAudio;
    pwdBuildingData m_Record;
    std::vector<std::unique_ptr<spBuilding, BuildingDeleter>> m_Buildings;
};

TEST_F(sdpAudioParkTest, SoundOffOrNoDeviceIsSilentAndEveryCallIsANoOp)
{
    for (const bool deviceFails : {false, true}) {
        port::dsound::RefuseDirectSoundCreate(deviceFails);
        StartAudio(deviceFails); // off in the settings; on with a failing device
        EXPECT_FALSE(m_pAudio->IsEnabled());
        EXPECT_FALSE(m_pAudio->IsSoundOn());
        EXPECT_EQ(m_pAudio->AddDinosaur(nullptr, 0, 1.0f), nullptr);
        EXPECT_EQ(m_pAudio->AddVisitor(nullptr), nullptr);
        EXPECT_EQ(m_pAudio->AddEmployee(nullptr, nullptr), nullptr);
        EXPECT_EQ(m_pAudio->AddShow(nullptr, nullptr), nullptr);
        EXPECT_EQ(m_pAudio->AddFence(nullptr, nullptr), nullptr);
        EXPECT_EQ(m_pAudio->GetLandscape(), nullptr);
        m_pAudio->PlayInterfaceSound("clic#3");
        m_pAudio->PlayMusic();
        m_pAudio->PlaySelect();
        m_pAudio->StartSiteAmbience(Building(100, 100));
        m_pAudio->SetFXVolume(40);
        m_pAudio->SetMusicVolume(30);
        m_pAudio->Tick(0.1f);
        EXPECT_EQ(m_pAudio->GetFXVolume(), 40); // kept for the settings
        EXPECT_EQ(m_pAudio->GetMusicVolume(), 30);
        EXPECT_EQ(m_pAudio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
        EXPECT_TRUE(m_pAudio->GetSites().empty());
        EXPECT_TRUE(Started().empty());
        m_pAudio->Shutdown();
        m_pAudio.reset();
        port::dsound::RefuseDirectSoundCreate(false);
    }
}

TEST_F(sdpAudioParkTest, SequenceFilesAreReadWithTheirOwnTablesAndBadDataIsRefused)
{
    sdpSoundSequenceBank bank;
    SeqWriter good;
    good.Header(50.0f, 3, {"roar", "eat"});
    good.U32(3);
    good.U32(1);
    good.Event(45, 0, 1, 7, 2.0f, 20.0f);
    good.U32(7);
    good.U32(1);
    good.Event(0, 1, 1);
    good.U32(7); // named twice: the later record wins
    good.U32(2);
    good.Event(10, 0, 0);
    good.Event(20, 1, 0);
    ASSERT_TRUE(bank.LoadFamily(2, good.m_Bytes.data(), good.m_Bytes.size(), "good"));
    EXPECT_EQ(bank.GetRange(2), 50.0f);
    const sdpSoundSlotList& slots = bank.GetSlots(2);
    ASSERT_EQ(slots.size(), 51u);
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].empty(), i != 3 && i != 7) << i;
    const sdpSoundEvent& e = slots[3][0];
    EXPECT_FLOAT_EQ(e.m_Time, 1.5f);
    EXPECT_STREQ(e.m_FirstSound.GetText(), "roar");
    EXPECT_STREQ(e.m_SecondSound.GetText(), "eat");
    EXPECT_EQ(e.m_PitchVariation, 7);
    EXPECT_EQ(e.m_MinDistance, 2.0f);
    EXPECT_EQ(e.m_MaxDistance, 20.0f);
    ASSERT_EQ(slots[7].size(), 2u);
    EXPECT_STREQ(slots[7][1].m_FirstSound.GetText(), "eat");

    // Another file, another table: index 0 is its own first name.
    SeqWriter other;
    other.Header(10.0f, 1, {"step"});
    other.U32(1);
    other.U32(1);
    other.Event(0, 0, 0);
    ASSERT_TRUE(bank.LoadFamily(0, other.m_Bytes.data(), other.m_Bytes.size(), "other"));
    EXPECT_STREQ(bank.GetSlots(0)[1][0].m_FirstSound.GetText(), "step");

    auto refused = [&](const std::vector<std::uint8_t>& bytes) {
        const bool taken = bank.LoadFamily(4, bytes.data(), bytes.size(), "bad");
        const sdpSoundSlotList& s = bank.GetSlots(4);
        bool empty = s.size() == 51u;
        for (const auto& events : s)
            empty = empty && events.empty();
        return !taken && empty && bank.GetRange(4) == 0.0f;
    };
    SeqWriter slot60;
    slot60.Header(1.0f, 1, {"a", "b"});
    slot60.U32(60);
    slot60.U32(1);
    slot60.Event(0, 0, 0);
    EXPECT_TRUE(refused(slot60.m_Bytes));
    SeqWriter index5;
    index5.Header(1.0f, 1, {"a", "b"});
    index5.U32(1);
    index5.U32(1);
    index5.Event(0, 5, 0);
    EXPECT_TRUE(refused(index5.m_Bytes));
    std::vector<std::uint8_t> truncated(good.m_Bytes.begin(), good.m_Bytes.end() - 5);
    EXPECT_TRUE(refused(truncated));
    SeqWriter huge;
    huge.Header(1.0f, 0xFFFFFFFFu, {"a"});
    EXPECT_TRUE(refused(huge.m_Bytes));

    // The generated files of the five families.
    sdpSoundSequenceBank generated;
    generated.Load();
    // By action code: steps on the walk, the run and the head charge,
    // chewing on the eating actions, a roar on every attack.
    const std::pair<std::int32_t, const char*> kSlots[] = {
        {1, "dinoStep"},  {2, "dinoStep"},  {12, "dinoStep"}, {8, "dinoEat"},   {27, "dinoEat"}, {9, "dinoRoar"},
        {10, "dinoRoar"}, {11, "dinoRoar"}, {13, "dinoRoar"}, {14, "dinoRoar"}, {15, "dinoRoar"}};
    for (std::int32_t family = 0; family < sdpSoundSequenceBank::kFamilyCount; ++family) {
        EXPECT_GT(generated.GetRange(family), 0.0f) << family;
        for (const auto& [code, sound] : kSlots) {
            const sdpSoundEventList& events = generated.GetSlots(family)[static_cast<std::size_t>(code)];
            ASSERT_FALSE(events.empty()) << "family " << family << ", action " << code;
            EXPECT_STREQ(events.front().m_FirstSound.GetText(), sound) << "family " << family << ", action " << code;
        }
    }
}

TEST_F(sdpAudioParkTest, LimiterAdmitsByPriorityAndFreeSlots)
{
    WriteFile(Scratch() / "s.wav", MonoWave16(Square(200, 1000)));
    StartEngine("[p0]\nFILENAME = s.wav\n[p1]\nFILENAME = s.wav\nPRIORITY = 1\n[p4]\nFILENAME = s.wav\n"
                "PRIORITY = 4\n[p5]\nFILENAME = s.wav\nPRIORITY = 5\n");
    sdpSoundLimiter limiter(m_pEngine.get());
    EXPECT_FALSE(limiter.CanPlay("p0"));
    EXPECT_TRUE(limiter.CanPlay("p1"));
    EXPECT_FALSE(limiter.CanPlay("missing"));
    for (int i = 0; i < ksSoundDatabase::kSlotCount; ++i)
        ASSERT_NE(Create("p1"), ksSOUND_HANDLE_NONE);
    EXPECT_FALSE(limiter.CanPlay("p1"));
    EXPECT_FALSE(limiter.CanPlay("p4"));
    EXPECT_TRUE(limiter.CanPlay("p5"));
}

TEST_F(sdpAudioParkTest, DinosaurEventsFollowTheAnimationTimeWithinTheTolerance)
{
    StartAudio();
    ASSERT_TRUE(m_pAudio->IsEnabled());
    SetListener(100.0f, 100.0f);
    sdpSoundSlotList slots(51);
    auto event = [](float time, const char* name) {
        sdpSoundEvent e;
        e.m_Time = time;
        e.m_FirstSound.Assign(name);
        e.m_SecondSound.Assign("dinoRoarLow");
        e.m_MinDistance = 2.0f;
        e.m_MaxDistance = 20.0f;
        return e;
    };
    slots[5] = {event(1.0f, "dinoRoar"), event(1.05f, "dinoEat")};
    sdpDinosaurSoundEmitter emitter(nullptr, m_pAudio->GetContext(), &slots, 40.0f, 2.0f);
    EXPECT_EQ(emitter.GetHearingRange(), 80.0f); // size scale 2 doubles the family's range
    sdpDinosaurState state;
    state.m_Slot = 5;
    state.m_X = 110;
    state.m_Y = 95;
    auto at = [&](float t) {
        state.m_Time = t;
        emitter.Step(state);
        return Started();
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(at(0.5f), Names{});
    EXPECT_EQ(at(0.9f), Names{});            // 0.1 s ahead: waits
    EXPECT_EQ(at(0.92f), Names{"dinoRoar"}); // within 0.085 s
    const ksSound3DParams p = Params(emitter.GetHandle());
    EXPECT_EQ(p.m_Position.x, 110.0f);
    EXPECT_EQ(p.m_Position.y, 95.0f);
    EXPECT_EQ(p.m_MinDistance, 4.0f); // doubled distances
    EXPECT_EQ(p.m_MaxDistance, 40.0f);
    // The second event, 0.05 s later, never in the same update.
    EXPECT_EQ(at(0.98f), Names{"dinoEat"});
    EXPECT_EQ(at(1.2f), Names{});
    // The animation loops: from its first event again, here stepped over
    // silently at 1.10 s (more than 0.085 s past).
    EXPECT_EQ(at(0.1f), Names{});
    EXPECT_EQ(at(1.1f), Names{});
    EXPECT_EQ(emitter.GetCursor(), 1);
    EXPECT_EQ(at(1.12f), Names{"dinoEat"}); // 0.07 s past the second: still in time
    // Out of hearing range nothing plays and the time is still followed.
    SetListener(500.0f, 500.0f);
    EXPECT_EQ(at(0.0f), Names{});
    EXPECT_EQ(at(1.0f), Names{});
    SetListener(100.0f, 100.0f);
    state.m_bSecondVoice = true;
    EXPECT_EQ(at(0.01f), Names{});
    EXPECT_EQ(at(0.99f), Names{"dinoRoarLow"}); // the second voice
    // Slot 0 plays nothing.
    state.m_Slot = 0;
    EXPECT_EQ(at(0.0f), Names{});
    EXPECT_EQ(at(1.0f), Names{});

    // Pitch: rand() = 0 raises by 1 percent, 150 gives g = 0.015.
    EXPECT_EQ(sdpDinosaurSoundEmitter::RaisedFrequency(22050, 10, 0), 22270u);
    EXPECT_EQ(sdpDinosaurSoundEmitter::RaisedFrequency(22050, 100, 150), 22050u + 22050u * 2u / 100u);
}

// A dinosaur is heard at a range that grows with its size (the size value,
// its size class counted from 1, times the species' size factor), and the
// large ones speak in the family's second voice.
TEST_F(sdpAudioParkTest, ADinosaursSizeScalesItsDistancesAndChoosesItsVoice)
{
    const struct {
        std::int32_t sizeClass;
        float scale;
        bool secondVoice;
    } cases[] = {{0, 0.5f, false}, {1, 1.0f, false}, {2, 1.5f, true}, {3, 2.0f, true}, {7, 2.0f, true}};
    for (const auto& c : cases) {
        saPhenotype phenotype;
        phenotype.m_SizeCategory = c.sizeClass;
        phenotype.m_SizeActionFactor = 0.25f; // a jump's length, not a size
        saDinosaur dinosaur(phenotype, saGenotype(), nullptr, saVisitorAppeal(4.0f));
        EXPECT_FLOAT_EQ(sdpDinosaurSoundEmitter::SizeScaleOf(dinosaur), c.scale) << c.sizeClass;
        EXPECT_EQ(sdpDinosaurSoundEmitter::ReadState(dinosaur).m_bSecondVoice, c.secondVoice) << c.sizeClass;
    }
}

// Store dinosaurs of the shipped genetics data: the size factor of each
// one's species, by the species' own size, scales its size value, so that a
// Rex's roar carries farther than a Compsognathus's squeak by more than the
// size class alone gives, and the emitter plays at those distances.
TEST_F(sdpAudioParkTest, AStoreDinosaurIsHeardAtItsSpeciesDistances)
{
    StartAudio();
    ASSERT_TRUE(m_pAudio->IsEnabled());
    SetListener(100.0f, 100.0f);
    saSimuGenotypeTranslator translator("DATA\\Design\\Genotype\\Simu_trans.dic", "DATA\\Design\\Actions.bad",
                                        "DATA\\Design\\Genotype\\TranslatorConstants.ini",
                                        "DATA\\Design\\Genotype\\Proportion.dat");
    sdpSoundSlotList slots(51);
    sdpSoundEvent roar;
    roar.m_Time = 0.5f;
    roar.m_FirstSound.Assign("dinoRoar");
    roar.m_SecondSound.Assign("dinoRoar");
    roar.m_MinDistance = 2.0f;
    roar.m_MaxDistance = 20.0f;
    slots[5] = {roar};
    const struct {
        const char* species;
        std::int32_t sizeValue;
        float scale;
    } cases[] = {{"Compy", 1, 0.4f}, {"Raptor", 2, 0.8f}, {"Trike", 3, 1.5f}, {"Rex", 4, 2.4f}};
    for (const auto& c : cases) {
        saGenotype genotype;
        genotype.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + c.species + ".gen").c_str());
        saPhenotype phenotype;
        translator.ComputePhenotype(genotype, phenotype);
        saDinosaur dinosaur(phenotype, genotype, nullptr, saVisitorAppeal(4.0f));
        EXPECT_EQ(dinosaur.GetSizeValue(), c.sizeValue) << c.species;
        const float scale = sdpDinosaurSoundEmitter::SizeScaleOf(dinosaur);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.species;
        sdpDinosaurSoundEmitter emitter(nullptr, m_pAudio->GetContext(), &slots, 40.0f, scale);
        sdpDinosaurState state;
        state.m_Slot = 5;
        state.m_X = 100;
        state.m_Y = 100;
        state.m_Time = 0.5f;
        emitter.Step(state);
        ASSERT_EQ(Started(), std::vector<std::string>{"dinoRoar"}) << c.species;
        const ksSound3DParams p = Params(emitter.GetHandle());
        EXPECT_FLOAT_EQ(p.m_MinDistance, 2.0f * c.scale) << c.species;
        EXPECT_FLOAT_EQ(p.m_MaxDistance, 20.0f * c.scale) << c.species;
        EXPECT_FLOAT_EQ(emitter.GetHearingRange(), 40.0f * c.scale) << c.species;
    }
}

TEST_F(sdpAudioParkTest, LandscapeActivatesDiscsAroundTheListener)
{
    // Filled discs of radius 1 to 4.
    const std::int32_t expected[] = {5, 21, 37, 61};
    for (std::int32_t r = 1; r <= 4; ++r) {
        std::vector<bool> active(sdpAudioLandscape::kSectorCount, false);
        sdpAudioLandscape::MarkDisc(7, 7, r, active);
        EXPECT_EQ(std::count(active.begin(), active.end(), true), expected[r - 1]) << r;
    }
    StartAudio();
    sdpAudioLandscape* landscape = m_pAudio->GetLandscape();
    ASSERT_NE(landscape, nullptr);
    auto activeAt = [&](float x, float y) {
        SetListener(x, y);
        landscape->SetRecentre();
        landscape->Update();
        std::vector<std::int32_t> list;
        for (std::int32_t i = 0; i < sdpAudioLandscape::kSectorCount; ++i)
            if (landscape->GetSector(i)->IsActive())
                list.push_back(i);
        return list;
    };
    // At the border the disc is pulled in to (1, 1): its centre and four
    // neighbours, without the listener's own sector (0, 0), which stays the
    // current one.
    EXPECT_EQ(activeAt(10.0f, 10.0f), (std::vector<std::int32_t>{1, 15, 16, 17, 31}));
    EXPECT_EQ(landscape->GetCurrentSector(), 0);
    EXPECT_FALSE(landscape->GetSector(0)->IsActive());
    activeAt(-5.0f, 500.0f);
    EXPECT_EQ(landscape->GetCurrentSector(), 0 + 15 * 7);
    // The radius follows the largest dinosaur range: 0.5 and 63.9 give 1,
    // 64 gives 2, 130 gives 3 (counted in the middle of the map).
    const std::pair<float, std::int32_t> ranges[] = {{0.5f, 5}, {63.9f, 5}, {64.0f, 21}, {130.0f, 37}};
    for (const auto& [range, count] : ranges) {
        landscape->AddRange(range);
        EXPECT_EQ(static_cast<std::int32_t>(activeAt(480.0f, 480.0f).size()), count) << range;
    }
    // Removing the largest restores the previous one; a smaller one leaves it.
    landscape->RemoveRange(63.9f);
    EXPECT_EQ(landscape->GetLargestRange(), 130.0f);
    landscape->RemoveRange(130.0f);
    EXPECT_EQ(landscape->GetLargestRange(), 64.0f);
}

TEST_F(sdpAudioParkTest, VisitorsMurmurAroundTheCamera)
{
    StartAudio();
    sdpAudioLandscape* landscape = m_pAudio->GetLandscape();
    SetListener(300.0f, 300.0f);
    sdpAudioSector* sector = landscape->GetSectorAt(300.0f, 300.0f);
    std::vector<std::unique_ptr<sdpVisitorSoundEmitter>> visitors;
    auto add = [&](float x, float y) {
        visitors.push_back(std::make_unique<sdpVisitorSoundEmitter>(nullptr));
        visitors.back()->SetFixedPosition(x, y);
        sector->AddVisitor(visitors.back().get());
    };
    // Ten visitors in the sector, five within 9 units: no murmur.
    for (int i = 0; i < 5; ++i)
        add(300.0f + static_cast<float>(i), 302.0f);
    for (int i = 0; i < 5; ++i)
        add(318.0f, 300.0f + static_cast<float>(i));
    EXPECT_TRUE(sector->IsEmpty()); // visitors do not count
    landscape->Update();
    EXPECT_EQ(sector->GetCrowdHandle(), ksSOUND_HANDLE_NONE);
    // A sixth within 9 units, the nearest: the murmur starts there with
    // distances 0.9 and 10.8.
    add(300.5f, 300.5f);
    landscape->Update();
    ASSERT_NE(sector->GetCrowdHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_EQ(Started(), std::vector<std::string>{"brouhaha"});
    const ksSound3DParams p = Params(sector->GetCrowdHandle());
    EXPECT_EQ(p.m_Position.x, 300.5f);
    EXPECT_FLOAT_EQ(p.m_MinDistance, 0.9f);
    EXPECT_FLOAT_EQ(p.m_MaxDistance, 10.8f);
    // The camera moves to another sector: the murmur stops at once.
    SetListener(400.0f, 300.0f);
    landscape->SetRecentre();
    landscape->Update();
    EXPECT_EQ(m_pAudio->CountLive("brouhaha"), 0);
    for (auto& v : visitors)
        sector->RemoveVisitor(v.get());

    // In the corner the listener's sector is left out of the active disc,
    // yet its crowd murmurs.
    SetListener(10.0f, 10.0f);
    landscape->SetRecentre();
    sector = landscape->GetSectorAt(10.0f, 10.0f);
    visitors.clear();
    for (int i = 0; i < 6; ++i)
        add(10.0f + static_cast<float>(i), 11.0f);
    landscape->Update();
    EXPECT_FALSE(sector->IsActive());
    EXPECT_NE(sector->GetCrowdHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_EQ(m_pAudio->CountLive("brouhaha"), 1);
    for (auto& v : visitors)
        sector->RemoveVisitor(v.get());
}

TEST_F(sdpAudioParkTest, TeleportationsSoundAtTheirEndsNearTheListener)
{
    StartAudio();
    SetListener(100.0f, 100.0f);
    sdpTeleportSound* teleport = m_pAudio->GetTeleportSound();
    ASSERT_EQ(teleport, nullptr); // made by Init with a park only
    sdpTeleportSound sound(m_pAudio->GetContext(), nullptr);
    using Names = std::vector<std::string>;
    sound.Play(110.0f, 100.0f, 90.0f, 100.0f, 4);
    EXPECT_EQ(Started(), (Names{"teleportation", "teleportation"}));
    sound.Play(110.0f, 100.0f, 90.0f, 100.0f, 3); // no sound at the first point
    EXPECT_EQ(Started(), Names{"teleportation"});
    sound.Play(161.0f, 100.0f, 39.0f, 150.0f, 0); // 61 units along x
    EXPECT_EQ(Started(), Names{});
}

TEST_F(sdpAudioParkTest, SitesVolumesMusicAndPause)
{
    StartAudio();
    SetListener(100.0f, 100.0f);
    spBuilding* site = Building(98, 98);
    m_pAudio->StartSiteAmbience(site);
    ASSERT_EQ(m_pAudio->GetSites().size(), 1u);
    EXPECT_EQ(Started(), std::vector<std::string>{"ambSite"});
    // The camera leaves the site's 30-unit square: silent; back: restarted.
    SetListener(140.0f, 100.0f);
    m_pAudio->Tick(0.1f);
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 0);
    SetListener(120.0f, 100.0f);
    m_pAudio->Tick(0.1f);
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 1);
    Started();

    // The FX volume releases the category-0 sounds at once; the site comes
    // back on the next tick at the new volume.
    m_pAudio->SetFXVolume(50);
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 0);
    m_pAudio->Tick(0.1f);
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 1);
    ksSoundWave* wave = m_pAudio->GetEngine()->GetDatabase()->GetSound(m_pAudio->GetSites()[0].m_Handle);
    ASSERT_NE(wave, nullptr);
    port::LONG volume = 0;
    wave->GetBuffer()->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, (50 - 100) * 60);

    // Music: the park music is the island's ambience name; it releases every
    // park sound; its volume follows at once.
    krString ambience;
    ambience.Assign("ambIsland");
    m_pAudio->SetAmbienceName(ambience);
    m_pAudio->PlayInterfaceSound("clic#3");
    m_pAudio->PlayMusic();
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 0);
    EXPECT_EQ(m_pAudio->CountLive("clic#3"), 0);
    EXPECT_TRUE(m_pAudio->IsMusicPlaying());
    m_pAudio->SetMusicVolume(30);
    wave = m_pAudio->GetEngine()->GetDatabase()->GetSound(m_pAudio->GetMusicHandle());
    ASSERT_NE(wave, nullptr);
    wave->GetBuffer()->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, (30 - 100) * 60);
    m_pAudio->PlayMusic(true); // the laboratory: still one music
    EXPECT_EQ(m_pAudio->CountLive("ambIsland"), 0);
    EXPECT_EQ(m_pAudio->CountLive("musLabo"), 1);

    // Paused: the engine still runs, but nothing starts.
    ManualClock real;
    lpScheduler scheduler(&real);
    m_pAudio->SetScheduler(&scheduler); // a new game clock is paused
    m_pAudio->Tick(0.0f);
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 0);
    scheduler.GetGameClock()->Resume();
    m_pAudio->Tick(0.1f);
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 1);

    // Selling the site while it is built stops and forgets it first.
    sdpBuildingSound record;
    record.m_MinDistance = 2.0f;
    record.m_MaxDistance = 30.0f;
    Started();
    m_pAudio->PlayDestruction(record, site);
    EXPECT_TRUE(m_pAudio->GetSites().empty());
    EXPECT_EQ(m_pAudio->CountLive("ambSite"), 0);
    EXPECT_EQ(Started(), std::vector<std::string>{"destruction"});
    m_pAudio->SetScheduler(nullptr);
}

TEST_F(sdpAudioParkTest, DoorsInterfaceSoundsAndElementSectors)
{
    StartAudio();
    SetListener(100.0f, 100.0f);
    spBuilding* near = Building(110, 100);
    spBuilding* far = Building(200, 100);
    using Names = std::vector<std::string>;
    const std::pair<std::int32_t, Names> doors[] = {
        {spDOOR_OPENING, {"openDoor"}}, {spDOOR_CLOSING, {"closeDoor"}}, {spDOOR_IDLE, {}}};
    for (const auto& [state, expected] : doors) {
        for (spBuilding* b : {near, far}) {
            b->m_DoorEvent = 1;
            b->m_DoorState = state;
        }
        m_pAudio->PlayDoorSounds({near, far}); // the far one is out of its 30-unit square
        EXPECT_EQ(Started(), expected) << state;
    }
    near->m_DoorEvent = 0;
    near->m_DoorState = spDOOR_OPENING;
    m_pAudio->PlayDoorSounds({near});
    EXPECT_EQ(Started(), Names{});

    // Interface sounds: 2-D, 20 below the FX volume (not below 0).
    m_pAudio->SetFXVolume(70);
    m_pAudio->PlayInterfaceSound("clic#3");
    m_pAudio->PlayInterfaceSound("no such sound");
    EXPECT_EQ(Started(), Names{"clic#3"});
    m_pAudio->SetFXVolume(10);
    m_pAudio->PlayInterfaceSound("warning");
    EXPECT_EQ(Started(), Names{"warning"});

    // An element sound is filed in the sector under its centre.
    sdtFence* fence = m_pAudio->AddFence(nullptr, sdtCrowdDistances());
    ASSERT_NE(fence, nullptr);
    sdtElementSoundRecord record;
    record.m_LoopSound.Assign("teleport_hum");
    record.m_MaxDistance = 20.0f;
    record.m_MinDistance = 2.0f;
    ASSERT_NE(m_pAudio->AddElementSound(fence, nullptr, record, "Tile", 130.0f, 70.0f), nullptr);
    sdpAudioSector* sector = m_pAudio->GetLandscape()->GetSector(2 + 15 * 1);
    EXPECT_EQ(sector->GetElementCount(), 1u);
    EXPECT_FALSE(sector->IsEmpty());
    m_pAudio->RemoveElementSound(fence, 0);
    EXPECT_EQ(sector->GetElementCount(), 0u);
    EXPECT_TRUE(sector->IsEmpty());
    m_pAudio->RemoveFence(fence);
}

TEST_F(sdpAudioParkTest, EmployeesKeepTheirActivitySoundNear)
{
    StartAudio();
    SetListener(50.0f, 50.0f);
    sdpPersonSound record;
    record.m_WorkSound.Assign("keeper_whistle");
    record.m_OtherSound.Assign("guard_radio");
    record.m_MinDistance = 1.0f;
    record.m_MaxDistance = 20.0f;
    sdpPersonSoundEmitter* emitter = m_pAudio->AddEmployee(record, nullptr);
    ASSERT_NE(emitter, nullptr);
    using Names = std::vector<std::string>;
    emitter->Step(1, 55.0f, 50.0f);
    EXPECT_EQ(Started(), Names{"keeper_whistle"});
    emitter->Step(1, 56.0f, 50.0f); // moved, not restarted
    EXPECT_EQ(Params(emitter->GetHandle()).m_Position.x, 56.0f);
    EXPECT_EQ(Started(), Names{});
    emitter->Step(2, 56.0f, 50.0f); // the new activity's sound at once
    EXPECT_EQ(Started(), Names{"guard_radio"});
    EXPECT_EQ(m_pAudio->CountLive("keeper_whistle"), 0);
    emitter->Step(3, 56.0f, 50.0f); // activity 3 sounds as 1
    EXPECT_EQ(Started(), Names{"keeper_whistle"});
    emitter->Step(3, 90.0f, 50.0f); // out of its square: released
    EXPECT_EQ(emitter->GetHandle(), ksSOUND_HANDLE_NONE);
    m_pAudio->RemoveEmployee(emitter);
}

} // namespace

namespace {

// The park waves and the sound sequence files are what wavegen makes, and
// stay small.
TEST(sdpAudioParkData, ParkWavesAndSequencesMatchTheirGenerator)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavo_parkwaves_" + std::to_string(::getpid()));
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    const struct {
        const char* set;
        const char* committed;
        int count;
        std::uintmax_t most;
    } sets[] = {{"park", "data/sound", 10, 40u * 1024u}, {"sequences", "data/design/animations", 5, 32u * 1024u}};
    for (const auto& [set, committed, files, most] : sets) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string command = std::string("\"") + tools + "/wavegen\" \"" + folder.string() + "\" " + set;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int count = 0;
        std::uintmax_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(bytes(entry.path()), bytes(std::filesystem::path(committed) / entry.path().filename()))
                << entry.path().filename();
            total += entry.file_size();
            ++count;
        }
        EXPECT_EQ(count, files) << set;
        EXPECT_LT(total, most) << set;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
