// The sound engine on OpenAL Soft's loopback device: handles and slots,
// streaming channels, descriptions, start delays, 3-D parameters, the mixed
// output of played and streamed sounds, and the silent mode without a device.
#include "sound/ksSoundEngine.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "SoundTestSupport.h"
#include "sound/ksError.h"
#include "sound/ksListener.h"
#include "sound/ksSoundDatabase.h"

namespace {

using namespace soundtest;

// Adds nothing to the shared fixture; the class gives these tests a suite name of their own, apart
// from the data test at the end on the same base.
class ksSoundEngineTest : public SoundEngineTest {};

// The largest sample of OpenAL Soft's dither on silent 16-bit output.
constexpr int kDither = 2;

// The tests write beep.wav or long.wav themselves before they start the engine on this text. Two
// sections are there to fail: "both" asks for 3-D and streaming at once, and "missing" names a
// file that no test writes.
const char* const kBeepDb = "[beep]\nFILENAME = beep.wav\nCATEGORY = 3\n"
                            "[loud]\nFILENAME = beep.wav\nUSE_VOLUME = 1\n"
                            "[late]\nFILENAME = beep.wav\nSTART_DELAY = 500\n"
                            "[space]\nFILENAME = beep.wav\nUSE_3D = 1\n3D_MIN_DISTANCE = 2\n3D_MAX_DISTANCE = 50\n"
                            "[stream]\nFILENAME = long.wav\nUSE_STREAMING = 1\n"
                            "[both]\nFILENAME = beep.wav\nUSE_3D = 1\nUSE_STREAMING = 1\n"
                            "[missing]\nFILENAME = none.wav\n";

TEST_F(ksSoundEngineTest, PlayedWaveReachesTheMixWithItsAmplitudeAndLength)
{
    constexpr int kFrames = 2205; // 0.1 s
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(kFrames, 10000)));
    StartEngine(kBeepDb);
    const ksSoundHandle handle = Create("beep");
    ASSERT_TRUE(Db()->IsValid(handle));
    // Held and stopped until played: updates keep it.
    Render(kRate / 5);
    ASSERT_TRUE(Db()->IsValid(handle));
    ASSERT_TRUE(m_pEngine->Play(handle));
    // With false, Render leaves the engine's updates out, so the ended sound keeps its slot until
    // the explicit Update below.
    const std::vector<std::int16_t> out = Render(kRate / 2, false);
    // OpenAL Soft dithers its 16-bit output by a step or two: that is silence.
    int last = -1;
    // Finds the last sample louder than the dither. Starting from -1, a silent mix would give a
    // length of 0 below, where about 2205 is expected.
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        if (std::abs(out[static_cast<std::size_t>(i)]) > kDither)
            last = i;
    EXPECT_NEAR(Peak(out, 0, out.size()), 10000, 300);
    EXPECT_NEAR(last + 1, kFrames, 64);
    // Ended and not held: the next update releases it and the handle goes stale.
    m_pEngine->Update();
    EXPECT_FALSE(Db()->IsValid(handle));
}

TEST_F(ksSoundEngineTest, VolumeAndFrequencyReachTheSource)
{
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(2205, 10000)));
    StartEngine(kBeepDb);
    ksSoundWave* wave = Db()->GetSound(Create("loud"));
    ASSERT_NE(wave, nullptr);
    auto* buffer = wave->GetBuffer()->GetBuffer();
    // Percent p maps to (p - 100) * 60 hundredths of a decibel: 40 gives -3600 and 1 gives -5940.
    // 0 is a case of its own: the formula would give -6000, but DirectSound's silence, -10000, is
    // expected.
    const struct {
        int m_Percent;
        port::LONG m_Volume;
    } cases[] = {{0, -10000}, {100, 0}, {40, -3600}, {50, -3000}, {1, -5940}};
    for (const auto& c : cases) {
        ASSERT_TRUE(wave->SetVolumeInPercent(static_cast<std::int8_t>(c.m_Percent)));
        // 1 lies outside DirectSound's volume range, which ends at 0, so a GetVolume that writes
        // nothing cannot pass.
        port::LONG volume = 1;
        ASSERT_EQ(buffer->GetVolume(&volume), port::DS_OK);
        EXPECT_EQ(volume, c.m_Volume) << c.m_Percent;
        // The gain is 10^(volume / 2000): -3000 gives about 0.0316. Silence is expected as 0
        // rather than the 0.00001 of the formula.
        EXPECT_NEAR(port::dsound::GetSourceGain(buffer),
                    c.m_Volume == -10000 ? 0.0 : std::pow(10.0, c.m_Volume / 2000.0), 1e-5);
    }
    // The description asked for no frequency control: refused and reported.
    EXPECT_FALSE(wave->SetFrequency(11025));
    EXPECT_TRUE(Messages::Contains("(ksSoundWaveHardDx8::SetFrequency () : SetFrequency)ksError::Error "
                                   "(DSERR_CONTROLUNAVAIL) : ERROR"));
}

