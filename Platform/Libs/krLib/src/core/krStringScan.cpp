// Position-based scanning and in-place editing of 8-bit engine strings.
// A position is an index into the scanned string, moved by the operation.
// Positions outside the text make an operation answer false (or 0) without
// touching anything.
#include <cstring>

#include "core/krString.h"

namespace {

// Only space and tab count here. CR and LF do not, so the trims and the blank-line test built on
// it leave line ends alone.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Compares with the range itself, so bytes above 127 are plain non-digits and no locale enters.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBracket(char c) { return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}'; }

} // namespace

// The position moves even when the rest is all white space: it then stands on the terminating zero
// and the answer is false. True means a character is waiting there.
bool krString::SkipSpaces(int& position) const
{
    if (m_Length == 0 || !IsPosition(position))
        return false;
    while (IsSpace(m_pData[position]))
        ++position;
    return m_pData[position] != 0;
}

// The answer tells what stopped the scan: white space gives true, the end of the text false, even
// though a last word was passed. Callers measure the word by the change of position instead.
bool krString::SkipWord(int& position) const
{
    if (!IsPosition(position))
        return false;
    while (m_pData[position] && !IsSpace(m_pData[position]))
        ++position;
    return m_pData[position] != 0;
}

void krString::SkipInteger(int& position) const
{
    if (!IsPosition(position))
        return;
    // The sign is passed even with no digit after it, so "-" alone moves the position by one. A
    // '+' is not passed.
    if (m_pData[position] == '-')
        ++position;
    while (IsDigit(m_pData[position]))
        ++position;
}

void krString::SkipNumber(int& position) const
{
    if (!IsPosition(position))
        return;
    // Either part may be empty: "-12.5" passes 5 characters, ".5" and "1." pass 2 each, and "1e5"
    // stops at the 'e'.
    SkipInteger(position);
    if (m_pData[position] == '.') {
        ++position;
        while (IsDigit(m_pData[position]))
            ++position;
    }
}

bool krString::SkipSpacesBack(int& position) const
{
    // The terminating zero is refused as a start, so a scan from the end begins at length - 1.
    if (!IsPosition(position) || m_pData[position] == 0)
        return false;
    while (IsSpace(m_pData[position])) {
        // Tested before the step, so the position never becomes negative; a text that is white
        // space back to its start ends at 0 with false.
        if (position == 0)
            return false;
        --position;
    }
    return true;
}

bool krString::FindSpaceBack(int& position) const
{
    if (!IsPosition(position) || m_pData[position] == 0)
        return false;
    // On true the position is on the white space, so the word begins one further on. On false it
    // is 0, where the word itself begins.
    while (!IsSpace(m_pData[position])) {
        if (position == 0)
            return false;
        --position;
    }
    return true;
}

bool krString::FindBracket(int& position) const
{
    if (!IsPosition(position))
        return false;
    // With no bracket left, the position ends on the terminating zero.
    while (m_pData[position] && !IsBracket(m_pData[position]))
        ++position;
    return m_pData[position] != 0;
}

