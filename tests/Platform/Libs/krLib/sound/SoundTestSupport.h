// Shared pieces of the sound engine's tests: wave images built in memory, a
// clock the test moves, and an engine on the OpenAL loopback device whose
// output the test renders and reads.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "Port/dsound/DSound.h"
#include "core/krClock.h"
#include "core/krErrorRegistry.h"
#include "sound/ksError.h"
#include "sound/ksSoundEngine.h"

namespace soundtest {

// Builds RIFF wave images byte by byte and runs a sound engine on a loopback device whose output
// is produced only when the test renders it. The Put functions append little-endian fields,
// PutChunk frames a body, and Riff wraps the finished chunks. A test calls StartEngine before
// Create or Render, since SetUp only picks the device and registers the message recorder. Render
// fetches sound in steps and moves the manual clock between them, so engine time follows the
// rendered sound and not the machine's clock. This rate is shared by the wave formats, the device
// and the length of a render step.
constexpr int kRate = 22050;

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Lowest byte first: 22050, which is 0x5622, is written as 22 56 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters without a terminator, so shorter names must be padded, as "fmt "
// is.
inline void PutId(std::vector<std::uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

inline void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body)
{
    PutId(out, id);
    // The size counts the body alone, without the header or the padding byte below.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets: a body of 3 bytes is recorded as 3 but takes up 4.
    if (body.size() & 1u)
        out.push_back(0);
}

inline std::vector<std::uint8_t> Format(int channels, int bits, int rate = kRate, int tag = 1)
{
    std::vector<std::uint8_t> f;
    Put16(f, static_cast<std::uint32_t>(tag));
    Put16(f, static_cast<std::uint32_t>(channels));
    Put32(f, static_cast<std::uint32_t>(rate));
    // Bytes per frame: 16-bit mono gives 2, and so 44100 bytes per second at the default rate.
    const int align = channels * bits / 8;
    Put32(f, static_cast<std::uint32_t>(align * rate));
    Put16(f, static_cast<std::uint32_t>(align));
    Put16(f, static_cast<std::uint32_t>(bits));
    return f;
}

// 16-bit mono samples as bytes.
inline std::vector<std::uint8_t> Samples16(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> out;
    // Going through the unsigned type keeps the bit pattern of negative samples: -1 becomes FF FF.
    for (std::int16_t s : samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

// RIFF WAVE with the chunks given (already framed).
inline std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& chunks)
{
    std::vector<std::uint8_t> out;
    PutId(out, "RIFF");
    // The 4 stands for the "WAVE" identifier; the eight bytes before it are not counted.
    Put32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    PutId(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

inline std::vector<std::uint8_t> MonoWave16(const std::vector<std::int16_t>& samples)
{
    // Ten samples make a 24-byte format chunk and a 28-byte data chunk, so the RIFF size is 56 and
    // the whole image 64 bytes.
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "fmt ", Format(1, 16));
    PutChunk(chunks, "data", Samples16(samples));
    return Riff(chunks);
}

// A square wave of the amplitude, period 20 samples.
inline std::vector<std::int16_t> Square(int count, int amplitude)
{
    std::vector<std::int16_t> s(static_cast<std::size_t>(count));
    // Samples 0 to 9 are positive and 10 to 19 negative, which at 22050 Hz is a tone of about 1100
    // Hz.
    for (int i = 0; i < count; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i / 10) % 2 ? -amplitude : amplitude);
    return s;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Binary mode keeps a byte of value 10 from being expanded to a line ending on Windows. The
    // stream closes on return, so the file can be read at once.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

class ManualClock : public krClock {
public:
    std::int64_t GetTime() override { return m_Now; }
    // Counted in milliseconds, as Render adds 100 for each tenth of a second.
    std::int64_t m_Now = 1000;
};

inline int Peak(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end)
{
    int peak = 0;
    // An end beyond the samples is cut off, and an empty range gives 0. Samples are widened to int
    // first, so -32768 gives 32768.
    for (std::size_t i = begin; i < end && i < s.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// Messages reported while a test runs, by kind.
struct Messages {
    static std::vector<std::pair<std::int32_t, std::string>>& List()
    {
        static std::vector<std::pair<std::int32_t, std::string>> list;
        return list;
    }
    // The text is copied into the list, so it can be searched after the report is over.
    static void Record(krErrorInfo* info) { List().emplace_back(info->m_Kind, info->m_Text); }
    static bool Contains(const std::string& text)
    {
        for (const auto& m : List())
            if (m.second.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// An engine made on a mono 22,050 Hz loopback device, with a scratch folder
// for its files.
class SoundEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Messages::List().clear();
        for (std::int32_t kind : {ksERR_SOUND, krERR_TRACE, krERR_ASSERT_SILENT, krERR_FAILED})
            m_pRegistry->Register(kind, "sound test", &Messages::Record);
        // The device has to be chosen before StartEngine makes the engine that will play on it.
        ASSERT_TRUE(port::dsound::UseLoopbackDevice(kRate, 1)) << "no OpenAL loopback device";
    }
    void TearDown() override
    {
        // The engine is destroyed while the loopback device is still selected, before the default
        // one is put back.
        m_pEngine.reset();
        port::dsound::UseDefaultDevice();
        // Undone here for every test, so that a refusal switched on by one does not reach the
        // next.
        port::dsound::RefuseDirectSoundCreate(false);
        EngineTest::TearDown();
    }

    // Makes and initialises the engine; the database from the text when given.
    void StartEngine(const std::string& database = std::string())
    {
        m_pEngine = std::make_unique<ksSoundEngine>();
        // The clock is set before Init, so the engine never starts on another time source.
        m_pEngine->SetClock(&m_Clock);
        ksSoundEngineSetup setup;
        setup.m_bCreateListener = 1;
        m_pEngine->Init(setup);
        ASSERT_TRUE(m_pEngine->IsInitialised());
        if (!database.empty()) {
            WriteText(Scratch() / "db.ini", database);
            ASSERT_TRUE(m_pEngine->LoadDatabase((Scratch() / "db.ini").string().c_str()));
        }
    }
    ksSoundDatabase* Db() { return m_pEngine->GetDatabase(); }
    ksSoundHandle Create(const char* name)
    {
        krString n;
        n.Assign(name);
        return Db()->CreateSound(n, Scratch().string().c_str(), false);
    }
    // Renders frames of the device's output, updating the engine every
    // tenth of a second of sound.
    std::vector<std::int16_t> Render(int frames, bool update = true)
    {
        // One sample per frame, which fits only because the device is mono.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
        constexpr int kStep = kRate / 10;
        for (int done = 0; done < frames; done += kStep) {
            // The last step may be short: 5000 frames are rendered as 2205, 2205 and 590.
            const int n = std::min(kStep, frames - done);
            EXPECT_EQ(port::dsound::RenderLoopback(out.data() + done, static_cast<port::DWORD>(n)),
                      static_cast<port::DWORD>(n));
            // Without updates the device plays on while the clock and the engine stand still.
            if (update) {
                m_Clock.m_Now += 100;
                m_pEngine->Update();
            }
        }
        return out;
    }

    // Declared before the engine, which holds its address, so that it is also destroyed after it.
    ManualClock m_Clock;
    std::unique_ptr<ksSoundEngine> m_pEngine;
};

} // namespace soundtest
