// Runs the whole program in-process for play tests: a scratch copy of the
// repository's data (so nothing the program writes, tavo.ini or the player's
// progress, reaches the committed files) becomes the working directory; the
// program starts on the offscreen SDL driver, and the test injects mouse and
// keyboard input through SDL's own event queue, steps the main loop one
// iteration at a time and reads back the frame, the interface controller's
// mode and the menu's current page.
//
// The engine keeps process-wide singletons (the engine object, the destroy
// list, SDL), so a process starts the program once: each play test runs in a
// process of its own.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/krClock.h"

class koWidget;
class mvwMenuInterface;
class taMainApplication;
class taProgram;
class vwmInterfaceController;
class wdResidentCtrl;

class ProgramDriver {
public:
    // Copies "data" of the current directory (the repository root under
    // CTest) into a fresh scratch folder with an empty "save" folder and
    // makes it the working directory. The copy's settings skip the intro.
    ProgramDriver();
    // Ends a program still running (its normal exit), goes back to the first
    // working directory and removes the scratch folder.
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    const std::filesystem::path& Root() const { return m_Root; }
    // Removes a file of the scratch copy before the start (a path relative
    // to the scratch root, e.g. "data/overlay/MenuInterface.ini").
    void RemoveFile(const char* relative);
    // Replaces a file of the scratch copy (made when missing).
    void WriteFile(const char* relative, const std::string& text);
    // Puts the repository's own file back over the scratch copy's.
    void UseShippedFile(const char* relative);
    // Reads a file of the scratch copy whole; empty when it cannot be read.
    std::string ReadFile(const char* relative) const;

    // The program's start up to its main loop, then the window shown and
    // given the keyboard focus. False when the start failed (the program
    // has then exited with its errors shown).
    bool Start();
    // Runs that many main-loop iterations, each kFrameMs of the program's
    // clock later than the one before; videos run on the same clock (each
    // iteration finds the frames then due handed over). False as soon as
    // the loop ended.
    bool Step(int frames = 1);
    // The same with the interface's drawing task off: the program moves on
    // as in Step (the camera glides, panels open and close, the clocks run)
    // and nothing is drawn. For the frames a test waits through without
    // looking at them; a drawn frame is several times the cost of the rest.
    bool StepWithoutDrawing(int frames = 1);
    // Whether Step, and the input calls that step (MoveMouse, Click,
    // PressKey and the others), draw their frames; on at the start. A test
    // that clicks through the program without looking at the screen in
    // between turns it off and draws the frame it then looks at.
    void DrawFrames(bool on) { m_bDrawFrames = on; }
    bool IsRunning() const;
    // The loop's exit code once it ended.
    int GetExitCode() const { return m_ExitCode; }
    // The normal end: deletes the application (after the loop ended, or at
    // once through its exit when it still runs).
    void Finish();

    // --- input, in coordinates of the 800 x 600 picture ---
    void MoveMouse(int x, int y);
    // Left button down and up at the point, with a frame between them.
    void Click(int x, int y);
    // The same with the right button, as a player cancels a tool.
    void RightClick(int x, int y);
    // Clicks the middle of a widget of the current interface; false when no
    // visible widget has the name.
    bool ClickWidget(const char* name);
    // The mouse over the middle of the widget, as a player points at it.
    void PointAt(const koWidget& widget);
    // The same for the widget of the name; false when no visible widget has
    // the name.
    bool PointAtWidget(const char* name);
    // The widget holding a line of a list box; null when the list or the
    // line does not exist.
    koWidget* ListLine(const char* list, int line);
    // Clicks the middle of a line of a list box; false when the list or the
    // line does not exist.
    bool ClickListLine(const char* list, int line);
    // A key down and up by DirectInput scancode, a frame after each.
    void PressKey(int dik);
    // Types text as a keyboard would: each character's key down, the text,
    // the key up (letters, digits and blanks).
    void TypeText(const char* text);
    // The desktop asks the program to quit (what SIGINT and SIGTERM give).
    void RequestQuit();

    // --- state ---
    taMainApplication* GetApplication() const;
    vwmInterfaceController* GetController() const;
    mvwMenuInterface* GetMenu() const;
    std::int32_t GetMode() const;
    // The menu's current page id; -1 when no menu runs.
    std::int32_t GetMenuPage() const;
    wdResidentCtrl* GetWorld() const;
    // A widget of the current interface by name; null when none.
    koWidget* FindWidget(const char* name) const;

    // The back buffer of the last frame as 0xRRGGBB words, top row first;
    // empty when it cannot be read.
    std::vector<std::uint32_t> ReadFrame(int& width, int& height) const;

    // The program's clock in milliseconds: the scheduler's real time, and
    // the time of the engine's frame timers, the fonts and the widgets.
    std::int64_t Now() const { return m_Clock.Time(); }

    // The real time a stepped frame takes, as the program's scheduler sees
    // it: the park's game time then advances the same whatever the load of
    // the machine running the test.
    static constexpr std::int64_t kFrameMs = 40;
    // The random seed the program runs on from the end of its start.
    static constexpr unsigned int kSeed = 20261214u;

private:
    // Runs the frames, drawn or not.
    bool RunFrames(int frames, bool draw);
    // One frame with the interface's drawing tasks off.
    bool RunUndrawnFrame();
    // The scheduler task that stands in for the end of the park screen's
    // drawing in an undrawn frame.
    static void EndUndrawnFrame(float, float, void* param);

    // The scheduler's real clock: moved on only by Step.
    class FrameClock : public krClock {
    public:
        std::int64_t GetTime() override { return m_Time; }
        std::int64_t Time() const { return m_Time; }
        void Advance(std::int64_t ms) { m_Time += ms; }

    private:
        std::int64_t m_Time = 0;
    };

    FrameClock m_Clock;
    std::filesystem::path m_StartDirectory;
    std::filesystem::path m_Root;
    taProgram* m_pProgram = nullptr;
    bool m_bStarted = false;
    bool m_bDrawFrames = true;
    bool m_bParkUndrawn = false; // the park screen's drawing is off this frame
    int m_ExitCode = 0;
};

// Frames stepped in its scope are not drawn (ProgramDriver::DrawFrames):
// for the frames of a click or a key press that a test does not look at.
class UndrawnFrames {
public:
    explicit UndrawnFrames(ProgramDriver& driver) : m_Driver(driver) { m_Driver.DrawFrames(false); }
    ~UndrawnFrames() { m_Driver.DrawFrames(true); }
    UndrawnFrames(const UndrawnFrames&) = delete;
    UndrawnFrames& operator=(const UndrawnFrames&) = delete;

private:
    ProgramDriver& m_Driver;
};
