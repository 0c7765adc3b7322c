// Text-command interpreter: modules publish their commands as tables of
// rows (name, handler, fewest and most parameters, one line of help); the
// interpreter registers them by lower-cased name and executes lines typed by
// the user, lines of command files and cheat codes.
//
// A line is a command name followed by parameters separated by blanks, tabs,
// CR or LF. There is no quoting: a double quote is an ordinary character.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "core/krMemSTL.h"
#include "core/krString.h"

// A command's function: it receives the line's words, word 0 being the
// command name as typed.
using krInstructionHandler = void (*)(const krStringList& words);

// One row of a command table. A table ends with a row whose handler is null
// (named "krEndOfList" or "EndOfList"; its other fields are not used).
struct krInstructionEntry {
    char m_Name[32]; // any case, zero-terminated
    krInstructionHandler m_pHandler;
    std::int32_t m_Min;      // fewest parameters accepted
    std::int32_t m_Max;      // most parameters accepted; -1: no maximum
    char m_Description[256]; // one line of help (may be empty)
};

// A registered command. The description stays in the table row, which must
// outlive the interpreter.
struct krInstructionCmd {
    krInstructionHandler m_pHandler;
    std::int32_t m_Min;
    std::int32_t m_Max;
    const char* m_pDescription;
};

// Deepest chain of command files run from one another; beyond it a file is
// refused. Files already running are refused by name before this; the limit
// stops chains that reach the same file under names that differ (links).
constexpr int krINSTRUCTION_MAX_FILE_DEPTH = 32;

class krInstruction {
public:
    krInstruction();
    // Deletes every registered command.
    virtual ~krInstruction();
    krInstruction(const krInstruction&) = delete;
    krInstruction& operator=(const krInstruction&) = delete;

    // Registers the row under its lower-cased name. A name registered before
    // takes the new row (the later registration wins); when the earlier one
    // came from another row the clash is reported.
    void Register(const krInstructionEntry& row);
    // Registers every row of a table up to the row without a handler.
    void RegisterTable(const krInstructionEntry* rows);

    // Executes one line; true when a handler was called. Parameter-count
    // errors and unknown names are reported as traces and the line dropped.
    bool ExecuteLine(const char* line);
    bool ExecuteLine(const krString& line) { return ExecuteLine(line.GetText()); }
    // Executes a command file line by line ("//" comments and blank lines
    // removed); a failing line does not stop the file. False when the file
    // cannot be read, or when it is already running (a file that runs
    // itself through an include is refused).
    bool ExecuteFile(const char* path);
    bool ExecuteFile(const krString& path) { return ExecuteFile(path.GetText()); }

    // The help listing: one line per command, sorted without case.
    void BuildHelp(krString& out) const;
    // Writes the help listing to a text file; nothing when it cannot be opened.
    void SaveHelp(const char* path) const;

    // The registered command of a name (any case), or null.
    const krInstructionCmd* Find(const char* name) const;
    int GetCommandCount() const { return static_cast<int>(m_Commands.size()); }

private:
    struct NameHash {
        std::size_t operator()(const krString& name) const { return krStringHash(name); }
    };
    struct NameEqual {
        bool operator()(const krString& a, const krString& b) const;
    };
    using Map = std::unordered_map<krString, krInstructionCmd*, NameHash, NameEqual,
                                   krMemSTLAllocator<std::pair<const krString, krInstructionCmd*>>>;

    Map m_Commands;
    // Full names of the command files running, outermost first.
    krStringList m_RunningFiles;
};

// The one interpreter of the process, set by the library start-up (null
// before it).
extern krInstruction* g_pInstruction;
