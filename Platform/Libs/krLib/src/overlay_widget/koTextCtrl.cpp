/*
 * Answers text lookups from the one selected file of the registry, with a default text for a
 * missing file or key, so a lookup has no failure to report. SetFile moves the selection only
 * after a successful load.
 */
#include "overlay_widget/koTextCtrl.h"

#include "core/krMem.h"

koTextCtrl::koTextCtrl() { m_DefaultText.Assign(u""); }

koTextCtrl::~koTextCtrl() = default;

bool koTextCtrl::SetFile(const krString& path)
{
    if (!AddFile(path))
        return false;
    m_Selected = FindFile(path);
    return true;
}

const krStringW& koTextCtrl::Find(const krStringW& key) const
{
    const lcFileL* file = GetSelectedFile();
    if (!file)
        return m_DefaultText;
    const int index = file->FindEntry(key);
    return index < 0 ? m_DefaultText : file->GetEntry(index).m_Text;
}

void koTextCtrl::Copy(const krStringW& key, krStringW& destination) const
{
    const krStringW& text = Find(key);
    if (text.IsAllocated())
        destination.AssignString(text);
}

bool koTextCtrl::AddText(const char* identifier, const krStringW& text)
{
    // The memory file is made on first use and takes the selection only when there is none. While
    // another file is selected, texts added here are stored but Find does not see them.
    if (!m_pMemoryFile) {
        m_pMemoryFile = krNEW(krMEM_SLOT_LOCALISATION, lcFileL, krString("."), krString("memory"), krString("loc"));
        Append(m_pMemoryFile);
        if (m_Selected < 0)
            m_Selected = GetFileCount() - 1;
    }
    const krStringW key = NarrowToWide(krString(identifier ? identifier : ""));
    m_pMemoryFile->AddEntry(key);
    m_pMemoryFile->GetEntry(m_pMemoryFile->GetEntryCount() - 1).m_Text = text;
    return true;
}
