// The program as a player starts it: interrupted by SIGHUP, SIGINT, SIGPIPE
// or SIGTERM while it runs it quits through its normal exit (status 0, no
// crash report, the settings written); interrupted while it starts it ends by
// the signal and writes nothing;
// without a display (or with one that never answers) it says how to run
// headless in one line and fails with status 2.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/SilentDisplay.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string TavoPath()
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    return tools ? (fs::path(tools).parent_path() / "tavo").string() : std::string();
}

// The process's environment with the named variables replaced (a null value
// removes the variable).
std::vector<std::string> Environment(const std::vector<std::pair<std::string, const char*>>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const auto& c : changes)
            changed = changed || entry.compare(0, c.first.size() + 1, c.first + "=") == 0;
        if (!changed)
            env.push_back(entry);
    }
    for (const auto& c : changes)
        if (c.second)
            env.push_back(c.first + "=" + c.second);
    return env;
}

struct Child {
    pid_t pid = -1;
    int out = -1; // stdout and stderr
};

// Fills the pipe through its writing end, so that the next write to it
// waits until the other end reads.
bool FillPipe(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    const std::string block(4096, '.');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, ".", 1) > 0) {
    }
    const bool full = errno == EAGAIN;
    return fcntl(fd, F_SETFL, flags) == 0 && full;
}

// Runs the program in the folder (its working directory). With a full
// output the program's first line of output waits until the test reads it,
// as a terminal whose output is paused (Ctrl+S) holds it.
Child Spawn(const std::vector<std::string>& env, const fs::path& folder = fs::current_path(), bool fullOutput = false)
{
    Child child;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return child;
    if (fullOutput && !FillPipe(pipeFds[1])) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string path = TavoPath();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

// Reads the child's output until the text shows up or the output ends;
// gives up after the timeout (the child is then killed by the caller).
bool ReadUntil(int fd, const std::string& text, std::string* output, int timeoutMs)
{
    char buffer[512];
    for (;;) {
        if (output->find(text) != std::string::npos)
            return true;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output->append(buffer, std::size_t(n));
    }
}

int Wait(Child& child, std::string* output)
{
    ReadUntil(child.out, "\x01never", output, 60000); // to the end of the output
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return status;
}

class TavoMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TavoPath().empty()) << "TAVO_TOOLS_DIR is not set (CTest sets it)";
        ASSERT_TRUE(fs::exists(TavoPath())) << TavoPath() << " is not built";
        // The program writes its settings at exit: it runs on a copy of the
        // data, never on the committed files.
        m_Folder = fs::temp_directory_path() / ("tavo_main_" + std::to_string(getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        fs::copy("data", m_Folder / "data", fs::copy_options::recursive);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_Folder, ec);
    }

    fs::path m_Folder;
};