TEST_F(ksSoundEngineTest, HandlesGoStaleAndSlotsRunOut)
{
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(64, 1000)));
    StartEngine(kBeepDb);
    std::vector<ksSoundHandle> live;
    for (int i = 0; i < ksSoundDatabase::kSlotCount; ++i)
        live.push_back(Create("beep"));
    for (int i = 0; i < ksSoundDatabase::kSlotCount; ++i) {
        // The low 16 bits of a handle are its slot, the high 16 bits its serial. An empty database
        // fills its slots upwards from 0, so sound i sits in slot i.
        EXPECT_EQ(live[static_cast<std::size_t>(i)] & 0xFFFFu, static_cast<std::uint32_t>(i));
        EXPECT_TRUE(Db()->IsValid(live[static_cast<std::size_t>(i)]));
    }
    // The 33rd gets a serial but no slot, and is not kept.
    const ksSoundHandle full = Create("beep");
    EXPECT_NE(full, ksSOUND_HANDLE_NONE);
    EXPECT_EQ(full & 0xFFFFu, 0xFFFFu);
    EXPECT_EQ(full >> 16, static_cast<std::uint32_t>(Db()->GetSerial()));
    EXPECT_FALSE(Db()->IsValid(full));
    EXPECT_FALSE(Db()->Play(full));
    Db()->Release(full);

    // A released slot is reused at once under a new serial: the old handle is stale.
    const ksSoundHandle old = live[5];
    // Stopping through the engine frees the slot at once: the next Create gets slot 5 with no
    // Update in between.
    EXPECT_TRUE(m_pEngine->Stop(old));
    const ksSoundHandle reused = Create("beep");
    EXPECT_EQ(reused & 0xFFFFu, 5u);
    EXPECT_NE(reused, old);
    // Stale in different ways: old has a slot in use but an outdated serial, 0x00010020 names slot
    // 32, one past the last, and 0x0001FFFF carries the no-slot mark.
    for (ksSoundHandle stale : {old, ksSoundHandle(0x00010020u), ksSOUND_HANDLE_NONE, ksSoundHandle(0x0001FFFFu)}) {
        EXPECT_FALSE(Db()->IsValid(stale));
        EXPECT_EQ(Db()->GetSound(stale), nullptr);
        EXPECT_FALSE(m_pEngine->Play(stale));
        EXPECT_FALSE(m_pEngine->Stop(stale));
        Db()->Release(stale); // nothing
    }
    // One of the releases above was for old, which names the same slot 5; comparing serials is
    // what keeps it from ending the new sound.
    EXPECT_TRUE(Db()->IsValid(reused));

    // Category 3 stops every "beep"; all 32 shared one description's buffer.
    EXPECT_EQ(Db()->FindDescription("beep")->GetWaveCount(), ksSoundDatabase::kSlotCount);
    Db()->StopAll(3);
    // A free slot 0 says nothing about the other 31; the wave count of 0 below covers them.
    EXPECT_EQ(Db()->FindFreeSlot(), 0u);
    EXPECT_EQ(Db()->FindDescription("beep")->GetWaveCount(), 0);
}

