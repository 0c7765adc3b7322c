/*
 * Takes the program from its command line to its exit code. Main holds a taProgram on the stack:
 * Start builds the application, ties it to the global engine and initialises it, Run loops, and
 * Finish undoes what Start did. Finish clears the pointer and the flag it acts on, so the
 * destructor's second call does nothing.
 */
#include "APPLI/Src/TavoAppli/taProgram.h"

#include "APPLI/Src/TavoAppli/taEngineDx8.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krBugReport.h"
#include "core/krGlobals.h"
#include "core/krMem.h"
#include "lib/klInit.h"

namespace {

void WriteVersion(void*, krBugReportFile* file) { file->Printf("Version %s\n", taDataPaths::kVersion); }

constexpr int kIconResource = 4109;

} // namespace

// Covers a Start that returns early: when the application cannot be allocated, the reporter is
// still installed and goes here.
taProgram::~taProgram() { Finish(); }

bool taProgram::Start(const char* commandLine)
{
    koWin32WindowParams params;
    krBugReport::Install(&WriteVersion, nullptr);
    m_bReporterInstalled = true;

    params.m_pCommandLine = commandLine;
    params.m_CursorId = koWIN32_SYSTEM_RESOURCE;
    params.m_bInitCommonControls = false;
    params.m_Title.Assign("Tavo Island");
    params.m_IconId = kIconResource;
    params.m_SmallIconId = kIconResource;
    params.m_MenuId = 0;
    params.m_X = 0;
    params.m_Y = 300;
    params.m_Width = 800;
    params.m_Height = 600;
    params.m_pWndProc = &vwmInterfaceController::WindowProc;

    m_pApplication = krNEW(krMEM_SLOT_DEFAULT, taMainApplication);
    if (!m_pApplication)
        return false;
    // The engine object lives on the destroy list until the process ends;
    // a second start in the same process keeps the first one.
    if (!g_pEngineDx8) {
        taEngineDx8* engine = krNEW(krMEM_SLOT_GRAPH, taEngineDx8);
        if (engine) {
            engine->SetApplication(m_pApplication);
            krGlobals::PushDestroy(engine);
        }
    } else if (auto* engine = dynamic_cast<taEngineDx8*>(g_pEngineDx8)) {
        engine->SetApplication(m_pApplication);
    }

    krString startFile(taDataPaths::kConfigFolder);
    startFile.AppendText(taDataPaths::kStartFile);
    krLibStart(startFile);

    // Full screen replaces the 800 by 600 window at 0, 300: a reported size of 1024 by 768 gives a
    // borderless window of that size at 0, 0.
    if (g_pEngineDx8 && !g_pEngineDx8->GetRequest3DParams().m_bWindowed) {
        params.m_X = 0;
        params.m_Y = 0;
        g_pEngineDx8->GetFullScreenSize(params.m_Width, params.m_Height);
        params.m_ClassStyle = port::CS_CLASSDC;
        params.m_Style = port::WS_POPUP | port::WS_VISIBLE;
        params.m_ExStyle = 0;
    }
    // Added after the full-screen branch, whose plain assignment to the class style would drop it.
    params.m_ClassStyle |= port::CS_DBLCLKS;

    if (!m_pApplication->Init(params)) {
        m_pApplication->OnExit();
        // Needs the application object, so it must come before Finish deletes it.
        m_pApplication->ShowFatalErrors();
        // Unlike the application's exit, the failed start frees the
        // application object too.
        Finish();
        return false;
    }
    return true;
}

void taProgram::Finish()
{
    if (m_pApplication) {
        // The engine outlives the application and would keep a dangling pointer. With no engine
        // the cast gives null and the step is skipped.
        if (auto* engine = dynamic_cast<taEngineDx8*>(g_pEngineDx8))
            engine->SetApplication(nullptr);
        krDELETE(m_pApplication);
        m_pApplication = nullptr;
    }
    if (m_bReporterInstalled) {
        krBugReport::Uninstall();
        m_bReporterInstalled = false;
    }
}

int taProgram::Main(const char* commandLine)
{
    taProgram program;
    if (!program.Start(commandLine))
        return -1;
    const int result = program.GetApplication()->Run();
    program.Finish();
    return result;
}
