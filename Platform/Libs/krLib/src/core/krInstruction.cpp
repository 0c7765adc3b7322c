/*
 * Keeps a map from lower-cased names to commands and runs text against it. ExecuteLine splits a
 * line into words, finds the command by word 0, checks the parameter count and calls the handler.
 * ExecuteFile feeds a file's lines through ExecuteLine, and since a handler may start another
 * file, the stack of running files is what stops recursion. The interpreter owns the command
 * objects, while their descriptions still point into the registered rows.
 */
#include "core/krInstruction.h"

#include <algorithm>
#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "core/krINI.h"
#include "core/krMem.h"

krInstruction* g_pInstruction = nullptr;

namespace {

// Column where the limits start and column where the description starts in
// a help line.
constexpr int kHELP_LIMITS_COLUMN = 20;
constexpr int kHELP_DESCRIPTION_COLUMN = 32;

// Only adds blanks: a line already at or past the column stays as it is.
void PadTo(krString& line, int column)
{
    while (line.GetLength() < column)
        line.AppendChar(' ');
}

} // namespace

bool krInstruction::NameEqual::operator()(const krString& a, const krString& b) const
{
    // An exact comparison suffices because names are lower-cased both when registered and when
    // looked up.
    return std::strcmp(a.GetText(), b.GetText()) == 0;
}

krInstruction::krInstruction() = default;

krInstruction::~krInstruction()
{
    for (auto& entry : m_Commands)
        krDELETE(entry.second);
    m_Commands.clear();
}

// ---------------------------------------------------------------------------
// Registration

void krInstruction::Register(const krInstructionEntry& row)
{
    // A row without a handler ends a table; it has nothing to run.
    if (!row.m_pHandler)
        return;
    // The extra character ends the text even when a name fills all 32 characters of the row.
    char text[sizeof row.m_Name + 1];
    std::memcpy(text, row.m_Name, sizeof row.m_Name);
    text[sizeof row.m_Name] = 0;
    krString name(text);
    name.MakeLower();

    // Created before the lookup, so a failed allocation keeps any earlier registration of the
    // name.
    krInstructionCmd* command = krNEW(krMEM_SLOT_DEFAULT, krInstructionCmd,
                                      krInstructionCmd{row.m_pHandler, row.m_Min, row.m_Max, row.m_Description});
    if (!command)
        return;
    const auto found = m_Commands.find(name);
    if (found == m_Commands.end()) {
        m_Commands.emplace(std::move(name), command);
        return;
    }
    // The later registration wins; two different rows of one name are two
    // modules that clash, which the developer should hear of.
    if (found->second->m_pDescription != row.m_Description)
        krREPORT(krERR_WARNING, "Command %s registered twice: the later registration replaces the earlier one",
                 name.GetText());
    // Pointers that Find returned for this name are invalid from here on.
    krDELETE(found->second);
    found->second = command;
}

void krInstruction::RegisterTable(const krInstructionEntry* rows)
{
    // A null table registers nothing.
    for (; rows && rows->m_pHandler; ++rows)
        Register(*rows);
}

// The result stays owned by the interpreter and lasts until the name is registered again or the
// interpreter is destroyed.
const krInstructionCmd* krInstruction::Find(const char* name) const
{
    krString key(name);
    key.MakeLower();
    const auto found = m_Commands.find(key);
    return found != m_Commands.end() ? found->second : nullptr;
}

// ---------------------------------------------------------------------------
// Execution

