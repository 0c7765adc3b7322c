// Engine strings: buffers and growth, assignment, formatting, conversions,
// comparison helpers, the string list and the stored forms.
#include "core/krString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krMemAllocator.h"
#include "krStreamTestMemory.h"
#include "krStringTestReports.h"

namespace {

// The copy goes by the stored length and not by the terminator, so a wrong length shows up in the
// comparison.
std::u16string Wide(const krStringW& s) { return std::u16string(s.GetText(), static_cast<std::size_t>(s.GetLength())); }

// Builds a stored string: a 32-bit byte count in the machine's own order, then the bytes. The
// count is not checked against the bytes, which lets tests build records that are cut short or
// carry extra data.
std::vector<unsigned char> Record(std::int32_t count, const std::string& bytes)
{
    std::vector<unsigned char> out(sizeof count);
    std::memcpy(out.data(), &count, sizeof count);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Buffers

TEST(krString, GrowthRuleChoosesSixteenOrTheNextPowerOfTwo)
{
    struct Case {
        int characters;
        int capacity;
    };
    // The terminator needs room too. 15 characters take 16 and fit the smallest buffer; 16 need 17
    // and go to 32; 100 need 101 and go to 128.
    const Case cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 64}, {33, 64}, {64, 128}, {100, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        const std::string text(static_cast<std::size_t>(c.characters), 'x');
        krString narrow(text.c_str());
        EXPECT_EQ(narrow.GetCapacity(), static_cast<std::uint32_t>(c.capacity));
        EXPECT_EQ(narrow.GetLength(), c.characters);
        // The character behind the text must be the terminator, also when the text fills the
        // buffer to the last place, as with 15 characters in 16.
        EXPECT_EQ(narrow.GetText()[c.characters], 0);

        const std::u16string wtext(static_cast<std::size_t>(c.characters), u'x');
        krStringW wide(wtext.c_str());
        // GetCapacity counts bytes for both widths, so a wide string reports twice the number that
        // GetCapacityChars gives.
        EXPECT_EQ(wide.GetCapacity(), static_cast<std::uint32_t>(2 * c.capacity)); // bytes
        EXPECT_EQ(wide.GetCapacityChars(), c.capacity);
    }
}

TEST(krString, ReserveGrowsKeepingTheTextAndNeverShrinks)
{
    krString s;
    EXPECT_FALSE(s.Reserve(0)); // only answers whether a buffer exists
    EXPECT_FALSE(s.IsAllocated());
    // A new buffer must hold a valid empty text at once, because GetText may be called before
    // anything is assigned.
    ASSERT_TRUE(s.Reserve(1));
    EXPECT_EQ(s.GetCapacity(), 16u);
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_TRUE(s.Reserve(0));

    ASSERT_TRUE(s.Assign("hello"));
    // The address is kept to tell a Reserve that leaves the buffer in place from one that moves
    // it.
    const char* before = s.GetBuffer();
    EXPECT_TRUE(s.Reserve(16)); // large enough: left as it is
    EXPECT_EQ(s.GetBuffer(), before);
    // 40 is rounded up to 64 and the text has to be carried over to the larger buffer.
    ASSERT_TRUE(s.Reserve(40));
    EXPECT_EQ(s.GetCapacity(), 64u);
    EXPECT_STREQ(s.GetText(), "hello");

    // A shorter text reuses the large buffer; assignment does not give memory back.
    ASSERT_TRUE(s.Assign("a"));
    EXPECT_EQ(s.GetCapacity(), 64u);
}

TEST(krString, UnallocatedStringReadsAsEmpty)
{
    // Reading, copying and the edits below must all cope with a missing buffer, and none of them
    // may allocate one.
    krString s;
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetCapacity(), 0u);
    krString copy(s);
    EXPECT_FALSE(copy.IsAllocated());
    // The cast gives the null pointer a definite type, so the constructor for narrow text is the
    // one tested.
    krString fromNull(static_cast<const char*>(nullptr));
    EXPECT_FALSE(fromNull.IsAllocated());
    s.MakeUpper();
    s.TrimLeft();
    s.Unquote();
    EXPECT_FALSE(s.IsAllocated());
}

