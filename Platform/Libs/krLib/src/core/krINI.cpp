/*
 * Reads INI text into a map of sections and answers typed lookups from it. Loading runs in one
 * direction: the text is unshifted, split into lines and sorted into sections, and only then are
 * the documents named by the include section loaded as child objects, which go through the same
 * steps. The document owns its sections, their name keys and its children, so clearing it releases
 * the whole tree. Lookups with a fallback all go through Get, which leaves its answer in one
 * shared text buffer; the number and list readers then convert that buffer.
 */
#include "core/krINI.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "core/krNumber.h"

namespace {

// Section names are matched exactly, so a header written "#include" is an ordinary section and
// loads nothing.
const char* const kINCLUDE_SECTION = "#INCLUDE";
const char* const kDEFAULT_SECTION = "#DEFAULT";

bool IsIniPathSeparator(char c) { return c == '/' || c == '\\'; }

} // namespace

krINI::krINI() = default;

krINI::~krINI() { Clear(); }

void krINI::Clear()
{
    // The map holds bare pointers and frees neither names nor sections itself, so both are
    // released here before the entries are dropped.
    for (auto& [name, section] : m_Sections) {
        krDELETE_ARRAY(const_cast<char*>(name));
        krDELETE(section);
    }
    m_Sections.clear();
    // Deleting a child runs its own Clear through the destructor, which takes its nested includes
    // with it.
    for (krINI* child : m_Includes)
        krDELETE(child);
    m_Includes.clear();
    m_SectionOrder.clear();
    m_FileName.Clear();
    m_bLoaded = false;
    m_bKeepOrder = false;
    m_pMissingKeyCallback = nullptr;
}

// ---------------------------------------------------------------------------
// Loading

bool krINI::Load(const char* fileName, bool keepOrder)
{
    // This also drops the missing-key callback, so a caller has to install it after Load, not
    // before. A null file name still leaves the old content cleared.
    Clear();
    if (!fileName)
        return false;
    m_FileName.Assign(fileName);
    if (!LoadTxtFile(m_Value, m_FileName)) {
        m_Value.Clear();
        return false;
    }
    Parse(m_Value, keepOrder);
    m_Value.Assign("");
    if (HasSection(kINCLUDE_SECTION)) {
        krString fullPath;
        // The path is resolved before LoadIncludes changes the working directory, because a
        // relative name would resolve differently afterwards.
        GetFullPath(fullPath, m_FileName);
        const Chain root{&fullPath, nullptr, 0};
        // The result is ignored on purpose of the return value: Load reports on the main file
        // alone, and an include that failed still leaves it true.
        LoadIncludes(root);
    }
    m_bLoaded = true;
    return true;
}

void krINI::Parse(krString& text, bool keepOrder)
{
    // Has to come before the split: a shifted line feed is 0x8A instead of 0x0A, so no line ends
    // would be found.
    Unshift(text);
    krStringList lines;
    lines.SplitLines(text);
    krINISection* current = nullptr;
    krString name;
    for (krString& line : lines) {
        if (line.IsEmpty())
            continue;
        line.TrimLeft();
        line.TrimRight();
        line.StripSemicolonComments();
        // Lines of only blanks or only a comment become empty at this point; the test also
        // guarantees that line[0] below is a real character.
        if (line.IsEmpty())
            continue;
        if (line[0] == '[') {
            // The name runs to the first ']'; a header without one names
            // nothing and is ignored.
            const int close = line.Find(']', 1);
            if (close < 0)
                continue;
            // The end position is exclusive: for "[Foo]" close is 4, and the range 1 to 4 gives
            // "Foo".
            name.AssignRange(line, 1, close);
            if (!FindSection(name.GetText())) {
                krINISection* added = AddSection(name.GetText(), name.GetLength(), keepOrder);
                if (added)
                    current = added;
            }
            // A name met again leaves the current section as it was.
            continue;
        }
        // Lines before the first header have no section to go into.
        if (current)
            current->AddLine(line);
    }
    // LoadIncludes hands this flag on to the children, so it must be set before the includes are
    // read. It is only ever raised here; Clear lowers it.
    if (keepOrder)
        m_bKeepOrder = true;
}

