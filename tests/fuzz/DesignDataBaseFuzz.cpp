// The design database: one of its ten sources replaced by the input, the
// others the shipped data. The first byte chooses the source; for the nine
// folders its top bit chooses whether the input is the folder's list file
// (naming records that are then missing) or its one record, listed as "Fuzz".
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdio>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"

namespace {

struct Folder {
    const char* list;
    const char* listText; // the list naming the one record
    const char* extension;
};

const Folder kFolders[] = {
    {"walllist.ini", "1\nFuzz\n", ".bwi"},     {"actionlist.ini", "1\nFuzz\n", ".bai"},
    {"featurelist.ini", "1\nFuzz\n", ".bfi"},  {"buildinglist.ini", "1\nFuzz\n", ".bbi"},
    {"objectlist.ini", "1\nFuzz\n", ".blf"},   {"visitorlist.ini", "1\n1\nFuzz\n", ".bvi"},
    {"employeelist.ini", "1\nFuzz\n", ".bei"}, {"foodsourcelist.ini", "1\nFuzz\n", ".bsi"},
    {"animallist.ini", "1\nFuzz\n", ".bni"},
};

} // namespace

TAVO_FUZZ_TARGET(DesignDataBase)
{
    const std::uint8_t choice = tavofuzz::TakeByte(data, size);
    const int kind = choice % pwdDESIGN_PATH_COUNT;
    const char* paths[pwdDESIGN_PATH_COUNT];
    for (int i = 0; i < pwdDESIGN_PATH_COUNT; ++i)
        paths[i] = g_DesignPaths[i];
    const std::string folder = (tavofuzz::ScratchFolder() / "design").string() + "/";
    if (kind == pwdDESIGN_PATH_COUNT - 1) {
        tavofuzz::InputFile file(data, size, "design/General.bgd");
        paths[kind] = file.Path();
        pwdDesignDataBase base(paths);
        return 0;
    }
    const Folder& f = kFolders[kind];
    const bool listIsInput = choice & 0x80;
    const std::string listName = std::string("design/") + f.list;
    const std::string recordName = std::string("design/Fuzz") + f.extension;
    const std::string listText = f.listText;
    tavofuzz::InputFile list(listIsInput ? data : reinterpret_cast<const std::uint8_t*>(listText.data()),
                             listIsInput ? size : listText.size(), listName.c_str());
    tavofuzz::InputFile record(data, listIsInput ? 0 : size, recordName.c_str());
    paths[kind] = folder.c_str();
    pwdDesignDataBase base(paths);
    return 0;
}
