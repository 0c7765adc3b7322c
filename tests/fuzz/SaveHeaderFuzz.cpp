// The head of a save game as the menu's saved-games page reads it: version,
// a second value above version 10, then the display name.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

#include "VIEW/Src/MenuView/mvwStateLoadGame.h"

TAVO_FUZZ_TARGET(SaveHeader)
{
    krStringW name;
    mvwStateLoadGame::ParseSaveHeader(data, size, name);
    if (name.GetLength() > mvwStateLoadGame::kMaxNameLength) {
        std::fprintf(stderr, "fuzz: save name of %d characters\n", name.GetLength());
        std::abort();
    }
    tavofuzz::InputFile file(data, size, "save/header.sav");
    mvwStateLoadGame::ReadSaveName(file.Path(), name);
    return 0;
}
