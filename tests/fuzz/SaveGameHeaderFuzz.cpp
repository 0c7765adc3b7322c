// The header of a save game and of a campaign park file as the application
// reads them before a park is touched: version, reserved word, display name
// and player progress.
#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET(SaveGameHeader)
{
    gdtGameData gameData(krString("data/"));
    {
        tavofuzz::InputStream stream(data, size);
        std::int32_t version = 0;
        krStringW name;
        taMainApplication::ReadSaveHeader(stream, version, name, gameData);
    }
    tavofuzz::InputStream stream(data, size);
    std::int32_t version = 0;
    taMainApplication::ReadWorldHeader(stream, version, gameData);
    return 0;
}
