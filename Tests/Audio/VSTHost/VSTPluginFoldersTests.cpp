/*
 * Checks which folders are searched for VST plug-ins and which stored paths count as lying inside
 * them. The first test changes VST_PATH for the whole process and puts it back, so it must not run
 * in parallel with other code that reads the environment. The second builds a small tree of files
 * and links, and compares the answer for each path with a table. The files hold a single byte,
 * because only their location matters and nothing is loaded.
 */
#include "Audio/VSTHost/VSTPluginFolders.h"

#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Corvel::Audio::VSTHost {
namespace {

namespace fs = std::filesystem;

TEST(VSTPluginFolders, FoldersFollowTheEnvironmentThenTheSystemPlaces)
{
    const char* oldPath = std::getenv("VST_PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldPath != nullptr ? oldPath : "";
    ::setenv("VST_PATH", "/opt/a::/opt/b", 1);
    const auto folders = GetVSTPluginFolders();
    // The variable is restored before the first assertion, since a failing ASSERT leaves the test
    // at once.
    if (oldPath != nullptr)
        ::setenv("VST_PATH", saved.c_str(), 1);
    else
        ::unsetenv("VST_PATH");
    // Two folders come from the variable, where the empty part between the colons is dropped, and
    // three are system places. The system ones are counted from the end, so further folders may
    // stand between.
    ASSERT_GE(folders.size(), 5U);
    EXPECT_EQ(folders[0], "/opt/a");
    EXPECT_EQ(folders[1], "/opt/b");
    EXPECT_EQ(folders[folders.size() - 3], "/usr/local/lib/vst");
    EXPECT_EQ(folders[folders.size() - 2], "/usr/lib/vst");
    EXPECT_EQ(folders[folders.size() - 1], "/usr/lib/lxvst");
}

TEST(VSTPluginFolders, StoredPathsCountOnlyWhenTheyResolveInsideAFolder)
{
    Corvel::Test::CTemporaryFolder temporary;
    const fs::path base = temporary.Path();
    fs::create_directories(base / "plugins" / "Sub");
    fs::create_directories(base / "elsewhere");
    std::ofstream(base / "plugins" / "Sub" / "Amp.so") << "x";
    std::ofstream(base / "elsewhere" / "Evil.so") << "x";
    // This folder's name begins with that of the allowed one, so a plain comparison of string
    // prefixes would wrongly accept it.
    fs::create_directories(base / "plugins-evil");
    std::ofstream(base / "plugins-evil" / "Amp.so") << "x";
    fs::create_symlink(base / "elsewhere" / "Evil.so", base / "plugins" / "Link.so");
    fs::create_directories(base / "plugins" / "Linked.vst");
    fs::create_symlink(base / "elsewhere" / "Evil.so", base / "plugins" / "Linked.vst" / "Linked.so");
    fs::create_directories(base / "plugins" / "Whole.vst");
    std::ofstream(base / "plugins" / "Whole.vst" / "Whole.so") << "x";
    const std::vector<std::string> folders = {(base / "plugins").string()};

    const std::pair<std::string, bool> cases[] = {
        {(base / "plugins" / "Sub" / "Amp.so").string(), true},
        {(base / "plugins" / "Missing.so").string(), true}, // inside; loading then fails on its own
        {(base / "plugins" / ".." / "elsewhere" / "Evil.so").string(), false},
        {(base / "plugins" / "Link.so").string(), false}, // a link out of the folder
        {(base / "plugins" / "Linked.vst").string(), false}, // its code links out of the folder
        {(base / "plugins" / "Whole.vst").string(), true},
        {(base / "plugins-evil" / "Amp.so").string(), false},
        {(base / "plugins").string(), false},
        {(base / "plugins" / ".").string(), false},
        {"plugins/Sub/Amp.so", false}, // relative to whatever the working folder is
        {"", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(IsInsideFolders(path.c_str(), folders), inside) << path;
    EXPECT_FALSE(IsInsideFolders(nullptr, folders));
    EXPECT_FALSE(IsInsideFolders((base / "plugins" / "Sub" / "Amp.so").c_str(), {"relative/folder", ""}));
    EXPECT_TRUE(IsInsideVSTPluginFolders("/usr/lib/vst/MaFreeverb-vst.so"));
    EXPECT_FALSE(IsInsideVSTPluginFolders("/usr/lib/x86_64-linux-gnu/libc.so.6"));
}

} // namespace
} // namespace Corvel::Audio::VSTHost
