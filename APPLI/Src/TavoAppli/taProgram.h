// The program's entry steps: the main window's parameters, the crash
// reporter, the application and engine objects, the engine library's
// start-up on the start command file and the application's initialisation;
// then the main loop and the end. Split into Start and Finish so that a test
// can step the main loop itself between them.
#pragma once
#include "overlay/koWin32Manager.h"

class taMainApplication;

class taProgram {
public:
    taProgram() = default;
    ~taProgram();
    taProgram(const taProgram&) = delete;
    taProgram& operator=(const taProgram&) = delete;

    // Everything up to the main loop. False when the application could not
    // initialise: it has then exited (errors shown) and is gone.
    bool Start(const char* commandLine);
    // The application between Start and Finish; null otherwise.
    taMainApplication* GetApplication() const { return m_pApplication; }
    // Deletes the application and removes the crash reporter.
    void Finish();

    // Start, Run, Finish: the exit code (-1 when the start failed).
    static int Main(const char* commandLine);

private:
    taMainApplication* m_pApplication = nullptr;
    bool m_bReporterInstalled = false;
};
