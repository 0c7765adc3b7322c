#include "overlay_widget/lcFile.h"

#include <string>
#include <unordered_map>

#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "core/krWholeFile.h"

namespace {

constexpr char16_t kLF = u'\n';
constexpr char16_t kCR = u'\r';
constexpr char16_t kQuote = u'"';

// The line number of positions met in order: 1 + the LF characters before
// the position, at most lcMAX_LINE_NUMBER. It counts on from the last
// position asked, so numbering every record of a file reads it once.
class LineCounter {
public:
    explicit LineCounter(const char16_t* text) : m_pText(text) {}
    int At(int position, std::uint64_t& steps)
    {
        for (; m_Counted < position; ++m_Counted) {
            if (m_pText[m_Counted] == kLF && m_Line < lcMAX_LINE_NUMBER)
                ++m_Line;
            ++steps;
        }
        return m_Line;
    }

private:
    const char16_t* m_pText;
    int m_Counted = 0;
    int m_Line = 1;
};

// An identifier as FindEntry compares it: up to its first 0, ASCII letters
// folded to lower case.
std::u16string FoldedIdentifier(const krStringW& identifier)
{
    std::u16string folded;
    for (const char16_t* c = identifier.GetText(); *c; ++c)
        folded.push_back(*c >= u'A' && *c <= u'Z' ? static_cast<char16_t>(*c - u'A' + u'a') : *c);
    return folded;
}

// The key's characters cut to 8 bits.
bool KeyIs(const char16_t* key, int length, const char* name)
{
    int i = 0;
    for (; i < length && name[i]; ++i) {
        char a = static_cast<char>(key[i] & 0xFF);
        char b = name[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (a != b)
            return false;
    }
    return i == length && name[i] == 0;
}

// Signed decimal integer: leading blanks and a sign allowed, the leading
// digits count, 0 without any.
std::int32_t ReadVersion(const krStringW& value)
{
    const char16_t* p = value.GetText();
    while (*p == u' ' || *p == u'\t')
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+')
        negative = *p++ == u'-';
    std::int64_t v = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (v < 0x80000000LL)
            v = v * 10 + (*p - u'0');
        ++p;
    }
    if (v > 0x7FFFFFFFLL)
        v = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    return static_cast<std::int32_t>(negative ? -v : v);
}

} // namespace

krStringW lcReplaceLineBreaks(const krStringW& text)
{
    const char16_t* s = text.GetText();
    const int n = text.GetLength();
    krStringW out;
    // The result is never longer than the text.
    if (!out.Reserve(n + 1))
        return out;
    char16_t* o = out.GetBuffer();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] == u'<' && i + 3 < n && s[i + 1] == u'B' && s[i + 2] == u'R' && s[i + 3] == u'>') {
            o[k++] = kCR;
            i += 3;
        } else {
            o[k++] = s[i];
        }
    }
    o[k] = 0;
    out.SetLength(k);
    return out;
}

krStringW lcReplaceArguments(const krStringW& text, const krStringW& first, const krStringW& second)
{
    const std::u16string pattern = text.GetText();
    const std::u16string arguments[2] = {first.GetText(), second.GetText()};
    std::u16string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && (pattern[i + 1] == u'1' || pattern[i + 1] == u'2')) {
            result += arguments[pattern[i + 1] - u'1'];
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return krStringW(result.c_str());
}

lcFileL::lcFileL(const krString& directory, const krString& name, const krString& extension)
    : m_Extension(extension), m_Name(name), m_Directory(directory)
{
}

lcFileL::~lcFileL() { ClearEntries(); }

void lcFileL::ClearEntries()
{
    for (lcEntry* entry : m_Entries)
        krDELETE(entry);
    m_Entries.clear();
}

void lcFileL::GetPath(krString& out) const
{
    out.Assign(m_Directory.GetText());
    out.AppendText("\\");
    out.AppendText(m_Name.GetText());
    out.AppendText(".");
    out.AppendText(m_Extension.GetText());
}

bool lcFileL::Load()
{
    krString path;
    GetPath(path);
    std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t, krMEM_SLOT_LOCALISATION>> bytes;
    if (krLoadWholeFile(path.GetText(), bytes, static_cast<std::size_t>(lcMAX_FILE_BYTES)) != krWHOLE_FILE_LOADED)
        return false;
    return LoadBytes(bytes.data(), bytes.size(), path.GetText());
}

