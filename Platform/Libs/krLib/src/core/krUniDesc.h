// Store of localised descriptions: a current language, which is also the
// directory the description files are read from, and the list of loaded
// files, each mapping a key (8-bit text) to a 16-bit text.
//
// Description file "<language>/<file name>": 16-bit little-endian text,
// optionally starting with a byte-order mark (FF FE; a FE FF file is
// byte-swapped, reported and read the same). One entry per LF-ended line:
//     KEY "text"
// The key is the first word of the line, cut to 8 bits per character; the
// text runs between the first and the second double quote after it on the
// same line; anything after the closing quote is ignored. Blank lines are
// ignored; a later line with the same key replaces the text. Keys match
// without regard to ASCII case.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

class krInstruction;

// Hash of a description key: h = c xor (h << 1) over the key's bytes up to
// its first zero, letters folded to lower case so that keys equal without
// regard to case meet in the same bucket.
struct krUniDescKeyHash {
    using is_transparent = void;
    std::size_t operator()(const char* key) const;
    std::size_t operator()(const krString& key) const { return (*this)(key.GetText()); }
};
struct krUniDescKeyEqual {
    using is_transparent = void;
    bool operator()(const char* a, const char* b) const;
    bool operator()(const krString& a, const krString& b) const { return (*this)(a.GetText(), b.GetText()); }
    bool operator()(const char* a, const krString& b) const { return (*this)(a, b.GetText()); }
    bool operator()(const krString& a, const char* b) const { return (*this)(a.GetText(), b); }
};

// One loaded description file.
class krUniDescFile {
public:
    // Buckets of a new map (the first prime of at least 100).
    static constexpr std::size_t kInitialBuckets = 193;

    krUniDescFile();
    virtual ~krUniDescFile();
    krUniDescFile(const krUniDescFile&) = delete;
    krUniDescFile& operator=(const krUniDescFile&) = delete;

    // The text of a key (any case), or null when the file lacks it.
    const krStringW* Find(const char* key) const;
    // Adds the key, or replaces its text.
    bool Set(const char* key, const char16_t* text, int length);
    int GetEntryCount() const { return static_cast<int>(m_Texts.size()); }

    krString m_FileName;
    // Caller's value, carried over unchanged by a reload.
    krString m_Tag;

private:
    using Map = std::unordered_map<krString, krStringW, krUniDescKeyHash, krUniDescKeyEqual,
                                   krMemSTLAllocator<std::pair<const krString, krStringW>, krMEM_SLOT_LOCALISATION>>;
    Map m_Texts;
};

class krUniDesc {
public:
    // Message of a line without a quoted text (reported once per file).
    static constexpr const char* kBadLineMessage = "krUniDesc::ReadLine -> Key without unicode string";

    krUniDesc() = default;
    virtual ~krUniDesc();
    krUniDesc(const krUniDesc&) = delete;
    krUniDesc& operator=(const krUniDesc&) = delete;

    // Creates the global store (once), hands it to the destroy list and
    // registers the krSetLanguage command with the interpreter when there is
    // one. Returns the store.
    static krUniDesc* Create();
    // Registers the krSetLanguage command table.
    static void RegisterCommands(krInstruction& interpreter);

    // Language = the name, then every file is reloaded from its directory.
    void SetLanguage(const char* language);
    const krString& GetLanguage() const { return m_Language; }
    // Reloads every file of the list under the current language. A file
    // that cannot be read leaves its entry empty; later reloads skip it.
    void Reload();

    // Reads "<language>/<file name>". Null, with "Can't read %s" reported,
    // when the file cannot be opened. Lines without a quoted text are
    // skipped and reported once for the file.
    krUniDescFile* LoadFile(const char* fileName, const char* tag);
    // Parses one line into the record's map; reports a line without a
    // quoted text. False for such a line.
    bool ReadLine(krUniDescFile& record, const krStringW& line);

    // Loads a description file and appends it to the list; false (list
    // unchanged) when it cannot be read.
    bool AddFile(const char* fileName, const char* tag);
    // The text of the key in the first listed file that has it, or null.
    const krStringW* GetText(const char* key) const;
    int GetFileCount() const { return static_cast<int>(m_Files.size()); }
    // The loaded file at the index; null for an empty entry or an index
    // outside the list.
    krUniDescFile* GetFile(int index) const;

private:
    // One line of n characters: 1 stored, 0 blank, -1 no quoted text.
    static int ParseLine(krUniDescFile& record, const char16_t* line, int n);

    std::vector<krUniDescFile*, krMemSTLAllocator<krUniDescFile*>> m_Files;
    krString m_Language;
};

// The store created by krUniDesc::Create; null before it and after exit.
extern krUniDesc* g_pUniDesc;
