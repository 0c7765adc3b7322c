// The core text commands (krPrint, krInclude, krDataLibPath, krAddZipFile,
// Help) and the creation of the one text-command interpreter.
#pragma once
#include "core/krInstruction.h"

// Creates the interpreter (once), publishes g_pInstruction, hands it to the
// destroy list and registers the core commands. A later call only reports.
void InitDecodeInstruction();

extern const krInstructionEntry g_krCoreInstructions[];
