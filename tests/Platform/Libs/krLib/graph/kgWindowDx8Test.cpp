// The message console and the engine window's procedure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Port/win32/Win32Message.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgWindowDx8.h"
#include "kgEngineTestSupport.h"

using namespace port;

namespace {

// Does nothing and is told apart by its address: it stands for a default handler that is not the
// message box.
void Silent(krErrorInfo*) {}

// The registry's default handler as it stands, put back afterwards.
class DefaultHandlerScope {
public:
    // SetDefaultHandler returns the handler it replaces, which is what gets saved. Declare the
    // scope before the console: locals are destroyed in reverse order, so the console undoes its
    // own change first.
    explicit DefaultHandlerScope(krErrorHandler handler) : m_Saved(g_pErrorRegistry->SetDefaultHandler(handler)) {}
    ~DefaultHandlerScope() { g_pErrorRegistry->SetDefaultHandler(m_Saved); }

private:
    krErrorHandler m_Saved;
};

// Reads the default handler through a lookup, so checking it does not change it.
krErrorHandler CurrentDefault()
{
    krErrorKind kind{};
    g_pErrorRegistry->Find(0x7FFF1234, &kind); // an unregistered kind names the default handler
    return kind.m_pHandler;
}

} // namespace

TEST(kgWindowDx8, ConsoleKeepsTheLastTwentyLinesAndAgesThem)
{
    kgWindowDx8 console;
    ASSERT_EQ(g_pWindowDx8, &console);
    EXPECT_STREQ(console.GetLine(0).GetText(), " ");
    EXPECT_EQ(console.GetDisplayUntil(0), 0);

    // The clock is read on both sides of AddLine because the exact moment is unknown. With
    // readings of 100 and 102, the line's end must lie between 5100 and 5102.
    std::int64_t before = console.GetTime();
    console.AddLine("first");
    std::int64_t after = console.GetTime();
    EXPECT_STREQ(console.GetLine(0).GetText(), "first");
    EXPECT_GE(console.GetDisplayUntil(0), before + 5000);
    EXPECT_LE(console.GetDisplayUntil(0), after + 5000);
    EXPECT_TRUE(console.IsLineVisible(0));
    EXPECT_FALSE(console.IsLineVisible(1));

    console.AddLine(""); // empty: unchanged
    EXPECT_EQ(console.GetNextIndex(), 1);
    for (int i = 1; i <= 20; ++i)
        console.AddLine(("line " + std::to_string(i)).c_str());
    EXPECT_STREQ(console.GetLine(0).GetText(), "line 20"); // the 21st overwrote the first
    EXPECT_STREQ(console.GetLine(1).GetText(), "line 1");
    EXPECT_EQ(console.GetNextIndex(), 1);
}

// Three consoles in turn: one takes over from the message box, one puts it back when destroyed,
// and one finds a different handler and leaves it alone.
TEST(kgWindowDx8, ConsoleTakesTheFpsKindAndTheDefaultHandlerOnlyFromTheMessageBox)
{
    kgScopedInterpreter interpreter;
    auto engine = std::make_unique<kgTestEngine>(); // registers "FPS"
    {
        DefaultHandlerScope scope(&krErrorHandlerMessageBox);
        kgWindowDx8 console;
        EXPECT_EQ(CurrentDefault(), &kgErrorHandlerConsole);
        // Goes through the registry rather than AddLine, which shows that the console's handler is
        // attached to this kind.
        krREPORT(kgERR_FPS, "FR: %s", "60.00 fps");
        EXPECT_STREQ(console.GetLine(0).GetText(), "FR: 60.00 fps");
    }
    // The destroyed console must clear the global pointer, or later reports would reach a dead
    // object.
    EXPECT_EQ(g_pWindowDx8, nullptr);
    {
        DefaultHandlerScope scope(&krErrorHandlerMessageBox);
        {
            kgWindowDx8 console;
        }
        EXPECT_EQ(CurrentDefault(), &krErrorHandlerMessageBox); // put back
    }
    {
        DefaultHandlerScope scope(&Silent);
        kgWindowDx8 console;
        EXPECT_EQ(CurrentDefault(), &Silent); // another handler stays in place
    }
}