// The caller must have checked that the name is new. For a name already in the map emplace would
// insert nothing, and the fresh key and section would have no owner. The key is a private copy
// because the name buffer in Parse is reused for the next header.
krINISection* krINI::AddSection(const char* name, int length, bool keepOrder)
{
    char* key = krNEW_ARRAY(krMEM_SLOT_DEFAULT, char, static_cast<std::size_t>(length) + 1);
    if (!key)
        return nullptr;
    std::memcpy(key, name, static_cast<std::size_t>(length));
    key[length] = 0;
    krINISection* section = krNEW(krMEM_SLOT_INI, krINISection);
    if (!section) {
        krDELETE_ARRAY(key);
        return nullptr;
    }
    m_Sections.emplace(key, section);
    if (keepOrder)
        m_SectionOrder.Add(key);
    return section;
}

bool krINI::LoadIncludes(const Chain& chain)
{
    const krINISection* includes = FindSection(kINCLUDE_SECTION);
    if (!includes)
        return true;
    // Include names are relative to the including document: work from the
    // directory the document was actually read from.
    krString savedDirectory;
    // The directory is saved per call, so a nested include returns to its parent's directory
    // before the parent resolves its next name.
    krFileFunc::GetCurrentDir(savedDirectory);
    krString directory;
    krFileFunc::GetDirectory(directory, *chain.m_pFullPath);
    krFileFunc::SetCurrentDir(directory);

    bool all = true;
    // Numbering must have no gaps: with FILE0, FILE1 and FILE3 present, the loop stops at FILE2
    // and FILE3 is not read.
    for (int i = 0; i < krINI_MAX_INCLUDES; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%s%d", "FILE", i);
        const char* fileName = includes->Find(key);
        if (!fileName)
            break;
        krINI* child = krNEW(krMEM_SLOT_DEFAULT, krINI);
        if (!child) {
            all = false;
            break;
        }
        child->m_FileName.Assign(fileName);
        // The child is stored before it is read, so it has an owner whatever happens next. A
        // refused or unreadable include stays in the list as an unloaded document, which keeps
        // list index i in step with key FILEi.
        m_Includes.push_back(child);
        if (!LoadInclude(child, chain))
            all = false;
    }

    // Both early exits of the loop are breaks, so they pass through here too and the caller's
    // working directory is put back.
    krFileFunc::SetCurrentDir(savedDirectory);
    return all;
}

bool krINI::LoadInclude(krINI* child, const Chain& chain)
{
    krString fullPath;
    GetFullPath(fullPath, child->m_FileName);
    // Only ancestors are compared, from the including document up to the root. Two siblings may
    // therefore include the same file, which is then loaded twice. Case is ignored, so names
    // differing only in case count as one file.
    for (const Chain* link = &chain; link; link = link->m_pParent) {
        if (krString::StrCmpI(link->m_pFullPath->GetText(), fullPath.GetText()) == 0) {
            krREPORT(krERR_WARNING, "INI include loop: %s includes %s, which includes it again; include refused",
                     chain.m_pFullPath->GetText(), fullPath.GetText());
            return false;
        }
    }
    // The root has depth 0, so the deepest document accepted has depth 31: a parent at depth 31
    // gives 32 here and its include is refused.
    if (chain.m_Depth + 1 >= krINI_MAX_INCLUDE_DEPTH) {
        krREPORT(krERR_WARNING, "INI includes nested deeper than %d levels: %s refused", krINI_MAX_INCLUDE_DEPTH,
                 fullPath.GetText());
        return false;
    }
    krString text;
    if (!LoadTxtFile(text, child->m_FileName))
        return false;
    child->Parse(text, m_bKeepOrder);
    if (child->HasSection(kINCLUDE_SECTION)) {
        // The link lives on the stack and points at this call's fullPath and the caller's chain.
        // That is enough because it is used only during the nested call below.
        const Chain link{&fullPath, &chain, chain.m_Depth + 1};
        // Failures further down are not passed up: this include counts as loaded once its own text
        // has been parsed.
        child->LoadIncludes(link);
    }
    child->m_bLoaded = true;
    return true;
}

