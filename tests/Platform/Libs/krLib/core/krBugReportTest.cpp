/*
 * Crashes child processes on purpose and checks the report file that krBugReport leaves behind,
 * since a fault in the test process itself would end the whole run. RunCrashingChild forks, enters
 * the fixture's temporary directory, installs the reporter and runs one faulting function; the
 * parent then checks the wait status and reads BugReport.txt. The layout is compared line by line
 * through SplitCrLfLines and Matches. Two tests need no crash: one hands WriteReport a hand-made
 * exception record, the other calls GetExceptionName directly.
 */
#include "core/krBugReport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path MakeTempDir()
{
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string. On
    // failure it returns null, which becomes an empty path that SetUp rejects.
    std::string pattern = (fs::temp_directory_path() / "krBugReportXXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps the CR LF pairs for SplitCrLfLines. A missing file gives the same empty
    // string as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The lines of a text-mode file; a bare LF (not preceded by CR) makes the
// whole split fail with a marker line.
std::vector<std::string> SplitCrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        // A last line without LF fails too. The lf == start test comes first because text[lf - 1]
        // would otherwise lie before this line, or before the text itself when start is 0.
        if (lf == std::string::npos || lf == start || text[lf - 1] != '\r')
            return {"<not CR LF>"};
        // The length leaves out the CR: for "ab\r\n" at start 0, lf is 3 and two characters are
        // kept. A line of only CR LF gives an empty string.
        lines.push_back(text.substr(start, lf - 1 - start));
        start = lf + 1;
    }
    return lines;
}

// Shape match: '9' stands for a decimal digit, 'F' for an upper-case
// hexadecimal digit; other characters must be equal.
bool Matches(const std::string& text, const std::string& shape)
{
    // Equal lengths make it valid to index both strings with i. Literal text may contain the two
    // shape letters if it still fits: the first F of "FLG" is itself a hexadecimal digit, and the
    // lower-case f of "from" is compared literally.
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (shape[i] == '9'   ? !(c >= '0' && c <= '9')
            : shape[i] == 'F' ? !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                              : c != shape[i])
            return false;
    }
    return true;
}

std::string Repeat(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

std::string Hex16(unsigned long long v)
{
    // Sixteen digits and the terminator take 17 bytes of the buffer. Upper case and zero padding
    // match the addresses in the report.
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%016llX", v);
    return buffer;
}

// Callback passed to Install. The reporter calls it while writing, and its line is expected under
// "Application Details", with the \n stored as CR LF.
void WriteVersion(void*, krBugReportFile* file) { file->Printf("Version %s\n", "1.00"); }

// Both are volatile so that the compiler can't work out the zero or the null beforehand and fold
// or drop the faulting operation. In g_pNull it is the pointer that is volatile, not the int.
volatile int g_Zero = 0;
int* volatile g_pNull = nullptr;

// The faults are made on purpose: the checkers must not catch them first.
__attribute__((no_sanitize("address", "undefined"), noinline)) void WriteThroughNull() { *g_pNull = 42; }

// The volatile result forces the division to be carried out although nobody uses the quotient.
__attribute__((no_sanitize("address", "undefined"), noinline)) void DivideByZero()
{
    volatile int n = 7;
    volatile int result = n / g_Zero;
    (void)result;
}

void Abort() { abort(); }

// Recursion far deeper than any stack: the handler has to run on its own.
volatile int g_DepthLimit = 0x7FFFFFFF;
// Each call holds at least 512 bytes of stack. Reading frame[0] after the inner call keeps the
// frame alive, so the compiler can't turn the recursion into a loop that never overflows.
__attribute__((no_sanitize("address", "undefined"), noinline)) int Recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_DepthLimit)
        return 0;
    return Recurse(depth + 1) + frame[0];
}

void OverflowTheStack() { Recurse(0); }

