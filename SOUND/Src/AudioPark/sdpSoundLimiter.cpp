/*
 * Decides from a sound's description and the free slots whether it may start, without reserving
 * anything.
 */
#include "SOUND/Src/AudioPark/sdpSoundLimiter.h"

#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

bool sdpSoundLimiter::CanPlay(const char* name) const
{
    ksSoundDatabase* database = m_pEngine ? m_pEngine->GetDatabase() : nullptr;
    if (!database || !name || !*name)
        return false;
    const ksSoundDescription* description = database->FindDescription(name);
    if (!description)
        return false;
    // A priority of 3, for example, passes while a slot is free and is refused when none is.
    if (database->FindFreeSlot() < static_cast<std::uint32_t>(ksSoundDatabase::kSlotCount))
        return description->m_Priority >= 1;
    return description->m_Priority >= 5;
}
