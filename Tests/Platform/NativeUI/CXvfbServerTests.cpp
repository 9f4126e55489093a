// The display tests' own server: a test skips only where Xvfb is not installed, and fails with
// the server's own words where it is installed and cannot start.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CEnvironmentScope.h"
#include "ProcessTempFolder.h"
#include "X11/CXvfbServer.h"

namespace Corvel::Test {
namespace {

// A stand-in server program: a shell script with the given body.
std::string WriteProgram(const std::string& name, const std::string& body)
{
    const std::filesystem::path path = ProcessTempFolder("xvfb-server") / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

void StartInATest(CXvfbServer& server)
{
    CORVEL_START_XVFB(server);
}

// What a display test's start reports, as the test framework records it.
std::vector<testing::TestPartResult> ResultsOfStart(CXvfbServer& server)
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        StartInATest(server);
    }
    std::vector<testing::TestPartResult> list;
    for (int i = 0; i < results.size(); ++i)
        list.push_back(results.GetTestPartResult(i));
    return list;
}

TEST(CXvfbServer, AServerThatCannotStartFailsTheTestWithWhatItSaidAndHowItEnded)
{
    struct SCase
    {
        const char* name;
        const char* body;
        std::vector<std::string> told;
    };
    const SCase cases[] = {
        {"exits", "echo \"Fatal server error: no screens found for $1\" >&2\nexit 1",
         {"no screens found for :", "exited with status 1"}},
        {"killed", "echo 'Segmentation fault at address 0x0' >&2\nkill -SEGV $$",
         {"Segmentation fault at address 0x0", "ended by signal 11"}},
        {"silent", "exit 3", {"exited with status 3", "saying nothing"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CXvfbServer server(WriteProgram(c.name, c.body));
        EXPECT_TRUE(server.IsInstalled());
        const std::vector<testing::TestPartResult> results = ResultsOfStart(server);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].fatally_failed()) << "not a skip: " << results[0].message();
        for (const std::string& told : c.told)
            EXPECT_NE(std::string(results[0].message()).find(told), std::string::npos) << results[0].message();
        EXPECT_FALSE(server.IsRunning());
        EXPECT_TRUE(server.GetDisplayName().empty());
    }
}

TEST(CXvfbServer, OnlyAMissingServerProgramSkipsTheTest)
{
    CXvfbServer server((ProcessTempFolder("xvfb-server") / "no-such-Xvfb").string());
    EXPECT_FALSE(server.IsInstalled());
    const std::vector<testing::TestPartResult> results = ResultsOfStart(server);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].skipped()) << results[0].message();
    EXPECT_NE(std::string(results[0].message()).find("not installed"), std::string::npos) << results[0].message();
}

TEST(CXvfbServer, StoppingPutsBackTheDisplayTheServerReplaced)
{
    for (const char* before : {":4242", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(before != nullptr ? before : "unset");
        CEnvironmentScope scope("DISPLAY", "");
        if (before != nullptr)
            setenv("DISPLAY", before, 1);
        else
            unsetenv("DISPLAY");
        CXvfbServer server;
        CORVEL_START_XVFB(server);
        server.Export();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr);
        EXPECT_EQ(server.GetDisplayName(), std::getenv("DISPLAY"));
        server.Stop();
        const char* after = std::getenv("DISPLAY");
        if (before != nullptr)
        {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, before);
        }
        else
        {
            EXPECT_EQ(after, nullptr) << after;
        }
    }
}

} // namespace
} // namespace Corvel::Test
