// INI documents: sections of "key = value" lines with ';' comments outside
// double quotes. Section names and keys are compared exactly. A "#DEFAULT"
// section answers keys the asked section lacks; a "#INCLUDE" section names
// further documents (keys FILE0 to FILE255, read until the first missing
// number), and the chain of first includes is searched as well.
//
// Files may be stored shifted: when the first byte of a text has its top bit
// set, every byte was shifted forward by krINI_SHIFT_OFFSET and is shifted
// back before parsing (the inishift tool writes such files).
//
// The value buffer holds the whole text while loading, afterwards the value
// found by the last lookup; every lookup overwrites it, so callers copy what
// they keep.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/krINISection.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

// The per-byte offset of shifted INI texts (writer adds it, reader takes it
// away, modulo 256). With 0x80 every ASCII byte of a shifted text has its top
// bit set, so the first byte always marks the text, and no shifted ASCII byte
// is a line end or any other control character a text-mode read would alter.
constexpr std::uint8_t krINI_SHIFT_OFFSET = 0x80;
// Highest number of an include key (FILE0 .. FILE255).
constexpr int krINI_MAX_INCLUDES = 256;
// Deepest chain of nested includes followed; beyond it an include is refused.
// Loops are refused by name before this; the limit stops chains that reach
// the same file under names that differ (links).
constexpr int krINI_MAX_INCLUDE_DEPTH = 32;

class krINI;
using krINIMissingKeyCallback = void (*)(krINI* document, const char* section, const char* key);

class krINI {
public:
    using IntList = std::vector<std::int32_t, krMemSTLAllocator<std::int32_t, krMEM_SLOT_INI>>;
    using FloatList = std::vector<float, krMemSTLAllocator<float, krMEM_SLOT_INI>>;

    krINI();
    virtual ~krINI();
    krINI(const krINI&) = delete;
    krINI& operator=(const krINI&) = delete;

    // Clears, then reads and parses the file (resolved through the data
    // paths) and its includes. With keepOrder the section names are kept in
    // file order. False, with an empty document, when the file cannot be read.
    bool Load(const char* fileName, bool keepOrder = false);
    bool Load(const krString& fileName, bool keepOrder = false) { return Load(fileName.GetText(), keepOrder); }
    // Deletes every section and include, empties the section order and the
    // file name, clears both flags and the missing-key callback.
    void Clear();
    bool IsLoaded() const { return m_bLoaded; }
    bool IsOrderKept() const { return m_bKeepOrder; }
    const krString& GetFileName() const { return m_FileName; }

    krINISection* FindSection(const char* name) const;
    bool HasSection(const char* name) const { return FindSection(name) != nullptr; }
    // The section exists and its name begins with '#'.
    bool IsSpecialSection(const char* name) const;
    int GetSectionCount() const { return static_cast<int>(m_Sections.size()); }
    // The i-th section name in file order (documents loaded with keepOrder);
    // null for an index outside the order.
    const char* GetSectionName(int index) const;

    // Only this document's section (no "#DEFAULT", no includes); the value
    // lands in the value buffer.
    bool FindValue(const char* section, const char* key);
    // The same, into the caller's string (left unchanged on a miss).
    bool GetLocalValue(const char* section, const char* key, krString& out) const;
    // The section, then "#DEFAULT", then the chain of first includes. On a
    // miss the default text (empty when null) lands in the value buffer and
    // the missing-key callback runs.
    bool Get(const char* section, const char* key, const char* defaultText = nullptr);
    // Lowest bit of the value read as an integer.
    bool GetBool(const char* section, const char* key, bool defaultValue);
    std::int32_t GetInt(const char* section, const char* key, std::int32_t defaultValue);
    float GetFloat(const char* section, const char* key, float defaultValue);
    // Empty the list, then append every white-space separated word of the
    // value; the list's size.
    int GetIntList(const char* section, const char* key, IntList& list);
    int GetFloatList(const char* section, const char* key, FloatList& list);
    int GetStringList(const char* section, const char* key, krStringList& list);

    // The value found by the last lookup.
    const krString& GetValue() const { return m_Value; }
    const char* GetValueText() const { return m_Value.GetText(); }

    int GetIncludeCount() const { return static_cast<int>(m_Includes.size()); }
    // Null for an index outside the list.
    krINI* GetInclude(int index) const;
    // Appends each include's file name, and with recursive, right after each
    // name those of its own includes (depth first). The number of direct
    // includes.
    int GetIncludeNames(krStringList& list, bool recursive) const;

    void SetMissingKeyCallback(krINIMissingKeyCallback callback) { m_pMissingKeyCallback = callback; }

    // Shifting of stored texts: Unshift undoes the shift when the first byte
    // has its top bit set (true when it did); Shift applies it to every byte.
    static bool Unshift(krString& text);
    static void Shift(krString& text);

    // The absolute, normalised form of a file name as it would be opened
    // (resolved through the data paths, relative to the working directory),
    // by which a file met twice in a chain of includes is recognised.
    static void GetFullPath(krString& out, const krString& fileName);

private:
    // Documents on the way from the loaded root to the one being parsed.
    struct Chain {
        const krString* m_pFullPath;
        const Chain* m_pParent;
        int m_Depth;
    };

    // Steps of loading shared by the document and its includes: unshift,
    // split, trim, strip comments and parse the text into sections.
    void Parse(krString& text, bool keepOrder);
    // Loads the documents named in "#INCLUDE" relative to this document's
    // directory; true when every one was loaded.
    bool LoadIncludes(const Chain& chain);
    // Reads and parses one include (not its own includes).
    bool LoadInclude(krINI* child, const Chain& chain);
    krINISection* AddSection(const char* name, int length, bool keepOrder);
    void SetValue(const char* text);
    void Missed(const char* section, const char* key);

    using SectionEntry = std::pair<const char* const, krINISection*>;
    using SectionMap = std::unordered_map<const char*, krINISection*, krINITextHash, krINITextEqual,
                                          krMemSTLAllocator<SectionEntry, krMEM_SLOT_INI>>;
    using IncludeList = std::vector<krINI*, krMemSTLAllocator<krINI*, krMEM_SLOT_INI>>;

    krString m_Value;
    bool m_bLoaded = false;
    bool m_bKeepOrder = false;
    krString m_FileName;
    SectionMap m_Sections;
    krStringList m_SectionOrder;
    IncludeList m_Includes;
    krINIMissingKeyCallback m_pMissingKeyCallback = nullptr;
};
