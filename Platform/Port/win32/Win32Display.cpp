#include "Port/win32/Win32Display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <SDL2/SDL.h>

namespace port::win32 {

namespace {

// The seconds a display named in the environment has to answer.
constexpr int kDisplayAnswerSeconds = 5;

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether SDL's driver of that name starts here: the display server answers.
// The driver is named, so SDL cannot fall back to its offscreen one (a window
// nobody sees, a game that never ends).
bool DriverStartsHere(const char* driver)
{
    const bool started = SDL_VideoInit(driver) == 0;
    if (started)
        SDL_VideoQuit();
    return started;
}

// Waits for one byte on the descriptor until the deadline; false when none
// came (the writer ended without one, or the time ran out).
bool ByteArrives(int fd, std::chrono::steady_clock::time_point deadline, char& byte)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        return n == 1;
    }
}

// The same with a time limit: a server that accepts the connection and never
// answers holds the display library in a read without one, so the driver is
// started in a child process, which is ended when it has not answered in
// time.
bool DriverStarts(const char* driver)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* current = SDL_GetCurrentVideoDriver();
        return current && SDL_strcmp(current, driver) == 0;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return DriverStartsHere(driver);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const char answer = SDL_VideoInit(driver) == 0 ? 1 : 0;
        const ssize_t written = write(fds[1], &answer, 1);
        _exit(written == 1 ? 0 : 1);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return DriverStartsHere(driver);
    }
    char answer = 0;
    const bool answered =
        ByteArrives(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(kDisplayAnswerSeconds), answer);
    close(fds[0]);
    if (!answered)
        kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return answered && answer == 1;
}

} // namespace

const char* MissingDisplayMessage()
{
    if (IsSet("SDL_VIDEODRIVER"))
        return nullptr;
    const bool x11 = IsSet("DISPLAY");
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        return "no display (DISPLAY and WAYLAND_DISPLAY are unset); to run without one, set "
               "SDL_VIDEODRIVER=offscreen";
    if ((wayland && DriverStarts("wayland")) || (x11 && DriverStarts("x11")))
        return nullptr;
    return "no display answers (DISPLAY or WAYLAND_DISPLAY names a display that cannot be opened); to run "
           "without one, set SDL_VIDEODRIVER=offscreen";
}

} // namespace port::win32
