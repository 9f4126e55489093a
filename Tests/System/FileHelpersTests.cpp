/*
 * Checks the file helpers against real entries on disk, and the opening of paths against a runner
 * that only records. The disk tests build a small tree in a CTemporaryFolder, call the helper and
 * compare the paths it hands back. The open tests swap the process-wide runner for the length of a
 * test and inspect the argument lists that would have been run. The last test starts real
 * programs, so it needs true, false and test to be found on the system.
 */
#include "System/FileHelpers.h"

#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/ProcessRunner/ProcessRunner.h"
#include "System/IFindFileCheck.h"
#include "Tests/Support/TakeText.h"
#include "Tests/System/TemporaryFolder.h"

using namespace Corvel::System;
using Corvel::Test::CTemporaryFolder;
using Corvel::Test::TakeText;

TEST(FileHelpers, ExistenceAndKind)
{
    CTemporaryFolder folder;
    const std::string file = folder.MakeFile("f.txt", "x");
    const std::string sub = folder.MakeFolder("sub");
    // symlink takes the target first and the new name second. The link points at a folder, so the
    // IsDirectory check on it passes only if links are followed.
    ASSERT_EQ(symlink(sub.c_str(), (folder / "link").c_str()), 0);

    EXPECT_TRUE(FileExists(file.c_str()));
    // A folder counts as existing too; telling the two kinds apart is left to IsDirectory.
    EXPECT_TRUE(FileExists(sub.c_str()));
    EXPECT_FALSE(FileExists((folder / "missing").c_str()));
    EXPECT_FALSE(FileExists(nullptr));

    EXPECT_TRUE(IsDirectory(sub.c_str()));
    EXPECT_TRUE(IsDirectory((folder / "link").c_str()));
    EXPECT_FALSE(IsDirectory(file.c_str()));
    EXPECT_FALSE(IsDirectory((folder / "missing").c_str()));
    EXPECT_FALSE(IsDirectory(nullptr));
}

TEST(FileHelpers, IsPackageNeedsAFolderWithABundleExtension)
{
    CTemporaryFolder folder;
    folder.MakeFolder("Amp.vst3");
    // The upper-case extension shows that the comparison ignores case.
    folder.MakeFolder("Synth.COMPONENT");
    folder.MakeFolder("Plain");
    // This folder name is nothing but an extension, with no stem before the dot, and must not pass
    // as a package.
    folder.MakeFolder(".vst3");
    // The extension is right but the entry is a plain file, so only the folder test can refuse it.
    folder.MakeFile("File.vst3");

    EXPECT_TRUE(IsPackage((folder / "Amp.vst3").c_str()));
    EXPECT_TRUE(IsPackage((folder / "Amp.vst3/").c_str()));
    EXPECT_TRUE(IsPackage((folder / "Synth.COMPONENT").c_str()));
    EXPECT_FALSE(IsPackage((folder / "Plain").c_str()));
    EXPECT_FALSE(IsPackage((folder / ".vst3").c_str()));
    EXPECT_FALSE(IsPackage((folder / "File.vst3").c_str()));
    EXPECT_FALSE(IsPackage((folder / "Missing.vst3").c_str()));
    EXPECT_FALSE(IsPackage(nullptr));
}

TEST(FileHelpers, CreateDirectoryRecursiveMakesEveryLevel)
{
    CTemporaryFolder folder;
    const std::string deep = folder / "a/b/c";
    // Neither a nor a/b exists yet, so this one call has to make three levels.
    EXPECT_TRUE(CreateDirectoryRecursive(deep.c_str()));
    EXPECT_TRUE(IsDirectory((folder / "a").c_str()));
    EXPECT_TRUE(IsDirectory((folder / "a/b").c_str()));
    EXPECT_TRUE(IsDirectory(deep.c_str()));
    EXPECT_TRUE(CreateDirectoryRecursive(deep.c_str())) << "an existing folder is success";
    // Here a and a/b are already present and only d is new. The trailing slash must not be taken
    // for one more, nameless level.
    EXPECT_TRUE(CreateDirectoryRecursive((folder / "a/b/d/").c_str()));
    EXPECT_TRUE(IsDirectory((folder / "a/b/d").c_str()));

    // A plain file in the way cannot become a folder.
    folder.MakeFile("file");
    EXPECT_FALSE(CreateDirectoryRecursive((folder / "file/x/y").c_str()));
    EXPECT_FALSE(CreateDirectoryRecursive(""));
    EXPECT_FALSE(CreateDirectoryRecursive(nullptr));

    EXPECT_TRUE(CreateDirectory((folder / "single").c_str()));
    EXPECT_TRUE(CreateDirectory((folder / "single").c_str()));
    // Unlike the recursive form this makes a single level, so the missing parent "none" is a
    // failure.
    EXPECT_FALSE(CreateDirectory((folder / "none/single").c_str()));
}