// Runs the crash in a child process working in the directory, with the
// reporter installed; returns the child's wait status.
int RunCrashingChild(const fs::path& dir, void (*crash)())
{
    const pid_t pid = fork();
    if (pid == 0) {
        // A core size limit of zero keeps these intended crashes from leaving core files.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The reporter's file is looked for in this directory, so the child must move there before
        // Install. Codes 90 and 91 are normal exits, so the parent's WIFSIGNALED check fails for
        // both a failed chdir and a crash function that returned.
        if (chdir(dir.c_str()) != 0)
            _exit(90);
        krBugReport::Install(&WriteVersion, nullptr);
        crash();
        // _exit skips the exit handlers and stream flushing inherited from the parent, which would
        // otherwise run a second time in the child.
        _exit(91);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Gives each test an empty directory of its own and removes it with its contents afterwards, so no
// report is carried over between tests.
class BugReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = MakeTempDir();
        ASSERT_FALSE(m_Dir.empty());
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path m_Dir;
};

TEST_F(BugReportTest, NullWriteLeavesAReportAndEndsWithTheSignal)
{
    const int status = RunCrashingChild(m_Dir, &WriteThroughNull);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string report = ReadAll(m_Dir / "BugReport.txt");
    // Written as a text-mode file: every line ends in CR LF.
    const std::vector<std::string> lines = SplitCrLfLines(report);
    // Checked before any indexing: 11 lines up to the blank one after the address, 19 for the
    // registers, 5 for the code bytes with the blank line before them, and 19 for the stack with
    // its own blank line. A bare LF makes the split return a single line, so the test stops here
    // as well.
    ASSERT_EQ(lines.size(), 54u) << report;
    size_t i = 0;
    EXPECT_EQ(lines[i++], "BugReport Version 1");
    EXPECT_TRUE(Matches(lines[i++], "99/99/99 99:99:99")) << lines[1];
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "--- Application Details ---");
    EXPECT_EQ(lines[i++], "test_krLib");
    EXPECT_EQ(lines[i++], "Version 1.00");
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "--- Error Description ---");
    EXPECT_EQ(lines[i++], "Exception \"Access Violation\" (address 0000000000000000 is unwritable) at :");
    // Kept as text because the RIP line and the start of the code byte range must repeat it.
    const std::string address = lines[i++];
    EXPECT_TRUE(Matches(address, "FFFFFFFFFFFFFFFF")) << address;
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "--- Registers ---");
    // The index moves on inside the check, so lines[i - 1] in the message is the line just
    // compared. After the loop it is the RIP line.
    for (const char* name : {"RAX ", "RBX ", "RCX ", "RDX ", "RSI ", "RDI ", "R8  ", "R9  ", "R10 ", "R11 ", "R12 ",
                             "R13 ", "R14 ", "R15 ", "RIP "})
        EXPECT_TRUE(Matches(lines[i++], std::string(name) + "FFFFFFFFFFFFFFFF")) << lines[i - 1];
    EXPECT_EQ(lines[i - 1], "RIP " + address); // the exception address is the instruction pointer
    EXPECT_TRUE(Matches(lines[i++], "FLG FFFFFFFF")) << lines[i - 1];
    EXPECT_TRUE(Matches(lines[i++], "RBP FFFFFFFFFFFFFFFF")) << lines[i - 1];
    EXPECT_TRUE(Matches(lines[i++], "RSP FFFFFFFFFFFFFFFF")) << lines[i - 1];
    // The code bytes at the faulting instruction, then 16 lines of stack words.
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "--- Bytes at CS:RIP ---");
    // The end address is the start plus 32, matching two lines of 16 bytes: from 0000000000401000
    // it would be 0000000000401020.
    EXPECT_EQ(lines[i++], "from " + address + " to " + Hex16(std::stoull(address, nullptr, 16) + 32) + " :");
    for (int n = 0; n < 2; ++n)
        EXPECT_TRUE(Matches(lines[i++], Repeat("FF ", 16))) << lines[i - 1];
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "--- Stack dump ---");
    EXPECT_TRUE(Matches(lines[i++], "from FFFFFFFFFFFFFFFF to FFFFFFFFFFFFFFFF :")) << lines[i - 1];
    // Sixteen lines of four 8-digit words cover 256 bytes of stack.
    for (int n = 0; n < 16; ++n)
        EXPECT_TRUE(Matches(lines[i++], Repeat("FFFFFFFF ", 4))) << lines[i - 1];
    EXPECT_EQ(i, lines.size());
}