// ---------------------------------------------------------------------------
// Shifted texts and file identity

bool krINI::Unshift(krString& text)
{
    char* bytes = text.GetBuffer();
    const int length = text.GetLength();
    // Only the first byte decides. Plain text starting with an ASCII character is left untouched,
    // so Unshift can be called on every text read.
    if (!bytes || length == 0 || (static_cast<std::uint8_t>(bytes[0]) & 0x80) == 0)
        return false;
    // The subtraction wraps modulo 256, for example 0xDB back to 0x5B, which is '['.
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(bytes[i]) - krINI_SHIFT_OFFSET);
    return true;
}

// Applies the offset without looking at the first byte, so the caller must know that the text is
// still plain.
void krINI::Shift(krString& text)
{
    char* bytes = text.GetBuffer();
    const int length = text.GetLength();
    for (int i = 0; bytes && i < length; ++i)
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(bytes[i]) + krINI_SHIFT_OFFSET);
}

void krINI::GetFullPath(krString& out, const krString& fileName)
{
    krString found;
    krFileFunc::FindDataFile(found, fileName);
    const char* text = found.GetText();
    // A leading separator or a drive such as "C:" makes the name absolute. text[1] is read only
    // when text[0] is not the terminator.
    const bool rooted = IsIniPathSeparator(text[0]) || (text[0] && text[1] == ':');
    krString joined;
    if (!rooted) {
        krFileFunc::GetCurrentDir(joined);
        joined.AppendText("/");
    }
    joined.Append(found);

    // Lexical normalisation: one '/' between components, "." dropped, ".."
    // taking the previous component away.
    krString result;
    result.Assign("");
    krString component;
    const char* p = joined.GetText();
    const int n = joined.GetLength();
    for (int i = 0; i < n;) {
        while (i < n && IsIniPathSeparator(p[i]))
            ++i;
        const int start = i;
        while (i < n && !IsIniPathSeparator(p[i]))
            ++i;
        const int length = i - start;
        // A zero length comes from trailing separators, when the scan reaches the end without
        // finding another component.
        if (length == 0 || (length == 1 && p[start] == '.'))
            continue;
        if (length == 2 && p[start] == '.' && p[start + 1] == '.') {
            // Cuts the result at its last '/'. For "/a/b/../c" the result is "/a/b" when ".." is
            // met, becomes "/a", and ends as "/a/c".
            int cut = result.GetLength() - 1;
            while (cut >= 0 && result[cut] != '/')
                --cut;
            if (cut >= 0) {
                result.SetLength(cut);
                continue;
            }
        }
        component.AssignRange(joined, start, i);
        result.AppendText("/");
        result.Append(component);
    }
    // A path made only of separators and "." components leaves nothing behind, and the root itself
    // is meant.
    if (result.IsEmpty())
        result.Assign("/");
    out = std::move(result);
}

// ---------------------------------------------------------------------------
// Sections

krINISection* krINI::FindSection(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = m_Sections.find(name);
    return found != m_Sections.end() ? found->second : nullptr;
}

// FindSection returns null for a null name, so name[0] is reached only with a real string.
bool krINI::IsSpecialSection(const char* name) const { return FindSection(name) && name[0] == '#'; }

// Without keepOrder the order list stays empty, and every index gives null even though sections
// exist.
const char* krINI::GetSectionName(int index) const
{
    if (index < 0 || index >= m_SectionOrder.size())
        return nullptr;
    return m_SectionOrder[index].GetText();
}

krINI* krINI::GetInclude(int index) const
{
    if (index < 0 || index >= GetIncludeCount())
        return nullptr;
    return m_Includes[static_cast<std::size_t>(index)];
}

