/*
 * Cleans a command text once with Prepare, then hands it out line by line through NextLine. The
 * caller keeps the position between calls, so the class itself holds no state.
 */
#include "krResident/src/wdCommandText.h"

#include <utility>

void wdCommandText::Prepare(krString& text)
{
    if (!text.IsAllocated())
        return;
    text.SetLength(krString::StrLen(text.GetText()));
    // Comments go first, so that a line holding nothing else is already empty when blank lines are
    // removed.
    text.StripComments("//");
    text.RemoveBlankLines();
}

bool wdCommandText::NextLine(const krString& text, int& position, krStringList& words)
{
    const char* chars = text.GetText();
    const int length = text.GetLength();
    if (position < 0)
        position = 0;
    while (position < length) {
        int end = position;
        while (end < length && chars[end] != '\n')
            ++end;
        words.clear();
        int i = position;
        while (i < end) {
            while (i < end && krString::IsSpace(chars[i]))
                ++i;
            const int start = i;
            while (i < end && !krString::IsSpace(chars[i]))
                ++i;
            if (i > start) {
                krString word;
                word.AssignRange(text, start, i);
                words.push_back(std::move(word));
            }
        }
        // Steps over the LF; a last line without one stops at the length. For "a b\n\r\nc" the
        // successful calls leave the position at 4 and then 7.
        position = end < length ? end + 1 : end;
        if (!words.empty())
            return true;
    }
    words.clear();
    return false;
}
