// Localised descriptions: a UTF-16 description file (any byte order, with or
// without a mark) added to a store and looked up.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krUniDesc.h"

TAVO_FUZZ_TARGET(UniDesc)
{
    tavofuzz::InputFile file(data, size, "desc/Eng/fuzz.txt");
    krUniDesc store;
    store.SetLanguage((tavofuzz::ScratchFolder() / "desc/Eng").string().c_str());
    store.AddFile("fuzz.txt", "");
    store.GetText("A");
    return 0;
}
