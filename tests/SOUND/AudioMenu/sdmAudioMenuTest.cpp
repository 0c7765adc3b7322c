// The menu audio on OpenAL Soft's loopback device, over the game's own
// description file: click sounds and music at their volumes, the software
// mixing switch, the silent modes (sound switched off, no device) and the
// generated menu waves.
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <unistd.h>

#include "Platform/Libs/krLib/sound/SoundTestSupport.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

namespace {

using namespace soundtest;

// DirectSound volume (hundredths of a decibel) of a percentage.
port::LONG VolumeOf(int percent) { return percent == 0 ? -10000 : (percent - 100) * 60; }

class sdmAudioMenuTest : public SoundEngineTest {
protected:
    void SetUp() override
    {
        SoundEngineTest::SetUp();
        m_pRegistry->Register(krERR_WARNING, "menu audio test", &Messages::Record);
    }
    void TearDown() override
    {
        if (m_pAudio)
            m_pAudio->Shutdown();
        m_pAudio.reset();
        SoundEngineTest::TearDown();
    }

    // Makes the audio as the application does: enabled from the settings,
    // then Init.
    void StartAudio(bool useSound = true)
    {
        m_pAudio = std::make_unique<sdmAudioMenu>();
        m_pAudio->SetEnabled(useSound);
        m_pAudio->Init();
        if (m_pAudio->GetEngine())
            m_pAudio->GetEngine()->SetClock(&m_Clock);
    }
    ksSoundDatabase* MenuDb() { return m_pAudio->GetEngine()->GetDatabase(); }
    // Plays the sound and answers the wave it made (null when none).
    ksSoundWave* PlayAndFind(const char* name)
    {
        const std::uint32_t slot = MenuDb()->FindFreeSlot();
        const std::uint16_t serial = ksSoundDatabase::GetSerial();
        m_pAudio->Play(name);
        if (ksSoundDatabase::GetSerial() == serial)
            return nullptr; // nothing was made
        return MenuDb()->GetSound((static_cast<ksSoundHandle>(ksSoundDatabase::GetSerial()) << 16) | slot);
    }
    static port::LONG Volume(ksSoundWave* wave)
    {
        port::LONG volume = 1;
        EXPECT_EQ(wave->GetBuffer()->GetBuffer()->GetVolume(&volume), port::DS_OK);
        return volume;
    }
    // Renders output while updating the audio as the menu does each frame.
    std::vector<std::int16_t> RenderMenu(int frames)
    {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
        constexpr int kStep = kRate / 20;
        for (int done = 0; done < frames; done += kStep) {
            const int n = std::min(kStep, frames - done);
            EXPECT_EQ(port::dsound::RenderLoopback(out.data() + done, static_cast<port::DWORD>(n)),
                      static_cast<port::DWORD>(n));
            m_Clock.m_Now += 50;
            m_pAudio->Update();
        }
        return out;
    }

    std::unique_ptr<sdmAudioMenu> m_pAudio;
};

} // namespace

