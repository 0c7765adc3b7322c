// Reads a genetics text file (genotypes, the translator's dictionary) as its
// meaningful lines: CR dropped so CR LF reads as LF, "//" comments stripped,
// blank lines removed.
#pragma once
#include "core/krString.h"

// False when the file cannot be read; otherwise the lines and their count
// (the empty entry after a final line end is not counted).
bool saLoadTextLines(const char* path, krStringList& lines, int& count);