// Includes that failed to load are listed as well. With recursive the list can grow by more than
// the returned number.
int krINI::GetIncludeNames(krStringList& list, bool recursive) const
{
    for (const krINI* child : m_Includes) {
        list.push_back(child->m_FileName);
        if (recursive)
            child->GetIncludeNames(list, true);
    }
    return GetIncludeCount();
}

// ---------------------------------------------------------------------------
// Lookups

void krINI::SetValue(const char* text) { m_Value.Assign(text ? text : ""); }

void krINI::Missed(const char* section, const char* key)
{
    if (m_pMissingKeyCallback)
        m_pMissingKeyCallback(this, section, key);
}

// A miss leaves the value buffer as it was and does not run the missing-key callback, unlike Get.
bool krINI::FindValue(const char* section, const char* key)
{
    const krINISection* found = FindSection(section);
    const char* value = found ? found->Find(key) : nullptr;
    if (!value)
        return false;
    SetValue(value);
    return true;
}

bool krINI::GetLocalValue(const char* section, const char* key, krString& out) const
{
    const krINISection* found = FindSection(section);
    const char* value = found ? found->Find(key) : nullptr;
    if (!value)
        return false;
    out.Assign(value);
    return true;
}

bool krINI::Get(const char* section, const char* key, const char* defaultText)
{
    const char* value = nullptr;
    if (const krINISection* own = FindSection(section))
        value = own->Find(key);
    if (!value) {
        // Defaults are tried even when the asked section does not exist at all, and they win over
        // a value in an included document.
        if (const krINISection* defaults = FindSection(kDEFAULT_SECTION))
            value = defaults->Find(key);
    }
    if (!value && HasSection(kINCLUDE_SECTION)) {
        // Only the chain of first includes, and only the asked section.
        for (const krINI* doc = GetInclude(0); doc && !value; doc = doc->GetInclude(0)) {
            if (const krINISection* included = doc->FindSection(section))
                value = included->Find(key);
        }
    }
    if (value) {
        SetValue(value);
        return true;
    }
    // The default is stored before the callback runs, so the callback can already read it from the
    // value buffer.
    SetValue(defaultText);
    Missed(section, key);
    return false;
}

bool krINI::GetBool(const char* section, const char* key, bool defaultValue)
{
    // On a miss the caller's default is returned directly. The buffer holds an empty text then,
    // not the default, and nothing the callback does changes the result.
    if (!Get(section, key, nullptr))
        return defaultValue;
    // Only the lowest bit counts: 1 and 3 give true, 0 and 2 give false.
    return (krTextToInt(m_Value.GetText()) & 1) != 0;
}

std::int32_t krINI::GetInt(const char* section, const char* key, std::int32_t defaultValue)
{
    if (!Get(section, key, nullptr))
        return defaultValue;
    return krTextToInt(m_Value.GetText());
}

float krINI::GetFloat(const char* section, const char* key, float defaultValue)
{
    if (!Get(section, key, nullptr))
        return defaultValue;
    return krTextToFloat(m_Value.GetText());
}

int krINI::GetIntList(const char* section, const char* key, IntList& list)
{
    list.clear();
    // "NULL" is only what the buffer shows after a miss. Get returns false then, so it is not
    // parsed and the list stays empty.
    if (Get(section, key, "NULL")) {
        krString word;
        // ReadWord moves position forward itself and ends the loop by returning false when no word
        // is left.
        for (int position = 0; word.ReadWord(m_Value, position);)
            list.push_back(krTextToInt(word.GetText()));
    }
    return static_cast<int>(list.size());
}

int krINI::GetFloatList(const char* section, const char* key, FloatList& list)
{
    list.clear();
    if (Get(section, key, "NULL")) {
        krString word;
        for (int position = 0; word.ReadWord(m_Value, position);)
            list.push_back(krTextToFloat(word.GetText()));
    }
    return static_cast<int>(list.size());
}

int krINI::GetStringList(const char* section, const char* key, krStringList& list)
{
    list.clear();
    if (Get(section, key, "NULL")) {
        krString word;
        for (int position = 0; word.ReadWord(m_Value, position);)
            list.push_back(word);
    }
    return list.size();
}
