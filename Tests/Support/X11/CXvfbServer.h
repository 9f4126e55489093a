#pragma once

#include <string>
#include <utility>

#include <sys/types.h>

namespace Corvel::Test {

// An Xvfb of the test's own on a free display number (never the user's
// $DISPLAY): started by Start, which waits until it accepts connections, and
// stopped by Stop or destruction. Start is false when Xvfb is missing or could
// not start; GetFailure says which, with the server's own output.
class CXvfbServer
{
public:
    CXvfbServer();
    // Runs the given program as the server (a test of the fixture's own failures).
    explicit CXvfbServer(std::string program) : m_Program(std::move(program)) {}
    ~CXvfbServer() { Stop(); }
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    // The server program exists: only without it may a display test skip.
    bool IsInstalled() const;

    bool Start(const char* screen = "1280x800x24");
    void Stop();

    bool IsRunning() const { return m_Pid > 0; }
    // Why the last Start failed: the program missing, or what the server said and how it ended.
    const std::string& GetFailure() const { return m_Failure; }
    // ":N"
    const std::string& GetDisplayName() const { return m_DisplayName; }
    // Sets $DISPLAY to this server; Stop puts back the value it replaced.
    void Export();

private:
    std::string m_Program;
    pid_t m_Pid = -1;
    std::string m_DisplayName;
    std::string m_Failure;
    bool m_Exported = false;
    bool m_HadDisplay = false;
    std::string m_PreviousDisplay;
};

} // namespace Corvel::Test

// Starts a display test's server (in SetUp or a test body): the test skips when Xvfb is
// not installed and fails with the server's message when it is installed but cannot start.
#define CORVEL_START_XVFB(server, ...)                                                                               \
    do                                                                                                               \
    {                                                                                                                \
        if (!(server).Start(__VA_ARGS__))                                                                            \
        {                                                                                                            \
            if (!(server).IsInstalled())                                                                             \
                GTEST_SKIP() << (server).GetFailure();                                                               \
            FAIL() << (server).GetFailure();                                                                         \
        }                                                                                                            \
    } while (false)
