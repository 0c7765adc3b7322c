#include "input/kiKeyTranslator.h"

#include <cstdlib>

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krGlobals.h"
#include "core/krInstruction.h"
#include "core/krMem.h"
#include "core/krNumber.h"
#include "input/kiKeyLoad.h"

kiKeyTranslator* g_pKeyTranslator = nullptr;

namespace {

// A hexadecimal digit's value; any other character counts 0.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

kiKeyTranslator* kiKeyTranslator::Create()
{
    if (g_pKeyTranslator)
        return g_pKeyTranslator;
    kiKeyTranslator* translator = krNEW(krMEM_SLOT_INPUT, kiKeyTranslator);
    if (!translator)
        return nullptr;
    g_pKeyTranslator = translator;
    krGlobals::PushDestroy(translator);
    if (g_pInstruction)
        g_pInstruction->RegisterTable(g_kiKeyLoadCommands);
    return translator;
}

kiKeyTranslator::kiKeyTranslator()
{
    for (krString& name : m_Names)
        name.Assign("NoName");
}

kiKeyTranslator::~kiKeyTranslator()
{
    if (g_pKeyTranslator == this)
        g_pKeyTranslator = nullptr;
}

int kiKeyTranslator::FindByName(const char* name) const
{
    if (!name)
        return 0;
    for (int s = 0; s < 256; ++s)
        if (m_Names[s].IsEqualNoCase(name))
            return s;
    return 0;
}

bool kiKeyTranslator::Load(const char* fileName)
{
    const char* shownName = fileName ? fileName : "";
    krString text;
    if (!fileName || !LoadTxtFile(text, fileName)) {
        krREPORT(krERR_FAILED, "Can't read %s", shownName);
        return false;
    }
    text.StripComments("//");
    text.RemoveBlankLines();
    krStringList lines;
    lines.SplitLines(text);

    krStringList words;
    krString word;
    for (const krString& line : lines) {
        words.clear();
        int position = 0;
        while (word.ReadWord(line, position))
            words.push_back(word);
        const int count = words.size();
        if (count == 0)
            continue; // the empty remainder after the last line break
        if (count < 7 || words[0].GetLength() < 4) {
            krREPORT(krERR_WARNING, "Erreur de syntaxe dans le fichier Key: %s", shownName);
            continue;
        }
        const int s = HexValue(words[0][2]) * 16 + HexValue(words[0][3]);
        m_Names[s].AssignString(words[3]);
        m_Printable[s] = krTextToInt(words[6].GetText()) == 1 ? 1 : 0;
        if (count >= 8)
            m_Char[s] = words[7][0];
        m_ShiftChar[s] = count >= 9 ? words[8][0] : m_Char[s];
        m_AltGrChar[s] = count >= 10 ? words[9][0] : m_Char[s];
    }
    // A word cannot hold a blank: the space bar's characters are set here.
    m_Char[kiSCANCODE_SPACE] = ' ';
    m_ShiftChar[kiSCANCODE_SPACE] = ' ';
    m_AltGrChar[kiSCANCODE_SPACE] = ' ';
    return true;
}
