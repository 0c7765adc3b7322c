// Settings and island files, the first byte choosing: "tavo.ini" read into the
// game settings; "IslandList.ini" read with the names looked up in the
// shipped island files; an island's ".lnd" file read for its display name.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <string>

#include "APPLI/Src/GameData/GameData.h"
#include "core/krString.h"

TAVO_FUZZ_TARGET(Settings)
{
    const int which = tavofuzz::TakeByte(data, size) % 3;
    const std::string folder = (tavofuzz::ScratchFolder() / "settings").string() + "/";
    if (which == 0) {
        tavofuzz::InputFile file(data, size, "settings/tavo.ini");
        gdtGameSettings settings;
        settings.Read(krString(folder.c_str()));
    } else if (which == 1) {
        tavofuzz::InputFile file(data, size, "settings/IslandList.ini");
        gdtIslandDataBase islands;
        islands.Load(krString(folder.c_str()), false);
    } else {
        tavofuzz::InputFile file(data, size, "settings/isl99/isl99.lnd");
        gdtIslandDataBase islands;
        gdtIsland island;
        island.m_Name.Assign("isl99");
        islands.ReadDisplayName(island, krString((folder + "isl99/").c_str()));
    }
    return 0;
}