// Each expected line has "at" straight after the quoted name, which proves that no address text
// was added. The stack overflow ends with SIGSEGV just like a null write, so only the name in the
// report tells the two apart.
TEST_F(BugReportTest, OtherFaultsAreNamedWithoutAccessText)
{
    struct Case {
        void (*crash)();
        int signal;
        const char* line;
    } cases[] = {
        {&DivideByZero, SIGFPE, "Exception \"Divide By Zero\" at :\r\n"},
        // abort has no name in the table: the hexadecimal form of its code
        {&Abort, SIGABRT, "Exception \"Exception 0x40000015\" at :\r\n"},
        {&OverflowTheStack, SIGSEGV, "Exception \"Stack Overflow\" at :\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one directory. Install deletes the report of the case before, so the
        // text read below belongs to this crash.
        const int status = RunCrashingChild(m_Dir, c.crash);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string report = ReadAll(m_Dir / "BugReport.txt");
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        EXPECT_NE(report.find("--- Registers ---"), std::string::npos);
    }
}

TEST_F(BugReportTest, InstallDeletesAnOldReportAndGivesUpWhenItCannot)
{
    // Install changes state of the whole process, so it runs in a child.
    // SetUnhandledExceptionFilter returns the previous filter, and a non-null one shows that
    // Install set it. The result is 1 or 0, or -1 if the child didn't exit normally.
    auto installInChild = [&](const fs::path& dir) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(90);
            krBugReport::Install(&WriteVersion, nullptr);
            // Exit code 1 when the filter was installed.
            _exit(port::SetUnhandledExceptionFilter(nullptr) ? 1 : 0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the fork.
    std::ofstream(m_Dir / "BugReport.txt") << "old report";
    EXPECT_EQ(installInChild(m_Dir), 1);
    EXPECT_FALSE(fs::exists(m_Dir / "BugReport.txt"));

    // A report that cannot be deleted (here a folder of that name) disables
    // the reporter for the run.
    fs::create_directory(m_Dir / "BugReport.txt");
    EXPECT_EQ(installInChild(m_Dir), 0);
}

TEST_F(BugReportTest, UnreadableStackEndsTheReportAfterTheCodeBytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    // A PROT_NONE page is mapped but can't be read. Used as the stack pointer, it makes the stack
    // dump fail at its first word.
    void* guard = mmap(nullptr, static_cast<size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(guard, MAP_FAILED);
    // As long as the code dump, 32 bytes, so the dump stays inside the array. The bytes without an
    // initializer are zero and show up as 00 below.
    static const unsigned char code[32] = {0x90, 0xC3, 0xAB};

    port::EXCEPTION_RECORD record{};
    record.ExceptionCode = 0x1234;
    record.ExceptionAddress = const_cast<unsigned char*>(code);
    port::CONTEXT context{};
    context.ContextFlags = port::CONTEXT_CONTROL | port::CONTEXT_INTEGER;
    context.Rax = 0x1122334455667788ull;
    context.Rip = reinterpret_cast<std::uintptr_t>(code);
    context.Rsp = reinterpret_cast<std::uintptr_t>(guard);
    port::EXCEPTION_POINTERS pointers{&record, &context};

    const fs::path path = m_Dir / "report.txt";
    const int handle = port::win32::CrashFileCreate(path.c_str());
    ASSERT_GE(handle, 0);
    {
        // The inner block ends the life of the krBugReportFile before its handle is closed, and
        // the text is read only after that.
        krBugReportFile file(handle);
        krBugReport::WriteReport(&file, &pointers);
    }
    port::win32::CrashFileClose(handle);
    munmap(guard, static_cast<size_t>(page));

    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("Exception \"Exception 0x    1234\" at :\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("RAX 1122334455667788\r\n"), std::string::npos);
    ASSERT_NE(text.find("--- Bytes at CS:RIP ---\r\n"), std::string::npos) << text;
    // Matching the end of the text proves that nothing follows the second line of code bytes, not
    // even a blank line or a heading.
    EXPECT_TRUE(text.ends_with("90 C3 AB 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n"
                               "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n"))
        << text;
    EXPECT_EQ(text.find("Stack dump"), std::string::npos);
}

TEST(BugReportNames, TableAndHexadecimalForm)
{
    // Codes without a name are printed in lower-case hexadecimal, padded with spaces to eight
    // places, so 0 becomes seven spaces and a 0.
    const struct {
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {0xC0000005u, "Access Violation"}, {0xC0000094u, "Divide By Zero"}, {0xC0000096u, "Priviliged Instruction"},
        {0xC00000FDu, "Stack Overflow"},   {0x80000002u, "Misalignment"},   {0xE06D7363u, "Exception 0xe06d7363"},
        {0x0u, "Exception 0x       0"},
    };
    for (const auto& c : cases) {
        char name[64];
        krBugReport::GetExceptionName(c.code, name, sizeof(name));
        EXPECT_STREQ(name, c.name);
    }
    // Eight bytes hold seven characters and the terminator, so "Access Violation" is cut after its
    // space.
    char small[8];
    krBugReport::GetExceptionName(0xC0000005u, small, sizeof(small));
    EXPECT_STREQ(small, "Access ");
}

} // namespace
