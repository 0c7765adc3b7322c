// The park audio's own data: a few short park sounds (doors, the
// teleportation, a dinosaur's roar and chewing, the flies over a lunch box,
// a goat's bleat and a pig's grunt, a struck element's knock and a
// teleport pad's hum) and the dinosaurs' binary sound sequence files, one
// per body family.
//
// The waves are mono 8-bit at 11,025 Hz; the sequence files are little-endian:
// hearing range (f32), record count, a reserved word, string count, the
// strings (i32 length, name and a zero), then per record the animation slot,
// the event count and 16-byte events (frame, first and second name index,
// pitch variation as u16; minimum and maximum distance as f32).
#include "parksounds.h"

#include "WaveFile.h"

#include "../ToolFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kParkRate = 11025;

struct ParkNoise {
    std::uint32_t m_State;
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return static_cast<float>((m_State >> 8) & 0xFFFF) / 32767.5f - 1.0f;
    }
};

// Sawtooth in -1..1 of a phase in turns (no library call).
float Saw(float turns)
{
    const float x = turns - static_cast<float>(static_cast<int>(turns));
    return 2.0f * x - 1.0f;
}

std::vector<std::uint8_t> Wave8(const std::vector<float>& samples) { return MonoWave(samples, kParkRate, 8); }

// A door: a low knock followed by a short creak.
std::vector<float> Door(bool opening)
{
    std::vector<float> s;
    ParkNoise noise{opening ? 11u : 12u};
    const int n = kParkRate / 4;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kParkRate;
        const float knock = i < n / 5 ? (1.0f - 5.0f * static_cast<float>(i) / n) * Saw(90.0f * t) : 0.0f;
        const float pitch = opening ? 400.0f + 600.0f * t : 900.0f - 600.0f * t;
        const float creak = i >= n / 5 ? 0.25f * Saw(pitch * t) * (0.5f + 0.5f * noise.Next()) : 0.0f;
        s.push_back(0.6f * knock + creak);
    }
    return s;
}

// Teleportation: a rising sweep with a shimmer, 0.4 s.
std::vector<float> Teleport()
{
    std::vector<float> s;
    const int n = kParkRate * 2 / 5;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kParkRate;
        const float f = 200.0f + 2400.0f * t;
        const float env = 1.0f - static_cast<float>(i) / n;
        s.push_back(0.5f * env * Saw(f * t) * (0.6f + 0.4f * Saw(31.0f * t)));
    }
    return s;
}

// A roar: a falling growl of noise and a low sawtooth, 0.5 s.
std::vector<float> Roar()
{
    std::vector<float> s;
    ParkNoise noise{77u};
    const int n = kParkRate / 2;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kParkRate;
        const float x = static_cast<float>(i) / n;
        const float env = x < 0.1f ? x / 0.1f : 1.0f - 0.8f * (x - 0.1f);
        s.push_back(env * (0.5f * Saw((140.0f - 60.0f * x) * t) + 0.3f * noise.Next()));
    }
    return s;
}

// Chewing: three short crunches, 0.36 s.
std::vector<float> Chew()
{
    std::vector<float> s;
    ParkNoise noise{5u};
    const int n = kParkRate * 9 / 25;
    const int bite = n / 3;
    for (int i = 0; i < n; ++i) {
        const float local = static_cast<float>(i % bite) / bite;
        const float env = local < 0.4f ? 1.0f - local / 0.4f : 0.0f;
        s.push_back(0.5f * env * noise.Next());
    }
    return s;
}

// Flies over food: a buzz wobbling around 220 Hz, rising and falling, 0.3 s.
std::vector<float> Flies()
{
    std::vector<float> s;
    const int n = kParkRate * 3 / 10;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kParkRate;
        const float x = static_cast<float>(i) / n;
        phase += (220.0f + 40.0f * Saw(7.0f * t)) / kParkRate;
        const float env = x < 0.2f ? x / 0.2f : (x > 0.8f ? (1.0f - x) / 0.2f : 1.0f);
        s.push_back(0.3f * env * Saw(phase) * (0.7f + 0.3f * Saw(23.0f * t)));
    }
    return s;
}

// A goat's bleat: a nasal tone near 420 Hz shaken 28 times a second, 0.35 s.
std::vector<float> Bleat()
{
    std::vector<float> s;
    const int n = kParkRate * 7 / 20;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kParkRate;
        const float x = static_cast<float>(i) / n;
        phase += (440.0f - 60.0f * x) / kParkRate;
        const float shake = Saw(28.0f * t);
        const float env = x < 0.1f ? x / 0.1f : 1.0f - 0.9f * (x - 0.1f);
        s.push_back(0.45f * env * Saw(phase) * (0.55f + 0.45f * shake * shake));
    }
    return s;
}

// A pig's grunt: two low rough pulses near 110 Hz, 0.25 s.
std::vector<float> Grunt()
{
    std::vector<float> s;
    ParkNoise noise{21u};
    const int n = kParkRate / 4;
    const int pulse = n / 2;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float local = static_cast<float>(i % pulse) / pulse;
        phase += (125.0f - 30.0f * local) / kParkRate;
        const float env = local < 0.15f ? local / 0.15f : (local < 0.8f ? 1.0f - (local - 0.15f) : 0.0f);
        s.push_back(env * (0.45f * Saw(phase) + 0.2f * noise.Next()));
    }
    return s;
}

