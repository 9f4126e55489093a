#pragma once

#include <string>

#include <sys/types.h>

namespace Corvel::Test {

// An Xvfb of the test's own on a free display number (never the user's
// $DISPLAY): started by Start, which waits until it accepts connections, and
// stopped by Stop or destruction. Start is false when Xvfb is missing.
class CXvfbServer
{
public:
    CXvfbServer() = default;
    ~CXvfbServer() { Stop(); }
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    static bool IsAvailable();
    // A message for GTEST_SKIP when Start failed.
    static const char* GetSkipMessage() { return "Xvfb is not installed (scripts/install-deps.sh adds it)"; }

    bool Start(const char* screen = "1280x800x24");
    void Stop();

    bool IsRunning() const { return m_Pid > 0; }
    // ":N"
    const std::string& GetDisplayName() const { return m_DisplayName; }
    // Sets $DISPLAY to this server.
    void Export() const;

private:
    pid_t m_Pid = -1;
    std::string m_DisplayName;
};

} // namespace Corvel::Test
