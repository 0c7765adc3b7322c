// The park's generator of unique default names for dinosaurs, shows and
// fences: the object's own name (or the localised default) followed by the
// first number that gives a name no other object of its list has.
#pragma once
#include "SIMU/Src/SimuPark/spParkLists.h"
#include "core/krString.h"

// Looks a localised text up by its key; null when the texts have none.
using spTextLookup = const krStringW* (*)(const char* key);

class spDefaultNames {
public:
    // The lists are the park's (not owned); any may be null.
    spDefaultNames(const spDinosaurList* dinosaurs, const spShowList* shows, const spFenceList* fences);

    // The base names from the localised texts "&DefaultDinoName",
    // "&DefaultShowName" and "&DefaultFenceName", as the lookup (the park
    // screen's texts) gives them; a missing text, or no lookup, is reported
    // and leaves its base name as it was.
    void LoadDefaultNames(spTextLookup lookup = nullptr);

    // stem + n ("%u", no separator) for n = 1, 2, ...: the first that no
    // object of the list carries (compared without case) becomes the name.
    // The object is not in its list yet.
    void NameDinosaur(saDinosaur* dinosaur);
    void NameShow(stShow* show);
    void NameFence(stFence* fence);

    krStringW m_DinoBase;
    krStringW m_ShowBase;
    krStringW m_FenceBase;

private:
    // Fills m_Candidate with the first free name of the stem.
    template <class List, class NameOf>
    void MakeUnique(const krStringW& stem, const List* list, NameOf nameOf);

    krStringW m_Stem;
    krStringW m_Candidate;
    const spDinosaurList* m_pDinosaurs = nullptr;
    const spShowList* m_pShows = nullptr;
    const spFenceList* m_pFences = nullptr;
};