TEST(krString, BuffersComeFromTheStringSlotsAndGoBack)
{
    // Other strings may hold blocks in the same slots, so the test compares against the counts
    // taken beforehand and not against zero.
    const auto live = [](int slot) { return g_pMem->GetAllocator(slot)->GetStats().m_LiveCount; };
    const auto narrowBefore = live(krMEM_SLOT_STRINGS);
    const auto wideBefore = live(krMEM_SLOT_UNICODE);
    {
        // Both strings live only in this scope; their destructors must have returned the blocks
        // before the last two checks.
        krString narrow("narrow");
        krStringW wide(u"wide");
        narrow.Reserve(500); // growth moves the block but keeps one
        EXPECT_EQ(live(krMEM_SLOT_STRINGS), narrowBefore + 1);
        EXPECT_EQ(live(krMEM_SLOT_UNICODE), wideBefore + 1);
    }
    EXPECT_EQ(live(krMEM_SLOT_STRINGS), narrowBefore);
    EXPECT_EQ(live(krMEM_SLOT_UNICODE), wideBefore);
}

TEST(krString, ClearFreesTheBuffer)
{
    krString s("abc");
    // Clear gives up the buffer as well as the text, unlike assigning "", and the string is back
    // in its unallocated state.
    s.Clear();
    EXPECT_FALSE(s.IsAllocated());
    EXPECT_EQ(s.GetCapacity(), 0u);
    EXPECT_EQ(s.GetLength(), 0);
}

// ---------------------------------------------------------------------------
// Assignment

TEST(krString, AssignKeepsTheOldTextForNullAndUnallocatedSources)
{
    krString s("abc");
    // A null source counts as success but changes nothing. Callers that want an empty string must
    // assign "" or use Clear.
    EXPECT_TRUE(s.Assign(nullptr));
    EXPECT_STREQ(s.GetText(), "abc");

    krString unallocated;
    EXPECT_TRUE(s.AssignString(unallocated));
    EXPECT_STREQ(s.GetText(), "abc");

    // Assigning a string to itself must not free or overwrite the buffer it is reading from.
    EXPECT_TRUE(s.AssignString(s));
    EXPECT_STREQ(s.GetText(), "abc");

    krString other("defgh");
    EXPECT_TRUE(s.AssignString(other));
    EXPECT_STREQ(s.GetText(), "defgh");
    EXPECT_EQ(s.GetLength(), 5);
}

TEST(krString, CopiesAndMovesAreIndependent)
{
    krString a("text");
    // The copy needs its own buffer; with a shared one, MakeUpper on b would change a as well.
    krString b(a);
    b.MakeUpper();
    EXPECT_STREQ(a.GetText(), "text");
    EXPECT_STREQ(b.GetText(), "TEXT");

    // The source of a move is left unallocated, so the two strings cannot free the same buffer.
    krString c(std::move(b));
    EXPECT_STREQ(c.GetText(), "TEXT");
    EXPECT_FALSE(b.IsAllocated());

    a = c;
    EXPECT_STREQ(a.GetText(), "TEXT");
    // This differs from AssignString, which keeps the old text when its source is unallocated.
    a = krString(); // value assignment empties
    EXPECT_STREQ(a.GetText(), "");
}