bool lcFileL::LoadBytes(const std::uint8_t* data, std::size_t size, const char* path)
{
    ClearEntries();
    m_Version = 0;
    if (!path)
        path = "";
    std::size_t start = 0;
    bool bigEndian = false;
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        bigEndian = data[0] == 0xFE;
        start = 2;
    }
    const std::size_t bytes = size - start;
    if (bytes % 2 != 0) {
        krREPORT(krERR_WARNING, "LoadTxtFile(): %s has an odd number of bytes", path);
        return false;
    }
    const std::size_t count = bytes / 2;
    if (count > static_cast<std::size_t>(lcMAX_FILE_BYTES)) {
        krREPORT(krERR_WARNING, "LoadTxtFile(): %s is too large", path);
        return false;
    }
    krStringW text;
    if (!text.Reserve(static_cast<int>(count) + 1))
        return false;
    char16_t* buffer = text.GetBuffer();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t lo = data[start + 2 * i];
        const std::uint8_t hi = data[start + 2 * i + 1];
        buffer[i] = static_cast<char16_t>(bigEndian ? (lo << 8) | hi : (hi << 8) | lo);
    }
    buffer[count] = 0;
    // A 0 inside the text would end it early for the string helpers; the
    // characters after it are still scanned by position, so keep the count.
    text.SetLength(static_cast<int>(count));
    if (bigEndian)
        krREPORT(krERR_ASSERT_SILENT, "LoadTxtFile(): %s is not in INTEL order", path);
    if (!Parse(text, path)) {
        ClearEntries();
        m_Version = 0;
        return false;
    }
    return true;
}

// A line's value: from two after the '=' to before the character two places
// before the LF, which must be the closing quote (misplaced quotes are
// reported, the value kept); line-break marks become line breaks.
krStringW lcFileL::ReadQuotedValue(const char16_t* s, int eq, int lf, const char* path, int line)
{
    const int length = lf - eq - 4;
    krStringW value;
    value.Assign(u"");
    if (length > 0) {
        value.Reserve(length + 1);
        char16_t* v = value.GetBuffer();
        for (int i = 0; i < length; ++i)
            v[i] = s[eq + 2 + i];
        v[length] = 0;
        value.SetLength(length);
    }
    if (length < 0 || s[eq + 1] != kQuote || s[lf - 2] != kQuote) {
        const krString narrow = WideToNarrow(value);
        krREPORT(krERR_WARNING, "Les Guillemets sont mal placés : %s fic(%s),ligne(%d)", narrow.GetText(), path, line);
    }
    return lcReplaceLineBreaks(value);
}

