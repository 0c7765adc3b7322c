// The key-file text command: "kiKeyLoad <file>" loads a key file into the
// global key translator.
#pragma once
#include "core/krInstruction.h"

// The command's table, ended by its "krEndOfList" row.
extern const krInstructionEntry g_kiKeyLoadCommands[2];

// The command's handler: word 1 names the key file.
void kiKeyLoad(const krStringList& words);
