/*
 * Works with lists of folders: splitting text into a list, and finding or shortening a path
 * against its entries. The resolving and searching functions return the index of the folder they
 * used and rewrite the path, or return -1. Tests that depend on what exists create their folders
 * first and pass them to ListOf, whose order decides the expected index.
 */
#include "System/PathListHelpers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/System/TemporaryFolder.h"

using Corvel::Core::CCharString;
using Corvel::Core::CCharStringArray;
using Corvel::Test::CTemporaryFolder;
using namespace Corvel::System;

namespace {

// Copies the list into a vector so that one expectation can compare all items and their order.
std::vector<std::string> Items(const CCharStringArray& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.push_back(list[i].GetString());
    return items;
}

// Builds the list through SplitStringList, so the entries are normalised. A folder name containing
// ';' would be split in two.
CCharStringArray ListOf(std::initializer_list<std::string> folders)
{
    CCharStringArray list;
    for (const std::string& folder : folders)
        SplitStringList(list, folder.c_str(), ';');
    return list;
}

} // namespace

TEST(PathListHelpers, SplitNormalisesAndSkipsEmptyItems)
{
    CCharStringArray list;
    EXPECT_TRUE(IsStringListEmpty(list));
    EXPECT_EQ(GetStringListItem(list, 0), nullptr);

    // "a/" loses its slash, "/b/c/../d" becomes "/b/d" and "\x" becomes "/x". The item "/"
    // normalises to empty text and is skipped like the empty one between the semicolons.
    SplitStringList(list, "a/;;/b/c/../d;\\x;/;", ';');
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "/b/d", "/x"}));
    // A further split appends to the list and does not replace it; null adds nothing.
    SplitStringList(list, "z", ';');
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "/b/d", "/x", "z"}));
    SplitStringList(list, nullptr, ';');
    EXPECT_EQ(list.GetCount(), 4);

    EXPECT_FALSE(IsStringListEmpty(list));
    EXPECT_STREQ(GetStringListItem(list, 1), "/b/d");
    // An index out of range falls back to the first item. Null comes back only from an empty list,
    // as checked at the start.
    EXPECT_STREQ(GetStringListItem(list, -1), "a");
    EXPECT_STREQ(GetStringListItem(list, 4), "a");
}

TEST(PathListHelpers, ResolvePathTriesThePreferredFolderFirst)
{
    CTemporaryFolder folder;
    const std::string first = folder.MakeFolder("F0");
    const std::string second = folder.MakeFolder("F1");
    folder.MakeFile("F1/p.txt");
    const CCharStringArray list = ListOf({first, second});

    CCharString path("p.txt");
    // True asks for a file that exists, and -1 means no preferred folder. F0 has no p.txt, so the
    // search moves on to F1.
    EXPECT_EQ(ResolvePathInList(list, path, true, -1), 1);
    EXPECT_EQ(std::string(path.GetString()), second + "/p.txt");

    path = "p.txt";
    // Without the existence check the first folder is taken, although F0/p.txt is not there.
    EXPECT_EQ(ResolvePathInList(list, path, false, -1), 0);
    EXPECT_EQ(std::string(path.GetString()), first + "/p.txt");
    path = "sub/../p.txt";
    // The preferred index 1 is used ahead of folder 0, and the joined path is normalised.
    EXPECT_EQ(ResolvePathInList(list, path, false, 1), 1);
    EXPECT_EQ(std::string(path.GetString()), second + "/p.txt");

    path = "missing.txt";
    EXPECT_EQ(ResolvePathInList(list, path, true, 0), -1);
    EXPECT_STREQ(path.GetString(), "missing.txt");
    path = "/abs/p.txt";
    // An absolute path is not resolved against the list and stays unchanged.
    EXPECT_EQ(ResolvePathInList(list, path, false, 0), -1);
    EXPECT_STREQ(path.GetString(), "/abs/p.txt");
    path = "p.txt";
    EXPECT_EQ(ResolvePathInList(CCharStringArray(), path, false, 0), -1);
}

TEST(PathListHelpers, ResolvePathNeverLeavesTheFolders)
{
    CTemporaryFolder folder;
    const std::string root = folder.MakeFolder("Root");
    // The file really exists beside Root, so a path that climbed out would pass the existence
    // check and be noticed.
    folder.MakeFile("secret.txt");
    const CCharStringArray list = ListOf({root});

    for (const char* text : {"../secret.txt", "a/../../secret.txt", "..\\secret.txt", ".."})
    {
        CCharString path(text);
        EXPECT_EQ(ResolvePathInList(list, path, false, 0), -1) << text;
        EXPECT_EQ(ResolvePathInList(list, path, true, 0), -1) << text;
        EXPECT_STREQ(path.GetString(), text);
    }
}

TEST(PathListHelpers, MakePathRelativeToTheFirstFolderThatHoldsIt)
{
    const CCharStringArray list = ListOf({"/a/b", "/Users/X", "/users/x/Presets", "/users/x"});
    CCharString path("/Users/X/Presets/A.preset");
    EXPECT_EQ(MakePathRelativeToList(list, path), 1);
    EXPECT_STREQ(path.GetString(), "Presets/A.preset");

    // The folder that differs only in case is not the one that holds it.
    path = "/users/x/Presets/A.preset";
    // Both "/users/x/Presets" and "/users/x" hold this file. The earlier entry wins, so the result
    // is "A.preset" and not "Presets/A.preset".
    EXPECT_EQ(MakePathRelativeToList(list, path), 2);
    EXPECT_STREQ(path.GetString(), "A.preset");

    path = "/elsewhere/./A.preset";
    // No folder holds the path, yet it still comes back normalised, without the "./".
    EXPECT_EQ(MakePathRelativeToList(list, path), -1);
    EXPECT_STREQ(path.GetString(), "/elsewhere/A.preset");
}

TEST(PathListHelpers, FindFileInListSearchesEveryFolder)
{
    CTemporaryFolder folder;
    const std::string first = folder.MakeFolder("F0");
    const std::string second = folder.MakeFolder("F1");
    folder.MakeFolder("F1/Sub/Amp.vst3");
    folder.MakeFolder("F0/Both.vst3");
    folder.MakeFolder("F1/Both.vst3");
    const CCharStringArray list = ListOf({first, second});

    // Only the last name is searched for; the old folder does not have to exist.
    CCharString path("/old/place/Amp.vst3");
    EXPECT_EQ(FindFileInList(list, path, -1, false, nullptr), 1);
    EXPECT_EQ(std::string(path.GetString()), second + "/Sub/Amp.vst3");

    path = "Both.vst3/";
    // Both folders hold this bundle, so the preferred index decides. The trailing slash does not
    // hide the name.
    EXPECT_EQ(FindFileInList(list, path, 1, false, nullptr), 1);
    EXPECT_EQ(std::string(path.GetString()), second + "/Both.vst3");

    path = "/old/Missing.vst3";
    EXPECT_EQ(FindFileInList(list, path, 0, true, nullptr), -1);
    EXPECT_STREQ(path.GetString(), "/old/Missing.vst3");
    path = "";
    EXPECT_EQ(FindFileInList(list, path, 0, true, nullptr), -1);
}