bool lcFileL::Parse(const krStringW& text, const char* path)
{
    const char16_t* s = text.GetBuffer();
    const int n = text.GetLength();
    int p = 0;
    bool sawText = true;
    bool sawLastModified = true;
    int current = -1;
    m_ParseSteps = 0;
    LineCounter lines(s);
    // The first record of each identifier (as FindEntry finds it), so that
    // filing a record does not search every record before it.
    std::unordered_map<std::u16string, int> firstRecord;
    for (;;) {
        int eq = -1;
        for (int i = p; i < n; ++i, ++m_ParseSteps)
            if (s[i] == u'=') {
                eq = i;
                break;
            }
        if (eq < 0) {
            if (p == 0)
                return false;
            break;
        }
        int lf = -1;
        for (int i = eq + 1; i < n; ++i, ++m_ParseSteps)
            if (s[i] == kLF) {
                lf = i;
                break;
            }
        const int line = lines.At(p, m_ParseSteps);
        bool lastLine = false;
        if (lf < 0) {
            // The last line lacks its line feed (an edited file): the records
            // before it stay. The line itself is read as if its line feed
            // stood at the end of the text (after its CR, where it has one)
            // when its value is quoted whole; a line cut inside its value is
            // dropped rather than kept cut.
            krREPORT(krERR_WARNING, "Il manque le saut de ligne à la fin du fichier %s", path);
            lf = n > 0 && s[n - 1] == kCR ? n : n + 1;
            if (lf - eq - 4 < 0 || s[eq + 1] != kQuote || s[lf - 2] != kQuote)
                break;
            lastLine = true;
        }
        const krStringW value = ReadQuotedValue(s, eq, lf, path, line);
        const char16_t* key = s + p;
        const int keyLength = eq - p;
        if (KeyIs(key, keyLength, "FILE_VERSION")) {
            m_Version = ReadVersion(value);
        } else if (KeyIs(key, keyLength, "FIELD_ID")) {
            if (!sawText || !sawLastModified) {
                const krString narrow = WideToNarrow(value);
                if (!sawLastModified)
                    krREPORT(krERR_WARNING,
                             "Le FIELD_ID %s n'est pas précédé d'un champ LAST_MODIFIED, fic(%s), ligne(%d)",
                             narrow.GetText(), path, line);
                if (!sawText)
                    krREPORT(krERR_WARNING, "Le FIELD_ID %s n'est pas précédé d'un champ TEXT, fic(%s),ligne(%d)",
                             narrow.GetText(), path, line);
                return false;
            }
            AddEntry(value);
            current = firstRecord.try_emplace(FoldedIdentifier(value), GetEntryCount() - 1).first->second;
            sawText = false;
            sawLastModified = false;
        } else if (KeyIs(key, keyLength, "TEXT")) {
            if (sawText) {
                krREPORT(krERR_WARNING, "Deux champ TEXT sans un champ FIEL_ID entre, fic(%s),ligne(%d)", path, line);
                return false;
            }
            sawText = true;
            if (current >= 0)
                GetEntry(current).m_Text = value;
        } else if (KeyIs(key, keyLength, "LAST_MODIFIED")) {
            if (sawLastModified) {
                krREPORT(krERR_WARNING, "Deux champ LAST_MODIFIED sans un champ FIEL_ID entre, fic(%s),ligne(%d)", path,
                         line);
                return false;
            }
            sawLastModified = true;
        } else if (KeyIs(key, keyLength, "TIME_CODE")) {
            // Before the first FIELD_ID there is no record to take it.
            if (current >= 0)
                GetEntry(current).m_TimeCode = value;
        }
        if (lastLine)
            break;
        p = lf + 1;
    }
    // FILE_VERSION may stand anywhere or nowhere: without it the version
    // stays 0.
    return true;
}

void lcFileL::AddEntry(const krStringW& identifier)
{
    lcEntry* entry = krNEW(krMEM_SLOT_LOCALISATION, lcEntry);
    entry->m_Identifier = identifier;
    entry->m_Text.Assign(u"");
    entry->m_TimeCode.Assign(u"");
    m_Entries.push_back(entry);
}

int lcFileL::FindEntry(const krStringW& identifier) const
{
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (krStringW::StrCmpI(m_Entries[i]->m_Identifier.GetText(), identifier.GetText()) == 0)
            return static_cast<int>(i);
    return -1;
}

lcFileRegistry::~lcFileRegistry()
{
    for (lcFileL* file : m_Files)
        krDELETE(file);
    m_Files.clear();
}

void lcFileRegistry::SplitPath(const krString& path, krString& directory, krString& name, krString& extension)
{
    krString fileName;
    krFileFunc::GetDirectory(directory, path);
    krFileFunc::GetFileName(fileName, path);
    krFileFunc::RemoveExtension(name, fileName);
    krFileFunc::GetExtension(extension, fileName);
}

bool lcFileRegistry::AddFile(const krString& path)
{
    krString directory, name, extension;
    SplitPath(path, directory, name, extension);
    lcFileL* file = krNEW(krMEM_SLOT_LOCALISATION, lcFileL, directory, name, extension);
    if (!file->Load()) {
        krDELETE(file);
        return false;
    }
    Append(file);
    return true;
}

void lcFileRegistry::Append(lcFileL* file) { m_Files.push_back(file); }

int lcFileRegistry::FindFile(const krString& path) const
{
    krString directory, name, extension, wanted, held;
    SplitPath(path, directory, name, extension);
    lcFileL probe(directory, name, extension);
    probe.GetPath(wanted);
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        m_Files[i]->GetPath(held);
        if (krString::StrCmpI(held.GetText(), wanted.GetText()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

lcFileL* lcFileRegistry::GetFile(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Files.size()))
        return nullptr;
    return m_Files[static_cast<std::size_t>(index)];
}
