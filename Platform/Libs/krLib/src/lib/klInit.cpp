/*
 * Brings the engine up in stages: krLibStart runs krLibInit and then a command file, krLibBegin3D
 * prepares the device, and krLibBegin opens it on a window. The stages share g_pEngineDx8, so
 * krLibBegin needs krLibInit first or an engine supplied by the application. The engine and looper
 * made here are handed to krGlobals::PushDestroy.
 */
#include "lib/klInit.h"

#include "core/krCoreInstruction.h"
#include "core/krErrorRegistry.h"
#include "core/krGlobals.h"
#include "core/krMem.h"
#include "core/krUniDesc.h"
#include "event/keLooper.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgFontDx8.h"
#include "input/kiCommandLine.h"
#include "input/kiInputDx8.h"
#include "input/kiKeyTranslator.h"

keLooper* g_pLooper = nullptr;

void krLibInit()
{
    krREPORT(krERR_WARNING, "----------------- krLibInit Start -----------");
    InitDecodeInstruction();
    // The new engine is not assigned to the global here, so the pointer is tested again before
    // CreateCtrls.
    if (!g_pEngineDx8)
        krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, kgEngineDx8));
    if (g_pEngineDx8)
        g_pEngineDx8->CreateCtrls();
    // An existing looper is kept, so a repeated call does not replace it.
    if (!g_pLooper)
        g_pLooper = krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, keLooper));
    kiCommandLine::Create();
    kiKeyTranslator::Create();
    kgColorTypeDx8::InitTables();
    krUniDesc::Create();
}

bool krLibStart(const krString& startFile)
{
    krLibInit();
    if (!g_pInstruction)
        return false;
    return g_pInstruction->ExecuteFile(startFile.IsEmpty() ? "Data/Start.Ini" : startFile.GetText());
}

bool krLibStart() { return krLibStart(krString()); }

bool krLibBegin3D() { return g_pEngineDx8 && g_pEngineDx8->Begin3DInit(); }

bool krLibBegin(port::HWND* deviceWindow)
{
    if (!g_pEngineDx8)
        return false;
    if (!g_pEngineDx8->Begin3D(deviceWindow)) {
        krREPORT(krERR_WARNING, "Begin3D failed error number:%d", int(g_pEngineDx8->GetErrorKind()));
        return false;
    }
    g_pEngineDx8->SetFrameRateDisplay(true);
    g_pEngineDx8->SetStatsDisplay(true);
    kiInputDx8::Create(true, true, false);
    krREPORT(krERR_WARNING, "krLibBegin Success");
    // Neither load decides the result: once Begin3D has succeeded, krLibBegin returns true.
    if (kgEngineStateCtrl* states = g_pEngineDx8->GetStateCtrl())
        states->LoadDefaultStates(krString("Data/States"));
    if (kgFontDx8* font = g_pEngineDx8->GetDefaultFont())
        font->LoadFile(krString("Data/Fonte/Font.fnt"));
    return true;
}
