#include "input/kiKeyLoad.h"

#include "input/kiKeyTranslator.h"

const krInstructionEntry g_kiKeyLoadCommands[2] = {
    {"kiKeyLoad", &kiKeyLoad, 1, 1, "kiKeyLoad Filename"},
    {"krEndOfList", nullptr, 0, -1, ""},
};

void kiKeyLoad(const krStringList& words)
{
    if (g_pKeyTranslator && words.size() >= 2)
        g_pKeyTranslator->Load(words[1]);
}
