/*
 * Hands one newly allocated resident of each example class to the global prototype registry, which
 * must exist before the call.
 */
#include "krWorldExample/src/wdPrototypeExample.h"

#include "core/krMem.h"
#include "krResident/src/wdPrototype.h"
#include "krWorldExample/src/rsActor.h"
#include "krWorldExample/src/rsBillboard.h"
#include "krWorldExample/src/rsCamera.h"
#include "krWorldExample/src/rsItem.h"
#include "krWorldExample/src/rsLight.h"
#include "krWorldExample/src/rsMergeActor.h"
#include "krWorldExample/src/rsParticle.h"

void wdPrototypeExample::RegisterAll()
{
    // Tested before the first allocation, so a call without a registry creates no object and
    // registers nothing; the caller gets no sign of it.
    if (!g_pPrototype)
        return;
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsCamera));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsItem));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsLight));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsBillboard));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsParticle));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsActor));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, rsMergeActor));
}