namespace {

// Accepts exactly one entry name and records each call, so a test can see what the search offered
// and from which folder. Both vectors grow together: index i in each belongs to the same call.
class CRecordingCheck : public IFindFileCheck
{
public:
    explicit CRecordingCheck(std::string accepted)
        : m_Accepted(std::move(accepted))
    {
    }
    bool Check(const char* folderPath, const char* entryName) override
    {
        folders.push_back(folderPath);
        names.push_back(entryName);
        return m_Accepted == entryName;
    }
    std::vector<std::string> folders;
    std::vector<std::string> names;

private:
    std::string m_Accepted;
};

} // namespace

TEST(FileHelpers, FindFileInDirectoryFindsBundlesInPlainFolders)
{
    CTemporaryFolder folder;
    // The three entries cover three cases: a bundle below plain folders, a bundle inside another
    // bundle, and a plain file with a bundle extension.
    folder.MakeFolder("Sub/Deep/Amp.vst3/Contents");
    folder.MakeFolder("Other.bundle/Contents/Hidden.vst3");
    folder.MakeFile("Loose/Plain.vst3");

    char* result = reinterpret_cast<char*>(1);
    EXPECT_TRUE(FindFileInDirectory(folder.Path().c_str(), "Amp.vst3", result, false, nullptr));
    EXPECT_EQ(TakeText(result), folder / "Sub/Deep/Amp.vst3");

    // The junk pointer is never read. It is there so that the null check after the failed search
    // proves the function clears the result itself.
    result = reinterpret_cast<char*>(1);
    // With false as the fourth argument the search does not enter bundles, so Hidden.vst3 inside
    // Other.bundle is missed. The same call with true finds it.
    EXPECT_FALSE(FindFileInDirectory(folder.Path().c_str(), "Hidden.vst3", result, false, nullptr));
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(FindFileInDirectory(folder.Path().c_str(), "Hidden.vst3", result, true, nullptr));
    EXPECT_EQ(TakeText(result), folder / "Other.bundle/Contents/Hidden.vst3");

    EXPECT_FALSE(FindFileInDirectory(folder.Path().c_str(), "Plain.vst3", result, true, nullptr)) << "files never match";
    EXPECT_FALSE(FindFileInDirectory(folder.Path().c_str(), "Contents", result, true, nullptr))
        << "plain folders never match";

    // Reached only through a symbolic link: links are not walked.
    CTemporaryFolder outside;
    // Name and kind would both match if the search got here, so a miss can only come from the link
    // not being followed.
    outside.MakeFolder("Linked.vst3");
    ASSERT_EQ(symlink(outside.Path().c_str(), (folder / "Link").c_str()), 0);
    EXPECT_FALSE(FindFileInDirectory(folder.Path().c_str(), "Linked.vst3", result, true, nullptr));

    EXPECT_FALSE(FindFileInDirectory((folder / "missing").c_str(), "Amp.vst3", result, true, nullptr));
    EXPECT_EQ(result, nullptr);
}

TEST(FileHelpers, FindFileInDirectoryLetsTheCheckDecide)
{
    CTemporaryFolder folder;
    folder.MakeFolder("Sub/Renamed.vst3");

    CRecordingCheck check("Renamed.vst3");
    char* result = nullptr;
    // The requested name matches nothing in the tree. The search succeeds because the check
    // accepts Renamed.vst3, which shows that its answer replaces the name comparison.
    EXPECT_TRUE(FindFileInDirectory(folder.Path().c_str(), "Original.vst3", result, false, &check));
    EXPECT_EQ(TakeText(result), folder / "Sub/Renamed.vst3");
    // One call only: the plain folder Sub is walked but not offered to the check. The size is
    // asserted first because the next lines index into the vectors.
    ASSERT_EQ(check.names.size(), 1u);
    EXPECT_EQ(check.folders[0], folder / "Sub");
    EXPECT_EQ(check.names[0], "Renamed.vst3");

    CRecordingCheck refusing("nothing");
    EXPECT_FALSE(FindFileInDirectory(folder.Path().c_str(), "Renamed.vst3", result, false, &refusing))
        << "with a check, the name alone does not match";
}

