#include "overlay_widget/koTextCtrl.h"

koTextCtrl::koTextCtrl()
{
    m_DefaultText.Assign(u"");
}

koTextCtrl::~koTextCtrl() = default;

const krStringW& koTextCtrl::Find(const krStringW& key) const
{
    for (const Entry& entry : m_Entries) {
        if (krStringW::StrCmpI(entry.m_Identifier.GetText(), key.GetText()) == 0)
            return entry.m_Text;
    }
    return m_DefaultText;
}

void koTextCtrl::Copy(const krStringW& key, krStringW& destination) const
{
    const krStringW& text = Find(key);
    if (text.IsAllocated())
        destination.AssignString(text);
}

bool koTextCtrl::AddText(const char* identifier, const krStringW& text)
{
    Entry entry;
    entry.m_Identifier = NarrowToWide(krString(identifier ? identifier : ""));
    entry.m_Text = text;
    m_Entries.push_back(static_cast<Entry&&>(entry));
    return true;
}