TEST(krString, AssignRangeClampsToTheSource)
{
    krString source("0123456789");
    struct Case {
        int first, last;
        const char* expected;
    };
    // The range includes first and excludes last: 2 to 5 gives "234". Ends outside the text are
    // pulled in, so -3 to 2 gives "01" and 8 to 50 gives "89"; a reversed range gives an empty
    // text.
    const Case cases[] = {{2, 5, "234"}, {0, 10, "0123456789"}, {7, 7, ""}, {-3, 2, "01"}, {8, 50, "89"}, {6, 3, ""}};
    for (const Case& c : cases) {
        krString s;
        EXPECT_TRUE(s.AssignRange(source, c.first, c.last));
        EXPECT_STREQ(s.GetText(), c.expected) << c.first << ".." << c.last;
    }
    // A range of the string itself.
    source.AssignRange(source, 3, 6);
    // Source and target share one buffer here, so the characters have to be moved down without
    // being overwritten before they are read.
    EXPECT_STREQ(source.GetText(), "345");
}

TEST(krString, SetLengthCutsInsideTheBufferAndRefusesBeyondIt)
{
    // The capture must exist before the calls that report, and it keeps those reports from
    // reaching the handler registered before.
    krTestReportCapture reports({krERR_STRING});
    krString s("abcdef");
    EXPECT_TRUE(s.SetLength(3));
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_TRUE(reports.Reports().empty());

    // Capacity is 16 characters: index 16 would be past the buffer.
    EXPECT_FALSE(s.SetLength(16));
    // A refused length leaves the text alone and makes one report, so the two refusals add up to
    // 2.
    EXPECT_FALSE(s.SetLength(-1));
    EXPECT_STREQ(s.GetText(), "abc");
    EXPECT_EQ(reports.Count(krERR_STRING), 2u);

    krString none;
    // Length 0 already holds for a string without a buffer and succeeds; any other length is
    // refused, and neither call allocates.
    EXPECT_TRUE(none.SetLength(0));
    EXPECT_FALSE(none.SetLength(2));
    EXPECT_FALSE(none.IsAllocated());
}

// ---------------------------------------------------------------------------
// Appending and formatting

TEST(krString, AppendersReturnTheOldLength)
{
    // The returned old length is the index where the new piece begins: "ab" at 0, "-42" at 2, ';'
    // at 5, "1.50" at 6, the two flags at 10 and 11, "!" at 12, for 13 in all.
    krString s;
    EXPECT_EQ(s.AppendText(nullptr), 0);
    EXPECT_FALSE(s.IsAllocated());
    EXPECT_EQ(s.AppendText("ab"), 0);
    EXPECT_EQ(s.AppendValue(-42, "%d"), 2);
    s.AppendChar(';');
    EXPECT_EQ(s.AppendFloat(1.5, "%.2f"), 6);
    // A flag is written as a single character, '1' or '0'.
    s.AppendBool(true);
    s.AppendBool(false);
    krString tail("!");
    EXPECT_EQ(s.Append(tail), 12);
    // Appending an unallocated string adds nothing and returns the unchanged length.
    EXPECT_EQ(s.Append(krString()), 13);
    EXPECT_STREQ(s.GetText(), "ab-42;1.5010!");
    EXPECT_EQ(s.GetLength(), 13);
}

TEST(krString, AppendValueStopsAtSixtyThreeCharacters)
{
    krString s;
    // The format asks for 70 characters. The excess is cut off, where Sprintf would refuse a text
    // that is too long.
    s.AppendValue(7, "%070d");
    EXPECT_EQ(s.GetLength(), 63);
}

TEST(krString, AppendingItsOwnTextSurvivesGrowth)
{
    krString s("0123456789abcde"); // 15 characters in a 16-character buffer
    // The argument points into the buffer that has to grow: 30 characters do not fit into 16. The
    // old buffer must therefore stay readable until its text has been copied.
    s.AppendText(s.GetText());
    EXPECT_STREQ(s.GetText(), "0123456789abcde0123456789abcde");
    // Here the string object itself is the source, so its length must be taken before the append
    // changes it: 30 becomes 60.
    s.Append(s);
    EXPECT_EQ(s.GetLength(), 60);
    EXPECT_EQ(std::string(s.GetText()).substr(30), "0123456789abcde0123456789abcde");
}

