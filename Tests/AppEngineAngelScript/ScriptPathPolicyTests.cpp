/*
 * Checks that scripts reach files only inside the folders set for their engine, whether through
 * the path resolver, file and file system objects, XML writing or include directives. Each test
 * builds a scratch tree on disk with links leading out of it, sets the allowed folders, then runs
 * script code. It compares the logged errors with the expected refusal and often looks at the disk
 * from C++, so that a call which reports a refusal but still acts is noticed. The policy tests run
 * for two calling conventions; the include tests use a harness with default settings.
 */
#include "AppEngineAngelScript/ScriptFolderList.h"
#include "AppEngineAngelScript/ScriptPathPolicy.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Corvel::AngelScriptEngine::GetScriptFolders;
using Corvel::AngelScriptEngine::ResolveScriptPath;
using Corvel::AngelScriptEngine::SetScriptFolders;
using Corvel::Test::CASEngineHarness;

namespace fs = std::filesystem;

namespace {

// A scratch tree: the skin's folder, the user data folder, a folder outside both, and
// links from inside pointing out.
class CScratchFolders
{
public:
    CScratchFolders()
    {
        std::string pattern = (fs::temp_directory_path() / "corvel-script-paths-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        // Resolved paths are compared as text, so the root must be free of links itself; a
        // temporary folder reached through a link would otherwise never match. canonical also
        // throws for a path that does not exist, which ends the setup if no folder could be made.
        root = fs::canonical(made != nullptr ? made : pattern);
        skin = root / "skin";
        user = root / "user";
        outside = root / "outside";
        // The folders must exist before the files and links are put into them.
        for (const fs::path& folder : {skin, user, outside, skin / "sub"})
            fs::create_directories(folder);
        std::ofstream(outside / "secret.txt") << "secret";
        std::ofstream(skin / "inside.txt") << "inside";
        fs::create_directory_symlink(outside, skin / "linkOut");
        // The target of this link is never created. Opening the link for writing would create it
        // in the outside folder, which a later test looks for.
        fs::create_symlink(outside / "created-through-link.txt", skin / "dangling");
        fs::create_symlink(skin / "inside.txt", skin / "linkIn");
    }
    ~CScratchFolders()
    {
        std::error_code error;
        // The overload with an error code does not throw, as a destructor must not. Links are
        // removed without being followed.
        fs::remove_all(root, error);
    }

    fs::path root;
    fs::path skin;
    fs::path user;
    fs::path outside;
};

class ScriptPathPolicy : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.initialised);
        // The user folder is allowed beside the skin's folder, but the cases expect relative paths
        // to resolve in the skin's folder, the first of the two.
        SetScriptFolders(*harness.engine.GetEngine(), {folders.skin.string(), folders.user.string()});
    }

    // Makes a script string literal by adding quotes only, so the path must not contain a quote or
    // a backslash.
    std::string Quote(const fs::path& path) const { return "\"" + path.string() + "\""; }

    // The code fails with one error: the script exception of a refused path that
    // begins with the text.
    void ExpectRefused(const std::string& code, const std::string& path)
    {
        // Errors of earlier runs would spoil the count of exactly one below.
        harness.log.Clear();
        EXPECT_FALSE(harness.Run(code));
        const std::vector<std::string> errors = harness.Messages(0);
        // Guards the access to the first element. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test. With an
        // empty path any refused path is accepted.
        EXPECT_EQ(errors[0].rfind("Exception: Path not allowed: " + path, 0), 0u) << errors[0];
    }

    // Declared before the harness, so the tree is there first and is removed only after the engine
    // has been destroyed.
    CScratchFolders folders;
    CASEngineHarness harness{GetParam()};
};

