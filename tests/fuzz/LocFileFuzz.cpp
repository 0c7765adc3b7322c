// Localised text files: the bytes of a .loc file (byte-order mark
// included) parsed into records, then a few lookups.
#include "FuzzTarget.h"

#include "overlay_widget/lcFile.h"

TAVO_FUZZ_TARGET(LocFile)
{
    lcFileL file(krString("fuzz"), krString("fuzz"), krString("loc"));
    if (file.LoadBytes(data, size, "fuzz\\fuzz.loc")) {
        for (int i = 0; i < file.GetEntryCount() && i < 8; ++i)
            file.FindEntry(file.GetEntry(i).m_Identifier);
    }
    return 0;
}
