/*
 * Logs messages into a temporary folder and compares the resulting files byte for byte. Three
 * tests cover the line format, the emptying of an existing file and paths that cannot be opened.
 * The last one covers the constructor that takes a folder and a name and must keep the file inside
 * that folder.
 */
#include "System/CFileMessageLog.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Tests/System/TemporaryFolder.h"

using Corvel::CoreUtilities::CFileMessageLog;
using Corvel::Test::CTemporaryFolder;
using Corvel::Test::ReadWholeFile;

TEST(CFileMessageLog, WritesEachTextAsOneLine)
{
    CTemporaryFolder folder;
    const std::string path = folder / "skin.log";
    {
        CFileMessageLog log(path.c_str());
        log.Log(0, "first", 0);
        log.Log(1, "two\nlines", 7);
        log.Log(2, "", 0);
        // A null text gives an empty line, just like the empty string above, hence the three line
        // breaks in a row after "lines".
        log.Log(0, nullptr, 0);
        // Percent signs must arrive unchanged, so the text cannot serve as a format string.
        log.Log(2, "100% %s %n", 0);
    }
    EXPECT_EQ(ReadWholeFile(path), "first\ntwo\nlines\n\n\n100% %s %n\n");
}

TEST(CFileMessageLog, ASecondLogOnThePathEmptiesTheFile)
{
    CTemporaryFolder folder;
    const std::string path = folder / "skin.log";
    {
        CFileMessageLog log(path.c_str());
        log.Log(0, "old", 0);
    }
    {
        CFileMessageLog log(path.c_str());
        EXPECT_EQ(ReadWholeFile(path), "");
        log.Log(0, "new", 0);
    }
    EXPECT_EQ(ReadWholeFile(path), "new\n");
}

TEST(CFileMessageLog, AFileThatCannotBeOpenedTakesMessagesSilently)
{
    CTemporaryFolder folder;
    CFileMessageLog noPath(nullptr);
    noPath.Log(0, "dropped", 0);
    CFileMessageLog noFolder((folder / "missing/skin.log").c_str());
    noFolder.Log(0, "dropped", 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(CFileMessageLog, ANameFromADocumentStaysInTheLogFolder)
{
    CTemporaryFolder folder;
    const std::string logs = folder.MakeFolder("logs");
    folder.MakeFolder("logs/sub");

    const std::string absolute = folder / "abs.log";
    // Even "sub/../in.log", which would resolve to a place inside the folder, is expected to be
    // refused.
    const char* const hostile[] = {
        absolute.c_str(), "../up.log", "sub/../../up.log", "..\\up.log", "sub/../in.log", "..", "", ".",
        nullptr,
    };
    for (const char* name : hostile)
    {
        CFileMessageLog log(logs.c_str(), name);
        log.Log(0, "text", 0);
    }
    int entries = 0;
    // Counts from the parent of logs, so a file that climbed out is found too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 0) << "no refused name may create a file";

    {
        CFileMessageLog log(logs.c_str(), "skin.log");
        log.Log(0, "kept", 0);
        // A leading "./" and a doubled slash are accepted and lead to sub/nested.log.
        CFileMessageLog nested(logs.c_str(), "./sub//nested.log");
        nested.Log(0, "nested", 0);
    }
    EXPECT_EQ(ReadWholeFile(logs + "/skin.log"), "kept\n");
    EXPECT_EQ(ReadWholeFile(logs + "/sub/nested.log"), "nested\n");

    CFileMessageLog noFolder(nullptr, "skin.log");
    noFolder.Log(0, "dropped", 0);
}