bool krInstruction::ExecuteLine(const char* line)
{
    const krString text(line);
    const int count = text.CountWords(0);
    if (count == 0)
        return false;
    krStringList words;
    words.reserve(count);
    krString word;
    for (int position = 0, i = 0; i < count && word.ReadWord(text, position); ++i)
        words.push_back(word);
    if (words.empty())
        return false;

    // Lower-cased in a copy, since the handler gets word 0 as typed.
    krString name(words[0]);
    name.MakeLower();
    const auto found = m_Commands.find(name);
    if (found == m_Commands.end()) {
        krREPORT(krERR_TRACE, "Code inconnu: %s", text.GetText());
        return false;
    }
    const krInstructionCmd* command = found->second;
    // Word 0 is the name, so a line of three words has two parameters.
    const int parameters = words.size() - 1;
    if (parameters < command->m_Min) {
        krREPORT(krERR_TRACE, "Not enough parameters for %s: %d parameters entered, %d required", name.GetText(),
                 parameters, command->m_Min);
        return false;
    }
    if (command->m_Max != -1 && parameters > command->m_Max) {
        krREPORT(krERR_TRACE, "Too much parameters for %s: %d parameters entered, max %d", name.GetText(), parameters,
                 command->m_Max);
        return false;
    }
    command->m_pHandler(words);
    return true;
}

bool krInstruction::ExecuteFile(const char* path)
{
    const krString name(path ? path : "");
    // A file already running (reached again through an include command)
    // would run itself without end.
    krString fullPath;
    krINI::GetFullPath(fullPath, name);
    for (const krString& running : m_RunningFiles) {
        // Case is ignored, so paths that differ only in case count as the same file.
        if (krString::StrCmpI(running.GetText(), fullPath.GetText()) == 0) {
            krREPORT(krERR_WARNING, "Command file %s runs itself through an include: refused", name.GetText());
            return false;
        }
    }
    // The outermost file counts too: with 32 files running, the next one is refused.
    if (m_RunningFiles.size() >= krINSTRUCTION_MAX_FILE_DEPTH) {
        krREPORT(krERR_WARNING, "Command files nested deeper than %d levels: %s refused", krINSTRUCTION_MAX_FILE_DEPTH,
                 name.GetText());
        return false;
    }

    krString text;
    if (!LoadTxtFile(text, name)) {
        krREPORT(krERR_FAILED, "Can't read %s", name.GetText());
        return false;
    }
    // Comments go before blank lines, so that a line left empty by its comment is dropped as well.
    text.StripComments("//");
    text.RemoveBlankLines();
    krStringList lines;
    lines.SplitLines(text);

    // Pushed only once the file is loaded, so the early returns above have nothing to undo.
    m_RunningFiles.push_back(fullPath);
    for (krString& line : lines) {
        line.TrimRightSpace();
        ExecuteLine(line);
    }
    // Files started by these lines have already removed their own entries, so the last one is this
    // file's.
    m_RunningFiles.resize(m_RunningFiles.size() - 1);
    return true;
}

// ---------------------------------------------------------------------------
// Help

void krInstruction::BuildHelp(krString& out) const
{
    krStringList lines;
    lines.reserve(static_cast<int>(m_Commands.size()));
    for (const auto& [name, command] : m_Commands) {
        krString line(name);
        // With limits 1 and -1, a short name is padded to 20, " (1,-1) " brings the line to 28,
        // and the second padding to 32. A name of 20 characters or more shifts the limits right,
        // and the description too once the line passes 32.
        PadTo(line, kHELP_LIMITS_COLUMN);
        line.AppendText(" (");
        line.AppendValue(command->m_Min, "%d");
        line.AppendChar(',');
        line.AppendValue(command->m_Max, "%d");
        line.AppendText(") ");
        PadTo(line, kHELP_DESCRIPTION_COLUMN);
        line.AppendText(command->m_pDescription);
        line.AppendChar('\n');
        lines.push_back(std::move(line));
    }
    // The hash map has no useful order, so the finished lines are sorted; each begins with its
    // command name.
    std::sort(lines.begin(), lines.end(),
              [](const krString& a, const krString& b) { return krStringLessNoCase(a, b.GetText()); });
    krString listing;
    listing.Assign("");
    for (const krString& line : lines)
        listing.Append(line);
    // The caller's string is replaced only after the whole listing is built.
    out = std::move(listing);
}

void krInstruction::SaveHelp(const char* path) const
{
    krFile file;
    if (!path || !file.Open(path, "wt"))
        return;
    krString listing;
    BuildHelp(listing);
    if (listing.GetLength() > 0)
        file.Write(listing.GetText(), 1, static_cast<std::size_t>(listing.GetLength()));
    file.Close();
}
