// The localised-text controller of the widget module: the .loc files loaded
// for the current interface and the one selected; every lookup goes to the
// selected file. An unknown key gives the default text, which is empty.
// Keys are compared without regard to case.
#pragma once
#include "core/krString.h"
#include "overlay_widget/lcFile.h"

class koTextCtrl : public lcFileRegistry {
public:
    // The default text is an empty text with a buffer, so that copying the
    // answer to an unknown key empties the destination.
    koTextCtrl();
    ~koTextCtrl() override;

    // Loads the file (a new copy every call) and selects the first file of
    // the list with the same path; false, with the selection kept, when the
    // file could not be loaded.
    bool SetFile(const krString& path);
    bool SetFile(const char* path) { return SetFile(krString(path ? path : "")); }

    // The text of the selected file's first record whose identifier equals
    // the key without regard to case, else the default (empty) text.
    const krStringW& Find(const krStringW& key) const;
    // Find, copied into the destination (nothing copied when the text found
    // has no buffer).
    void Copy(const krStringW& key, krStringW& destination) const;

    // Appends a record (identifier and text) to a file held in memory, which
    // is selected when no file is; for texts made by the program and tests.
    bool AddText(const char* identifier, const krStringW& text);

    const krStringW& GetDefaultText() const { return m_DefaultText; }
    // The selected file, or null.
    lcFileL* GetSelectedFile() const { return GetFile(m_Selected); }

private:
    int m_Selected = -1;
    lcFileL* m_pMemoryFile = nullptr;
    krStringW m_DefaultText;
};