TEST(krString, SprintfAssignsUpTo1023CharactersAndRefusesMore)
{
    krTestReportCapture reports({krERR_STRING});
    struct Case {
        int width;
        bool assigned;
    };
    // The longest accepted text has 1023 characters. Width 0 still prints the digit 0, hence the
    // expected length of 1 in that row.
    const Case cases[] = {{0, true}, {1023, true}, {1024, false}, {5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        reports.Clear();
        krString s("old");
        // The '*' takes the field width from the arguments, so one format yields a text of any
        // chosen length.
        const int result = s.Sprintf("%s%0*d", "", c.width, 0);
        if (c.assigned) {
            const int expected = c.width == 0 ? 1 : c.width;
            EXPECT_EQ(result, expected);
            EXPECT_EQ(s.GetLength(), expected);
            EXPECT_TRUE(reports.Reports().empty());
        } else {
            // Too long a text is refused as a whole: the result is -1, the old text stays and one
            // report is made.
            EXPECT_EQ(result, -1);
            EXPECT_STREQ(s.GetText(), "old");
            ASSERT_EQ(reports.Count(krERR_STRING), 1u);
            EXPECT_EQ(reports.Reports()[0].text, "Sprintf overflow");
        }
    }
}

TEST(krString, SprintfMayFormatTheStringItself)
{
    krString s("abc");
    // The arguments point into the string's own buffer, so formatting has to be finished before
    // that buffer is overwritten. Two times 3 characters and 3 signs make 9.
    EXPECT_EQ(s.Sprintf("[%s|%s]", s.GetText(), s.GetText()), 9);
    EXPECT_STREQ(s.GetText(), "[abc|abc]");
}

namespace {
// VSprintf takes a va_list, which only a variadic function can start, so this wrapper stands
// between the tests and VSprintf.
int CallVSprintf(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = krString::VSprintf(buffer, size, format, args);
    va_end(args);
    return n;
}
} // namespace

TEST(krString, VSprintfNeverWritesPastTheGivenSize)
{
    char buffer[16];
    // The '#' filling makes a write behind the given size visible.
    std::memset(buffer, '#', sizeof buffer);
    // The result is the full length, 12 for "abcdef-12345", although size 8 leaves room for only 7
    // characters and the terminator. A result not below the size therefore means the text was cut.
    EXPECT_EQ(CallVSprintf(buffer, 8, "%s-%d", "abcdef", 12345), 12);
    EXPECT_STREQ(buffer, "abcdef-");
    for (std::size_t i = 8; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << i;
    EXPECT_EQ(CallVSprintf(nullptr, 0, "%d", 123), 3); // size query
}

// ---------------------------------------------------------------------------
// Case and byte order

TEST(krString, CaseChangesTouchOnlyAsciiLetters)
{
    // The bytes 0xE9 and 0xC9 are the two cases of one letter in Latin-1. They must pass unchanged
    // both ways, so case changes do not depend on a locale.
    krString s("Abc-Z\xe9\xc9");
    s.MakeUpper();
    EXPECT_STREQ(s.GetText(), "ABC-Z\xe9\xc9");
    s.MakeLower();
    EXPECT_STREQ(s.GetText(), "abc-z\xe9\xc9");
}

TEST(krString, ByteOrderSwapIsWideOnly)
{
    krTestReportCapture reports({krERR_FAILED});
    krString narrow("ab");
    // A narrow character is one byte and has nothing to swap; the call reports an error and leaves
    // the text as it is.
    narrow.MakeIntelByteOrder();
    EXPECT_STREQ(narrow.GetText(), "ab");
    ASSERT_EQ(reports.Count(krERR_FAILED), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "MakeIntelByteOrder not defined");

    // Each character swaps its two bytes: 0x4100 becomes 0x0041, which is 'A', and 0x3412 becomes
    // 0x1234.
    const char16_t bigEndian[] = {0x4100, 0x0001, 0x3412, 0};
    krStringW wide(bigEndian);
    wide.MakeIntelByteOrder();
    EXPECT_EQ(Wide(wide), (std::u16string{0x0041, 0x0100, 0x1234}));
}

// ---------------------------------------------------------------------------
// Conversions and comparisons

TEST(krString, WideAndNarrowConvertCharacterByCharacter)
{
    const char16_t text[] = {u'A', 0x00E9, 0x0142, 0x20AC, 0};
    // Narrowing keeps the low byte only, so it loses data above 0xFF: 0x0142 becomes 0x42 and
    // 0x20AC becomes 0xAC.
    const krString narrow = WideToNarrow(krStringW(text));
    EXPECT_EQ(std::string(narrow.GetText()), std::string("A\xe9\x42\xac"));

    // The byte must be widened as unsigned. With sign extension 0xFF would become 0xFFFF and not
    // 0x00FF.
    const krStringW wide = NarrowToWide(krString("z\xff"));
    EXPECT_EQ(Wide(wide), (std::u16string{u'z', 0x00FF}));

    // Unallocated sources give allocated empty results.
    EXPECT_TRUE(WideToNarrow(krStringW()).IsAllocated());
    EXPECT_TRUE(NarrowToWide(krString()).IsAllocated());
    EXPECT_EQ(NarrowToWide(krString()).GetLength(), 0);
}

TEST(krString, CaseInsensitiveComparisons)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Null equals null and sorts before an empty text. The '[' row fixes the direction of folding:
    // its code lies between 'Z' and 'a', so it is smaller only if letters are folded to lower
    // case.
    const Case cases[] = {{"Model", "MODEL", 0}, {"abc", "abd", -1}, {"b", "A", 1},    {"ab", "abc", -1},
                          {nullptr, nullptr, 0}, {nullptr, "", -1},  {"", nullptr, 1}, {"[", "a", -1}};
    for (const Case& c : cases) {
        const int r = krString::StrCmpI(c.a, c.b);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
    EXPECT_EQ(krStringW::StrCmpI(u"WiDe", u"wide"), 0);
    EXPECT_LT(krStringW::StrCmpI(u"a", u"b"), 0);

    EXPECT_TRUE(krString("Texture").IsEqualNoCase("TEXTURE"));
    EXPECT_FALSE(krString("Texture").IsEqualNoCase("Textures"));
    // An unallocated string compares as null, not as "", which makes it equal to nullptr and
    // different from an empty text.
    EXPECT_TRUE(krString().IsEqualNoCase(nullptr));
    EXPECT_FALSE(krString().IsEqualNoCase(""));
    EXPECT_TRUE(krString::EqualNoCase(krString("Key"), krString("kEY")));
    EXPECT_FALSE(krString::EqualNoCase(krString("Key"), krString("Keys")));

    EXPECT_TRUE(krStringLessNoCase(krString("alpha"), "BETA"));
    EXPECT_FALSE(krStringLessNoCase(krString("Beta"), "alpha"));
    // A missing text on either side answers false, so this function does not put null first as
    // StrCmpI does.
    EXPECT_FALSE(krStringLessNoCase(krString(), "alpha"));
    EXPECT_FALSE(krStringLessNoCase(krString("alpha"), nullptr));
}

TEST(krString, CharacterHelpers)
{
    EXPECT_EQ(krString::StrLen("abc"), 3);
    EXPECT_EQ(krString::StrLen(nullptr), 0);
    EXPECT_EQ(krStringW::StrLen(u"ab"), 2);
    char buffer[8];
    EXPECT_STREQ(krString::StrCpy(buffer, "xyz"), "xyz");
    const char* text = "a=b";
    // StrChr returns a pointer into the text, or null, whereas Find returns an index or -1.
    EXPECT_EQ(krString::StrChr(text, '='), text + 1);
    EXPECT_EQ(krString::StrChr(text, '!'), nullptr);
    const char16_t* wtext = u"k=v";
    EXPECT_EQ(krStringW::StrChr(wtext, u'='), wtext + 1);
}

TEST(krString, FindLooksAtOrAfterThePosition)
{
    krString s("a=b=c");
    EXPECT_EQ(s.Find('=', 0), 1);
    // The start position itself is included in the search. To find the next match a caller
    // continues at the last index plus one, as the following check does.
    EXPECT_EQ(s.Find('=', 1), 1);
    EXPECT_EQ(s.Find('=', 2), 3);
    EXPECT_EQ(s.Find('=', 4), -1);
    // A start beyond the text is an ordinary miss, not an error.
    EXPECT_EQ(s.Find('=', 99), -1);
    EXPECT_EQ(krString().Find('a', 0), -1);
    EXPECT_EQ(krStringW(u"x\ny").FindChar(u'\n', 0), 1);
}

TEST(krString, HashDoublesAndXorsSignedCharacters)
{
    EXPECT_EQ(krStringHash(krString()), 0u);
    EXPECT_EQ(krStringHash("a"), 97u);
    // The hash is doubled before each character is mixed in: 97 doubled is 194, and 194 xor 98
    // gives 160.
    EXPECT_EQ(krStringHash("ab"), (97u * 2) ^ 98u);
    EXPECT_EQ(krStringHash("\xff"), 0xFFFFFFFFu);      // the byte counts as -1
    EXPECT_NE(krStringHash("Ab"), krStringHash("ab")); // no case folding
    EXPECT_EQ(krStringHash(krString("abc")), krStringHash("abc"));
}

TEST(krString, NextPowerOfTwo)
{
    // A power of two is returned unchanged and 0 gives 1. Above 0x80000000 the next power does not
    // fit into 32 bits and the result is 0, which callers must not take for a size.
    const std::uint32_t cases[][2] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 4}, {17, 32}, {64, 64}, {65, 128}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(krNextPowerOfTwo(c[0]), c[1]) << c[0];
}

// ---------------------------------------------------------------------------
// String list

TEST(krStringList, SplitLinesKeepsCarriageReturnsAndTheLastOpenLine)
{
    struct Case {
        const char* text;
        int start;
        std::vector<std::string> lines;
    };
    // Only the LF separates lines, so a CR stays at the end of its entry. A LF at the very end
    // adds no empty entry, and a start beyond the text gives an empty list.
    const Case cases[] = {
        {"", 0, {}},
        {"one", 0, {"one"}},
        {"one\ntwo\n", 0, {"one", "two"}},
        {"one\r\n\ntwo", 0, {"one\r", "", "two"}},
        {"skip\nkeep", 5, {"keep"}},
        {"abc", 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        krStringList list;
        // The stale entry shows that SplitLines replaces the content of the list and does not
        // append to it.
        list.Add("stale");
        EXPECT_TRUE(list.SplitLines(krString(c.text), c.start));
        ASSERT_EQ(list.size(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].GetText(), c.lines[static_cast<std::size_t>(i)]);
    }
}

TEST(krStringList, GrowsCopiesAndMoves)
{
    krStringList list;
    for (int i = 0; i < 40; ++i) {
        krString s;
        s.AppendValue(i, "%d");
        ASSERT_TRUE(list.push_back(s));
    }
    // An entry of the list itself, added while the storage must grow.
    while (list.size() < 64)
        list.push_back(list[0]);
    // push_back receives a reference into its own storage, so the entry must be copied before that
    // storage is given up. The check on entry 64 would show a damaged copy.
    list.push_back(list[1]);
    EXPECT_EQ(list.size(), 65);
    EXPECT_STREQ(list[39].GetText(), "39");
    EXPECT_STREQ(list[64].GetText(), "1");

    krStringList copy(list);
    // Changing the copy must not reach the original, so each list has to own its strings.
    copy[0].Assign("changed");
    EXPECT_STREQ(list[0].GetText(), "0");
    krStringList moved(std::move(copy));
    EXPECT_EQ(moved.size(), 65);
    EXPECT_TRUE(copy.empty());

    EXPECT_TRUE(moved.resize(2));
    EXPECT_EQ(moved.size(), 2);
    // Growing fills the new places with unallocated strings, not with the entries cut off before.
    EXPECT_TRUE(moved.resize(4));
    EXPECT_FALSE(moved[3].IsAllocated());
    moved.clear();
    EXPECT_TRUE(moved.empty());
}

// ---------------------------------------------------------------------------
// Stored forms

TEST(krStringStream, WideRoundTripOfUnallocatedStringTakesSixBytes)
{
    krTestMemoryStream stream;
    krStringW empty;
    // The count is in bytes and includes the terminator: 2 for the lone zero character, which
    // makes 4 + 2 = 6 bytes in the stream.
    ASSERT_TRUE(empty.Write(stream));
    EXPECT_EQ(stream.Tell(), 6u);
    EXPECT_EQ(stream.Bytes(), (std::vector<unsigned char>{2, 0, 0, 0, 0, 0}));

    stream.Rewind();
    krStringW back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(stream.Tell(), 6u);
    // The stored form does not distinguish unallocated from empty, so reading back gives an
    // allocated empty string.
    EXPECT_TRUE(back.IsAllocated());
    EXPECT_EQ(back.GetLength(), 0);
}

TEST(krStringStream, WideRoundTripKeepsEveryCharacter)
{
    // The last character before the zero is a surrogate pair and counts as two units, so the text
    // has six.
    const char16_t text[] = {u'P', 0x00E2, 0x0107, 0x4E2D, 0xD83E, 0xDD96, 0};
    krStringW original(text);
    krTestMemoryStream stream;
    ASSERT_TRUE(original.Write(stream));
    ASSERT_EQ(stream.Bytes().size(), 4u + 14u);
    std::int32_t count = 0;
    // The count is copied out of the byte vector because a cast pointer would break the aliasing
    // rules.
    std::memcpy(&count, stream.Bytes().data(), 4);
    EXPECT_EQ(count, 14); // 2 x 6 + 2
    EXPECT_EQ(stream.Bytes()[4], 'P');
    EXPECT_EQ(stream.Bytes()[5], 0); // little-endian characters

    stream.Rewind();
    // The longer old text would show through if Read did not set the new length and terminator.
    krStringW back(u"previous text that is longer");
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(Wide(back), Wide(original));
}

TEST(krStringStream, WideWriteFailsOnAShortWrite)
{
    krTestMemoryStream stream;
    // The complete record for "abc" takes 4 + 8 = 12 bytes, so a limit of 5 cannot hold it and
    // Write has to pass the failure on.
    stream.SetWriteLimit(5);
    EXPECT_FALSE(krStringW(u"abc").Write(stream));
}

TEST(krStringStream, NarrowReadEndsAtTheFirstZero)
{
    struct Case {
        std::int32_t count;
        std::string bytes;
        const char* expected;
    };
    // Texts with a zero inside need the explicit length, since std::string would otherwise stop at
    // that zero.
    const Case cases[] = {
        {5, std::string("ab\0xy", 5), "ab"},
        {3, "abc", "abc"}, // no zero among the bytes: all of them
        {4, std::string("abc\0", 4), "abc"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The extra "tail" lies behind the record. It must neither appear in the text nor be
        // consumed.
        krTestMemoryStream stream(Record(c.count, c.bytes + "tail"));
        krString s("previous, longer text");
        ASSERT_TRUE(s.Read(stream));
        EXPECT_STREQ(s.GetText(), c.expected);
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.expected)));
        // The stream moves by the full count even when the text ends earlier: 4 + 5 = 9 for "ab",
        // which has only 2 characters. Data stored after the string would otherwise be read from
        // the wrong place.
        EXPECT_EQ(stream.Tell(), 4u + static_cast<std::size_t>(c.count));
    }
}

