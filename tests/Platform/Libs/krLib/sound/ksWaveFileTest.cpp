// Both wave readers over the same fixtures: the layouts they take and the
// damaged or missing files they refuse, each reported with the file's name.
#include "sound/ksWaveFile.h"

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "SoundTestSupport.h"
#include "sound/ksError.h"

namespace {

using namespace soundtest;

// Built on the plain engine fixture: the readers work on files alone and need no sound device.
class ksWaveFileTest : public EngineTest {};

// One combination of channels and sample size; the name labels the trace and the fixture file.
struct Layout {
    const char* m_pName;
    int m_Channels;
    int m_Bits;
};

TEST_F(ksWaveFileTest, LoadsEverySupportedLayoutWithBothReaders)
{
    const Layout layouts[] = {{"mono8", 1, 8}, {"mono16", 1, 16}, {"stereo8", 2, 8}, {"stereo16", 2, 16}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.m_pName);
        // 7 frames: an odd byte count for 8-bit mono, with a LIST chunk of odd
        // size (padded) between the format and the data.
        const int align = layout.m_Channels * layout.m_Bits / 8;
        std::vector<std::uint8_t> samples;
        // The bytes run 1, 4, 7 and so on up to 82 at most, all different and none zero, so a
        // shifted or repeated read shows.
        for (int i = 0; i < 7 * align; ++i)
            samples.push_back(static_cast<std::uint8_t>(i * 3 + 1));
        std::vector<std::uint8_t> chunks;
        PutChunk(chunks, "fmt ", Format(layout.m_Channels, layout.m_Bits));
        PutChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 'x'});
        PutChunk(chunks, "data", samples);
        const auto path = Scratch() / (std::string(layout.m_pName) + ".wav");
        WriteFile(path, Riff(chunks));

        ksWaveFile whole;
        ASSERT_TRUE(whole.Load(path.string().c_str()));
        EXPECT_EQ(whole.GetFormat().m_Channels, layout.m_Channels);
        EXPECT_EQ(whole.GetFormat().m_SamplesPerSec, kRate);
        EXPECT_EQ(whole.GetFormat().m_BitsPerSample, layout.m_Bits);
        ASSERT_EQ(whole.GetDataSize(), static_cast<int>(samples.size()));
        EXPECT_EQ(0, std::memcmp(whole.GetData(), samples.data(), samples.size()));
        // The whole-file reader keeps a zero byte behind the data, so its buffer is at least one
        // byte longer than GetDataSize says.
        EXPECT_EQ(whole.GetData()[samples.size()], 0);

        ksStreamingWaveFile stream;
        ASSERT_TRUE(stream.Open(path.string().c_str()));
        EXPECT_EQ(stream.GetWaveFormat().nChannels, layout.m_Channels);
        EXPECT_EQ(stream.GetWaveFormat().nBlockAlign, align);
        EXPECT_EQ(stream.GetDataSize(), static_cast<int>(samples.size()));
        std::vector<std::uint8_t> read(samples.size() + 10);
        std::uint32_t n = 0;
        // Three bytes end in the middle of a 16-bit sample: the reader counts bytes, not frames.
        ASSERT_TRUE(stream.Read(read.data(), 3, &n));
        EXPECT_EQ(n, 3u);
        // Reading more than remains gives the rest, then nothing.
        ASSERT_TRUE(stream.Read(read.data() + 3, 1000, &n));
        // For 8-bit mono 4 of the 7 bytes are left, for 16-bit stereo 25 of 28. The reader must
        // cut the request of 1000 down to that, as the vector is far smaller.
        EXPECT_EQ(n, samples.size() - 3);
        EXPECT_EQ(0, std::memcmp(read.data(), samples.data(), samples.size()));
        ASSERT_TRUE(stream.Read(read.data(), 10, &n));
        // The end of the data is a successful read of 0 bytes, not a failure.
        EXPECT_EQ(n, 0u);
        // After a reset the first samples come again.
        ASSERT_TRUE(stream.ResetFile());
        ASSERT_TRUE(stream.Read(read.data(), 4, &n));
        EXPECT_EQ(0, std::memcmp(read.data(), samples.data(), 4));
    }
}