namespace {

// Takes the place of the real runner: it keeps each argument list and returns whatever status the
// test has set, without starting a process.
class CRecordingRunner : public Corvel::Platform::IProcessRunner
{
public:
    int Run(const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        return status;
    }
    std::vector<std::vector<std::string>> runs;
    int status = 0;
};

// Installs the recording runner for each test. SetProcessRunner returns the runner it replaces,
// and TearDown has to put that one back because the recording runner is destroyed with the
// fixture.
class OpenPathWithApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Previous = Corvel::Platform::SetProcessRunner(&runner); }
    void TearDown() override { Corvel::Platform::SetProcessRunner(m_Previous); }

    CRecordingRunner runner;

private:
    Corvel::Platform::IProcessRunner* m_Previous = nullptr;
};

} // namespace

TEST_F(OpenPathWithApplicationTest, EachArgumentReachesTheCommandOnItsOwn)
{
    using Arguments = std::vector<std::string>;
    // A null or empty application means xdg-open with the path itself. "Finder" opens the parent
    // folder instead, so "/a/b.txt" gives "/a" and "b.txt" gives ".". Another name goes to
    // gtk-launch, followed by the path unless that is empty. A path that starts with a dash gets
    // "./" in front, so "-rf" becomes "./-rf" and cannot be read as an option.
    const struct
    {
        const char* path;
        const char* application;
        Arguments expected;
    } cases[] = {
        {"/a/b.txt", nullptr, {"xdg-open", "/a/b.txt"}},
        {"https://example.org/?a=1&b=2", "", {"xdg-open", "https://example.org/?a=1&b=2"}},
        {"x; rm -rf ~ $(id) `id`", nullptr, {"xdg-open", "x; rm -rf ~ $(id) `id`"}},
        {"-rf", nullptr, {"xdg-open", "./-rf"}},
        {"/a/b.txt", "Finder", {"xdg-open", "/a"}},
        {"-x/y", "Finder", {"xdg-open", "./-x"}},
        {"b.txt", "Finder", {"xdg-open", "."}},
        {"/a/b.txt", "Text Editor", {"gtk-launch", "Text Editor", "/a/b.txt"}},
        {"--help", "editor", {"gtk-launch", "editor", "./--help"}},
        {"", "editor", {"gtk-launch", "editor"}},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case so that the size check below counts this call alone.
        runner.runs.clear();
        EXPECT_TRUE(OpenPathWithApplication(c.path, c.application)) << c.path;
        ASSERT_EQ(runner.runs.size(), 1u) << c.path;
        EXPECT_EQ(runner.runs[0], c.expected) << c.path;
    }
}

TEST_F(OpenPathWithApplicationTest, FailuresAreReported)
{
    runner.status = 3;
    EXPECT_FALSE(OpenPathWithApplication("/a", nullptr));
    // CPosixProcessRunner returns -1 too, for an empty argument list; both it and a non-zero exit
    // status must come out as false.
    runner.status = -1;
    EXPECT_FALSE(OpenPathWithApplication("/a", nullptr));
    // The runner reports success again, so the refusals below can only come from the function
    // itself. The empty list at the end proves that nothing was run.
    runner.status = 0;
    runner.runs.clear();
    EXPECT_FALSE(OpenPathWithApplication("", nullptr)) << "nothing to open";
    EXPECT_FALSE(OpenPathWithApplication(nullptr, nullptr));
    EXPECT_FALSE(OpenPathWithApplication("/a", "-e")) << "an application name is never an option";
    EXPECT_TRUE(runner.runs.empty());
}

TEST(ProcessRunner, RunsWithoutAShellAndReportsTheExitStatus)
{
    Corvel::Platform::CPosixProcessRunner runner;
    EXPECT_EQ(runner.Run({"true"}), 0);
    EXPECT_EQ(runner.Run({"false"}), 1);
    EXPECT_NE(runner.Run({"corvel-no-such-program"}), 0);
    EXPECT_EQ(runner.Run({}), -1);
    // A shell would split and expand these; test(1) sees two equal single arguments.
    EXPECT_EQ(runner.Run({"test", "a b;c $(false)", "=", "a b;c $(false)"}), 0);
    // Guards the line above against a comparison that would pass for anything. The exact 1
    // matters: test returns 1 for a false comparison but more than 1 for a usage error, which a
    // split "a b" would cause.
    EXPECT_EQ(runner.Run({"test", "a b", "=", "a"}), 1);
}
