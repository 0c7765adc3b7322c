// Localised text files (".loc"): UTF-16 text, little-endian or big-endian
// behind a byte-order mark (or little-endian without one), lines of the form
//   KEY="value"<CR><LF>
// grouped in records: FIELD_ID opens a record, which takes exactly one TEXT
// and one LAST_MODIFIED line and any TIME_CODE lines. FILE_VERSION, where it
// stands, gives the file's version (0 without one). "<BR>" in a value stands
// for a line break (one CR).
//
// A file that is not well formed (an odd number of bytes, a last line
// without its LF, records out of order) is refused as a whole: nothing of it
// is kept. Parsing reads the text once: its cost grows with the file's
// length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

// Largest .loc file read (bytes); a larger one is refused.
constexpr std::int64_t lcMAX_FILE_BYTES = 16 * 1024 * 1024;
// Line numbers in messages stop counting here.
constexpr int lcMAX_LINE_NUMBER = 10000;

class lcEntry {
public:
    lcEntry() = default;
    virtual ~lcEntry() = default;

    krStringW m_Identifier;
    krStringW m_Text;
    krStringW m_TimeCode;
};

// Every "<BR>" of the text replaced by one CR; other '<' stay.
krStringW lcReplaceLineBreaks(const krStringW& text);
// Every "%1" of the text replaced by the first argument and every "%2" by
// the second; other '%' stay.
krStringW lcReplaceArguments(const krStringW& text, const krStringW& first, const krStringW& second);

class lcFileL {
public:
    // The parts of the file's path: directory (no trailing separator), name
    // without extension, extension.
    lcFileL(const krString& directory, const krString& name, const krString& extension);
    virtual ~lcFileL();
    lcFileL(const lcFileL&) = delete;
    lcFileL& operator=(const lcFileL&) = delete;

    // Reads and parses the file at directory\name.extension; false when it
    // cannot be opened (no message) or is not well formed (reported).
    bool Load();
    // Parses the bytes of a file (byte-order mark included) as Load does;
    // the path only names the file in messages. On failure the records are
    // emptied.
    bool LoadBytes(const std::uint8_t* data, std::size_t size, const char* path);

    // Appends a record with that identifier and empty text and time code.
    void AddEntry(const krStringW& identifier);
    // Index of the first record whose identifier equals the given one
    // without regard to case; -1 when none.
    int FindEntry(const krStringW& identifier) const;
    int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
    lcEntry& GetEntry(int index) { return *m_Entries[static_cast<std::size_t>(index)]; }
    const lcEntry& GetEntry(int index) const { return *m_Entries[static_cast<std::size_t>(index)]; }

    std::int32_t GetVersion() const { return m_Version; }
    // Characters the last parse examined (each at most a fixed number of
    // times): tests check with it that a longer file costs proportionally
    // more, whatever the machine's speed.
    std::uint64_t GetParseSteps() const { return m_ParseSteps; }
    const krString& GetDirectory() const { return m_Directory; }
    const krString& GetName() const { return m_Name; }
    const krString& GetExtension() const { return m_Extension; }
    // directory + "\" + name + "." + extension.
    void GetPath(krString& out) const;

private:
    bool Parse(const krStringW& text, const char* path);
    static krStringW ReadQuotedValue(const char16_t* text, int equals, int lineFeed, const char* path, int line);
    void ClearEntries();

    using EntryList = std::vector<lcEntry*, krMemSTLAllocator<lcEntry*, krMEM_SLOT_LOCALISATION>>;
    EntryList m_Entries;
    krString m_Extension;
    krString m_Name;
    krString m_Directory;
    std::int32_t m_Version = 0;
    std::uint64_t m_ParseSteps = 0;
};

class lcFileRegistry {
public:
    lcFileRegistry() = default;
    virtual ~lcFileRegistry();
    lcFileRegistry(const lcFileRegistry&) = delete;
    lcFileRegistry& operator=(const lcFileRegistry&) = delete;

    // Loads the file and appends it when the load succeeded; whether it did.
    bool AddFile(const krString& path);
    // Index of the first file whose directory\name.extension equals the
    // path's, without regard to case; -1 when none.
    int FindFile(const krString& path) const;
    // Null for an index outside the list.
    lcFileL* GetFile(int index) const;
    int GetFileCount() const { return static_cast<int>(m_Files.size()); }

    // Splits a path into directory ("." without separator), name and
    // extension.
    static void SplitPath(const krString& path, krString& directory, krString& name, krString& extension);

protected:
    // Takes ownership of a file (appended at the end).
    void Append(lcFileL* file);

private:
    using FileList = std::vector<lcFileL*, krMemSTLAllocator<lcFileL*, krMEM_SLOT_LOCALISATION>>;
    FileList m_Files;
};
