/*
 * Walks real folders in a temporary directory and checks which names come out, which count as
 * directories and where a walk ends. Walk runs the First, IsEnd, Next loop and gathers the result
 * in a map, so the order in which the file system delivers entries does not matter. The second
 * test covers paths that give no entries at all.
 */
#include "System/CDirectoryWalker.h"

#include <map>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Tests/System/TemporaryFolder.h"

using Corvel::System::CDirectoryWalker;
using Corvel::Test::CTemporaryFolder;

namespace {

// Name -> is-directory, for every entry of one walk.
std::map<std::string, bool> Walk(CDirectoryWalker& walker)
{
    std::map<std::string, bool> entries;
    for (walker.First(); !walker.IsEnd(); walker.Next())
        entries[walker.GetCurrent()] = walker.IsCurrentDirectory();
    return entries;
}

} // namespace

TEST(CDirectoryWalker, ListsEveryEntryWithItsKind)
{
    CTemporaryFolder folder;
    folder.MakeFile("a.txt");
    folder.MakeFile("b");
    folder.MakeFolder("d");
    // The link points to a folder yet is expected with false: its kind is that of the link, not of
    // its target.
    ASSERT_EQ(symlink((folder / "d").c_str(), (folder / "l").c_str()), 0);

    CDirectoryWalker walker(folder.Path().c_str());
    const std::map<std::string, bool> expected = {
        {".", true}, {"..", true}, {"a.txt", false}, {"b", false}, {"d", true}, {"l", false},
    };
    EXPECT_EQ(Walk(walker), expected);
    EXPECT_TRUE(walker.IsEnd());
    EXPECT_EQ(walker.GetCurrent(), nullptr);
    EXPECT_FALSE(walker.IsCurrentDirectory());

    // First starts over, SetEnd stops in the middle.
    EXPECT_EQ(Walk(walker), expected);
    walker.First();
    ASSERT_FALSE(walker.IsEnd());
    walker.SetEnd();
    EXPECT_TRUE(walker.IsEnd());
    EXPECT_EQ(walker.GetCurrent(), nullptr);
    // Next after SetEnd must not resume the walk.
    walker.Next();
    EXPECT_TRUE(walker.IsEnd());
}

TEST(CDirectoryWalker, AFolderThatCannotBeOpenedIsAtItsEnd)
{
    CTemporaryFolder folder;
    const std::string file = folder.MakeFile("file");
    for (const std::string& path : {folder / "missing", file, std::string()})
    {
        CDirectoryWalker walker(path.c_str());
        walker.First();
        EXPECT_TRUE(walker.IsEnd()) << path;
        EXPECT_EQ(walker.GetCurrent(), nullptr);
    }
    // At its end even before First has been called.
    CDirectoryWalker unopened(nullptr);
    EXPECT_TRUE(unopened.IsEnd());
    unopened.First();
    EXPECT_TRUE(unopened.IsEnd());
}
