/*
 * Gives dinosaurs, shows and fences names that are unique within their own list. LoadDefaultNames
 * fetches the base texts first; each naming method then passes the object's own name, or the base
 * when it has none, to MakeUnique and copies the result from m_Candidate. Since m_Stem and
 * m_Candidate are shared working buffers, each call overwrites the last result.
 */
#include "SIMU/Src/SimuPark/spDefaultNames.h"

#include <cstdio>

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "core/krErrorRegistry.h"

spDefaultNames::spDefaultNames(const spDinosaurList* dinosaurs, const spShowList* shows, const spFenceList* fences)
    : m_pDinosaurs(dinosaurs), m_pShows(shows), m_pFences(fences)
{
}

void spDefaultNames::LoadDefaultNames(spTextLookup lookup)
{
    struct Entry {
        const char* key;
        krStringW* base;
    };
    const Entry entries[] = {
        {"&DefaultDinoName", &m_DinoBase}, {"&DefaultShowName", &m_ShowBase}, {"&DefaultFenceName", &m_FenceBase}};
    for (const Entry& e : entries) {
        // With no lookup function, all three texts are reported as absent.
        const krStringW* text = lookup ? lookup(e.key) : nullptr;
        // A missing or empty text leaves the base as it was.
        if (text && !text->IsEmpty())
            e.base->AssignString(*text);
        else
            krREPORT(krERR_WARNING, "spDefaultNames: no text for %s", e.key);
    }
}

template <class List, class NameOf>
void spDefaultNames::MakeUnique(const krStringW& stem, const List* list, NameOf nameOf)
{
    // One more number than the list has names always finds a free one.
    const std::size_t limit = (list ? list->size() : 0) + 1;
    m_Stem.AssignString(stem);
    // Numbers start at 1 and the first free one wins: for the stem Rex, with Rex1 and rex2 in the
    // list, the result is Rex3, as the comparison ignores case. A number is added even when the
    // bare stem is free.
    for (std::size_t n = 1; n <= limit; ++n) {
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%u", static_cast<unsigned>(n));
        const int stemLength = m_Stem.GetLength();
        const int digitCount = static_cast<int>(krString::StrLen(digits));
        // The extra character is for the terminator.
        if (!m_Candidate.Reserve(stemLength + digitCount + 1))
            return;
        char16_t* out = m_Candidate.GetBuffer();
        for (int i = 0; i < stemLength; ++i)
            out[i] = m_Stem[i];
        for (int i = 0; i < digitCount; ++i)
            out[stemLength + i] = static_cast<char16_t>(digits[i]);
        out[stemLength + digitCount] = 0;
        // The text was written straight into the buffer, so the length has to be set by hand.
        m_Candidate.SetLength(stemLength + digitCount);

        bool taken = false;
        if (list)
            for (const auto* object : *list)
                if (object && krStringW::StrCmpI(nameOf(object).GetText(), m_Candidate.GetText()) == 0) {
                    taken = true;
                    break;
                }
        if (!taken)
            return;
    }
}

void spDefaultNames::NameDinosaur(saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    // An existing name is used whole as the stem, so naming a dinosaur called Rex1 again gives
    // Rex11 if that is free.
    MakeUnique(dinosaur->m_Name.IsEmpty() ? m_DinoBase : dinosaur->m_Name, m_pDinosaurs,
               [](const saDinosaur* d) -> const krStringW& { return d->m_Name; });
    dinosaur->m_Name.AssignString(m_Candidate);
}

void spDefaultNames::NameShow(stShow* show)
{
    if (!show)
        return;
    MakeUnique(show->m_Name.IsEmpty() ? m_ShowBase : show->m_Name, m_pShows,
               [](const stShow* s) -> const krStringW& { return s->m_Name; });
    show->m_Name.AssignString(m_Candidate);
}

void spDefaultNames::NameFence(stFence* fence)
{
    if (!fence)
        return;
    MakeUnique(fence->m_Name.IsEmpty() ? m_FenceBase : fence->m_Name, m_pFences,
               [](const stFence* f) -> const krStringW& { return f->m_Name; });
    fence->m_Name.AssignString(m_Candidate);
}
