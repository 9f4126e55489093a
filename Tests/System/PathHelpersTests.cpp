/*
 * Drives the path helpers with tables of input and expected text; the paths in them are not
 * created on disk. The editing helpers change a CCharString in place, and some also return a
 * result that has to be checked along with the text. The name helpers return new text, which the
 * tests read through TakeText.
 */
#include "System/PathHelpers.h"

#include <string>

#include <gtest/gtest.h>

#include "Tests/Support/TakeText.h"

using Corvel::Core::CCharString;
using namespace Corvel::System;

namespace {

using Corvel::Test::TakeText;

struct SEditCase
{
    const char* path;
    const char* expected;
};

// Edits a copy of the text and returns a std::string, so that EXPECT_EQ compares characters and
// not pointers.
std::string Normalized(const char* path)
{
    CCharString text(path);
    NormalizePath(text);
    return text.GetString();
}

} // namespace

TEST(PathHelpers, NormalizePathFollowsTheRules)
{
    // Empty and "." segments vanish, and ".." cancels the name before it. In "a/b/../../.." the
    // first two cancel b and a, and the third has nothing left to cancel and stays. Names such as
    // "..." and "..b" are ordinary. The trailing slash is dropped even from "/", which therefore
    // becomes empty.
    const SEditCase cases[] = {
        {"\\a\\b", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"a/./b//c/", "a/b/c"},
        {"a/../../b", "../b"},
        {"./x", "x"},
        {"/", ""},
        {"/a/", "/a"},
        {"a/b", "a/b"},
        {"..", ".."},
        {"../..", "../.."},
        {"a/b/../../..", ".."},
        {"a/b/c/../../d", "a/d"},
        {"/..", "/.."},
        {"a/.../b", "a/.../b"},
        {"a/..b/c", "a/..b/c"},
        {"//a//b", "/a/b"},
        {"", ""},
    };
    for (const SEditCase& c : cases)
        EXPECT_EQ(Normalized(c.path), c.expected) << c.path;
}

TEST(PathHelpers, NormalizePathCancelsLongChainsOfParents)
{
    std::string path;
    for (int i = 0; i < 5000; ++i)
        path += "d/";
    // One parent more than there are folders: 5000 of them cancel the names and the last one
    // remains in front of x.
    for (int i = 0; i < 5001; ++i)
        path += "../";
    path += "x";
    EXPECT_EQ(Normalized(path.c_str()), "../x");
}

TEST(PathHelpers, NameParts)
{
    EXPECT_EQ(TakeText(GetFileName("/x/y/")), "y");
    EXPECT_EQ(TakeText(GetFileName("/x/y")), "y");
    EXPECT_EQ(TakeText(GetFileName("y")), "y");
    // The root has no name of its own, so it gives empty text, as null does.
    EXPECT_EQ(TakeText(GetFileName("/")), "");
    EXPECT_EQ(TakeText(GetFileName(nullptr)), "");

    // The extension runs from the last dot of the whole text, even when a slash follows it.
    // GetFileNameWithoutExtension does heed slashes: "/p.d/noext" gives "noext".
    EXPECT_EQ(TakeText(GetFileExtension("a.b/c")), ".b/c");
    EXPECT_EQ(TakeText(GetFileExtension("abc")), "");
    EXPECT_EQ(TakeText(GetFileExtension("x.tar.gz")), ".gz");

    // The folder part keeps its trailing slash, and a bare name has an empty folder part.
    EXPECT_EQ(TakeText(GetDirectoryPath("/a/b")), "/a/");
    EXPECT_EQ(TakeText(GetDirectoryPath("b")), "");

    EXPECT_EQ(TakeText(GetFileNameWithoutExtension("/p/A.preset")), "A");
    EXPECT_EQ(TakeText(GetFileNameWithoutExtension("/p.d/noext")), "noext");
    EXPECT_EQ(TakeText(GetFileNameWithoutExtension("/p/Amp.vst3/")), "Amp");
}

