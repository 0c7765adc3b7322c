/*
 * Carries the built-in text commands and sets up the interpreter that runs them.
 * InitDecodeInstruction has to come first: it makes the object behind g_pInstruction and hands it
 * the command table. A handler gets the words of one command, with its parameters from word 1 on.
 * The path commands add to lists held by the engine globals, while include and help call back into
 * the interpreter.
 */
#include "core/krCoreInstruction.h"

#include "core/krDataPathList.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krGlobals.h"
#include "core/krMem.h"

namespace {

bool s_bFirstInit = true;

// Words 1 to the last, each followed by one blank.
krString JoinParameters(const krStringList& words)
{
    krString joined("");
    for (int i = 1; i < words.size(); ++i) {
        joined.Append(words[i]);
        joined.AppendChar(' ');
    }
    return joined;
}

void CmdPrint(const krStringList& words)
{
    krString text = JoinParameters(words);
    if (!text.IsEmpty())
        krREPORT(krERR_TRACE, "%s", text.GetText());
}

void CmdInclude(const krStringList& words)
{
    // The parameters form one file name, not several: the words "my" and "file.txt" give "my
    // file.txt" once the blank that JoinParameters leaves at the end is trimmed.
    krString name = JoinParameters(words);
    name.TrimRightSpace();
    if (g_pInstruction)
        g_pInstruction->ExecuteFile(name);
}

void CmdDataLibPath(const krStringList& words)
{
    krGlobals* globals = krGlobals::Get();
    if (globals && globals->GetDataPaths() && words.size() > 1)
        globals->GetDataPaths()->push_back(words[1]);
}

void CmdAddZipFile(const krStringList& words)
{
    // The archive list is only recorded: nothing reads archives here.
    krGlobals* globals = krGlobals::Get();
    if (globals && globals->GetArchives() && words.size() > 1)
        globals->GetArchives()->push_back(words[1]);
}

void CmdHelp(const krStringList& words)
{
    krString name("intruction.txt");
    if (words.size() > 1) {
        name = words[1];
        krString extension;
        krFileFunc::GetExtension(extension, name);
        // A name without an extension gets one: "list" becomes "list.txt", while "list.doc" stays
        // as it is.
        if (extension.IsEmpty())
            name.AppendText(".txt");
    }
    krREPORT(krERR_WARNING,
             "liste des instructions sauv\xC3\xA9"
             "e dans %s",
             name.GetText());
    if (g_pInstruction)
        g_pInstruction->SaveHelp(name.GetText());
}

} // namespace

const krInstructionEntry g_krCoreInstructions[] = {
    {"krPrint", &CmdPrint, 1, -1, "Display the parameters as a trace"},
    {"krInclude", &CmdInclude, 1, -1, "Decode each file given by argument"},
    {"krDataLibPath", &CmdDataLibPath, 1, 1, "Add the path of the data for krLib : krDataLibPath <Path>"},
    {"krAddZipFile", &CmdAddZipFile, 1, 1,
     "Add zip file into the path of the data for krLib : krAddZipFile <File>.zip"},
    {"Help", &CmdHelp, 0, 1, "ecrit la liste des instructions dans un fichier : krInstruction [File]"},
    {"krEndOfList", nullptr, 0, -1, ""},
};

void InitDecodeInstruction()
{
    if (!s_bFirstInit) {
        krREPORT(krERR_WARNING, "InitDecodeInstruction appel\xC3\xA9 deux fois");
        return;
    }
    // Cleared before the creation, so a creation that yields null is not tried again by a later
    // call.
    s_bFirstInit = false;
    g_pInstruction = krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, krInstruction));
    if (g_pInstruction)
        g_pInstruction->RegisterTable(g_krCoreInstructions);
}