TEST(krStringStream, WideReadDoesNotSurfaceOldCharactersWithoutAZero)
{
    // Count 4: two characters and no terminator, read into a buffer that
    // held a longer text.
    krTestMemoryStream stream(Record(4, std::string("x\0y\0", 4)));
    // Without a new terminator the text would read "xycdefgh".
    krStringW s(u"abcdefgh");
    ASSERT_TRUE(s.Read(stream));
    EXPECT_EQ(Wide(s), u"xy");

    // An odd count: the half character at the end is dropped.
    krTestMemoryStream odd(Record(5, std::string("x\0y\0z", 5)));
    ASSERT_TRUE(s.Read(odd));
    EXPECT_EQ(Wide(s), u"xy");
}

TEST(krStringStream, ShortCountLeavesTheStringUnchanged)
{
    // Two bytes are too few for the 4-byte count. The read fails before the string is touched, so
    // the old text stays, unlike with a complete but damaged count.
    krTestMemoryStream stream(std::vector<unsigned char>{5, 0});
    krString narrow("keep");
    EXPECT_FALSE(narrow.Read(stream));
    EXPECT_STREQ(narrow.GetText(), "keep");
    stream.Rewind();
    krStringW wide(u"keep");
    EXPECT_FALSE(wide.Read(stream));
    EXPECT_EQ(Wide(wide), u"keep");
}

