/*
 * Keeps the texts of one language in memory, read from UTF-16 files whose lines hold a key and a
 * quoted text, and finds them by key. AddFile and Reload both go through LoadFile, which brings
 * the characters into little-endian order and cuts them into lines; ParseLine splits each line and
 * the record stores the pair, a later line replacing an earlier one with the same key. GetText
 * asks the records in the order they were added. The language is the folder part of every path, so
 * AddFile uses the one set at that moment, and changing it rereads the files held.
 */
#include "core/krUniDesc.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/krErrorRegistry.h"
#include "core/krGlobals.h"
#include "core/krInstruction.h"
#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "core/krWholeFile.h"

// Set by Create and cleared by the store's destructor. The command handler is a plain function
// without an object, so it reaches the store through this pointer.
krUniDesc* g_pUniDesc = nullptr;

namespace {

// Folds A to Z only; other bytes enter the hash unchanged.
char FoldKeyChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLineSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The next double quote of the line from the position; a CR, LF or the end
// of the line ends the search (-1).
int FindQuote(const char16_t* line, int n, int position)
{
    for (int i = position; i < n; ++i) {
        if (line[i] == u'"')
            return i;
        // Keeps a text from running over a line end when the caller passes more than one line.
        if (line[i] == u'\r' || line[i] == u'\n')
            return -1;
    }
    return -1;
}

void SetLanguageCommand(const krStringList& words)
{
    if (!g_pUniDesc) {
        krREPORT(krERR_FAILED, "krSetLanguage: no description store");
        return;
    }
    // The language is read from index 1, so a shorter list leaves the current one in place.
    if (words.size() > 1)
        g_pUniDesc->SetLanguage(words[1].GetText());
}

const krInstructionEntry s_LanguageCommands[] = {
    {"krSetLanguage", &SetLanguageCommand, 1, 1, "Choose the language given by parameter"},
    {"krEndOfList", nullptr, 0, -1, ""},
};

} // namespace

// ---------------------------------------------------------------------------
// Keys

std::size_t krUniDescKeyHash::operator()(const char* key) const
{
    std::uint32_t h = 0;
    if (!key)
        return h;
    // Folding makes "Ab" and "AB" hash alike: 97, then 98 ^ (97 << 1) = 160. The hash has to agree
    // with krUniDescKeyEqual, or equal keys would land in different buckets. The signed char cast
    // gives bytes above 127 the same value whether or not plain char is signed.
    for (; *key; ++key)
        h = static_cast<std::uint32_t>(static_cast<signed char>(FoldKeyChar(*key))) ^ (h << 1);
    return h;
}

bool krUniDescKeyEqual::operator()(const char* a, const char* b) const { return krString::StrCmpI(a, b) == 0; }

// ---------------------------------------------------------------------------
// One file

krUniDescFile::krUniDescFile() : m_Texts(kInitialBuckets) {}

krUniDescFile::~krUniDescFile() = default;

// The pointer leads into the record's own map, so it ends with the record, which Reload deletes.
const krStringW* krUniDescFile::Find(const char* key) const
{
    if (!key)
        return nullptr;
    const auto it = m_Texts.find(key);
    return it == m_Texts.end() ? nullptr : &it->second;
}

bool krUniDescFile::Set(const char* key, const char16_t* text, int length)
{
    // A null text is accepted with length 0 and stores an empty text.
    if (!key || length < 0 || (length > 0 && !text))
        return false;
    auto it = m_Texts.find(key);
    if (it == m_Texts.end()) {
        krString name(key);
        it = m_Texts.emplace(std::move(name), krStringW()).first;
    }
    krStringW& value = it->second;
    // One more than the length, for the terminating zero.
    if (!value.Reserve(length + 1))
        return false;
    char16_t* buffer = value.GetBuffer();
    if (length > 0)
        std::memcpy(buffer, text, static_cast<std::size_t>(length) * sizeof(char16_t));
    buffer[length] = 0;
    return value.SetLength(length);
}

// ---------------------------------------------------------------------------
// The store

krUniDesc::~krUniDesc()
{
    for (krUniDescFile* file : m_Files)
        krDELETE(file);
    m_Files.clear();
    // Only the store the global points to clears it, so destroying another one leaves it valid.
    if (g_pUniDesc == this)
        g_pUniDesc = nullptr;
}

krUniDesc* krUniDesc::Create()
{
    if (g_pUniDesc)
        return g_pUniDesc;
    g_pUniDesc = krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, krUniDesc));
    // Happens only on the call that creates the store. If the interpreter appears later,
    // RegisterCommands has to be called directly, as a repeated Create returns early.
    if (g_pInstruction)
        RegisterCommands(*g_pInstruction);
    return g_pUniDesc;
}

void krUniDesc::RegisterCommands(krInstruction& interpreter) { interpreter.RegisterTable(s_LanguageCommands); }

void krUniDesc::SetLanguage(const char* language)
{
    m_Language.Assign(language ? language : "");
    // Runs even if the language is the same, so the files are read again. Text pointers obtained
    // from GetText before this call must not be used afterwards.
    Reload();
}

void krUniDesc::Reload()
{
    // The reference lets the new record take the old one's slot, so search order and file indexes
    // stay. A failed load leaves null there, which GetText and later reloads pass over.
    for (krUniDescFile*& file : m_Files) {
        if (!file)
            continue;
        // Copied first because both strings live in the record that is deleted before the load.
        const krString name(file->m_FileName);
        const krString tag(file->m_Tag);
        krDELETE(file);
        file = LoadFile(name.GetText(), tag.GetText());
    }
}