TEST_P(ScriptPathPolicy, ResolvesPathsInsideTheAllowedFolders)
{
    asIScriptEngine& engine = *harness.engine.GetEngine();
    struct SCase
    {
        std::string path;
        bool allowed;
        fs::path expected;
    };
    // Allowed paths need not exist: neither new.xml nor the presets folder does. Steps such as
    // "sub/.." are worked out and links followed before the decision, so linkIn gives inside.txt,
    // while linkOut/secret.txt is refused although its text stays within the skin's folder.
    const SCase cases[] = {
        {"new.xml", true, folders.skin / "new.xml"},
        {"sub/../inside.txt", true, folders.skin / "inside.txt"},
        {"./sub//x", true, folders.skin / "sub" / "x"},
        {(folders.user / "presets" / "a.xml").string(), true, folders.user / "presets" / "a.xml"},
        {folders.skin.string(), true, folders.skin},
        {"linkIn", true, folders.skin / "inside.txt"},
        {"../x.xml", false, {}},
        {"sub/../../outside/secret.txt", false, {}},
        {(folders.outside / "secret.txt").string(), false, {}},
        {"/etc/passwd", false, {}},
        {"linkOut/secret.txt", false, {}},
        {"dangling", false, {}},
        // A folder whose name only starts like an allowed one.
        {folders.skin.string() + "-evil/x", false, {}},
        {"", false, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A marker value shows that a refused path leaves the output as it was.
        std::string resolved = "untouched";
        EXPECT_EQ(ResolveScriptPath(engine, c.path.c_str(), resolved), c.allowed);
        EXPECT_EQ(resolved, c.allowed ? c.expected.string() : "untouched");
    }
    std::string resolved;
    EXPECT_FALSE(ResolveScriptPath(engine, nullptr, resolved));
    EXPECT_EQ(GetScriptFolders(engine),
              (std::vector<std::string>{folders.skin.string(), folders.user.string()}));
}

TEST_P(ScriptPathPolicy, WithoutFoldersNothingIsAllowed)
{
    // This second engine never gets any folders, unlike the one of the fixture. The file asked for
    // does exist, so its absence cannot be the reason for the failures.
    CASEngineHarness bare(GetParam());
    ASSERT_TRUE(bare.initialised);
    std::string resolved;
    EXPECT_FALSE(
        ResolveScriptPath(*bare.engine.GetEngine(), (folders.skin / "inside.txt").c_str(), resolved));
    EXPECT_FALSE(
        bare.Check("file f; return f.open(" + Quote(folders.skin / "inside.txt") + ", \"r\") >= 0;"));
    // A file system object cannot list the process's current folder either.
    EXPECT_FALSE(bare.Run("filesystem fs; array<string>@ names = fs.getFiles();"));
}

TEST_P(ScriptPathPolicy, FilesOpenInsideAndRaiseAnExceptionOutside)
{
    // Writes and reads back through a relative name; the check from C++ that follows shows that
    // the file landed in the skin's folder and not in the current folder of the process.
    EXPECT_TRUE(harness.Check(
        "file f; if (f.open(\"written.txt\", \"w\") < 0) return false; f.writeString(\"abc\"); f.close();"
        "if (f.open(\"written.txt\", \"r\") < 0) return false; string s = f.readString(3); f.close(); return "
        "s == \"abc\";"));
    EXPECT_TRUE(fs::exists(folders.skin / "written.txt"));
    EXPECT_TRUE(harness.Check("file f; bool ok = f.open(" + Quote(folders.user / "u.txt") +
                              ", \"w\") >= 0; f.close(); return ok;"));

    // One path for each way out: a parent step, an absolute path, a link to a folder, and a link
    // to a file that does not exist yet.
    const std::string refused[] = {
        "../x.xml",
        (folders.outside / "abs.txt").string(),
        "linkOut/through.txt",
        "dangling",
    };
    for (const std::string& path : refused)
    {
        SCOPED_TRACE(path);
        // The message is expected to quote the path as the script wrote it, not the resolved one.
        // The calls after open must not add a second error.
        ExpectRefused("file f; f.open(\"" + path + "\", \"w\"); f.writeString(\"x\"); f.close();", path);
        // Scripts can catch the refusal like any other script exception.
        EXPECT_TRUE(harness.Check("try { file f; f.open(\"" + path +
                                  "\", \"w\"); } catch { return true; } return false;"));
    }
    // Mode "w" creates files, so each refused open could have left one here. The last check covers
    // the dangling link, whose target would have appeared outside.
    EXPECT_FALSE(fs::exists(folders.root / "x.xml"));
    EXPECT_FALSE(fs::exists(folders.outside / "abs.txt"));
    EXPECT_FALSE(fs::exists(folders.outside / "through.txt"));
    EXPECT_FALSE(fs::exists(folders.outside / "created-through-link.txt"));
}

TEST_P(ScriptPathPolicy, TheFileSystemStaysInsideTheAllowedFolders)
{
    // A new file system starts in the skin's folder and works there as usual.
    EXPECT_TRUE(harness.Check(
        "filesystem fs; if (fs.getCurrentPath() != " + Quote(folders.skin) +
        ") return false;"
        "if (fs.makeDir(\"made\") < 0 || !fs.isDir(\"made\")) return false;"
        "if (!fs.changeCurrentPath(\"made\")) return false;"
        "file f; f.open(" +
        Quote(folders.skin / "made" / "a.txt") +
        ", \"w\"); f.writeString(\"12345\"); f.close();"
        "if (fs.getSize(\"a.txt\") != 5 || fs.copyFile(\"a.txt\", \"b.txt\") < 0 || fs.move(\"b.txt\", "
        "\"c.txt\") < 0) return false;"
        "array<string>@ files = fs.getFiles(); files.sortAsc();"
        "if (files.length() != 2 || files[0] != \"a.txt\" || files[1] != \"c.txt\") return false;"
        "return fs.deleteFile(\"c.txt\") >= 0 && fs.isLink(\"../linkIn\");"));

    // Copy and move are tried with the outside path as source and as target, since either one
    // alone must be enough for a refusal. Calls that only ask for a size, a date or the kind of an
    // entry are refused too, because their answers would tell about files outside.
    const std::string refused[] = {
        "fs.changeCurrentPath(\"..\");",
        "fs.makeDir(\"../evil\");",
        "fs.makeDir(\"linkOut/evil\");",
        "fs.copyFile(" + Quote(folders.outside / "secret.txt") + ", \"copy.txt\");",
        "fs.copyFile(\"inside.txt\", \"../stolen.txt\");",
        "fs.move(\"inside.txt\", " + Quote(folders.outside / "moved.txt") + ");",
        "fs.deleteFile(" + Quote(folders.outside / "secret.txt") + ");",
        "fs.isDir(\"/etc\");",
        "fs.getSize(\"linkOut/secret.txt\");",
        "fs.getModifyDateTime(\"../outside/secret.txt\");",
    };
    for (const std::string& call : refused)
    {
        SCOPED_TRACE(call);
        // Each run makes a new file system object, so relative names start from the skin's folder
        // again. The refused path differs from call to call, so only the start of the message is
        // compared.
        ExpectRefused("filesystem fs; " + call, "");
    }
    // Neither a new folder nor a copy may have appeared, and the sources of the refused moves and
    // deletions must still be there.
    EXPECT_FALSE(fs::exists(folders.root / "evil"));
    EXPECT_FALSE(fs::exists(folders.outside / "evil"));
    EXPECT_FALSE(fs::exists(folders.skin / "copy.txt"));
    EXPECT_FALSE(fs::exists(folders.root / "stolen.txt"));
    EXPECT_TRUE(fs::exists(folders.skin / "inside.txt"));
    EXPECT_TRUE(fs::exists(folders.outside / "secret.txt"));

    // Deleting a link inside removes the link, not what it points at.
    EXPECT_TRUE(harness.Check(
        "filesystem fs; return fs.deleteFile(\"dangling\") >= 0 && fs.deleteFile(\"linkIn\") >= 0;"));
    // is_symlink looks at the link itself, whereas exists follows it to its target.
    EXPECT_FALSE(fs::is_symlink(folders.skin / "linkIn"));
    EXPECT_TRUE(fs::exists(folders.skin / "inside.txt"));
}

TEST_P(ScriptPathPolicy, PathsHoldingANulAreRefused)
{
    // Each call gets p, a path with a NUL right after "..": what the system would see ends there.
    const std::string calls[] = {
        "filesystem fs; fs.isLink(p);",
        "filesystem fs; fs.removeDir(p);",
        "filesystem fs; fs.deleteFile(p);",
        "filesystem fs; fs.move(p, \"moved\");",
        "filesystem fs; fs.move(\"inside.txt\", p);",
        "filesystem fs; fs.isDir(p);",
        "filesystem fs; fs.changeCurrentPath(p);",
        "file f; f.open(p, \"w\");",
        "XmlWriteFile(XmlNode(), p);",
    };
    for (const std::string& call : calls)
    {
        SCOPED_TRACE(call);
        // The "x" only provides a third character to overwrite: p becomes "..", then a NUL, with
        // length 3. Code that reads up to the NUL would take it for the parent folder.
        ExpectRefused("string p = \"..x\"; p[2] = 0; " + call, "..");
    }
    EXPECT_TRUE(fs::exists(folders.skin / "inside.txt"));
}

// The exact counts hold because each test gets a fresh tree. linkOut must appear among the files
// although it points at a folder, and both lists are sorted before they are compared by position.
TEST_P(ScriptPathPolicy, ListingsDoNotTellWhereLinksPoint)
{
    // Links are listed with the files whatever they point at: a folder outside, nothing, a file inside.
    EXPECT_TRUE(harness.Check(
        "filesystem fs; array<string>@ dirs = fs.getDirs(); array<string>@ files = fs.getFiles();"
        "dirs.sortAsc(); files.sortAsc();"
        "return dirs.length() == 1 && dirs[0] == \"sub\" && files.length() == 4 && files[0] == \"dangling\""
        " && files[1] == \"inside.txt\" && files[2] == \"linkIn\" && files[3] == \"linkOut\";"));
}

// The outcome of adding a script that includes a file, and what the log says.
struct SIncludeOutcome
{
    bool added = false;
    // Stays false when adding failed, since the build is then not tried.
    bool built = false;
    std::vector<std::string> errors;
};

// How the including script reaches the engine: read from a file on disk, or passed as text under a
// section name.
enum class EIncluder
{
    File,
    Section
};

// Uses a new engine for each call, so that scripts and errors of one case do not reach the next.
// Without folders, the engine is left as the harness made it.
SIncludeOutcome IncludeFrom(EIncluder includer, const CScratchFolders& folders, const std::string& include,
                            bool withFolders)
{
    CASEngineHarness harness;
    if (withFolders)
        SetScriptFolders(*harness.engine.GetEngine(), {folders.skin.string(), folders.user.string()});
    const std::string code = "#include \"" + include + "\"\nint answer() { return 42; }\n";
    SIncludeOutcome outcome;
    if (includer == EIncluder::File)
    {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the engine reads the file.
        std::ofstream(folders.skin / "main.as") << code;
        outcome.added = harness.engine.AddScriptFile((folders.skin / "main.as").c_str(), nullptr);
    }
    else
    {
        // The name looks like a path in the skin's folder with a suffix, though no such file is
        // written. With folders set, "lib.as" is expected to be found from it just as from
        // main.as.
        const std::string section = (folders.skin / "skin.xml").string() + "#1";
        outcome.added = harness.engine.AddScriptSection(section.c_str(), code.c_str(), nullptr, 0);
    }
    outcome.built = outcome.added && harness.engine.Build(nullptr);
    outcome.errors = harness.Messages(0);
    return outcome;
}

// Both ways of adding a script must give the same answers for the same include. The files in the
// tree exist, so refusing them is a matter of place and not of a missing file.
TEST(ScriptIncludes, OpenOnlyFilesInsideTheAllowedFolders)
{
    CScratchFolders folders;
    std::ofstream(folders.skin / "lib.as") << "int lib() { return 1; }";
    std::ofstream(folders.outside / "secret.as") << "int secret() { return 2; }";
    struct SCase
    {
        std::string include;
        bool allowed;
    };
    const SCase cases[] = {
        {"lib.as", true},
        {"sub/../lib.as", true},
        {(folders.skin / "lib.as").string(), true},
        {"/etc/hostname", false},
        {"../outside/secret.as", false},
        {"linkOut/secret.as", false},
        {(folders.outside / "secret.as").string(), false},
    };
    for (EIncluder includer : {EIncluder::File, EIncluder::Section})
    {
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.include + (includer == EIncluder::File ? " from a file" : " from a section"));
            const SIncludeOutcome outcome = IncludeFrom(includer, folders, c.include, true);
            EXPECT_EQ(outcome.added, c.allowed);
            EXPECT_EQ(outcome.built, c.allowed);
            if (c.allowed)
                continue;
            // One error is expected because a refused include makes adding fail, and no build
            // follows that could log more. The message names the include as it was written in the
            // directive.
            ASSERT_EQ(outcome.errors.size(), 1u);
            EXPECT_EQ(outcome.errors[0].rfind("Error: Included file '" + c.include +
                                                  "' lies outside the folders scripts may read",
                                              0),
                      0u)
                << outcome.errors[0];
        }
    }
}