TEST_F(ksSoundEngineTest, CreationFailuresKeepNothing)
{
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(64, 1000)));
    WriteFile(Scratch() / "long.wav", MonoWave16(Square(kRate, 1000)));
    StartEngine(kBeepDb);
    // The three fail for different reasons: no such description, 3-D combined with streaming, and
    // a wave file that is not there.
    for (const char* name : {"unknown", "both", "missing"}) {
        EXPECT_EQ(Create(name), ksSOUND_HANDLE_NONE) << name;
    }
    // A failed creation must leave neither a wave counted on its description nor a slot taken, so
    // slot 0 is still free after three attempts.
    EXPECT_EQ(Db()->FindDescription("missing")->GetWaveCount(), 0);
    EXPECT_EQ(Db()->FindFreeSlot(), 0u);

    // Two streaming channels: a third stream fails until one is released.
    const ksSoundHandle first = Create("stream");
    const ksSoundHandle second = Create("stream");
    ASSERT_TRUE(Db()->IsValid(first));
    ASSERT_TRUE(Db()->IsValid(second));
    EXPECT_EQ(Db()->GetChannelOwner(0), first);
    EXPECT_EQ(Db()->GetChannelOwner(1), second);
    EXPECT_EQ(Create("stream"), ksSOUND_HANDLE_NONE);
    Db()->Release(first);
    const ksSoundHandle third = Create("stream");
    ASSERT_TRUE(Db()->IsValid(third));
    // Release gave channel 0 back, and the next stream owns it under its own handle.
    EXPECT_EQ(Db()->GetChannelOwner(0), third);
}

TEST_F(ksSoundEngineTest, DescriptionsReadDefaultsIncludesAndMerges)
{
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(64, 1000)));
    WriteFile(Scratch() / "other.wav", MonoWave16(Square(128, 1000)));
    WriteText(Scratch() / "more.ini", "[#DEFAULT]\nPRIORITY = 7\n[extra]\nFILENAME = beep.wav\nUSE_3D = 1\n");
    StartEngine("[#DEFAULT]\nCATEGORY = 4\n[#INCLUDE]\nFILE0 = more.ini\n"
                "[plain]\nFILENAME = beep.wav\nLOOP = 3\n3D_MIN_DISTANCE = 5\nLOCK_HARD = 1\n");
    const ksSoundDescription* plain = Db()->FindDescription("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_Category, 4);
    // The included file's default priority of 7 applies to its own section, extra, and must not
    // leak into the file that includes it.
    EXPECT_EQ(plain->m_Priority, 0);
    EXPECT_EQ(plain->m_StartDelay, -1);
    // The whole flag word is compared: LOOP = 3 sets just the loop flag, and the 3 itself does not
    // end up in the flags.
    EXPECT_EQ(plain->m_Flags, ksSOUND_LOOP | ksSOUND_LOCK_HARD);
    EXPECT_EQ(plain->m_MinDistance, 0.0f); // no USE_3D: distances ignored
    EXPECT_EQ(plain->m_MaxDistance, 0.0f);
    const ksSoundDescription* extra = Db()->FindDescription("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->m_Priority, 7);
    // With USE_3D but no distances given, the range runs from 1 to 1e9, unlike the zeros of a
    // sound without 3-D.
    EXPECT_EQ(extra->m_MinDistance, 1.0f);
    EXPECT_EQ(extra->m_MaxDistance, 1.0e9f);
    EXPECT_EQ(Db()->FindDescription("#DEFAULT"), nullptr);
    EXPECT_EQ(Db()->FindDescription("PLAIN"), plain); // names compare without case

    // Software mixing rewrites the description for every later creation.
    krString name;
    name.Assign("plain");
    // The last argument asks for software mixing. The description came with LOCK_HARD, which must
    // be replaced by LOCK_SOFT, not joined by it.
    const ksSoundHandle kept = Db()->CreateSound(name, Scratch().string().c_str(), true);
    ASSERT_TRUE(Db()->IsValid(kept));
    EXPECT_EQ(plain->m_Flags, ksSOUND_LOOP | ksSOUND_LOCK_SOFT);
    EXPECT_EQ(Db()->GetSound(kept)->GetFlags() & (ksSOUND_LOCK_HARD | ksSOUND_LOCK_SOFT), ksSOUND_LOCK_SOFT);

    // A merged file that repeats a name takes it over; the live sound of the
    // old description stays sound.
    WriteText(Scratch() / "merge.ini", "[plain]\nFILENAME = other.wav\n");
    ASSERT_TRUE(m_pEngine->LoadDatabase((Scratch() / "merge.ini").string().c_str()));
    // The merged "plain" is still found below, so a load that fails must not disturb what is
    // already in the database.
    EXPECT_FALSE(m_pEngine->LoadDatabase((Scratch() / "absent.ini").string().c_str()));
    ksSoundWave* fresh = Db()->GetSound(Create("plain"));
    ASSERT_NE(fresh, nullptr);
    // The sizes tell the files apart: other.wav has 128 frames of 2 bytes, 256 in all, and
    // beep.wav 64 frames, so 128.
    EXPECT_EQ(fresh->GetBufferBytes(), 256);
    EXPECT_EQ(Db()->GetSound(kept)->GetBufferBytes(), 128);
    // The old description has lost its name, yet it must live on while a sound still refers to it.
    EXPECT_EQ(Db()->GetSound(kept)->GetDescription(), plain);
}

TEST_F(ksSoundEngineTest, AMissingDescriptionFileIsReportedWithItsName)
{
    const std::string absent = (Scratch() / "MenuSoundDB.ini").string();
    // The capture has to exist before Load, or the report would not land in it.
    krTestReportCapture reports({ksERR_SOUND});
    ksSoundDatabase database;
    EXPECT_FALSE(database.Load(absent.c_str()));
    EXPECT_EQ(database.GetDescriptionCount(), 0);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "ksSoundDatabase::Load () : " + absent + " : cannot be read");
}

