// wavegen: synthesises the game's own sounds as PCM wave files.
//
//   wavegen [output-folder [set]]
//
// default: data/sound (run from the repository root). The set is "engine"
// (the default: the engine's and the park's sounds), "menu" (the sounds only
// the menu plays; the menu music and its plain click are engine sounds) or
// "all"; "park" and "sequences" make the park audio's waves and the
// dinosaurs' sound sequence files (parksounds.cpp).
//
// Every sound is mono at 22,050 Hz, 16-bit where its detail needs it and
// 8-bit otherwise, so the whole set stays small. The synthesis uses only
// additions and multiplications of floats and a fixed pseudo-random
// sequence, so the bytes follow from the code alone and a run reproduces the
// committed files exactly (a test rebuilds them and compares). Audio work
// adds its sounds here.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../ToolArgs.h"
#include "../ToolFile.h"
#include "WaveFile.h"
#include "parksounds.h"

namespace {

constexpr int kRate = 22050;

// A fixed linear congruential sequence in -1..1.
struct Noise {
    std::uint32_t m_State;
    explicit Noise(std::uint32_t seed) : m_State(seed) {}
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return static_cast<float>((m_State >> 8) & 0xFFFF) / 32767.5f - 1.0f;
    }
};

// Sine of a phase in turns, from a polynomial (no library call, so every
// machine computes the same samples).
float Sine(float turns)
{
    float x = turns - static_cast<float>(static_cast<int>(turns));
    if (x < 0.0f)
        x += 1.0f;
    const float sign = x < 0.5f ? 1.0f : -1.0f;
    if (x >= 0.5f)
        x -= 0.5f;
    // Bhaskara's approximation over half a turn.
    const float a = x * 180.0f;
    const float b = a * (180.0f - a);
    return sign * 4.0f * b / (40500.0f - b);
}

// A sound in the making: samples in -1..1.
struct Sound {
    std::string m_Name;
    int m_Bits;
    std::vector<float> m_Samples;
};

std::vector<std::uint8_t> ToWave(const Sound& sound) { return MonoWave(sound.m_Samples, kRate, sound.m_Bits); }

int Samples(float seconds) { return static_cast<int>(seconds * kRate); }

// Interface click: a short decaying 2 kHz blip.
Sound Click()
{
    Sound s{"clic", 16, {}};
    const int n = Samples(0.04f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float envelope = 1.0f - static_cast<float>(i) / n;
        s.m_Samples.push_back(0.6f * envelope * envelope * Sine(2000.0f * t));
    }
    return s;
}

// Music loop: a four-note arpeggio over a bass note, two seconds, the last
// sample leading back into the first.
Sound MusicLoop()
{
    Sound s{"musicloop", 8, {}};
    const float notes[4] = {261.63f, 329.63f, 392.0f, 523.25f};
    const int n = Samples(2.0f);
    const int step = n / 8;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const int note = (i / step) % 4;
        const float local = static_cast<float>(i % step) / step;
        const float envelope = local < 0.05f ? local / 0.05f : 1.0f - 0.6f * local;
        s.m_Samples.push_back(0.35f * envelope * Sine(notes[note] * t) + 0.2f * Sine(65.41f * t));
    }
    return s;
}

// Park ambience: filtered noise with a slow swell, two seconds.
Sound Ambience()
{
    Sound s{"ambience", 8, {}};
    Noise noise(7);
    float low = 0.0f;
    const int n = Samples(2.0f);
    for (int i = 0; i < n; ++i) {
        low += 0.05f * (noise.Next() - low);
        const float swell = 0.6f + 0.4f * Sine(0.5f * static_cast<float>(i) / kRate);
        s.m_Samples.push_back(1.5f * swell * low);
    }
    return s;
}

// Dinosaur call: a falling, growling tone with a rough edge.
Sound DinoCall()
{
    Sound s{"dinocall", 16, {}};
    Noise noise(11);
    const int n = Samples(1.0f);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / n;
        const float pitch = 180.0f - 90.0f * x + 12.0f * Sine(30.0f * static_cast<float>(i) / kRate);
        phase += pitch / kRate;
        const float envelope = x < 0.1f ? x / 0.1f : 1.0f - (x - 0.1f) / 0.9f;
        const float tone = Sine(phase) + 0.5f * Sine(2.0f * phase) + 0.25f * Sine(3.0f * phase);
        s.m_Samples.push_back(envelope * (0.4f * tone + 0.15f * noise.Next()));
    }
    return s;
}