int krString::CountWords(int start) const
{
    if (!IsPosition(start))
        return 0;
    int words = 0;
    // Words are counted at the change from space to non-space. A start inside a word counts the
    // rest of it: "ab cd" from 1 gives 2.
    bool inWord = false;
    for (int i = start; i < m_Length; ++i) {
        const bool space = IsSpace(m_pData[i]);
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

int krString::CountLines(int start) const
{
    if (!IsPosition(start))
        return 0;
    int lines = 0;
    for (int i = start; i < m_Length; ++i)
        if (m_pData[i] == '\n')
            ++lines;
    // Counts a last line that has no LF: "a\nb" from 0 gives 1 + 1 = 2, "a\n" gives 1. The length
    // test also keeps an empty text from reading index -1.
    if (m_Length > start && m_pData[m_Length - 1] != '\n')
        ++lines;
    return lines;
}

bool krString::ReadWord(const krString& source, int& position)
{
    if (!source.SkipSpaces(position))
        return false;
    const int start = position;
    // For "  ab cd" from 0, start is 2 and the position becomes 4, so "ab" is copied. The position
    // stays on the space, which the next call skips.
    source.SkipWord(position);
    return AssignChars(source.m_pData + start, position - start);
}

bool krString::ReadUntil(const krString& source, int& position, char delimiter)
{
    if (!source.IsPosition(position) || source.m_pData[position] == 0)
        return false;
    // The scan runs on a copy, so a failed assignment leaves the caller's position where it was.
    int end = position;
    while (source.m_pData[end] && source.m_pData[end] != delimiter)
        ++end;
    const bool found = source.m_pData[end] != 0;
    if (!AssignChars(source.m_pData + position, end - position))
        return false;
    // Steps over the delimiter: "a,b" gives "a" with position 2, then "b" with position 3, then
    // false. Two delimiters in a row give an empty piece.
    position = found ? end + 1 : end;
    return true;
}

bool krString::ReadLine(const krString& source, int& position)
{
    if (!source.IsPosition(position))
        return false;
    int end = position;
    while (source.m_pData[end] && source.m_pData[end] != '\n' && source.m_pData[end] != '\r')
        ++end;
    // A last line without a line end is not delivered; text and position stay unchanged.
    if (source.m_pData[end] == 0)
        return false;
    if (!AssignChars(source.m_pData + position, end - position))
        return false;
    // The position stands on the CR or LF. The caller has to step over it, or the next call reads
    // an empty line at the same place.
    position = end;
    return true;
}

bool krString::ReadQuoted(const krString& source, int& position)
{
    const int open = source.Find('"', position);
    if (open < 0)
        return false;
    const int close = source.Find('"', open + 1);
    if (close < 0)
        return false;
    // For "a b" in its quotes at position 0, open is 0 and close is 4: three characters are copied
    // from index 1 and the position becomes 5. There is no escape for a quote inside.
    if (!AssignChars(source.m_pData + open + 1, close - open - 1))
        return false;
    position = close + 1;
    return true;
}

void krString::TrimLeft()
{
    if (!m_pData)
        return;
    int first = 0;
    while (IsBlank(m_pData[first]))
        ++first;
    // A text of blanks and tabs only stays as it is.
    if (first == 0 || m_pData[first] == 0)
        return;
    // The ranges overlap, hence memmove; the extra byte carries the terminating zero along.
    std::memmove(m_pData, m_pData + first, static_cast<std::size_t>(m_Length - first) + 1);
    m_Length = StrLen(m_pData);
}

void krString::TrimRight()
{
    if (!m_pData)
        return;
    int end = StrLen(m_pData);
    // Unlike TrimLeft, this empties a text made only of blanks and tabs.
    while (end > 0 && IsBlank(m_pData[end - 1]))
        --end;
    m_pData[end] = 0;
    m_Length = end;
}

void krString::TrimRightSpace()
{
    if (!m_pData)
        return;
    int end = StrLen(m_pData);
    // Differs from TrimRight only in the test: IsSpace, as in the word scans, instead of IsBlank.
    while (end > 0 && IsSpace(m_pData[end - 1]))
        --end;
    m_pData[end] = 0;
    m_Length = end;
}

void krString::Unquote()
{
    if (!m_pData || m_pData[0] != '"')
        return;
    // The last character goes whatever it is.
    const int kept = m_Length >= 2 ? m_Length - 2 : 0;
    std::memmove(m_pData, m_pData + 1, static_cast<std::size_t>(kept));
    m_pData[kept] = 0;
    m_Length = StrLen(m_pData);
}

void krString::StripComments(const char* marker)
{
    if (!m_pData || !marker || !marker[0])
        return;
    if (std::strcmp(marker, "//") == 0) {
        // Every "//" of the whole text, quoted or not, runs to its line's LF,
        // which stays.
        int write = 0;
        for (int read = 0; read < m_Length;) {
            // Looking one ahead stays in the buffer: for the last character it reads the
            // terminating zero.
            if (m_pData[read] == '/' && m_pData[read + 1] == '/') {
                while (read < m_Length && m_pData[read] != '\n')
                    ++read;
                continue;
            }
            m_pData[write++] = m_pData[read++];
        }
        m_pData[write] = 0;
        m_Length = StrLen(m_pData);
        return;
    }
    // Any other marker: only the first one of the first line outside double
    // quotes starts a comment, which runs to the line end.
    const std::size_t markerLength = std::strlen(marker);
    bool quoted = false;
    // Stops at the first LF, so later lines keep their markers.
    for (int i = 0; i < m_Length && m_pData[i] != '\n'; ++i) {
        if (m_pData[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || std::strncmp(m_pData + i, marker, markerLength) != 0)
            continue;
        int end = i;
        while (end < m_Length && m_pData[end] != '\n')
            ++end;
        std::memmove(m_pData + i, m_pData + end, static_cast<std::size_t>(m_Length - end) + 1);
        m_Length = StrLen(m_pData);
        return;
    }
}

void krString::RemoveBlankLines()
{
    if (!m_pData)
        return;
    int write = 0;
    int lineStart = 0;
    while (lineStart < m_Length) {
        int end = lineStart;
        bool blank = true;
        while (end < m_Length && m_pData[end] != '\n') {
            if (!IsBlank(m_pData[end]))
                blank = false;
            ++end;
        }
        const int next = end < m_Length ? end + 1 : end; // the LF goes with its line
        // Blank lines are dropped by not copying them: "a\n \nb" becomes "a\nb". A CR counts as
        // content, so a line of CR and LF stays.
        if (!blank) {
            std::memmove(m_pData + write, m_pData + lineStart, static_cast<std::size_t>(next - lineStart));
            write += next - lineStart;
        }
        lineStart = next;
    }
    m_pData[write] = 0;
    m_Length = StrLen(m_pData);
}

void krString::AddTrailingSlash()
{
    // An empty path becomes the current directory; a lone "/" would mean the root.
    if (m_Length == 0) {
        Assign("./");
        return;
    }
    const char last = m_pData[m_Length - 1];
    if (last != '/' && last != '\\')
        AppendChar('/');
}