TEST_F(ksSoundEngineTest, StartDelayCountsFromCreation)
{
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(kRate, 1000)));
    StartEngine(kBeepDb);
    const ksSoundHandle handle = Create("late");
    ksSoundWave* wave = Db()->GetSound(handle);
    ASSERT_NE(wave, nullptr);
    // Play during the delay only records the loop flag.
    EXPECT_TRUE(wave->Play(true));
    EXPECT_TRUE(wave->IsLooping());
    EXPECT_FALSE(wave->IsPlaying());
    // The test moves the clock by hand: 300 is short of START_DELAY = 500, and the next step
    // brings it to 550, past the delay.
    m_Clock.m_Now += 300;
    m_pEngine->Update();
    EXPECT_FALSE(wave->IsPlaying());
    m_Clock.m_Now += 250;
    m_pEngine->Update();
    // Update itself starts the sound once the delay is over; no second Play is made. The timer
    // then reads -1, meaning that no delay is running.
    EXPECT_TRUE(wave->IsPlaying());
    EXPECT_EQ(wave->GetStartDelayTimer(), -1);
}

TEST_F(ksSoundEngineTest, PauseResumesAndStopRewinds)
{
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(kRate, 1000)));
    StartEngine(kBeepDb);
    const ksSoundHandle handle = Create("beep");
    ksSoundWave* wave = Db()->GetSound(handle);
    ASSERT_TRUE(m_pEngine->Play(handle));
    Render(kRate / 10, false);
    ASSERT_TRUE(wave->Pause());
    port::DWORD paused = 0;
    ASSERT_TRUE(wave->GetBuffer()->GetCurrentPosition(&paused, nullptr));
    // Positions are in bytes: 0.1 s is 2205 frames of 2 bytes, so about 4410, give or take 256
    // frames.
    EXPECT_NEAR(static_cast<double>(paused), 2.0 * kRate / 10, 2.0 * 256);
    m_pEngine->Update(); // paused sounds are held
    ASSERT_TRUE(Db()->IsValid(handle));
    // Play after Pause goes on from the kept position, reaching about 8820 bytes after the next
    // tenth of a second; a restart would be back near 4410.
    ASSERT_TRUE(wave->Play(false));
    Render(kRate / 10, false);
    port::DWORD resumed = 0;
    ASSERT_TRUE(wave->GetBuffer()->GetCurrentPosition(&resumed, nullptr));
    EXPECT_GT(resumed, paused);
    // The wave's own Stop rewinds but leaves the sound in its slot, so its buffer can still be
    // asked for the position. The Update below then releases it, as it is no longer paused.
    ASSERT_TRUE(wave->Stop());
    port::DWORD stopped = 1;
    ASSERT_TRUE(wave->GetBuffer()->GetCurrentPosition(&stopped, nullptr));
    EXPECT_EQ(stopped, 0u);
    m_pEngine->Update();
    EXPECT_FALSE(Db()->IsValid(handle));
}