TEST(krStringStream, DamagedCountsAreRefusedAndLeaveTheStringEmpty)
{
    struct Case {
        const char* what;
        std::int32_t count;
        std::string bytes;
    };
    // The first three counts are wrong in themselves. The last two are within the limit but
    // promise more than the 6 bytes present, so the shortage appears only while reading.
    const Case cases[] = {
        {"negative", -1, "abcdef"},
        {"most negative", INT32_MIN, "abcdef"},
        {"beyond the limit", krSTRING_MAX_STREAM_BYTES + 1, "abcdef"},
        {"larger than the data", 1000, "abcdef"},
        {"large and truncated", krSTRING_MAX_STREAM_BYTES, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row starts its count at zero. The 2 expected at the end are one
        // report from the narrow read and one from the wide read.
        krTestReportCapture reports({krERR_STRING});
        {
            krTestMemoryStream stream(Record(c.count, c.bytes));
            krString s("previous");
            EXPECT_FALSE(s.Read(stream));
            EXPECT_STREQ(s.GetText(), "");
            EXPECT_EQ(s.GetLength(), 0);
            // The buffer grows only with the bytes that actually came.
            EXPECT_LE(s.GetCapacity(), 128u * 1024u);
        }
        {
            krTestMemoryStream stream(Record(c.count, c.bytes));
            krStringW s(u"previous");
            EXPECT_FALSE(s.Read(stream));
            EXPECT_EQ(s.GetLength(), 0);
            EXPECT_EQ(Wide(s), u"");
            // The bound is twice the narrow one because GetCapacity is in bytes and a wide
            // character takes two.
            EXPECT_LE(s.GetCapacity(), 256u * 1024u);
        }
        EXPECT_EQ(reports.Count(krERR_STRING), 2u);
    }
}

TEST(krStringStream, LongStoredTextIsReadInPieces)
{
    std::string text(200000, 'q');
    // A single different character deep in the text shows whether the pieces were joined in the
    // right place; a run of equal letters would hide a shift.
    text[150000] = 'r';
    krTestMemoryStream stream(Record(static_cast<std::int32_t>(text.size()), text));
    krString s;
    ASSERT_TRUE(s.Read(stream));
    EXPECT_EQ(s.GetLength(), 200000);
    EXPECT_EQ(s[150000], 'r');
    EXPECT_EQ(s.GetText()[200000], 0);
}