krUniDescFile* krUniDesc::LoadFile(const char* fileName, const char* tag)
{
    // Allocated before the file is read, so each failure path below has to delete it. On success
    // the caller owns it.
    krUniDescFile* record = krNEW(krMEM_SLOT_DEFAULT, krUniDescFile);
    if (!record)
        return nullptr;

    krString path(m_Language);
    path.AppendText("/");
    path.AppendText(fileName);

    std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t>> bytes;
    if (krLoadWholeFile(path.GetText(), bytes) != krWHOLE_FILE_LOADED) {
        krDELETE(record);
        krREPORT(krERR_FAILED, "Can't read %s", path.GetText());
        return nullptr;
    }

    // Byte-order mark: FF FE (little-endian) or FE FF (big-endian); without
    // one the text starts at the first byte. An odd last byte is no
    // character.
    bool bigEndian = false;
    std::size_t start = 0;
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        bigEndian = true;
        start = 2;
    } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        start = 2;
    }
    // Whole characters only: 7 bytes with a byte-order mark give (7 - 2) / 2 = 2.
    const int n = static_cast<int>((bytes.size() - start) / 2);

    krStringW text;
    if (!text.Reserve(n + 1)) {
        krDELETE(record);
        krREPORT(krERR_FAILED, "Can't read %s", path.GetText());
        return nullptr;
    }
    char16_t* chars = text.GetBuffer();
    if (n > 0)
        std::memcpy(chars, bytes.data() + start, static_cast<std::size_t>(n) * 2);
    chars[n] = 0;
    text.SetLength(n);

    // Has to happen before the lines are cut, since the LF and quote tests compare native values.
    // 0x4100 becomes 0x0041, 'A'.
    if (bigEndian) {
        krREPORT(krERR_ASSERT_SILENT, "LoadTxtFile(): %s is not in INTEL order", path.GetText());
        // Every character, zeros included (the string's own swap stops at
        // the first zero).
        for (int i = 0; i < n; ++i)
            chars[i] = static_cast<char16_t>((chars[i] << 8) | (chars[i] >> 8));
    }

    // The name is kept without the language folder, so that Reload can build the path anew under
    // another language.
    record->m_FileName.Assign(fileName);
    record->m_Tag.Assign(tag ? tag : "");

    // One line per LF; the piece after the last LF is a line too. Bad lines
    // are counted and reported once for the whole file.
    int badLines = 0;
    int lineStart = 0;
    // Running to i == n closes the last piece: "a\nb" gives the lines [0, 1) and [2, 3). A CR
    // before the LF stays in the line, where ParseLine treats it as white space.
    for (int i = 0; i <= n; ++i) {
        if (i < n && chars[i] != u'\n')
            continue;
        if (ParseLine(*record, chars + lineStart, i - lineStart) < 0)
            ++badLines;
        lineStart = i + 1;
    }
    // Bad lines do not fail the load; the record is returned with the good ones.
    if (badLines > 0) {
        krREPORT(krERR_FAILED, "%s", kBadLineMessage);
        krREPORT(krERR_TRACE, "%s: %d line(s) without a quoted text", path.GetText(), badLines);
    }
    return record;
}

bool krUniDesc::ReadLine(krUniDescFile& record, const krStringW& line)
{
    // A blank line gives 0 from ParseLine and so counts as success.
    if (ParseLine(record, line.GetText(), line.GetLength()) < 0) {
        krREPORT(krERR_FAILED, "%s", kBadLineMessage);
        return false;
    }
    return true;
}

// Answers 1 for a stored pair, 0 for a blank line and -1 for a bad line or a failed store. In
// HELLO "Hi" x the key is [0, 5), the quotes are at 6 and 9, the text has 9 - 6 - 1 = 2
// characters, and the rest is ignored.
int krUniDesc::ParseLine(krUniDescFile& record, const char16_t* line, int n)
{
    int i = 0;
    while (i < n && IsLineSpace(line[i]))
        ++i;
    if (i >= n)
        return 0;

    const int keyStart = i;
    while (i < n && !IsLineSpace(line[i]))
        ++i;
    const int keyEnd = i;

    // The search starts behind the key, so a quote directly attached to the key belongs to the key
    // and opens no text.
    const int open = FindQuote(line, n, keyEnd);
    const int close = open < 0 ? -1 : FindQuote(line, n, open + 1);
    if (close < 0)
        return -1;

    // The key cut to 8 bits per character (a character whose low byte is 0
    // ends it).
    const int keyLength = keyEnd - keyStart;
    krString key;
    if (!key.Reserve(keyLength + 1))
        return -1;
    char* out = key.GetBuffer();
    // Characters that share a low byte become the same key character: 0x0141 is stored as 0x41,
    // 'A'.
    for (int k = 0; k < keyLength; ++k)
        out[k] = static_cast<char>(line[keyStart + k] & 0xFF);
    out[keyLength] = 0;
    key.SetLength(keyLength);
    return record.Set(key.GetText(), line + open + 1, close - open - 1) ? 1 : -1;
}

bool krUniDesc::AddFile(const char* fileName, const char* tag)
{
    krUniDescFile* file = LoadFile(fileName, tag);
    // A file that fails here is not listed, so a later language change does not try it again.
    if (!file)
        return false;
    m_Files.push_back(file);
    return true;
}

const krStringW* krUniDesc::GetText(const char* key) const
{
    // The first record holding the key wins, so a file added earlier hides the same key in later
    // ones. An empty text still counts as found.
    for (const krUniDescFile* file : m_Files) {
        if (!file)
            continue;
        if (const krStringW* text = file->Find(key))
            return text;
    }
    return nullptr;
}

// Null means an index out of range or a slot whose last reload failed.
krUniDescFile* krUniDesc::GetFile(int index) const
{
    if (index < 0 || index >= GetFileCount())
        return nullptr;
    return m_Files[static_cast<std::size_t>(index)];
}