// The script file's own folder stands in for the missing list: main.as can include lib.as beside
// it, but neither a parent step nor a link leads further. The section carries a name in the same
// folder and is still refused.
TEST(ScriptIncludes, WithoutAllowedFoldersOnlyTheAddedFileFolderIsReachable)
{
    CScratchFolders folders;
    std::ofstream(folders.skin / "lib.as") << "int lib() { return 1; }";
    std::ofstream(folders.outside / "secret.as") << "int secret() { return 2; }";
    EXPECT_TRUE(IncludeFrom(EIncluder::File, folders, "lib.as", false).built);
    EXPECT_FALSE(IncludeFrom(EIncluder::File, folders, "../outside/secret.as", false).added);
    EXPECT_FALSE(IncludeFrom(EIncluder::File, folders, "linkOut/secret.as", false).added);
    // Code from memory vouches for no folder.
    EXPECT_FALSE(IncludeFrom(EIncluder::Section, folders, "lib.as", false).added);
}

TEST(ScriptIncludes, ScriptFilesOutsideTheAllowedFoldersAreNotAdded)
{
    CScratchFolders folders;
    std::ofstream(folders.outside / "secret.as") << "int secret() { return 2; }";
    std::ofstream(folders.skin / "lib.as") << "int lib() { return 1; }";
    // The same file in three spellings: directly, through a link inside the allowed folder, and
    // through a parent step. The message must repeat the spelling that was passed in.
    for (const fs::path& path : {folders.outside / "secret.as", folders.skin / "linkOut" / "secret.as",
                                 folders.skin / ".." / "outside" / "secret.as"})
    {
        SCOPED_TRACE(path.string());
        CASEngineHarness harness;
        SetScriptFolders(*harness.engine.GetEngine(), {folders.skin.string()});
        EXPECT_FALSE(harness.engine.AddScriptFile(path.c_str(), nullptr));
        ASSERT_EQ(harness.Messages(0).size(), 1u);
        EXPECT_EQ(harness.Messages(0)[0],
                  "Error: Script file '" + path.string() + "' lies outside the folders scripts may read");
    }
    // The counterpart with the same single folder: a file inside it is added and builds, so the
    // refusals above come from where the file lies.
    CASEngineHarness harness;
    SetScriptFolders(*harness.engine.GetEngine(), {folders.skin.string()});
    EXPECT_TRUE(harness.engine.AddScriptFile((folders.skin / "lib.as").c_str(), nullptr));
    EXPECT_TRUE(harness.engine.Build(nullptr));
}

// The generated names appear in the test names: true, which is also passed to the harness, is
// shown as Generic.
INSTANTIATE_TEST_SUITE_P(CallingConventions, ScriptPathPolicy, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

} // namespace