TEST(PathHelpers, SimpleEdits)
{
    CCharString path("a/b.txt");
    InsertBeforeExtension(path, "-1");
    EXPECT_STREQ(path.GetString(), "a/b-1.txt");
    // Without an extension there is nowhere to insert, so the path stays as it is.
    path = "a/b";
    InsertBeforeExtension(path, "-1");
    EXPECT_STREQ(path.GetString(), "a/b");

    // Empty text must not gain a slash, since that would turn "no folder" into the root.
    const struct
    {
        const char* path;
        const char* appended;
        const char* slashed;
    } joins[] = {{"", "x", ""}, {"a", "a/x", "a/"}, {"a/", "a/x", "a/"}};
    for (const auto& c : joins)
    {
        CCharString appended(c.path);
        AppendPathComponent(appended, "x");
        EXPECT_STREQ(appended.GetString(), c.appended) << c.path;
        CCharString slashed(c.path);
        EnsureTrailingSlash(slashed);
        EXPECT_STREQ(slashed.GetString(), c.slashed) << c.path;
    }

    path = "a\\b\\c";
    // The return value is the number of characters replaced.
    EXPECT_EQ(ConvertBackslashes(path), 2);
    EXPECT_STREQ(path.GetString(), "a/b/c");

    EXPECT_TRUE(IsAbsolutePath("/"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath(nullptr));
}

TEST(PathHelpers, RemoveLastPathComponentGoesToTheParent)
{
    // Where no name can be taken off, a ".." is added: ".." becomes "../..". A single relative
    // name also gets one, so "a" becomes "a/..". The path is normalised first, which is why
    // "a/b/.." counts as "a" and gives "a/.." too. The root is its own parent.
    const SEditCase cases[] = {
        {"a", "a/.."}, {"..", "../.."}, {"", ".."}, {"/a/b", "/a"}, {"/a", "/"}, {"/", "/"}, {"a/b/", "a"},
        {"a/b/..", "a/.."},
    };
    for (const SEditCase& c : cases)
    {
        CCharString path(c.path);
        RemoveLastPathComponent(path);
        EXPECT_STREQ(path.GetString(), c.expected) << c.path;
    }
}

TEST(PathHelpers, MakeAbsolutePathJoinsRelativePaths)
{
    // The result tells whether the path was relative, not whether the text changed: "/x/y/"
    // returns false and still loses its slash, while "x" without a base returns true and stays
    // "x".
    const struct
    {
        const char* path;
        const char* base;
        bool result;
        const char* expected;
    } cases[] = {
        {"a/../b", "/base", true, "/base/b"},
        {"x", "/base/", true, "/base/x"},
        {"x", "/base/./", true, "/base/x"},
        {"/x/y/", "/base", false, "/x/y"},
        {"x", "/", true, "/x"},
        // No base, or the current folder, must not turn a relative path into one at the root.
        {"x", "", true, "x"},
        {"x", ".", true, "x"},
        {"x", nullptr, true, "x"},
    };
    for (const auto& c : cases)
    {
        CCharString path(c.path);
        EXPECT_EQ(MakeAbsolutePath(path, c.base), c.result) << c.path;
        EXPECT_STREQ(path.GetString(), c.expected) << c.path << " on " << (c.base ? c.base : "null");
    }
}

TEST(PathHelpers, MakeRelativePathComparesCase)
{
    // The base has to end at a folder boundary, so "/users/xyz/a" is not inside "/users/x". A path
    // equal to the base is refused as well, as nothing would be left of it. Even when the result
    // is false the path is normalised: "/Users/Y/a/../b" comes back as "/Users/Y/b".
    const struct
    {
        const char* path;
        const char* base;
        bool result;
        const char* expected;
    } cases[] = {
        {"/Users/X/Presets/A.preset", "/Users/X/Presets", true, "A.preset"},
        {"/Users/X/Presets/A.preset", "/Users/X/Presets/", true, "A.preset"},
        // Folders that differ only in case are different folders here.
        {"/Users/X/Presets/A.preset", "/users/x/presets", false, "/Users/X/Presets/A.preset"},
        {"/A/x.wav", "/a", false, "/A/x.wav"},
        {"/a/x.wav", "/A", false, "/a/x.wav"},
        {"/a/x.wav", "/a", true, "x.wav"},
        {"/Users/Y/a/../b", "/users/x", false, "/Users/Y/b"},
        {"/users/xyz/a", "/users/x", false, "/users/xyz/a"},
        {"/users/x", "/users/x", false, "/users/x"},
        {"/a/b", "", false, "/a/b"},
        {"/a/b", "/", true, "a/b"},
        {"/a/b", ".", false, "/a/b"},
    };
    for (const auto& c : cases)
    {
        CCharString path(c.path);
        EXPECT_EQ(MakeRelativePath(path, c.base), c.result) << c.path << " on " << c.base;
        EXPECT_STREQ(path.GetString(), c.expected) << c.path << " on " << c.base;
    }
}

TEST(PathHelpers, JoinPathInsideFolderRefusesEveryWayOut)
{
    // Refused are absolute paths, paths that climb above the folder once normalised, and those
    // that name nothing inside it, such as "." and empty text. Backslash forms are included
    // because they turn into slashes.
    const char* const hostile[] = {
        "../etc/passwd", "a/../../x", "/etc/passwd", "..\\x", "\\etc\\passwd", "", "..", "a/b/../../..", "./../x", ".",
    };
    for (const char* text : hostile)
    {
        CCharString path(text);
        EXPECT_FALSE(JoinPathInsideFolder(path, "/base")) << text;
        // This differs from MakeRelativePath, which normalises the text even when it returns
        // false.
        EXPECT_STREQ(path.GetString(), text) << "a refused path stays as given";
    }

    // A ".." is accepted as long as it stays inside: here it only cancels b.
    CCharString path("a/b/../c");
    EXPECT_TRUE(JoinPathInsideFolder(path, "/base/"));
    EXPECT_STREQ(path.GetString(), "/base/a/c");
    path = "./x";
    EXPECT_TRUE(JoinPathInsideFolder(path, "/base"));
    EXPECT_STREQ(path.GetString(), "/base/x");
    path = "x";
    // Without a folder there is nothing to stay inside, so even a harmless name is refused.
    EXPECT_FALSE(JoinPathInsideFolder(path, nullptr));
    EXPECT_FALSE(JoinPathInsideFolder(path, ""));
}
