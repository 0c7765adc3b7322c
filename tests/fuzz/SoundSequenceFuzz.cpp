// A dinosaur sound sequence file (".seq", sound variant) read into a family.
#include "FuzzTarget.h"
#include "SOUND/Src/AudioPark/sdpSoundSequenceBank.h"

TAVO_FUZZ_TARGET(SoundSequence)
{
    sdpSoundSequenceBank bank;
    bank.LoadFamily(2, data, size, "fuzz.seq");
    return 0;
}
