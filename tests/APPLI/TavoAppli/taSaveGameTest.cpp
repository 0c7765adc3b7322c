// The save game's header as the application reads it, under its version
// gates: the name from version 7, the reserved word and the progress from
// version 11; damaged headers leave the player's records as they were.
#include <gtest/gtest.h>

#include <string>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "VIEW/Src/MenuView/mvwStateLoadGame.h"
#include "core/krMemoryStream.h"

namespace {

// Builds a header field by field through chained calls. Writing leaves the stream at its end, so
// it has to be rewound before anything reads it back.
struct HeaderBytes {
    krMemoryStream stream;
    HeaderBytes& Int(std::int32_t value)
    {
        stream.Write(&value, sizeof value, 1);
        return *this;
    }
    HeaderBytes& Name(const std::u16string& name)
    {
        // The size field counts bytes and includes the closing 0: "Park" gives 2 * 4 + 2 = 10,
        // followed by 5 two-byte characters.
        Int(static_cast<std::int32_t>(2 * name.size() + 2));
        stream.Write(name.c_str(), 2, name.size() + 1);
        return *this;
    }
};

class taSaveHeaderTest : public ::testing::Test {
protected:
    // The record starts with values that the test headers do not carry, so a refused header that
    // still wrote something shows up as a changed mode, campaign index or name.
    taSaveHeaderTest() : m_GameData(krString("data/"))
    {
        gdtPlayerProgress& progress = m_GameData.GetProgress();
        progress.m_Mode = gdtMODE_CAMPAIGN;
        progress.m_CampaignIndex = 2;
        progress.m_IslandIndex = gdtNO_INDEX;
        progress.m_DisplayName.Assign(u"Before");
    }
    bool Read(HeaderBytes& bytes, std::int32_t& version)
    {
        // The name handed back is dropped here; the tests check the copy that the reader puts into
        // the progress record.
        bytes.stream.Rewind();
        krStringW name;
        return taMainApplication::ReadSaveHeader(bytes.stream, version, name, m_GameData);
    }
    gdtPlayerProgress& Progress() { return m_GameData.GetProgress(); }

    gdtGameData m_GameData;
};

} // namespace

TEST_F(taSaveHeaderTest, EachVersionReadsItsOwnFields)
{
    // 53: everything, then the first section starts where the header ends.
    HeaderBytes v53;
    // After the name come mode, difficulty and island index. The 777 stands for the first section:
    // reading it next proves that the reader took neither a byte too many nor one too few.
    v53.Int(53).Int(0).Name(u"Park").Int(gdtMODE_FREE_GAME).Int(1).Int(0).Int(777);
    std::int32_t version = 0;
    ASSERT_TRUE(Read(v53, version));
    EXPECT_EQ(version, 53);
    EXPECT_EQ(Progress().m_Mode, gdtMODE_FREE_GAME);
    EXPECT_EQ(Progress().m_Difficulty, 1);
    EXPECT_EQ(Progress().m_IslandIndex, 0);
    EXPECT_TRUE(std::u16string(Progress().m_DisplayName.GetText()) == u"Park");
    std::int32_t next = 0;
    v53.stream.Read(&next, sizeof next, 1);
    EXPECT_EQ(next, 777);

    // 10: the name, no reserved word, no progress (the record keeps its own).
    Progress().m_Mode = gdtMODE_CAMPAIGN;
    HeaderBytes v10;
    // Version 10 lies between the two gates (7 and 11), so the name follows the version directly
    // and 555 follows the name.
    v10.Int(10).Name(u"Old").Int(555);
    ASSERT_TRUE(Read(v10, version));
    EXPECT_EQ(version, 10);
    EXPECT_EQ(Progress().m_Mode, gdtMODE_CAMPAIGN);
    EXPECT_TRUE(std::u16string(Progress().m_DisplayName.GetText()) == u"Old");
    v10.stream.Read(&next, sizeof next, 1);
    EXPECT_EQ(next, 555);

    // 6: neither.
    HeaderBytes v6;
    // The name stays "Old" from the read before, since below version 7 there is none to replace
    // it.
    v6.Int(6).Int(444);
    ASSERT_TRUE(Read(v6, version));
    EXPECT_TRUE(std::u16string(Progress().m_DisplayName.GetText()) == u"Old");
    v6.stream.Read(&next, sizeof next, 1);
    EXPECT_EQ(next, 444);
}

