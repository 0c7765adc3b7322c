/*
 * Holds one INI section as a hash map of pointers to separately allocated key and value texts. A
 * line is split and cleaned by AddLine, then copied into the map by Set. Find hands out the stored
 * value itself, so its pointer lasts only until that key is set again or the section is destroyed.
 */
#include "core/krINISection.h"

#include <cstring>

#include "core/krMem.h"
#include "core/krString.h"

std::size_t krINITextHash::operator()(const char* text) const { return krStringHash(text); }

bool krINITextEqual::operator()(const char* a, const char* b) const { return std::strcmp(a, b) == 0; }

namespace {

// A zero-terminated copy of n characters in the "Ini" slot; null when the
// manager has nothing.
char* CopyText(const char* text, int n)
{
    char* copy = krNEW_ARRAY(krMEM_SLOT_INI, char, static_cast<std::size_t>(n) + 1);
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, static_cast<std::size_t>(n));
    copy[n] = 0;
    return copy;
}

} // namespace

krINISection::~krINISection()
{
    // The map holds bare pointers, so clearing it alone would leak the texts.
    for (auto& [key, value] : m_Values) {
        krDELETE_ARRAY(const_cast<char*>(key));
        krDELETE_ARRAY(value);
    }
    m_Values.clear();
}

void krINISection::AddLine(const char* line)
{
    krString text(line);
    AddLine(text);
}

void krINISection::AddLine(const krString& line)
{
    const int equal = line.Find('=', 0);
    if (equal < 0)
        return;
    krString key;
    krString value;
    key.AssignRange(line, 0, equal);
    value.AssignRange(line, equal + 1, line.GetLength());
    key.TrimRight();
    key.TrimLeft();
    value.TrimRight();
    value.TrimLeft();
    // Trimming comes first so that the quote is the first character; blanks inside the quotes
    // survive.
    value.Unquote();
    Set(key.GetText(), key.GetLength(), value.GetText(), value.GetLength());
}

void krINISection::Set(const char* key, int keyLength, const char* value, int valueLength)
{
    // Copied before the old value is touched, so a failed allocation leaves the section unchanged.
    char* valueCopy = CopyText(value, valueLength);
    if (!valueCopy)
        return;
    const auto found = m_Values.find(key);
    if (found != m_Values.end()) {
        krDELETE_ARRAY(found->second);
        found->second = valueCopy;
        return;
    }
    char* keyCopy = CopyText(key, keyLength);
    if (!keyCopy) {
        krDELETE_ARRAY(valueCopy);
        return;
    }
    m_Values.emplace(keyCopy, valueCopy);
}

const char* krINISection::Find(const char* key) const
{
    if (!key)
        return nullptr;
    const auto found = m_Values.find(key);
    return found != m_Values.end() ? found->second : nullptr;
}
