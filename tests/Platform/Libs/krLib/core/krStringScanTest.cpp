// Position-based scanning and in-place editing of engine strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/krString.h"

namespace {

// Applies one editing operation to a copy of the text.
template <class Edit>
std::string Edited(const char* text, Edit edit)
{
    // The edit works on a krString built from the literal, so the table text stays untouched and
    // each call starts from a fresh buffer.
    krString s(text);
    edit(s);
    // An edit that writes a zero without updating the length, or the reverse, fails here even when
    // the text looks right. EXPECT is needed because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(s.GetText()))) << "length out of step";
    // The conversion to std::string copies the characters before s is destroyed and its buffer
    // goes with it.
    return s.GetText();
}

} // namespace

TEST(krStringScan, SkipOperationsMoveThePosition)
{
    using Skip = bool (*)(const krString&, int&);
    // The position is passed in and out: from is its value before the call, to the value expected
    // afterwards, whatever the result.
    struct Case {
        const char* name;
        Skip skip;
        const char* text;
        int from;
        bool result;
        int to;
    };
    // Lambdas without captures convert to the plain function pointer type Skip, so members with
    // different signatures fit in one table.
    const Skip spaces = [](const krString& s, int& p) { return s.SkipSpaces(p); };
    const Skip word = [](const krString& s, int& p) { return s.SkipWord(p); };
    // The constant true only fills the result column; for the integer and number rows the position
    // alone is the check.
    const Skip integer = [](const krString& s, int& p) {
        s.SkipInteger(p);
        return true;
    };
    // The exponent is not part of a number: "-12.75e3" stops at 6, on the 'e'. A dot is taken even
    // without digits after it, so "3.x" stops at 2.
    const Skip number = [](const krString& s, int& p) {
        s.SkipNumber(p);
        return true;
    };
    // Backward scans walk towards index 0. In "ab  c" from 3, the blanks at 3 and 2 are passed and
    // the position rests on the 'b' at 1; running down to 0 without a hit answers false.
    const Skip back = [](const krString& s, int& p) { return s.SkipSpacesBack(p); };
    const Skip spaceBack = [](const krString& s, int& p) { return s.FindSpaceBack(p); };
    const Skip bracket = [](const krString& s, int& p) { return s.FindBracket(p); };
    // A forward scan that runs out answers false and leaves the position at the length, as 4 for
    // "x   ". A start beyond the text, as 9 in "abc", is left as it is.
    const Case cases[] = {
        {"SkipSpaces", spaces, " \t\r\nx", 0, true, 4},
        {"SkipSpaces to the end", spaces, "x   ", 1, false, 4},
        {"SkipSpaces empty", spaces, "", 0, false, 0},
        {"SkipWord", word, "word next", 0, true, 4},
        {"SkipWord at the end", word, "word", 1, false, 4},
        {"SkipInteger", integer, "-123.5", 0, true, 4},
        {"SkipInteger lone minus", integer, "-x", 0, true, 1},
        {"SkipInteger no digits", integer, "x1", 0, true, 0},
        {"SkipNumber", number, "-12.75e3", 0, true, 6},
        {"SkipNumber dot without digits", number, "3.x", 0, true, 2},
        {"SkipSpacesBack", back, "ab  c", 3, true, 1},
        {"SkipSpacesBack to zero", back, "   x", 2, false, 0},
        {"SkipSpacesBack on terminator", back, "ab", 2, false, 2},
        {"FindSpaceBack", spaceBack, "a bcd", 4, true, 1},
        {"FindSpaceBack to zero", spaceBack, "abcd", 3, false, 0},
        {"FindBracket", bracket, "ab {c}", 0, true, 3},
        {"FindBracket stays on one", bracket, "]x", 0, true, 0},
        {"FindBracket none", bracket, "abc", 0, false, 3},
        {"position out of range", spaces, "abc", 9, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        krString s(c.text);
        int position = c.from;
        // The call changes position, so its value is compared in a separate statement afterwards.
        EXPECT_EQ(c.skip(s, position), c.result);
        EXPECT_EQ(position, c.to);
    }
    // Unallocated strings answer false and leave the position.
    int position = 0;
    EXPECT_FALSE(krString().SkipSpaces(position));
    EXPECT_FALSE(krString().FindBracket(position));
    EXPECT_EQ(position, 0);
}

// ReadWord skips leading blanks and line ends, copies the next word and leaves the position behind
// it, so repeated calls walk through the source.
TEST(krStringScan, ReadWordTakesWordsOneByOne)
{
    const krString source("  first\tsecond\r\n third  ");
    krString word;
    int position = 0;
    std::string words;
    // The source ends in two blanks, so the fourth call finds no word and its false ends the loop.
    while (word.ReadWord(source, position))
        words += std::string(word.GetText()) + "|";
    EXPECT_EQ(words, "first|second|third|");
    EXPECT_STREQ(word.GetText(), "third"); // the last failed read copied nothing

    position = 0;
    EXPECT_FALSE(word.ReadWord(krString(""), position));
}

TEST(krStringScan, ReadUntilMovesPastTheDelimiter)
{
    const krString source("key=value=x");
    krString part;
    int position = 0;
    // The '=' at index 3 is consumed but not copied, which puts the position at 4.
    ASSERT_TRUE(part.ReadUntil(source, position, '='));
    EXPECT_STREQ(part.GetText(), "key");
    EXPECT_EQ(position, 4);
    // With no ';' in the rest, everything up to the end is taken and the call still succeeds. The
    // position becomes the length, 11, and from there the next read fails.
    ASSERT_TRUE(part.ReadUntil(source, position, ';'));
    EXPECT_STREQ(part.GetText(), "value=x");
    EXPECT_EQ(position, 11);
    EXPECT_FALSE(part.ReadUntil(source, position, ';'));
    // The assignment resets the position and yields the variable itself, so it can bind to the
    // reference parameter.
    EXPECT_FALSE(part.ReadUntil(krString(), position = 0, ';'));
}

TEST(krStringScan, ReadLineNeedsALineEnd)
{
    krString line("old");
    int position = 0;
    // Without a line end nothing is copied and the position stays, so the caller still has the
    // unread text.
    EXPECT_FALSE(line.ReadLine(krString("no line end"), position));
    EXPECT_STREQ(line.GetText(), "old");
    EXPECT_EQ(position, 0);

    const krString text("one line\nnext\r\nlast");
    ASSERT_TRUE(line.ReadLine(text, position));
    EXPECT_STREQ(line.GetText(), "one line");
    EXPECT_EQ(position, 8); // on the LF
    // ReadLine stops on the line end and does not consume it. The caller steps over it: one
    // character for a LF, two for the CR LF below.
    ++position;
    ASSERT_TRUE(line.ReadLine(text, position));
    EXPECT_STREQ(line.GetText(), "next");
    EXPECT_EQ(text[position], '\r');
    position += 2;
    // The remaining "last" has no line end, so it is not returned as a line.
    EXPECT_FALSE(line.ReadLine(text, position));
}

TEST(krStringScan, ReadQuotedTakesTheTextBetweenTwoQuotes)
{
    const krString source("TextureFilename { \"tex/a b.png\"; }");
    krString name;
    int position = 0;
    // Text before the first quote is skipped, and the position ends just behind the closing quote,
    // here on the ';'.
    ASSERT_TRUE(name.ReadQuoted(source, position));
    EXPECT_STREQ(name.GetText(), "tex/a b.png");
    EXPECT_EQ(source[position], ';');
    EXPECT_FALSE(name.ReadQuoted(source, position));
    position = 0;
    // An opening quote without a partner is a failure.
    EXPECT_FALSE(name.ReadQuoted(krString("\"open"), position));
}

TEST(krStringScan, CountWordsAndLines)
{
    struct Case {
        const char* text;
        int start;
        int words;
        int lines;
    };
    // A final LF does not open another line, so "one\ntwo\n" has 2, while the empty line inside "a
    // b\n\n c " counts and makes 3. Start 10 in the last row is the 'w' after the LF.
    const Case cases[] = {
        {"", 0, 0, 0},           {"one\ntwo", 0, 2, 2}, {"one\ntwo\n", 0, 2, 2},
        {"a b\n\n c ", 0, 3, 3}, {"  \t ", 0, 0, 1},    {"skip this\nword", 10, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        krString s(c.text);
        EXPECT_EQ(s.CountWords(c.start), c.words);
        EXPECT_EQ(s.CountLines(c.start), c.lines);
    }
    EXPECT_EQ(krString().CountLines(0), 0);
}

TEST(krStringScan, TrimmingAndUnquoting)
{
    struct Case {
        const char* name;
        void (*edit)(krString&);
        const char* text;
        const char* expected;
    };
    // TrimLeft leaves a wholly blank text alone while TrimRight empties it. TrimRight stops at
    // line ends, which TrimRightSpace removes too. Unquote looks only at the first character: if
    // that is a quote, the last character goes as well, whatever it is, so "\"name" becomes "nam".
    const Case cases[] = {
        {"TrimLeft", [](krString& s) { s.TrimLeft(); }, " \t x ", "x "},
        {"TrimLeft keeps a blank text", [](krString& s) { s.TrimLeft(); }, " \t ", " \t "},
        {"TrimLeft leaves line ends", [](krString& s) { s.TrimLeft(); }, "\nx", "\nx"},
        {"TrimRight", [](krString& s) { s.TrimRight(); }, " x \t", " x"},
        {"TrimRight leaves line ends", [](krString& s) { s.TrimRight(); }, "x\r\n", "x\r\n"},
        {"TrimRight blank text", [](krString& s) { s.TrimRight(); }, "  ", ""},
        {"TrimRightSpace", [](krString& s) { s.TrimRightSpace(); }, "x \r\n\t", "x"},
        {"Unquote", [](krString& s) { s.Unquote(); }, "\"name\"", "name"},
        {"Unquote without closing quote", [](krString& s) { s.Unquote(); }, "\"name", "nam"},
        {"Unquote lone quote", [](krString& s) { s.Unquote(); }, "\"", ""},
        {"Unquote unquoted text", [](krString& s) { s.Unquote(); }, "name\"", "name\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Edited(c.text, c.edit), c.expected) << c.name;
}

TEST(krStringScan, StripComments)
{
    struct Case {
        const char* marker;
        const char* text;
        const char* expected;
    };
    // The "//" marker cuts every line and ignores quotes. The ';' marker respects quotes, even an
    // unclosed one, and cuts only the first line. The LF after a comment stays in each case.
    const Case cases[] = {
        {"//", "text // comment\nnext line", "text \nnext line"},
        {"//", "a//1\nb // 2\n//3", "a\nb \n"},
        {"//", "s = \"http://x\"\n", "s = \"http:\n"}, // inside quotes too
        {";", "key = \"a;b\" ; comment", "key = \"a;b\" "},
        {";", "key = v;c\nother;kept", "key = v\nother;kept"}, // only the first line
        {";", "\"open;quote", "\"open;quote"},
        {";", "no comment", "no comment"},
        {"#", "value # note", "value "},
    };
    // This lambda captures the row for its marker and so cannot become a function pointer; Edited
    // accepts it because its parameter is a template type.
    for (const Case& c : cases)
        EXPECT_EQ(Edited(c.text, [&](krString& s) { s.StripComments(c.marker); }), c.expected)
            << c.marker << " on " << c.text;
    EXPECT_EQ(Edited("k=1 ; x", [](krString& s) { s.StripSemicolonComments(); }), "k=1 ");
}

TEST(krStringScan, RemoveBlankLinesAndTrailingSlash)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Lines of spaces and tabs go together with their LF. An unfinished blank last line goes too,
    // but the LF before it stays: "a\n   " gives "a\n".
    const Case blankCases[] = {
        {"a\n\n \t\nb\n", "a\nb\n"},
        {"\n\na", "a"},
        {"a\n   ", "a\n"},
        {"a\r\n\r\nb", "a\r\n\r\nb"}, // a CR is not a blank
        {"", ""},
    };
    for (const Case& c : blankCases)
        EXPECT_EQ(Edited(c.text, [](krString& s) { s.RemoveBlankLines(); }), c.expected) << c.text;

    // Either kind of slash counts as already present. An empty path becomes "./", since a lone "/"
    // would name the root directory.
    const Case slashCases[] = {{"", "./"}, {"data", "data/"}, {"data/", "data/"}, {"data\\", "data\\"}};
    for (const Case& c : slashCases)
        EXPECT_EQ(Edited(c.text, [](krString& s) { s.AddTrailingSlash(); }), c.expected) << c.text;
    // An unallocated string is treated like an empty one and gets a buffer for the result.
    krString none;
    none.AddTrailingSlash();
    EXPECT_STREQ(none.GetText(), "./");
}
