// Sound description files: a database loaded from the input (its includes
// name files that are then missing) and every description looked up.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krINI.h"
#include "sound/ksSoundDatabase.h"

TAVO_FUZZ_TARGET(SoundDatabase)
{
    tavofuzz::InputFile file(data, size, "sound/fuzz.ini");
    ksSoundDatabase database;
    database.Load(file.Path());
    krINI document;
    if (document.Load(file.Path(), true)) {
        database.Merge(document);
        for (int i = 0; i < document.GetSectionCount(); ++i)
            database.FindDescription(document.GetSectionName(i));
    }
    return 0;
}
