#include "APPLI/Src/GameData/ErrorList.h"

#include "Port/win32/Win32MessageBox.h"
#include "core/krINI.h"

ErrorListEntry::ErrorListEntry(const char* section, const char* key, bool lookUp)
    : m_Section(section ? section : ""), m_Key(key ? key : ""), m_LookUp(lookUp ? 1 : 0)
{
}

ErrorList::ErrorList(const char* errorFile) : m_ErrorFile(errorFile ? errorFile : "") {}

ErrorList::~ErrorList() = default;

void ErrorList::Add(const ErrorListEntry& entry)
{
    m_Entries.push_back(entry);
    m_bHasErrors = true;
}

void ErrorList::Report()
{
    if (!m_bHasErrors)
        return;
    // A missing file leaves the document empty: looked-up entries get no
    // words and show an empty box.
    krINI ini;
    ini.Load(m_ErrorFile);
    krStringList words;
    for (const ErrorListEntry& entry : m_Entries) {
        if (entry.m_LookUp) {
            ini.GetStringList(entry.m_Section.GetText(), entry.m_Key.GetText(), words);
        } else {
            words.clear();
            words.push_back(entry.m_Key);
        }
        ShowEntry(entry, words);
    }
}

void ErrorList::ComposeMessage(krString& message, const ErrorListEntry& entry, const krStringList& words)
{
    message.Assign("");
    for (const krString& word : words) {
        if (word.IsEqualNoCase("DESC")) {
            if (!entry.m_Argument.IsEmpty())
                message.Append(entry.m_Argument);
            message.AppendChar(' ');
        } else if (word.IsEqualNoCase("NL")) {
            message.AppendChar('\n');
        } else {
            // An empty word appends the blank alone.
            message.Append(word);
            message.AppendChar(' ');
        }
    }
}

void ErrorList::ShowEntry(const ErrorListEntry& entry, const krStringList& words)
{
    krString message;
    ComposeMessage(message, entry, words);
    // No owner: the boxes come at exit, after the windows are gone; the box
    // is system-modal and brought to the front by its own styles.
    port::MessageBoxA(nullptr, message.GetText(), "Fatal Error",
                      port::MB_OK | port::MB_ICONWARNING | port::MB_SYSTEMMODAL | port::MB_SETFOREGROUND);
}
