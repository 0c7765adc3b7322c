// The checks of the two design files a park cannot open without: the input
// as the general parameters and as the building list. Whatever the bytes,
// the checks answer a fault or sound and a sound general-parameter file
// loads a clock that runs.
#include <cstdlib>

#include "APPLI/Src/GameData/pwdDesignCheck.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "FuzzTarget.h"
#include "core/krBinaryReader.h"

TAVO_FUZZ_TARGET(DesignFileCheck)
{
    if (pwdCheckGeneralParams(data, size) == gdtFILE_SOUND) {
        krBinaryReader reader(data, size, "fuzz.bgd");
        pwdGeneralParams params;
        if (!params.Read(reader) || !(params.m_TimeScale > 0.0f))
            std::abort();
    }
    pwdCheckDesignList(data, size);
    return 0;
}
