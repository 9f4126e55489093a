/*
 * Runs the command over capture strings and checks which argument lists reach the process runner,
 * without starting a real process. The fixture installs a recording runner through
 * SetProcessRunner before a test and puts the earlier one back afterwards. Tests go through
 * Connect, Execute and Disconnect, either in one go with RunOver or step by step where the order
 * itself is under test. An empty record means that the command opened nothing.
 */
#include "AppEngine/COpenUrlFunctionWrapperCommand.h"

#include "DataModel/CCaptureString.h"
#include "Platform/ProcessRunner/ProcessRunner.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::COpenUrlFunctionWrapperCommand;
using Arguments = std::vector<std::string>;

class CRecordingRunner : public Platform::IProcessRunner
{
public:
    int Run(const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        return 0;
    }
    std::vector<Arguments> runs;
};

class COpenUrlFunctionWrapperCommandTest : public ::testing::Test
{
protected:
    // SetProcessRunner hands back the runner it replaces. TearDown must restore it, or the
    // process-wide runner would point into a destroyed fixture.
    void SetUp() override { m_pPrevious = Platform::SetProcessRunner(&runner); }
    void TearDown() override { Platform::SetProcessRunner(m_pPrevious); }

    // What the opener received when the command ran over that text.
    std::vector<Arguments> RunOver(const std::string& text)
    {
        // The loops below call this repeatedly on one fixture, so earlier runs are dropped first.
        runner.runs.clear();
        DataModel::Objects::CCaptureString string(text.c_str());
        command.Connect(&string);
        command.Execute();
        // The string is a local: the command has to let go of it before it is destroyed.
        command.Disconnect();
        return runner.runs;
    }

    CRecordingRunner runner;
    COpenUrlFunctionWrapperCommand command;

private:
    Platform::IProcessRunner* m_pPrevious = nullptr;
};

TEST_F(COpenUrlFunctionWrapperCommandTest, HandsTheWholeTextAsOneArgument)
{
    // A shell would split or expand the spaces, quotes, semicolon, $( ) and backticks. Here the
    // text must arrive unchanged as the second of exactly two arguments.
    for (const char* url : {"https://example.org/a b?x=1&y='2';rm -rf ~", "http://example.org/$(id)`id`",
                            "HTTPS://EXAMPLE.ORG/", "mailto:someone@example.org?subject=a%20b"})
    {
        SCOPED_TRACE(url);
        EXPECT_EQ(RunOver(url), (std::vector<Arguments>{{"xdg-open", url}}));
    }
}

TEST_F(COpenUrlFunctionWrapperCommandTest, OpensNothingUnconnectedOrAfterDisconnect)
{
    command.Execute();
    DataModel::Objects::CCaptureString string("https://example.org/");
    command.Connect(&string);
    command.Disconnect();
    command.Execute();
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(COpenUrlFunctionWrapperCommandTest, ReadsTheValueWhenItRuns)
{
    DataModel::Objects::CCaptureString string("https://example.org/first");
    command.Connect(&string);
    string.ApplyValue("https://example.org/second");
    command.Execute();
    EXPECT_EQ(runner.runs, (std::vector<Arguments>{{"xdg-open", "https://example.org/second"}}));
}

TEST_F(COpenUrlFunctionWrapperCommandTest, RefusesOtherSchemesOptionsAndPathsOutsideTheSkin)
{
    Corvel::Test::CTemporaryFolder root;
    const std::string skin = root.MakeFolder("skin");
    const std::string inside = root.MakeFile("skin/manual.pdf", "x");
    const std::string outside = root.MakeFile("secret.txt", "x");
    // The link lies inside the allowed folder but its target does not, so the check has to follow
    // links.
    std::filesystem::create_symlink(outside, skin + "/link.txt");
    ASSERT_TRUE(command.AddAllowedFolder(skin.c_str()));
    EXPECT_FALSE(command.AddAllowedFolder((root / "absent").c_str()));

    EXPECT_EQ(RunOver(inside), (std::vector<Arguments>{{"xdg-open", inside}}));
    // The "." is resolved for the check alone: the opener still gets the path as it was written.
    EXPECT_EQ(RunOver(skin + "/./manual.pdf"),
              (std::vector<Arguments>{{"xdg-open", skin + "/./manual.pdf"}}));
    // "skinny" lies beside "skin" and shares its beginning, so a plain prefix comparison would let
    // it in. The allowed folder itself is refused too, as is a web address after a leading space.
    for (const std::string& refused : std::vector<std::string>{
             std::string(""), std::string("--help"), std::string("-x https://example.org"),
             std::string("file:///etc/passwd"), std::string("javascript:alert(1)"),
             std::string("ftp://example.org/"), std::string("smb://host/share"), std::string("manual.pdf"),
             std::string("skin/manual.pdf"), outside, skin + "/../secret.txt", skin + "/link.txt",
             skin + "/missing.pdf", skin, root.MakeFile("skinny", "x"), std::string("/etc/passwd"),
             std::string(" https://example.org/")})
    {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(RunOver(refused).empty());
    }
}

} // namespace
