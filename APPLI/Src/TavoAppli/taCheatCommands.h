// The four cheat commands the player can type into the typed command line:
// win the current mission, refill the dinosaur store, receive money, open
// every campaign. Each acts on the running park when there is one and always
// answers with the interface sound "mixer".
#pragma once
#include <cstdint>
#include "core/krInstruction.h"

class taCheatCommands {
public:
    // What "grantusathing" gives the park.
    static constexpr std::int32_t kGrantedMoney = 1000000;

    // The command table, ended by the row "EndOfList" without a handler.
    static const krInstructionEntry* GetTable();
    // Registers every row up to the one without a handler with the
    // text-command interpreter.
    static void Register(krInstruction& interpreter);

    static void QuickGrabTip(const krStringList& words);
    static void PlumVortex(const krStringList& words);
    static void GrantUsAThing(const krStringList& words);
    static void GiveMeASandcastle(const krStringList& words);

private:
    // The answer of every command: "mixer" through the audio of the running
    // mode.
    static void PlayAnswer();
};