// A struck element: a short low knock, 0.15 s.
std::vector<float> Knock()
{
    std::vector<float> s;
    ParkNoise noise{33u};
    const int n = kParkRate * 3 / 20;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kParkRate;
        const float x = static_cast<float>(i) / n;
        const float env = (1.0f - x) * (1.0f - x);
        s.push_back(env * (0.5f * Saw(70.0f * t) + 0.3f * noise.Next()));
    }
    return s;
}

// A teleport pad's hum, played in a loop: 110 Hz and its octave, 0.2 s, a
// whole number of periods so that the loop joins without a click.
std::vector<float> Hum()
{
    std::vector<float> s;
    const int n = kParkRate / 5;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kParkRate;
        s.push_back(0.25f * Saw(110.0f * t) + 0.1f * Saw(220.0f * t));
    }
    return s;
}

bool WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    return ToolWriteFile(file, bytes.data(), bytes.size());
}

struct SeqEvent {
    std::uint16_t m_Frame, m_First, m_Second, m_Variation;
    float m_Min, m_Max;
};
struct SeqRecord {
    std::uint32_t m_Slot;
    std::vector<SeqEvent> m_Events;
};

std::vector<std::uint8_t> Sequence(float range, const std::vector<std::string>& names,
                                   const std::vector<SeqRecord>& records)
{
    std::vector<std::uint8_t> out;
    auto put32 = [&out](std::uint32_t v) { PutLE32(out, v); };
    auto put16 = [&out](std::uint32_t v) { PutLE16(out, v); };
    auto putf = [&put32](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(bits);
    };
    putf(range);
    put32(static_cast<std::uint32_t>(records.size()));
    put32(0);
    put32(static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) {
        put32(static_cast<std::uint32_t>(name.size() + 1));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    for (const SeqRecord& r : records) {
        put32(r.m_Slot);
        put32(static_cast<std::uint32_t>(r.m_Events.size()));
        for (const SeqEvent& e : r.m_Events) {
            put16(e.m_Frame);
            put16(e.m_First);
            put16(e.m_Second);
            put16(e.m_Variation);
            putf(e.m_Min);
            putf(e.m_Max);
        }
    }
    return out;
}

} // namespace

bool WriteParkSounds(const std::filesystem::path& folder)
{
    bool ok = WriteBytes(folder / "opendoor.wav", Wave8(Door(true)));
    ok = WriteBytes(folder / "closedoor.wav", Wave8(Door(false))) && ok;
    ok = WriteBytes(folder / "teleport.wav", Wave8(Teleport())) && ok;
    ok = WriteBytes(folder / "roar.wav", Wave8(Roar())) && ok;
    ok = WriteBytes(folder / "chew.wav", Wave8(Chew())) && ok;
    ok = WriteBytes(folder / "flies.wav", Wave8(Flies())) && ok;
    ok = WriteBytes(folder / "bleat.wav", Wave8(Bleat())) && ok;
    ok = WriteBytes(folder / "grunt.wav", Wave8(Grunt())) && ok;
    ok = WriteBytes(folder / "knock.wav", Wave8(Knock())) && ok;
    ok = WriteBytes(folder / "hum.wav", Wave8(Hum())) && ok;
    return ok;
}

bool WriteSoundSequences(const std::filesystem::path& folder)
{
    // Animation slots are the simulation's action codes (0 none .. 50):
    // steps on walking (1), running (2) and the head charge (12, which plays
    // the run), on the frames at which the clips set a foot down (the walk's
    // 9 and 27, the run's 5 and 14); chewing on the eating actions (8, 27,
    // 39); a roar on the roaring and threatening ones (25, 26, 33, 42 to 45)
    // and on every attack (9 to 15).
    const char* const families[5] = {"HighQuadrupedSound.seq", "LightQuadrupedSound.seq", "HeavyBipedSound.seq",
                                     "LightBipedSound.seq", "LowQuadrupedSound.seq"};
    const float ranges[5] = {96.0f, 64.0f, 128.0f, 64.0f, 48.0f};
    bool ok = true;
    for (int f = 0; f < 5; ++f) {
        const std::vector<std::string> names = {"dinoRoar", "dinoEat", "dinoStep", "dinoRoarLow"};
        const float scale = ranges[f] / 64.0f;
        auto step = [scale](std::uint16_t frame) { return SeqEvent{frame, 2, 2, 0, 2.0f * scale, 20.0f * scale}; };
        const SeqEvent chew{3, 1, 1, 5, 2.0f * scale, 30.0f * scale};
        const SeqEvent chew2{24, 1, 1, 5, 2.0f * scale, 30.0f * scale};
        const SeqEvent roar{4, 0, 3, 10, 5.0f * scale, ranges[f]};
        std::vector<SeqRecord> records = {{1, {step(9), step(27)}}, {2, {step(5), step(14)}}, {12, {step(5), step(14)}},
                                          {8, {chew, chew2}},       {27, {chew, chew2}},      {39, {chew, chew2}}};
        for (std::uint32_t slot : {9u, 10u, 11u, 13u, 14u, 15u, 25u, 26u, 33u, 42u, 43u, 44u, 45u})
            records.push_back({slot, {roar}});
        ok = WriteBytes(folder / families[f], Sequence(ranges[f], names, records)) && ok;
    }
    return ok;
}