// Crowd murmur: noise shaped by several slow voices.
Sound Crowd()
{
    Sound s{"crowd", 8, {}};
    Noise noise(23);
    float band = 0.0f;
    const int n = Samples(1.5f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        band += 0.2f * (noise.Next() - band);
        const float voices =
            0.5f + 0.2f * Sine(3.1f * t) + 0.15f * Sine(4.7f * t + 0.3f) + 0.15f * Sine(6.3f * t + 0.6f);
        s.m_Samples.push_back(1.2f * voices * band);
    }
    return s;
}

// Electric fence crackle: sparse sharp bursts.
Sound Crackle()
{
    Sound s{"crackle", 16, {}};
    Noise noise(31);
    const int n = Samples(0.5f);
    float burst = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (noise.Next() > 0.996f)
            burst = 1.0f;
        burst *= 0.995f;
        s.m_Samples.push_back(0.7f * burst * noise.Next());
    }
    return s;
}

// Splash: a noise burst that darkens as it fades.
Sound Splash()
{
    Sound s{"splash", 16, {}};
    Noise noise(43);
    float low = 0.0f;
    const int n = Samples(0.6f);
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) / n;
        const float cutoff = 0.9f - 0.8f * x;
        low += cutoff * (noise.Next() - low);
        const float envelope = x < 0.02f ? x / 0.02f : (1.0f - x) * (1.0f - x);
        s.m_Samples.push_back(0.7f * envelope * low);
    }
    return s;
}

// Menu button: a rounder click than the park's, 1.2 kHz with a touch of
// its octave.
Sound ClickDefault()
{
    Sound s{"clicdefault", 16, {}};
    const int n = Samples(0.05f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = static_cast<float>(i) / n;
        const float attack = x < 0.05f ? x / 0.05f : 1.0f;
        const float envelope = attack * (1.0f - x) * (1.0f - x);
        s.m_Samples.push_back(0.55f * envelope * (Sine(1200.0f * t) + 0.3f * Sine(2400.0f * t)));
    }
    return s;
}

// Quit button: two falling notes.
Sound ExitClick()
{
    Sound s{"exitclic", 16, {}};
    const int n = Samples(0.16f);
    const int half = n / 2;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float pitch = i < half ? 880.0f : 587.33f;
        phase += pitch / kRate;
        const float local = static_cast<float>(i % half) / half;
        const float attack = local < 0.04f ? local / 0.04f : 1.0f;
        const float envelope = attack * (1.0f - 0.8f * local);
        s.m_Samples.push_back(0.45f * envelope * Sine(phase));
    }
    return s;
}

// Volume slider: a short noisy tick over a low tone, the sound of a fader.
Sound Mixer()
{
    Sound s{"mixer", 16, {}};
    Noise noise(53);
    float band = 0.0f;
    const int n = Samples(0.07f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = static_cast<float>(i) / n;
        band += 0.4f * (noise.Next() - band);
        const float envelope = (1.0f - x) * (1.0f - x) * (1.0f - x);
        s.m_Samples.push_back(envelope * (0.35f * band + 0.3f * Sine(440.0f * t)));
    }
    return s;
}

bool WriteSounds(const std::filesystem::path& folder, const std::vector<Sound>& sounds)
{
    bool ok = true;
    for (const Sound& sound : sounds) {
        const std::vector<std::uint8_t> bytes = ToWave(sound);
        ok = ToolWriteFile(folder / (sound.m_Name + ".wav"), bytes.data(), bytes.size()) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(argc, argv,
                                           "usage: wavegen [folder [engine|menu|all|park|sequences]]\n  writes a set "
                                           "of sounds (default the engine set into data/sound)\n",
                                           2);
        end >= 0)
        return end;
    const std::filesystem::path folder = argc > 1 ? argv[1] : "data/sound";
    const std::string set = argc > 2 ? argv[2] : "engine";
    const bool engine = set == "engine" || set == "all";
    const bool menu = set == "menu" || set == "all";
    // The park audio's waves ("park") and the dinosaurs' sound sequence
    // files ("sequences", into data/design/animations); see parksounds.cpp.
    if (set == "park")
        return WriteParkSounds(folder) ? 0 : 1;
    if (set == "sequences")
        return WriteSoundSequences(folder) ? 0 : 1;
    if (!engine && !menu) {
        std::fprintf(stderr, "wavegen: unknown set \"%s\" (engine, menu, all, park or sequences)\n", set.c_str());
        return 2;
    }
    bool ok = true;
    if (engine)
        ok = WriteSounds(folder, {Click(), MusicLoop(), Ambience(), DinoCall(), Crowd(), Crackle(), Splash()}) && ok;
    if (menu)
        ok = WriteSounds(folder, {ClickDefault(), ExitClick(), Mixer()}) && ok;
    return ok ? 0 : 1;
}