TEST_F(ksWaveFileTest, RefusesDamagedFilesWithBothReaders)
{
    const std::vector<std::uint8_t> data = Samples16({1, 2, 3, 4});
    auto framed = [](const char* id, const std::vector<std::uint8_t>& body) {
        std::vector<std::uint8_t> c;
        PutChunk(c, id, body);
        return c;
    };
    auto join = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto fmt = framed("fmt ", Format(1, 16));
    // The damaged variants below are made from this file and rely on the data chunk being its
    // last.
    const auto good = Riff(join(fmt, framed("data", data)));

    auto truncated = good;
    // The header still promises 8 bytes of samples, but 5 are left.
    truncated.resize(good.size() - 3);
    auto lying = good;
    // The chunk's size field is the 4 bytes right before the samples, low byte first, so this byte
    // turns 8 into 240.
    lying[lying.size() - data.size() - 4] = 0xF0; // data size far beyond the file
    auto longList = Riff(join(fmt, framed("LIST", {'a', 'b', 'c', 'd'})));
    // The body is 4 bytes, which puts the low byte of the size 8 from the end; the size goes from
    // 4 to 127.
    longList[longList.size() - 8] = 0x7F; // LIST size past the end, no data after it
    std::vector<std::uint8_t> shortFmt;
    PutId(shortFmt, "fmt ");
    // The format chunk claims 8 bytes and has them, but a PCM format takes 16, so its last fields
    // are absent.
    Put32(shortFmt, 8);
    for (int i = 0; i < 8; ++i)
        shortFmt.push_back(1);

    // Each case differs from the good file in one respect, so a refusal can be put down to that.
    // Format takes channels, bits, rate and format tag, where 3 stands for floating-point samples.
    const struct {
        const char* m_pName;
        std::vector<std::uint8_t> m_Bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", std::vector<std::uint8_t>(good.begin() + 4, good.end())},
        {"truncated data", truncated},
        {"lying data size", lying},
        {"chunk past the end", longList},
        {"float samples", Riff(join(framed("fmt ", Format(1, 32, kRate, 3)), framed("data", data)))},
        {"24-bit PCM", Riff(join(framed("fmt ", Format(1, 24)), framed("data", data)))},
        {"six channels", Riff(join(framed("fmt ", Format(6, 16)), framed("data", data)))},
        {"zero rate", Riff(join(framed("fmt ", Format(1, 16, 0)), framed("data", data)))},
        {"short format", Riff(join(shortFmt, framed("data", data)))},
        {"no data", Riff(fmt)},
    };
    // Some report of the reader names the file.
    auto named = [](const krTestReportCapture& reports, const char* file) {
        for (const auto& r : reports.Reports())
            if (r.text.find(file) != std::string::npos)
                return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const auto path = Scratch() / "bad.wav";
        WriteFile(path, c.m_Bytes);
        {
            // This capture ends with its block, so the first reader's report cannot pass for one
            // from the second.
            krTestReportCapture reports({ksERR_SOUND, krERR_TRACE});
            ksWaveFile whole;
            EXPECT_FALSE(whole.Load(path.string().c_str()));
            // A refused file must leave the reader empty, with no size and no samples from a
            // partly read file.
            EXPECT_EQ(whole.GetDataSize(), 0);
            EXPECT_EQ(whole.GetData(), nullptr);
            EXPECT_TRUE(named(reports, "bad.wav"));
        }
        krTestReportCapture reports({ksERR_SOUND, krERR_TRACE});
        ksStreamingWaveFile stream;
        EXPECT_FALSE(stream.Open(path.string().c_str()));
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_TRUE(named(reports, "bad.wav"));
    }
    // The whole-file reader needs the format before the data it copies.
    WriteFile(Scratch() / "order.wav", Riff(join(framed("data", data), fmt)));
    ksWaveFile order;
    EXPECT_FALSE(order.Load((Scratch() / "order.wav").string().c_str()));
    // A missing file is reported with its name by both readers.
    const std::string none = (Scratch() / "none.wav").string();
    // Made after the wrong-order load above, so the count of two below holds just the missing-file
    // reports.
    krTestReportCapture reports({ksERR_SOUND, krERR_TRACE});
    ksWaveFile missing;
    EXPECT_FALSE(missing.Load(none.c_str()));
    ksStreamingWaveFile missingStream;
    EXPECT_FALSE(missingStream.Open(none.c_str()));
    // One report from each reader, in the order of the calls. The count is asserted first because
    // both entries are indexed below.
    ASSERT_EQ(reports.Reports().size(), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "ksWaveFile::Load () : " + none + " : cannot be opened");
    EXPECT_EQ(reports.Reports()[1].text, "(ksStreamingWaveFile::Open () : mmioOpen : " + none +
                                             ")ksError::MmError (MMIOERR_FILENOTFOUND) : ERROR");
}

} // namespace