// Every sound the menu pages name is described, loads and is heard; clicks
// play 20 below the FX volume, never below 0.
TEST_F(sdmAudioMenuTest, ClicksPlayBelowTheFXVolume)
{
    StartAudio();
    ASSERT_TRUE(m_pAudio->IsEnabled());
    EXPECT_EQ(m_pAudio->GetFXVolume(), 100);
    EXPECT_EQ(m_pAudio->GetMusicVolume(), 80);
    for (const char* name : {"clicDefault", "clic", "exitClic", "mixer"}) {
        ksSoundWave* wave = PlayAndFind(name);
        ASSERT_NE(wave, nullptr) << name;
        EXPECT_EQ(Volume(wave), VolumeOf(80)) << name;
        EXPECT_TRUE(wave->IsPlaying()) << name;
    }
    EXPECT_GT(Peak(RenderMenu(kRate / 10), 0, kRate / 10), 1000);

    const struct {
        int m_FX;
        int m_Heard;
    } cases[] = {{15, 0}, {19, 0}, {20, 0}, {21, 1}, {60, 40}, {100, 80}, {250, 80}, {-4, 0}};
    for (const auto& c : cases) {
        m_pAudio->SetFXVolume(c.m_FX);
        ksSoundWave* wave = PlayAndFind("clicDefault");
        ASSERT_NE(wave, nullptr) << c.m_FX;
        EXPECT_EQ(Volume(wave), VolumeOf(c.m_Heard)) << c.m_FX;
    }
    EXPECT_EQ(m_pAudio->GetFXVolume(), 0); // -4 taken as 0

    // A name the description file lacks plays nothing and keeps no slot.
    const std::uint32_t free = MenuDb()->FindFreeSlot();
    m_pAudio->Play("noSuchSound");
    m_pAudio->Play(nullptr);
    EXPECT_EQ(MenuDb()->FindFreeSlot(), free);
}