TEST_F(ksSoundEngineTest, ThreeDParametersRoundTripAndFollowTheDistanceModel)
{
    WriteFile(Scratch() / "beep.wav", MonoWave16(Square(kRate, 10000)));
    StartEngine(kBeepDb);
    const ksSoundHandle handle = Create("space");
    // The cast holds because "space" sets USE_3D = 1.
    auto* wave = static_cast<ksSoundWave3D*>(Db()->GetSound(handle));
    ASSERT_NE(wave, nullptr);
    ksSound3DParams params;
    wave->Get3DParams(&params);
    EXPECT_EQ(params.m_MinDistance, 2.0f);
    EXPECT_EQ(params.m_MaxDistance, 50.0f);
    EXPECT_EQ(params.m_Mode, 0u);
    EXPECT_EQ(params.m_InsideConeAngle, 360u);
    // These values are exact in binary floating point, which suits the memcmp below: it tolerates
    // no rounding on the way.
    params.m_Position = {1.5f, -2.0f, 0.25f};
    params.m_Velocity = {0.5f, 0.0f, -1.0f};
    wave->Set3DParams(params, false);
    ksSound3DParams back;
    wave->Get3DParams(&back);
    EXPECT_EQ(0, std::memcmp(&back, &params, sizeof(params)));
    // A minimum distance of 0 is refused and reported; the old values stay.
    ksSound3DParams bad = params;
    bad.m_MinDistance = 0.0f;
    wave->Set3DParams(bad, true);
    EXPECT_TRUE(Messages::Contains("ksSoundWave3DHardDx8::Set3DParams () : SetAllParameters"));
    wave->Get3DParams(&back);
    EXPECT_EQ(back.m_MinDistance, 2.0f);

    ksListener* listener = ksSoundInternalCtrl::GetListener();
    ASSERT_TRUE(listener->IsValid());
    ksListener3DParams ear;
    listener->Get3DParams(&ear);
    // The listener faces +z from the start, so the positions on the z axis used below lie straight
    // ahead.
    EXPECT_EQ(ear.m_Front.z, 1.0f);
    ear.m_RolloffFactor = 1.4f;
    listener->Set3DParams(ear, false);
    ksListener3DParams earBack;
    listener->Get3DParams(&earBack);
    EXPECT_EQ(earBack.m_RolloffFactor, 1.4f);

    // Amplitude straight ahead at distance d, relative to inside the minimum.
    ASSERT_TRUE(wave->Play(true));
    auto level = [&](float distance) {
        params.m_Position = {0.0f, 0.0f, distance};
        wave->Set3DParams(params, true);
        Render(kRate / 10, false); // let the gain settle
        const std::vector<std::int16_t> out = Render(kRate / 10, false);
        return static_cast<double>(Peak(out, 0, out.size()));
    };
    // Distance 1 is inside the minimum of 2, where nothing is attenuated. Dividing by this level
    // cancels the wave's own amplitude, so the table can hold plain gains.
    const double inside = level(1.0f);
    ASSERT_GT(inside, 1000.0);
    // The gain is min / (min + rolloff * (d - min)) with a minimum of 2 and a rolloff of 1.4: at 8
    // it is 2 / 10.4, about 0.19. At the maximum of 50 the sound is still heard, at about 0.029;
    // beyond it the sound is muted instead of staying at that level.
    const struct {
        float m_Distance;
        double m_Gain;
    } cases[] = {{2.0f, 1.0},
                 {8.0f, 2.0 / (2.0 + 1.4 * 6.0)},
                 {30.0f, 2.0 / (2.0 + 1.4 * 28.0)},
                 {50.0f, 2.0 / (2.0 + 1.4 * 48.0)},
                 {60.0f, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(level(c.m_Distance) / inside, c.m_Gain, 0.02) << c.m_Distance;
    // Moving the listener out of range mutes too.
    params.m_Position = {0.0f, 0.0f, 5.0f};
    wave->Set3DParams(params, false);
    // From z = -100 to z = 5 is 105, beyond the maximum of 50. No update runs before the gain is
    // read, so setting the listener must itself bring the source's gain up to date.
    ear.m_Position = {0.0f, 0.0f, -100.0f};
    listener->Set3DParams(ear, false);
    EXPECT_EQ(port::dsound::GetSourceGain(wave->GetBuffer()->GetBuffer()), 0.0f);
}

TEST_F(ksSoundEngineTest, StreamedSoundRefillsAndEnds)
{
    // Five seconds, one amplitude per second: longer than the ring (2 x 2 s),
    // so the fifth second only reaches the mix through a refill.
    const int amplitudes[5] = {2000, 4000, 6000, 8000, 10000};
    std::vector<std::int16_t> samples;
    for (int amplitude : amplitudes) {
        const auto second = Square(kRate, amplitude);
        samples.insert(samples.end(), second.begin(), second.end());
    }
    WriteFile(Scratch() / "long.wav", MonoWave16(samples));
    StartEngine(kBeepDb);
    const ksSoundHandle handle = Create("stream");
    auto* wave = static_cast<ksSoundStreamingWave*>(Db()->GetSound(handle));
    ASSERT_NE(wave, nullptr);
    // A half holds 2 s of 22050 frames at 2 bytes, 88200 bytes; the ring is two halves, 176400.
    EXPECT_EQ(wave->GetHalfSize(), 2 * 2 * kRate);
    EXPECT_EQ(wave->GetRingSize(), 4 * 2 * kRate);
    ASSERT_TRUE(m_pEngine->Play(handle));
    std::vector<std::int16_t> out;
    int releasedAt = -1;
    // Rendering in tenths lets updates refill one half while the other plays, and dates the
    // release to a tenth. The bound of 100 ends the loop after 10 s if no release comes.
    for (int tenth = 0; tenth < 100 && releasedAt < 0; ++tenth) {
        const auto part = Render(kRate / 10);
        out.insert(out.end(), part.begin(), part.end());
        if (!Db()->IsValid(handle))
            releasedAt = tenth;
    }
    for (int second = 0; second < 5; ++second) {
        // The window opens 0.2 s into the second and lasts 0.5 s, clear of both edges, so a small
        // delay cannot bring in the neighbouring amplitude.
        const std::size_t begin = static_cast<std::size_t>(second * kRate + kRate / 5);
        EXPECT_NEAR(Peak(out, begin, begin + kRate / 2), amplitudes[second], 300) << second;
    }
    // Silence after the last sample, and released once the play cursor has
    // covered the data (the refill after six seconds of play).
    EXPECT_LE(Peak(out, 5 * kRate + kRate / 10, 6 * kRate), kDither);
    // Counted in tenths: the release must fall between 5.5 and 7.5 s. A sound that was not
    // released leaves -1 and fails here.
    EXPECT_GE(releasedAt, 55);
    EXPECT_LE(releasedAt, 75);
    EXPECT_EQ(Db()->GetChannelOwner(0), ksSOUND_HANDLE_NONE);
}

TEST_F(ksSoundEngineTest, LoopingStreamShorterThanAHalfRepeats)
{
    // Half of the ring holds 2 s, so filling it takes four passes over this wave.
    std::vector<std::int16_t> samples = Square(kRate / 2, 3000); // half a second
    WriteFile(Scratch() / "long.wav", MonoWave16(samples));
    StartEngine("[stream]\nFILENAME = long.wav\nUSE_STREAMING = 1\nLOOP = 1\n");
    const ksSoundHandle handle = Create("stream");
    ASSERT_TRUE(m_pEngine->Play(handle));
    // Seven seconds outlast the 4 s ring, so the refills have to wrap at the end of the file as
    // well as the first fill.
    const auto out = Render(7 * kRate);
    EXPECT_TRUE(Db()->IsValid(handle));
    for (int tenth = 5; tenth < 70; tenth += 5)
        EXPECT_NEAR(
            Peak(out, static_cast<std::size_t>(tenth * kRate / 10), static_cast<std::size_t>((tenth + 1) * kRate / 10)),
            3000, 200)
            << tenth;
}

TEST_F(ksSoundEngineTest, WithoutADeviceEverythingIsASilentNoOp)
{
    // The refusal must be in place before Init, so the test builds its own engine instead of
    // calling StartEngine.
    port::dsound::RefuseDirectSoundCreate(true);
    ksSoundEngine engine;
    ksSoundEngineSetup setup;
    setup.m_bCreateListener = 1;
    engine.Init(setup);
    EXPECT_FALSE(engine.IsInitialised());
    EXPECT_TRUE(Messages::Contains("ksSoundEngineHardDx8::Init (): hardware NOT PRESENT or NOT INSTALLED"));
    // The description file exists, so the refused load below is due to the missing device.
    WriteText(Scratch() / "db.ini", "[beep]\nFILENAME = beep.wav\n");
    EXPECT_FALSE(engine.LoadDatabase((Scratch() / "db.ini").string().c_str()));
    EXPECT_EQ(engine.GetDatabase(), nullptr);
    engine.Update();
    // The handle is well formed, serial 1 in slot 0, but there is no database to look it up in.
    EXPECT_FALSE(engine.Play(0x00010000u));
    EXPECT_FALSE(engine.Stop(0x00010000u));
    ksListener* listener = ksSoundInternalCtrl::GetListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(listener->IsValid());
    // Starting from 1.4 shows two things at once: Set is ignored without a device, and Get still
    // writes the field, as 0.
    ksListener3DParams params{};
    params.m_RolloffFactor = 1.4f;
    listener->Set3DParams(params, false);
    listener->Get3DParams(&params);
    EXPECT_EQ(params.m_RolloffFactor, 0.0f);
}

} // namespace

namespace {

using namespace soundtest;

class ksSoundDataTest : public SoundEngineTest {};

// The committed sounds are what wavegen makes, and every description of the
// engine's own file makes a sound on the device.
TEST_F(ksSoundDataTest, GeneratedWavesMatchTheirGeneratorAndLoad)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const std::string command = std::string("\"") + tools + "/wavegen\" \"" + Scratch().string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A file that cannot be opened gives an empty vector, so a missing committed wave shows up as
    // a difference from the generated bytes.
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    int count = 0;
    std::uintmax_t total = 0;
    // Whatever lies in the scratch directory is compared and counted, so nothing but wavegen may
    // write there before this loop.
    for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
        const auto committed = std::filesystem::path("data/sound") / entry.path().filename();
        EXPECT_EQ(bytes(entry.path()), bytes(committed)) << committed;
        total += entry.file_size();
        ++count;
    }
    EXPECT_EQ(count, 7);
    EXPECT_LT(total, 400u * 1024u);

    StartEngine();
    ASSERT_TRUE(m_pEngine->LoadDatabase("data/sound/EngineSoundDB.ini"));
    EXPECT_EQ(Db()->GetDescriptionCount(), 7);
    for (const char* name : {"clic", "musicloop", "ambience", "dinocall", "crowd", "crackle", "splash"}) {
        krString n;
        n.Assign(name);
        const ksSoundHandle handle = Db()->CreateSound(n, "data/sound", false);
        EXPECT_TRUE(Db()->IsValid(handle)) << name;
        const ksSoundWave* wave = Db()->GetSound(handle);
        // The EXPECT above lets the test go on after a failed creation, and GetSound gives null
        // for an invalid handle.
        if (wave) {
            EXPECT_EQ(wave->GetFormat().m_SamplesPerSec, kRate) << name;
        }
        // Released in the same round, so that no slot or streaming channel stays taken for the
        // next name.
        Db()->Release(handle);
    }
}

} // namespace
