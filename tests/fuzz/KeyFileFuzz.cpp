// Key files: the keyboard translation table read over the defaults.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "input/kiKeyTranslator.h"

TAVO_FUZZ_TARGET(KeyFile)
{
    tavofuzz::InputFile file(data, size, "keys/fuzz.key");
    kiKeyTranslator translator;
    translator.Load(file.Path());
    return 0;
}
