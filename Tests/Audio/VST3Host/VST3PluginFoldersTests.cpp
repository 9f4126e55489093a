/*
 * Checks which folders count as VST3 plug-in folders and which paths lie inside them. The fixture
 * tests run with HOME set to a temporary folder, so the user folder is predictable and can be
 * filled with directories and links, while the system folders appear only as fixed path text. The
 * last test needs no home and looks at the shared relocation cache.
 */
#include "Audio/VST3Host/VST3PluginFolders.h"

#include "Tests/Audio/Plugin/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Corvel::Audio::VST3Host {
namespace {

namespace fs = std::filesystem;

class VST3PluginFoldersTest : public Test::CTemporaryHomeTest
{
};

TEST_F(VST3PluginFoldersTest, UserFolderIsTheHomeVST3FolderAndComesFirst)
{
    const std::string user = Home() + "/.vst3";
    EXPECT_EQ(std::string(GetVST3PluginsFolder().GetString()), user);
    EXPECT_STREQ(GetVST3FileExtension(), "vst3");

    const Core::CCharStringArray folders = GetVST3PluginFolders();
    // ASSERT ends the test on a wrong count, so the indexing below cannot run past the array.
    ASSERT_EQ(folders.GetCount(), 3);
    EXPECT_EQ(std::string(folders[0].GetString()), user);
    EXPECT_STREQ(folders[1].GetString(), "/usr/local/lib/vst3");
    EXPECT_STREQ(folders[2].GetString(), "/usr/lib/vst3");

    // Without a usable home only the system folders remain.
    for (const char* home : {"", "relative/home"})
    {
        // The last argument 1 lets setenv replace the HOME already set; with 0 the old value would
        // stay.
        setenv("HOME", home, 1);
        EXPECT_TRUE(GetVST3PluginsFolder().IsEmpty()) << home;
        const Core::CCharStringArray system = GetVST3PluginFolders();
        ASSERT_EQ(system.GetCount(), 2) << home;
        EXPECT_STREQ(system[0].GetString(), "/usr/local/lib/vst3");
    }
}

TEST_F(VST3PluginFoldersTest, OnlyPathsBelowAPluginFolderAreInside)
{
    const fs::path user = fs::path(Home()) / ".vst3";
    fs::create_directories(user / "Sub" / "Amp.vst3");
    fs::create_directories(fs::path(Home()) / "outside" / "Evil.vst3");
    // The name starts with ".vst3", so a plain text prefix comparison would take it for the user
    // folder.
    fs::create_directories(fs::path(Home()) / ".vst3-evil");
    // Both links lie in the user folder by name but lead out of it, one as the module and one as a
    // folder above it, so the spelling of a path is not enough to decide.
    fs::create_directory_symlink(fs::path(Home()) / "outside" / "Evil.vst3", user / "Link.vst3");
    fs::create_directory_symlink(fs::path(Home()) / "outside", user / "LinkedFolder");

    const std::string h = Home();
    struct
    {
        std::string path;
        bool inside;
    } const cases[] = {
        {h + "/.vst3/Sub/Amp.vst3", true},
        {h + "/.vst3/Missing/Amp.vst3", true}, // need not exist
        {h + "/.vst3/./Sub/../Sub/Amp.vst3", true},
        {"/usr/lib/vst3/Amp.vst3", true},
        {"/usr/local/lib/vst3/A/B.vst3", true},
        {h + "/.vst3", false}, // the folder itself holds no module
        {h + "/.vst3/", false},
        {h + "/.vst3/../outside/Evil.vst3", false},
        {h + "/.vst3/Sub/../../outside/Evil.vst3", false},
        {h + "/.vst3-evil/Amp.vst3", false},
        {h + "/.vst3/Link.vst3", false},               // a link leading out
        {h + "/.vst3/LinkedFolder/Evil.vst3", false},
        {h + "/outside/Evil.vst3", false},
        {"/usr/lib/vst3-other/Amp.vst3", false},
        {"/usr/lib/vst/Amp.vst3", false},
        {".vst3/Sub/Amp.vst3", false}, // relative paths are never inside
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInsideVST3PluginFolder(c.path.c_str()), c.inside) << c.path;
    EXPECT_FALSE(IsInsideVST3PluginFolder(nullptr));
}

TEST(VST3PluginFolders, VST3SlotsShareOneProcessWideRelocationCache)
{
    // Equal addresses show that both calls return the same object.
    EXPECT_EQ(&GetVST3RelocationCache(), &GetVST3RelocationCache());
    EXPECT_EQ(GetVST3RelocationCache().GetMaxSize(), 64u);
}

} // namespace
} // namespace Corvel::Audio::VST3Host