TEST(kgWindowDx8, ConsoleHandlerBoxesInAWindowAndKeepsLinesInFullScreen)
{
    kgScopedInterpreter interpreter;
    auto engine = std::make_unique<kgTestEngine>();
    DefaultHandlerScope scope(&krErrorHandlerMessageBox);
    kgWindowDx8 console;
    kgBoxCapture boxes;
    // The kind is unregistered, and the box caption shows it in decimal: 0x7FFF1234 is 2147422772.
    // Of the path, only the file name reaches the text.
    krErrorInfo info(0x7FFF1234, "Unregistered error", "src/graph/thing.cpp", 42, nullptr);
    info.Format("%s", "went wrong");
    kgErrorHandlerConsole(&info); // windowed: an Abort/Retry/Ignore box, ignored headless
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text, "thing.cpp(42):\nwent wrong");
    EXPECT_EQ(boxes.m_Boxes[0].caption, "Error 2147422772");
    // The low four bits of a box type select its buttons; the mask drops the icon and other flags.
    EXPECT_EQ(boxes.m_Boxes[0].type & 0xF, MB_ABORTRETRYIGNORE);
    EXPECT_STREQ(console.GetLine(0).GetText(), " ");

    engine->m_bWindowed = false; // the chosen setting is full screen
    kgErrorHandlerConsole(&info);
    // Still the one box from the windowed call: in full screen the message becomes a console line
    // instead.
    EXPECT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_STREQ(console.GetLine(0).GetText(), "went wrong");
}

namespace {
// The callbacks are plain functions without a context argument, so their counts live in statics,
// and the test sets them to 0 before use.
int s_Activations = 0;
int s_Deactivations = 0;
void OnActivate() { ++s_Activations; }
void OnDeactivate() { ++s_Deactivations; }
} // namespace

// Sends messages straight to the procedure with a null window. The counts build up from block to
// block, so moving or adding a message shifts the numbers expected after it.
TEST(kgWindowDx8, WindowProcedureTracksActivityMouseAndSystemCommands)
{
    kgScopedInterpreter interpreter;
    auto owned = std::make_unique<kgTestEngine>();
    kgTestEngine* engine = owned.get();
    s_Activations = s_Deactivations = 0;
    engine->SetActivationCallbacks(&OnActivate, &OnDeactivate);
    EXPECT_TRUE(engine->IsActive());

    // minimising deactivates once; restoring does not reactivate; focus does
    kgWindowProc(nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
    kgWindowProc(nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
    // The second minimise finds the engine already inactive and must not call back again.
    EXPECT_EQ(s_Deactivations, 1);
    EXPECT_FALSE(engine->IsActive());
    EXPECT_FALSE(engine->Is3DRunning());
    kgWindowProc(nullptr, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(s_Activations, 0);
    kgWindowProc(nullptr, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(s_Activations, 1);
    kgWindowProc(nullptr, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(s_Deactivations, 2);
    kgWindowProc(nullptr, WM_NCACTIVATE, TRUE, 0);
    kgWindowProc(nullptr, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(s_Activations, 2);
    EXPECT_EQ(s_Deactivations, 3);
    kgWindowProc(nullptr, WM_SIZE, SIZE_MAXIMIZED, 0);
    // Maximising activates an inactive engine, whereas SIZE_RESTORED above left it inactive.
    EXPECT_EQ(s_Activations, 3);

    // an unknown size kind is reported
    {
        krTestReportCapture reports({krERR_FAILED});
        kgWindowProc(nullptr, WM_SIZE, 7, 0);
        ASSERT_EQ(reports.Reports().size(), 1u);
        EXPECT_EQ(reports.Reports()[0].text, "Mais c koi donc ce message WM_SIZE a la con");
    }

    // mouse position and wheel
    kgWindowProc(nullptr, WM_MOUSEMOVE, 0, LPARAM((17 << 16) | 33));
    // The low word of the parameter is x and the high word is y: (17 << 16) | 33 gives 33 and 17.
    EXPECT_EQ(engine->GetMouseX(), 33);
    EXPECT_EQ(engine->GetMouseY(), 17);
    EXPECT_EQ(engine->GetWheelStep(), 0);
    kgWindowProc(nullptr, WM_MOUSEWHEEL, WPARAM(std::uint32_t(-120) << 16), 0);
    // The step is the signed high word: -120 shifted left by 16 is 0xFF880000, and 0xFF88 read as
    // 16 bits is -120 again. Read unsigned, it would be 65416.
    EXPECT_EQ(engine->GetWheelStep(), -120);
    kgWindowProc(nullptr, WM_KILLFOCUS, 0, 0);
    // Losing the focus replaces the last position with -1, so an old one is not taken for a live
    // mouse.
    EXPECT_EQ(engine->GetMouseX(), -1);

    // system commands: swallowed in full screen only
    engine->m_bWindowed = false;
    // A result of 1 means the command was swallowed. SC_CLOSE must not be, even in full screen,
    // and the same SC_KEYMENU gives another result once the engine is windowed.
    EXPECT_EQ(kgWindowProc(nullptr, WM_SYSCOMMAND, SC_KEYMENU, 0), 1);
    EXPECT_EQ(kgWindowProc(nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 0), 1);
    EXPECT_NE(kgWindowProc(nullptr, WM_SYSCOMMAND, SC_CLOSE, 0), 1);
    engine->m_bWindowed = true;
    EXPECT_NE(kgWindowProc(nullptr, WM_SYSCOMMAND, SC_KEYMENU, 0), 1);
}
