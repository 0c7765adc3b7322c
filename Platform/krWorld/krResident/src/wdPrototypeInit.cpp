/*
 * Hands newly allocated prototypes to the registry, which then owns them; without a registry
 * nothing is allocated.
 */
#include "krResident/src/wdPrototypeInit.h"

#include "core/krMem.h"
#include "krResident/src/rsMovable.h"
#include "krResident/src/rsResident3DTree.h"
#include "krResident/src/wdPrototype.h"

void wdPrototypeInit::RegisterAll()
{
    if (!g_pPrototype)
        return;
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rs3DTree));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsMovable));
}
