// The localised-text controller of the widget module: answers a text key
// with the player's language text; an unknown key gives the default text,
// which is empty. Keys are compared without regard to case.
//
// Stand-in: the records are given one by one (AddText) instead of being read
// from the selected .loc file; the file registry and its loading come with
// the interface toolkit.
#pragma once
#include <vector>

#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class koTextCtrl {
public:
    // The default text is an empty text with a buffer, so that copying the
    // answer to an unknown key empties the destination.
    koTextCtrl();
    virtual ~koTextCtrl();
    koTextCtrl(const koTextCtrl&) = delete;
    koTextCtrl& operator=(const koTextCtrl&) = delete;

    // The text of the first record whose identifier equals the key without
    // regard to case, else the default (empty) text.
    const krStringW& Find(const krStringW& key) const;
    // Find, copied into the destination (nothing copied when the text found
    // has no buffer).
    void Copy(const krStringW& key, krStringW& destination) const;

    // Stand-in: appends a record (identifier and text).
    bool AddText(const char* identifier, const krStringW& text);

    const krStringW& GetDefaultText() const { return m_DefaultText; }

private:
    struct Entry {
        krStringW m_Identifier;
        krStringW m_Text;
    };

    std::vector<Entry, krMemSTLAllocator<Entry, krMEM_SLOT_LOCALISATION>> m_Entries;
    krStringW m_DefaultText;
};
