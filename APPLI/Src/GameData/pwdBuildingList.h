// The building records of a design folder's list ("buildinglist.ini" and one
// ".bbi" record per name), read on their own: the island check places the
// park's entrance with them before any park, and so any design database,
// is made.
#pragma once
#include "APPLI/Src/GameData/pwdArray.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"

// Reads the records as the design database reads them: missing or damaged
// ones are reported and keep their defaults.
void pwdReadBuildingRecords(const char* folder, pwdArray<pwdBuildingRecord>& records);
