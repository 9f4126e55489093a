/*
 * Checks the standard folders under a controlled environment. Each CScopedVariable changes one
 * variable for the whole process and puts it back when its scope ends, so nothing else may read
 * the environment at the same time.
 */
#include "System/StandardFolders.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Tests/Support/TakeText.h"

using namespace Corvel::System;

namespace {

using Corvel::Test::TakeText;

// Sets or removes an environment variable for the life of the object.
class CScopedVariable
{
public:
    CScopedVariable(const char* name, const char* value)
        : m_Name(name)
    {
        // The old value has to be copied before the change, because setenv and unsetenv may
        // invalidate the pointer from getenv.
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedVariable()
    {
        // The optional keeps "was not set" apart from "was set to empty text", so a variable that
        // did not exist is removed again.
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

} // namespace

TEST(StandardFolders, FollowTheHomeFolderAndTheBaseFolderVariables)
{
    CScopedVariable home("HOME", "/tmp/corvel-home");
    // The three variables are removed so that the defaults below HOME apply, whatever the machine
    // has set.
    CScopedVariable documents("XDG_DOCUMENTS_DIR", nullptr);
    CScopedVariable data("XDG_DATA_HOME", nullptr);
    CScopedVariable config("XDG_CONFIG_HOME", nullptr);

    EXPECT_EQ(TakeText(GetUserDocumentsFolder()), "/tmp/corvel-home/Documents");
    EXPECT_EQ(TakeText(GetUserLibraryFolder()), "/tmp/corvel-home/.local/share");
    EXPECT_EQ(TakeText(GetUserPreferencesFolder()), "/tmp/corvel-home/.config");
    EXPECT_EQ(TakeText(GetProgramFilesFolder()), "/opt");
    EXPECT_EQ(TakeText(GetProgramFilesX64Folder()), "/opt");
    EXPECT_EQ(TakeText(GetProgramFilesX86Folder()), "/opt");

    {
        CScopedVariable absoluteData("XDG_DATA_HOME", "/srv/data");
        CScopedVariable absoluteDocuments("XDG_DOCUMENTS_DIR", "/srv/docs");
        // The base-folder rules ignore relative values.
        CScopedVariable relativeConfig("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(TakeText(GetUserLibraryFolder()), "/srv/data");
        EXPECT_EQ(TakeText(GetUserDocumentsFolder()), "/srv/docs");
        EXPECT_EQ(TakeText(GetUserPreferencesFolder()), "/tmp/corvel-home/.config");
    }

    // Without a usable HOME the password database still knows the home folder.
    CScopedVariable relativeHome("HOME", "not/absolute");
    const std::string library = TakeText(GetUserLibraryFolder());
    // The lookup may find no home folder for this account, so the form is checked only when there
    // is a result.
    if (library != "<null>")
    {
        EXPECT_EQ(library[0], '/');
        EXPECT_TRUE(library.ends_with("/.local/share"));
    }
}
