#include "support/ProgramDriver.h"
#include "support/BackBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taProgram.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/crt/PortRand.h"
#include "Port/d3d8/D3D8.h"
#include "Port/dshow/DShow.h"
#include "Port/win32/Win32Input.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/MenuView/mvwMenuStateManager.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineFrame.h"
#include "graph/kgFontDx8.h"
#include "graph/kgParticleSystem.h"
#include "krResident/src/wdResidentCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "overlay_widget/koWidgetManager.h"
#include "sound/ksSoundEngine.h"

namespace fs = std::filesystem;

namespace {

// The driver whose clock the engine's timers read (one program a process).
const ProgramDriver* s_pDriver = nullptr;
// The timers start well after zero, as the real clocks they stand for do: a
// first click must not look like the second of a double click.
constexpr std::int64_t kTimerBase = 1000000;

std::int64_t DriverNow() { return s_pDriver ? s_pDriver->Now() + kTimerBase : kTimerBase; }
std::uint32_t DriverTicks() { return static_cast<std::uint32_t>(DriverNow()); }

} // namespace

ProgramDriver::ProgramDriver()
{
    m_StartDirectory = fs::current_path();
    m_Root = fs::temp_directory_path() / ("tavo_play_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(m_Root, ec);
    fs::create_directories(m_Root / "save");
    fs::copy(m_StartDirectory / "data", m_Root / "data", fs::copy_options::recursive);
    fs::current_path(m_Root);
    // The shipped settings play the intro before the menu; the tests start
    // at the menu, as a player who skipped it (a test that watches the
    // intro takes the shipped file again, UseShippedFile).
    std::string settings = ReadFile("data/config/tavo.ini");
    if (const std::size_t intro = settings.find("UseIntroVideo=1"); intro != std::string::npos) {
        settings[intro + 14] = '0';
        WriteFile("data/config/tavo.ini", settings);
    }
    lpScheduler::SetSharedRealClock(&m_Clock);
    port::UseVideoClock(true);
    // The frame cycle's timers (the purge of released graphics objects among
    // them), the fonts' text cache, the widgets' ticks (tooltips) and the
    // messages' time (double clicks) follow the same clock, so what the program does between two
    // steps never depends on how long the machine took over them. The
    // particle systems too: they emit by the time passed and draw from the
    // program's random generator, so with a real clock the number of draws,
    // and with it everything the park draws later, changed from run to run.
    s_pDriver = this;
    port::win32::HoldMessageClock(true);
    kgEngineSetFrameTimeSource(&DriverNow);
    kgFontDx8::SetTimeSource(&DriverNow);
    kgParticleSystem::SetTimeSource(&DriverNow);
    koWidgetManager::SetTickSource(&DriverTicks);
}

ProgramDriver::~ProgramDriver()
{
    Finish();
    koWidgetManager::SetTickSource(nullptr);
    kgParticleSystem::SetTimeSource(nullptr);
    kgFontDx8::SetTimeSource(nullptr);
    kgEngineSetFrameTimeSource(nullptr);
    s_pDriver = nullptr;
    port::win32::HoldMessageClock(false);
    port::UseVideoClock(false);
    lpScheduler::SetSharedRealClock(nullptr);
    std::error_code ec;
    fs::current_path(m_StartDirectory, ec);
    fs::remove_all(m_Root, ec);
}

void ProgramDriver::RemoveFile(const char* relative)
{
    std::error_code ec;
    fs::remove(m_Root / relative, ec);
}

void ProgramDriver::WriteFile(const char* relative, const std::string& text)
{
    std::ofstream out(m_Root / relative, std::ios::binary | std::ios::trunc);
    out << text;
}

void ProgramDriver::UseShippedFile(const char* relative)
{
    std::error_code ec;
    fs::copy_file(m_StartDirectory / relative, m_Root / relative, fs::copy_options::overwrite_existing, ec);
}

std::string ProgramDriver::ReadFile(const char* relative) const
{
    std::ifstream in(m_Root / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProgramDriver::Start()
{
    m_pProgram = new taProgram;
    if (!m_pProgram->Start("")) {
        m_ExitCode = -1;
        return false;
    }
    m_bStarted = true;
    // The program seeds its generator from the time since it started; a
    // test reseeds it so that what the park draws (a visitor's profile, a
    // dinosaur's next goal) is the same on every run.
    port::srand(kSeed);
    // The sound engine's start delays and elapsed time follow the program's
    // clock too.
    if (ksSoundEngine* sound = ksSoundInternalCtrl::GetEngine())
        sound->SetClock(&m_Clock);
    GetApplication()->BeginRun();
    // The offscreen driver never gives a window the keyboard focus; the
    // input devices read only while the program has it.
    port::win32::InjectWindowEvent(GetApplication()->GetMainWindowHandle(), port::win32::WindowEvent::FocusGained);
    return true;
}

bool ProgramDriver::IsRunning() const
{
    taMainApplication* application = GetApplication();
    return m_bStarted && application && application->GetExitCode() == 0 && !application->IsExitDone();
}

bool ProgramDriver::Step(int frames) { return RunFrames(frames, m_bDrawFrames); }

bool ProgramDriver::StepWithoutDrawing(int frames) { return RunFrames(frames, false); }

bool ProgramDriver::RunFrames(int frames, bool draw)
{
    if (!draw) {
        for (int i = 0; i < frames; ++i)
            if (!RunUndrawnFrame())
                return false;
        return true;
    }
    taMainApplication* application = GetApplication();
    if (!m_bStarted || !application)
        return false;
    for (int i = 0; i < frames; ++i) {
        m_Clock.Advance(kFrameMs);
        port::win32::AdvanceMessageClock(static_cast<port::DWORD>(kFrameMs));
        port::AdvanceVideoClock(static_cast<double>(kFrameMs) / 1000.0);
        if (!application->RunFrame()) {
            m_ExitCode = application->GetExitCode();
            return false;
        }
    }
    return true;
}

namespace {
// The task the driver appends after the drawing tasks: in an undrawn frame
// it does what the park screen's drawing does once it has drawn.
constexpr const char* kFrameEndTask = "UndrawnFrameEnd";
} // namespace

void ProgramDriver::EndUndrawnFrame(float, float, void* param)
{
    auto* driver = static_cast<ProgramDriver*>(param);
    vwmInterfaceController* controller = driver->GetController();
    if (!driver->m_bParkUndrawn || !controller || !controller->GetParkInterface())
        return;
    // The park screen's drawing ends its frame by forgetting what the mouse
    // picked in the 3-D view: the picks of the frame's input (handled after
    // the tasks) serve the next frame's update, and no later one.
    if (pvwPark3DRenderView* view = controller->GetParkInterface()->GetRenderView())
        view->EndFrame();
}

bool ProgramDriver::RunUndrawnFrame()
{
    taMainApplication* application = GetApplication();
    lpScheduler* scheduler = application ? application->GetScheduler() : nullptr;
    if (!m_bStarted || !scheduler)
        return false;
    // The menu's and the park screen's drawing tasks, the ones running now,
    // and where the frame's end stands among the tasks.
    std::vector<std::string> drawing;
    int lastDrawing = -1, frameEnd = -1;
    for (int i = 0; i < scheduler->GetTaskCount(); ++i) {
        const lpSchedulerTask* task = scheduler->GetTask(i);
        const std::string name = task->m_Name.GetText();
        if (name == kFrameEndTask)
            frameEnd = i;
        if (task->m_bEnabled && name.size() > 13 && name.compare(name.size() - 13, 13, "InterfaceDraw") == 0) {
            drawing.push_back(name);
            lastDrawing = i;
        }
    }
    if (frameEnd < 0) {
        frameEnd = scheduler->GetTaskCount();
        scheduler->AddTask(kFrameEndTask, &EndUndrawnFrame, this);
    }
    // A drawing task added after the frame's end (another screen opened
    // since): this frame is drawn, its end then comes in its place.
    if (frameEnd < lastDrawing)
        return RunFrames(1, true);
    for (const std::string& name : drawing)
        scheduler->SetTaskEnabled(name.c_str(), false);
    m_bParkUndrawn = std::find(drawing.begin(), drawing.end(), "ParkInterfaceDraw") != drawing.end();
    const bool running = RunFrames(1, true);
    m_bParkUndrawn = false;
    for (const std::string& name : drawing)
        scheduler->SetTaskEnabled(name.c_str(), true);
    return running;
}

void ProgramDriver::Finish()
{
    if (!m_pProgram)
        return;
    if (ksSoundEngine* sound = ksSoundInternalCtrl::GetEngine())
        sound->SetClock(nullptr);
    if (taMainApplication* application = GetApplication())
        m_ExitCode = application->IsExitDone() ? application->GetExitCode() : m_ExitCode;
    m_pProgram->Finish();
    delete m_pProgram;
    m_pProgram = nullptr;
    m_bStarted = false;
}

taMainApplication* ProgramDriver::GetApplication() const { return m_pProgram ? m_pProgram->GetApplication() : nullptr; }

vwmInterfaceController* ProgramDriver::GetController() const
{
    taMainApplication* application = GetApplication();
    return application ? application->GetInterfaceController() : nullptr;
}

mvwMenuInterface* ProgramDriver::GetMenu() const
{
    vwmInterfaceController* controller = GetController();
    return controller ? controller->GetMenuInterface() : nullptr;
}

std::int32_t ProgramDriver::GetMode() const
{
    vwmInterfaceController* controller = GetController();
    return controller ? controller->GetMode() : -1;
}

std::int32_t ProgramDriver::GetMenuPage() const
{
    mvwMenuInterface* menu = GetMenu();
    if (!menu || !menu->GetStateManager())
        return -1;
    return menu->GetStateManager()->GetCurrentID();
}

wdResidentCtrl* ProgramDriver::GetWorld() const { return g_pResidentCtrl; }

koWidget* ProgramDriver::FindWidget(const char* name) const
{
    koWidgetManager* current = vwmInterfaceController::GetCurrentInterface();
    return current ? current->FindWidget(name) : nullptr;
}

namespace {

// DirectInput scancode of a letter, digit or blank on the US layout; 0 for
// any other character.
int DikOfChar(char c)
{
    static const char* const kRows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int kFirst[] = {0x02, 0x10, 0x1E, 0x2C};
    if (c == ' ')
        return 0x39;
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    for (int row = 0; row < 4; ++row)
        for (int i = 0; kRows[row][i]; ++i)
            if (kRows[row][i] == c)
                return kFirst[row] + i;
    return 0;
}

port::HWND MainWindow(const ProgramDriver& driver)
{
    taMainApplication* application = driver.GetApplication();
    return application ? application->GetMainWindowHandle() : nullptr;
}

} // namespace

void ProgramDriver::MoveMouse(int x, int y)
{
    port::win32::InjectMouseMotion(MainWindow(*this), x, y, 1, 1);
    Step();
}

namespace {
void ClickButton(ProgramDriver& driver, int button, int x, int y)
{
    driver.MoveMouse(x, y);
    port::win32::InjectMouseButton(MainWindow(driver), button, true, x, y);
    driver.Step();
    port::win32::InjectMouseButton(MainWindow(driver), button, false, x, y);
    driver.Step();
}
} // namespace

void ProgramDriver::Click(int x, int y) { ClickButton(*this, 1, x, y); }

void ProgramDriver::RightClick(int x, int y) { ClickButton(*this, 3, x, y); }

namespace {

int MiddleX(const koWidget& widget) { return static_cast<int>(widget.GetX() + widget.GetWidth() / 2.0f); }
int MiddleY(const koWidget& widget) { return static_cast<int>(widget.GetY() + widget.GetHeight() / 2.0f); }

} // namespace

bool ProgramDriver::ClickWidget(const char* name)
{
    koWidget* widget = FindWidget(name);
    if (!widget || !widget->IsVisible())
        return false;
    Click(MiddleX(*widget), MiddleY(*widget));
    return true;
}

void ProgramDriver::PointAt(const koWidget& widget) { MoveMouse(MiddleX(widget), MiddleY(widget)); }

bool ProgramDriver::PointAtWidget(const char* name)
{
    koWidget* widget = FindWidget(name);
    if (!widget || !widget->IsVisible())
        return false;
    PointAt(*widget);
    return true;
}

koWidget* ProgramDriver::ListLine(const char* list, int line)
{
    koWidget* widget = FindWidget(list);
    if (!widget || widget->GetKind() != koKIND_LIST)
        return nullptr;
    koWidgetListBoxLine* row = static_cast<koWidgetListBox*>(widget)->GetLine(line);
    return row ? row->GetContainer() : nullptr;
}

bool ProgramDriver::ClickListLine(const char* list, int line)
{
    koWidget* container = ListLine(list, line);
    if (!container)
        return false;
    Click(MiddleX(*container), MiddleY(*container));
    return true;
}

void ProgramDriver::PressKey(int dik)
{
    port::win32::InjectKey(MainWindow(*this), dik, true);
    Step();
    port::win32::InjectKey(MainWindow(*this), dik, false);
    Step();
}

void ProgramDriver::TypeText(const char* text)
{
    for (const char* c = text; *c; ++c) {
        const int dik = DikOfChar(*c);
        if (!dik)
            continue;
        const char one[2] = {*c, 0};
        port::win32::InjectKey(MainWindow(*this), dik, true);
        port::win32::InjectText(MainWindow(*this), one);
        Step();
        port::win32::InjectKey(MainWindow(*this), dik, false);
        Step();
    }
}

void ProgramDriver::RequestQuit() { port::win32::InjectQuit(); }

std::vector<std::uint32_t> ProgramDriver::ReadFrame(int& width, int& height) const
{
    return ReadBackBuffer(g_pEngineDx8 ? g_pEngineDx8->GetDevice() : nullptr, width, height);
}
