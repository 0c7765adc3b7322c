// The no-display check: a desktop session that answers or a named video
// driver lets the program start; with neither (or a display variable naming a
// dead server, or a server that never answers) it answers one line telling
// how to run headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Port/win32/Win32Display.h"
#include "support/SilentDisplay.h"

namespace {

// Sets or clears the variables for the scope and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        const char* old = std::getenv(name);
        m_bHad = old != nullptr;
        if (old)
            m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_bHad)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_Name;
    std::string m_Old;
    bool m_bHad = false;
};

TEST(Win32Display, MissingWithoutADisplayThatAnswersAndWithoutANamedDriver)
{
    // A server that takes the connection and never answers: the check gives
    // up after its time limit instead of waiting with the display library.
    SilentDisplay silent;
    ASSERT_TRUE(silent.IsListening());
    const std::string silentName = silent.Name();
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool missing;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true},
        {"", "", "", true}, // empty counts as unset
        // Set but dead (no server behind it): SDL would fall back to its
        // offscreen driver and show nothing.
        {":97531", nullptr, nullptr, true},
        {nullptr, "tavo-no-such-wayland", nullptr, true},
        {":97531", "tavo-no-such-wayland", nullptr, true},
        {silentName.c_str(), nullptr, nullptr, true},
        {nullptr, nullptr, "offscreen", false},
        {":97531", nullptr, "offscreen", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                     (c.driver ? c.driver : "-"));
        ScopedEnv display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
            driver("SDL_VIDEODRIVER", c.driver);
        const char* message = port::win32::MissingDisplayMessage();
        EXPECT_EQ(message != nullptr, c.missing);
        if (message) {
            EXPECT_EQ(std::string(message).find('\n'), std::string::npos);
            EXPECT_NE(std::string(message).find("SDL_VIDEODRIVER=offscreen"), std::string::npos);
        }
    }
}

} // namespace
