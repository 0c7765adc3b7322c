/*
 * Checks the port's debug output, locks, performance counter and message boxes by what a caller
 * can see: captured text, return values and a counter shared by two threads. Debug text is read
 * back from a capture object that lives for one scope, and box text from a redirected stderr. The
 * lock test depends on its order of calls, as the lock must be held before the second thread
 * starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "Port/win32/Win32Debug.h"
#include "Port/win32/Win32MessageBox.h"
#include "Port/win32/Win32Sync.h"
#include "Port/win32/Win32Time.h"
#include "support/DebugCapture.h"

namespace {

TEST(Win32Debug, OutputReachesTheInstalledSinkOnly)
{
    {
        DebugCapture capture;
        port::OutputDebugStringA("one ");
        port::OutputDebugStringA(nullptr);
        port::OutputDebugStringA("two");
        EXPECT_EQ(capture.Text(), "one two");
    }
    // The first capture ended with its scope, so none of its text may show up in a new one.
    DebugCapture second;
    EXPECT_EQ(second.Text(), "");
}

TEST(Win32Sync, CriticalSectionIsRecursiveAndExcludesOtherThreads)
{
    port::CRITICAL_SECTION cs;
    port::InitializeCriticalSection(&cs);
    long counter = 0;
    port::EnterCriticalSection(&cs);
    port::EnterCriticalSection(&cs); // a handler may take the lock again
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i) {
            port::EnterCriticalSection(&cs);
            ++counter;
            port::LeaveCriticalSection(&cs);
        }
    });
    // If the thread got in early, this assignment would wipe out its increments and the sum would
    // miss -999000.
    counter = -1000000; // the other thread cannot run before both leaves
    port::LeaveCriticalSection(&cs);
    port::LeaveCriticalSection(&cs);
    // Joining first makes it valid to read the counter without the lock and then to delete the
    // lock.
    other.join();
    EXPECT_EQ(counter, -1000000 + 1000);
    port::DeleteCriticalSection(&cs);

    volatile port::LONG value = 5;
    // Exchange returns the old value, 5; increment and decrement return the new one, 10 and then
    // 9.
    EXPECT_EQ(port::InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(port::InterlockedIncrement(&value), 10);
    EXPECT_EQ(port::InterlockedDecrement(&value), 9);
}

TEST(Win32Time, PerformanceCounterIsMonotonicAtOneGigahertz)
{
    port::LARGE_INTEGER f{}, a{}, b{};
    ASSERT_TRUE(port::QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 1000000000LL);
    ASSERT_TRUE(port::QueryPerformanceCounter(&a));
    ASSERT_TRUE(port::QueryPerformanceCounter(&b));
    // Two reads in a row may give the same count, so equal values pass.
    EXPECT_LE(a.QuadPart, b.QuadPart);
    EXPECT_FALSE(port::QueryPerformanceCounter(nullptr));
}

// Headless, a box prints its text and answers so the program goes on.
TEST(Win32MessageBox, HeadlessBoxesAnswerWithoutWaiting)
{
    ASSERT_TRUE(port::win32::IsHeadless()); // the test environment sets TAVO_HEADLESS=1
    struct Case {
        port::UINT type;
        int answer;
    };
    // The icon bits in the first two rows must not change the answer.
    const Case cases[] = {
        {port::MB_ABORTRETRYIGNORE | port::MB_ICONERROR, port::IDIGNORE},
        {port::MB_RETRYCANCEL | port::MB_ICONINFORMATION, port::IDCANCEL},
        {port::MB_OK, port::IDOK},
        {port::MB_OKCANCEL, port::IDCANCEL},
        {port::MB_YESNO, port::IDNO},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int answer = port::MessageBoxA(nullptr, "body text", "Caption", c.type);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_NE(err.find("[Caption] body text"), std::string::npos);
    }
}

} // namespace
