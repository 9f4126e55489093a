#include "System/CSortedDirectoryWalker.h"

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "System/CDirectoryWalker.h"
#include "Tests/System/TemporaryFolder.h"

using Corvel::System::CDirectoryWalker;
using Corvel::System::CSortedDirectoryWalker;
using Corvel::Test::CTemporaryFolder;

namespace {

template <class Walker>
std::vector<std::string> Names(Walker& walker)
{
    std::vector<std::string> names;
    for (walker.First(); !walker.IsEnd(); walker.Next())
        names.push_back(walker.GetCurrent());
    return names;
}

} // namespace

TEST(CSortedDirectoryWalker, SortsByNameBeforeTheExtensionOrByBytes)
{
    CTemporaryFolder folder;
    for (const char* name : {"b 2.preset", "b.preset", "a.txt", "a b.txt"})
        folder.MakeFile(name);
    folder.MakeFolder("c");

    CSortedDirectoryWalker byName(folder.Path().c_str(), 1);
    EXPECT_EQ(Names(byName),
              (std::vector<std::string>{".", "..", "a.txt", "a b.txt", "b.preset", "b 2.preset", "c"}));

    CSortedDirectoryWalker byBytes(folder.Path().c_str(), 0);
    EXPECT_EQ(Names(byBytes),
              (std::vector<std::string>{".", "..", "a b.txt", "a.txt", "b 2.preset", "b.preset", "c"}));

    byBytes.First();
    for (; !byBytes.IsEnd() && std::string(byBytes.GetCurrent()) != "c"; byBytes.Next())
        EXPECT_EQ(byBytes.IsCurrentDirectory(), std::string(byBytes.GetCurrent()).starts_with("."));
    ASSERT_FALSE(byBytes.IsEnd());
    EXPECT_TRUE(byBytes.IsCurrentDirectory());
    byBytes.SetEnd();
    EXPECT_TRUE(byBytes.IsEnd());
    EXPECT_EQ(byBytes.GetCurrent(), nullptr);
    EXPECT_FALSE(byBytes.IsCurrentDirectory());
}

TEST(CSortedDirectoryWalker, EqualKeysKeepTheSystemOrder)
{
    CTemporaryFolder folder;
    // Mode 1 compares only the part before the extension: these all tie.
    for (const char* name : {"k.b", "k.a", "k.c", "k.d", "k.e"})
        folder.MakeFile(name);

    CDirectoryWalker plain(folder.Path().c_str());
    std::vector<std::string> systemOrder;
    for (const std::string& name : Names(plain))
        if (name.starts_with("k."))
            systemOrder.push_back(name);

    CSortedDirectoryWalker sorted(folder.Path().c_str(), 1);
    std::vector<std::string> sortedNames = Names(sorted);
    ASSERT_EQ(sortedNames.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(sortedNames.begin() + 2, sortedNames.end()), systemOrder);
}

TEST(CSortedDirectoryWalker, AFolderThatCannotBeReadHasNoEntries)
{
    CSortedDirectoryWalker walker("/corvel/no/such/folder", 1);
    EXPECT_TRUE(walker.IsEnd());
    walker.First();
    EXPECT_TRUE(walker.IsEnd());
    EXPECT_EQ(walker.GetCurrent(), nullptr);
}

TEST(CSortedDirectoryWalker, AClearedKeepReadingFlagLeavesTheWalkerEmpty)
{
    CTemporaryFolder folder;
    for (const char* name : {"a.wav", "b.wav"})
        folder.MakeFile(name);
    std::atomic<bool> keepReading{true};
    CSortedDirectoryWalker walker(folder.Path().c_str(), 1);
    walker.SetKeepReading(&keepReading);
    EXPECT_EQ(Names(walker), (std::vector<std::string>{".", "..", "a.wav", "b.wav"}));

    keepReading = false;
    walker.First();
    EXPECT_TRUE(walker.IsEnd());
    EXPECT_EQ(walker.GetCurrent(), nullptr);
}
