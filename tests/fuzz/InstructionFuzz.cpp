// Command files: read line by line by an interpreter that knows two harmless
// commands (one takes 1 to 3 words, one none), so parsing, the parameter
// checks and the dispatch all run without touching anything outside.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krInstruction.h"

namespace {

int s_Calls = 0;

void Count(const krStringList&) { ++s_Calls; }

} // namespace

TAVO_FUZZ_TARGET(Instruction)
{
    static const krInstructionEntry kTable[] = {
        {"fuzzWords", &Count, 1, 3, "counts"},
        {"fuzzAny", &Count, 0, -1, ""},
        {"krEndOfList", nullptr, 0, 0, ""},
    };
    tavofuzz::InputFile file(data, size, "commands/fuzz.txt");
    krInstruction interpreter;
    interpreter.RegisterTable(kTable);
    interpreter.ExecuteFile(file.Path());
    return 0;
}