TEST_F(TavoMainTest, SignalsQuitThroughTheNormalExit)
{
    for (int sig : {SIGHUP, SIGINT, SIGPIPE, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        std::error_code ec;
        fs::remove(m_Folder / "BugReport.txt", ec);
        fs::remove(m_Folder / "data/config/tavo.ini", ec);
        Child child = Spawn(Environment({{"SDL_VIDEODRIVER", "offscreen"}, {"TAVO_FRAMES", nullptr}}), m_Folder);
        ASSERT_GT(child.pid, 0);
        std::string output;
        const bool running = ReadUntil(child.out, "running", &output, 120000);
        if (running)
            kill(child.pid, sig);
        else
            kill(child.pid, SIGKILL);
        const int status = Wait(child, &output);
        ASSERT_TRUE(running) << output;
        EXPECT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
        EXPECT_FALSE(fs::exists(m_Folder / "BugReport.txt")) << output;
        // The normal exit wrote the settings.
        EXPECT_TRUE(fs::exists(m_Folder / "data/config/tavo.ini")) << output;
    }
}

// While it starts (held on its first line of developer output, which its
// full output cannot take, so the signal surely comes before the main loop)
// each signal ends the process by its default action: no crash report, no
// settings, no temporary file.
TEST_F(TavoMainTest, SignalsWhileStartingEndTheProcessWritingNothing)
{
    for (int sig : {SIGHUP, SIGINT, SIGPIPE, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        std::error_code ec;
        fs::remove(m_Folder / "data/config/tavo.ini", ec);
        Child child =
            Spawn(Environment({{"SDL_VIDEODRIVER", "offscreen"}, {"TAVO_FRAMES", nullptr}, {"TAVO_VERBOSE", "1"}}),
                  m_Folder, true);
        ASSERT_GT(child.pid, 0);
        kill(child.pid, sig);
        std::string output;
        const int status = Wait(child, &output);
        ASSERT_TRUE(WIFSIGNALED(status)) << output;
        EXPECT_EQ(WTERMSIG(status), sig) << output;
        EXPECT_FALSE(fs::exists(m_Folder / "BugReport.txt")) << output;
        EXPECT_FALSE(fs::exists(m_Folder / "data/config/tavo.ini")) << output;
        for (const auto& entry : fs::directory_iterator(m_Folder / "data/config"))
            EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << entry.path();
    }
}

// Without a data folder one line says where the program looked, and nothing
// more is tried (no warning per missing file).
TEST_F(TavoMainTest, NoDataFolderSaysWhereItLookedAndFails)
{
    const fs::path empty = m_Folder / "empty";
    fs::create_directories(empty);
    Child child = Spawn(Environment({{"SDL_VIDEODRIVER", "offscreen"}, {"TAVO_FRAMES", "1"}}), empty);
    ASSERT_GT(child.pid, 0);
    std::string output;
    const int status = Wait(child, &output);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string first = output.substr(0, output.find('\n'));
    EXPECT_EQ(first.rfind("Tavo Island: no data folder", 0), 0u) << output;
    EXPECT_NE(first.find(fs::canonical(empty).string()), std::string::npos) << output;
    EXPECT_EQ(output.find("MenuInterface"), std::string::npos) << output;
    EXPECT_TRUE(fs::is_empty(empty)) << output;
}

// No display, a display variable naming no server, or one naming a server
// that takes the connection and never answers: the same one line, and the
// program stops with status 2 (the silent one after the check's time limit).
TEST_F(TavoMainTest, NoDisplaySaysHowToRunHeadlessAndFails)
{
    SilentDisplay silent;
    ASSERT_TRUE(silent.IsListening());
    const std::string silentName = silent.Name();
    const char* const kDisplays[] = {nullptr, ":97531", silentName.c_str()};
    for (const char* display : kDisplays) {
        Child child = Spawn(
            Environment({{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", nullptr}}), m_Folder);
        ASSERT_GT(child.pid, 0);
        std::string output;
        const int status = Wait(child, &output);
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 2) << output;
        // The first line says it all (the memory manager's report at exit may follow).
        const std::string first = output.substr(0, output.find('\n'));
        EXPECT_EQ(first.rfind("Tavo Island: no display", 0), 0u) << (display ? display : "unset") << output;
        EXPECT_NE(first.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << output;
    }
}

// A run as a player has it prints the program's own line and nothing of the
// engine's developer output (its memory report at exit, its warnings); the
// same run with the output asked for (a debug build's default, as this test
// build's) shows the report.
TEST_F(TavoMainTest, APlayersRunPrintsNoDeveloperOutput)
{
    for (const char* verbose : {"0", "1"}) {
        SCOPED_TRACE(std::string("TAVO_VERBOSE=") + verbose);
        Child child = Spawn(
            Environment({{"SDL_VIDEODRIVER", "offscreen"}, {"TAVO_FRAMES", "2"}, {"TAVO_VERBOSE", verbose}}), m_Folder);
        ASSERT_GT(child.pid, 0);
        std::string output;
        const int status = Wait(child, &output);
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 0) << output;
        EXPECT_NE(output.find("Tavo Island: running"), std::string::npos) << output;
        const bool shown = verbose[0] == '1';
        EXPECT_EQ(output.find("MEMORY REPORT") != std::string::npos, shown) << output;
        EXPECT_EQ(output.find("MEMORY : OK") != std::string::npos, shown) << output;
        if (!shown) {
            EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
        }
    }
}

} // namespace
