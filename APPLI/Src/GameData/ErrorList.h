// The errors that stop the game (no usable display mode), collected while
// the program runs and shown to the player at exit, one "Fatal Error" box
// per entry. An entry names a section and a key of the error-text file,
// whose value is a list of words joined into the message; the reserved
// words DESC and NL (any case) insert the entry's argument and a line break.
// The texts stay out of the program and can be translated.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class ErrorListEntry {
public:
    // Empty argument. With lookUp the key names a value of the error file;
    // without, the key text is itself the message.
    ErrorListEntry(const char* section, const char* key, bool lookUp);

    krString m_Section;
    krString m_Key;
    krString m_Argument;
    std::int32_t m_LookUp;
};

class ErrorList {
public:
    // No errors, no entries; the error-text file is read only when reporting.
    explicit ErrorList(const char* errorFile);
    ~ErrorList();
    ErrorList(const ErrorList&) = delete;
    ErrorList& operator=(const ErrorList&) = delete;

    // Appends a copy of the entry; the list has errors from then on.
    void Add(const ErrorListEntry& entry);
    // Shows every entry in the order added. Nothing (and no file read) when
    // the list has no errors. The list is kept: a second call shows it again.
    void Report();
    // Composes the entry's message from the words and shows it.
    void ShowEntry(const ErrorListEntry& entry, const krStringList& words);
    // The message of an entry: each word followed by one blank, DESC giving
    // the argument (when it has text) and a blank, NL one line feed.
    static void ComposeMessage(krString& message, const ErrorListEntry& entry, const krStringList& words);

    bool HasErrors() const { return m_bHasErrors; }
    int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
    const krString& GetErrorFile() const { return m_ErrorFile; }

private:
    bool m_bHasErrors = false;
    krString m_ErrorFile;
    std::vector<ErrorListEntry, krMemSTLAllocator<ErrorListEntry>> m_Entries;
};