TEST_F(taSaveHeaderTest, DamagedHeadersAreRefusedAndChangeNothing)
{
    HeaderBytes whole;
    whole.Int(53).Int(0).Name(u"Park").Int(gdtMODE_FREE_GAME).Int(0).Int(0);
    // 4 + 4 + (4 + 10) + 12 = 34 bytes, so the cuts run from 0 to 33 and also fall inside a field.
    const std::size_t size = whole.stream.GetSize();
    for (std::size_t cut = 0; cut < size; ++cut) {
        HeaderBytes shortHeader;
        shortHeader.stream.Write(whole.stream.GetBytes().data(), 1, cut);
        // The -5 must survive: the version is handed out only once the header has been read to its
        // end.
        std::int32_t version = -5;
        EXPECT_FALSE(Read(shortHeader, version)) << cut;
        EXPECT_EQ(version, -5) << cut;
        EXPECT_EQ(Progress().m_Mode, gdtMODE_CAMPAIGN) << cut;
        EXPECT_EQ(Progress().m_CampaignIndex, 2) << cut;
        EXPECT_TRUE(std::u16string(Progress().m_DisplayName.GetText()) == u"Before") << cut;
    }
    // A size of 5 is no whole number of two-byte characters, and 1 << 30 promises a gigabyte that
    // the stream does not hold. Mode 7 is refused although every field is present.
    const struct {
        const char* what;
        HeaderBytes bytes;
    } cases[] = {
        {"newer version", HeaderBytes().Int(54).Int(0)},
        {"version 0", HeaderBytes().Int(0)},
        {"odd name size", HeaderBytes().Int(53).Int(0).Int(5)},
        {"huge name", HeaderBytes().Int(53).Int(0).Int(1 << 30)},
        {"unknown mode", HeaderBytes().Int(53).Int(0).Name(u"X").Int(7).Int(0).Int(0)},
    };
    for (const auto& c : cases) {
        // The table is const and reading moves the stream's position, so the bytes go into a fresh
        // stream first.
        HeaderBytes bytes;
        bytes.stream.Write(c.bytes.stream.GetBytes().data(), 1, c.bytes.stream.GetSize());
        std::int32_t version = 0;
        EXPECT_FALSE(Read(bytes, version)) << c.what;
        EXPECT_EQ(Progress().m_Mode, gdtMODE_CAMPAIGN) << c.what;
        EXPECT_TRUE(std::u16string(Progress().m_DisplayName.GetText()) == u"Before") << c.what;
    }
}

// The longest name a save may hold (1024 characters and its 0) reads whole,
// through the application's reader and the saved-games page's alike; one
// character more is refused. A newer save is told apart from a damaged one.
TEST_F(taSaveHeaderTest, TheLongestNameReadsWholeAndANewerSaveIsToldApart)
{
    const std::u16string longest(pwdSaveHeader::kMaxDisplayName, u'N');
    HeaderBytes v53;
    v53.Int(53).Int(0).Name(longest).Int(gdtMODE_FREE_GAME).Int(0).Int(0);
    std::int32_t version = 0;
    ASSERT_TRUE(Read(v53, version));
    EXPECT_TRUE(std::u16string(Progress().m_DisplayName.GetText()) == longest);
    krStringW listed;
    // The page's parser takes the raw bytes, so it does not matter that Read has already moved the
    // stream's position.
    const krMemoryStream::Bytes& bytes = v53.stream.GetBytes();
    ASSERT_TRUE(mvwStateLoadGame::ParseSaveHeader(bytes.data(), bytes.size(), listed));
    EXPECT_TRUE(std::u16string(listed.GetText()) == longest);

    HeaderBytes tooLong;
    tooLong.Int(53).Int(0).Name(longest + u"N").Int(gdtMODE_FREE_GAME).Int(0).Int(0);
    EXPECT_FALSE(Read(tooLong, version));

    HeaderBytes newer;
    // This header stops after the name, yet it counts as newer, not damaged: the version is judged
    // before missing fields are.
    newer.Int(taMainApplication::kSaveVersion + 1).Int(0).Name(u"Later");
    newer.stream.Rewind();
    krStringW name;
    pwdSaveHeaderResult result = pwdSAVE_HEADER_READ;
    EXPECT_FALSE(taMainApplication::ReadSaveHeader(newer.stream, version, name, m_GameData, &result));
    EXPECT_EQ(result, pwdSAVE_HEADER_NEWER);
    HeaderBytes zero;
    // The result still holds NEWER from the call before, so DAMAGED can only come from this one.
    zero.Int(0);
    zero.stream.Rewind();
    EXPECT_FALSE(taMainApplication::ReadSaveHeader(zero.stream, version, name, m_GameData, &result));
    EXPECT_EQ(result, pwdSAVE_HEADER_DAMAGED);
}

TEST_F(taSaveHeaderTest, AParkFileHeaderHasNoProgress)
{
    HeaderBytes v53;
    // At this version a park file has no name either: its contents (999) follow the reserved word.
    v53.Int(53).Int(0).Int(999);
    std::int32_t version = 0;
    v53.stream.Rewind();
    ASSERT_TRUE(taMainApplication::ReadWorldHeader(v53.stream, version, m_GameData));
    EXPECT_EQ(version, 53);
    std::int32_t next = 0;
    v53.stream.Read(&next, sizeof next, 1);
    EXPECT_EQ(next, 999);
    EXPECT_EQ(Progress().m_Mode, gdtMODE_CAMPAIGN);

    HeaderBytes v8;
    // At version 8 the name is there and goes into the progress record, with no reserved word
    // before it.
    v8.Int(8).Name(u"World").Int(888);
    v8.stream.Rewind();
    ASSERT_TRUE(taMainApplication::ReadWorldHeader(v8.stream, version, m_GameData));
    EXPECT_EQ(version, 8);
    EXPECT_TRUE(std::u16string(Progress().m_DisplayName.GetText()) == u"World");
    v8.stream.Read(&next, sizeof next, 1);
    EXPECT_EQ(next, 888);
}