// The music streams and loops at the music volume; its volume follows at
// once; StopMusic releases it; a volume set without music is kept for the
// next one.
TEST_F(sdmAudioMenuTest, MusicFollowsItsVolumeAndStops)
{
    StartAudio();
    m_pAudio->StopMusic();                      // nothing playing: nothing happens
    EXPECT_FALSE(m_pAudio->SetMusicVolume(50)); // stored, nothing to set
    EXPECT_EQ(m_pAudio->GetMusicVolume(), 50);
    m_pAudio->PlayMusic();
    const ksSoundHandle music = m_pAudio->GetMusicHandle();
    ksSoundWave* wave = MenuDb()->GetSound(music);
    ASSERT_NE(wave, nullptr);
    EXPECT_TRUE(wave->IsLooping());
    EXPECT_NE(wave->GetFlags() & ksSOUND_USE_STREAMING, 0u);
    EXPECT_EQ(Volume(wave), VolumeOf(50));
    EXPECT_TRUE(m_pAudio->SetMusicVolume(90));
    EXPECT_EQ(Volume(wave), VolumeOf(90));
    EXPECT_EQ(m_pAudio->GetMusicVolume(), 90);

    // The two-second loop is still heard after three seconds of updates.
    const std::vector<std::int16_t> out = RenderMenu(3 * kRate);
    EXPECT_GT(Peak(out, 2 * kRate + kRate / 2, out.size()), 1000);
    EXPECT_TRUE(MenuDb()->IsValid(music));

    m_pAudio->StopMusic();
    EXPECT_EQ(m_pAudio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_FALSE(MenuDb()->IsValid(music));
    EXPECT_FALSE(m_pAudio->SetMusicVolume(70));
    m_pAudio->StopMusic();

    // Back from a video: the music again, at the stored volume.
    m_pAudio->PlayMusic();
    ASSERT_NE(MenuDb()->GetSound(m_pAudio->GetMusicHandle()), nullptr);
    EXPECT_EQ(Volume(MenuDb()->GetSound(m_pAudio->GetMusicHandle())), VolumeOf(70));

    // Shutdown releases every menu sound and disables the audio.
    m_pAudio->Shutdown();
    EXPECT_EQ(m_pAudio->GetEngine(), nullptr);
    EXPECT_FALSE(m_pAudio->IsEnabled());
    EXPECT_EQ(m_pAudio->GetMusicVolume(), 0);
    m_pAudio->PlayMusic();
    m_pAudio->Update();
}

// The mixing switch holds even while disabled and changes only the sounds
// made after it.
TEST_F(sdmAudioMenuTest, SoftwareMixingAppliesToLaterSounds)
{
    StartAudio();
    EXPECT_FALSE(m_pAudio->GetSoftwareMixing());
    ksSoundWave* hard = PlayAndFind("exitClic");
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(hard->GetFlags() & ksSOUND_LOCK_SOFT, 0u);
    m_pAudio->SetSoftwareMixing(true);
    EXPECT_TRUE(m_pAudio->GetSoftwareMixing());
    ksSoundWave* soft = PlayAndFind("mixer");
    ASSERT_NE(soft, nullptr);
    EXPECT_NE(soft->GetFlags() & ksSOUND_LOCK_SOFT, 0u);
    EXPECT_EQ(hard->GetFlags() & ksSOUND_LOCK_SOFT, 0u);

    sdmAudioMenu off;
    off.SetEnabled(false);
    off.SetSoftwareMixing(true);
    EXPECT_TRUE(off.GetSoftwareMixing());
    off.SetSoftwareMixing(false);
    EXPECT_FALSE(off.GetSoftwareMixing());
}

// Sound switched off in the settings, or a device that cannot be made: the
// engine object exists until Shutdown, every call is silent and the volumes
// read 0.
TEST_F(sdmAudioMenuTest, DisabledAudioIsSilentAndSafe)
{
    for (const bool deviceFails : {false, true}) {
        port::dsound::RefuseDirectSoundCreate(deviceFails);
        // Off in the settings with a working device; on with a failing one.
        StartAudio(deviceFails);
        EXPECT_FALSE(m_pAudio->IsEnabled()) << deviceFails;
        EXPECT_NE(m_pAudio->GetEngine(), nullptr) << deviceFails;
        EXPECT_EQ(m_pAudio->GetFXVolume(), 0);
        EXPECT_EQ(m_pAudio->GetMusicVolume(), 0);
        m_pAudio->SetFXVolume(70);
        EXPECT_EQ(m_pAudio->GetFXVolume(), 0);
        EXPECT_FALSE(m_pAudio->SetMusicVolume(70));
        m_pAudio->Play("clicDefault");
        m_pAudio->PlayMusic();
        EXPECT_EQ(m_pAudio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
        m_pAudio->StopMusic();
        m_pAudio->Update();
        if (!deviceFails) {
            const std::vector<std::int16_t> out = RenderMenu(kRate / 10);
            EXPECT_LE(Peak(out, 0, out.size()), 2); // the device's dither only
        }
        m_pAudio->Shutdown();
        EXPECT_EQ(m_pAudio->GetEngine(), nullptr);
        m_pAudio->Shutdown(); // twice is harmless
        m_pAudio.reset();
        port::dsound::RefuseDirectSoundCreate(false);
    }

    // Deleted without Shutdown while playing: everything is released.
    StartAudio();
    m_pAudio->PlayMusic();
    m_pAudio->Play("clic");
    m_pAudio.reset();
}

// Without its description file the menu stays silent, says so, and goes on.
TEST_F(sdmAudioMenuTest, MissingDescriptionFileIsReported)
{
    // Run from an empty folder; the working folder is restored however the
    // test ends.
    struct WorkingFolder {
        std::filesystem::path m_Saved = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(m_Saved); }
    } restore;
    std::filesystem::current_path(Scratch());
    StartAudio();
    EXPECT_TRUE(m_pAudio->IsEnabled());
    m_pAudio->Play("clic");
    m_pAudio->PlayMusic();
    EXPECT_EQ(m_pAudio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
    m_pAudio->Shutdown();
    EXPECT_TRUE(Messages::Contains("MenuSoundDB.ini could not be read"));
}

// The menu waves are what wavegen's menu set makes, and stay small.
TEST(sdmAudioMenuData, MenuWavesMatchTheirGenerator)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavo_menuwaves_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = std::string("\"") + tools + "/wavegen\" \"" + folder.string() + "\" menu";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    int count = 0;
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto committed = std::filesystem::path("data/sound") / entry.path().filename();
        EXPECT_EQ(bytes(entry.path()), bytes(committed)) << committed;
        total += entry.file_size();
        ++count;
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(count, 3);
    EXPECT_LT(total, 32u * 1024u);
}
