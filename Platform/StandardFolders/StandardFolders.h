#pragma once

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace Corvel::Platform {

// The user's home folder: $HOME when it is absolute, else the password database; empty when neither knows.
inline std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::string buffer(static_cast<size_t>(bufferSize), '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative values are
// to be ignored), else the home folder with the default suffix; empty when there is no home.
inline std::string XdgFolder(const char* variable, const char* homeSuffix)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    std::string home = HomeFolder();
    if (home.empty())
        return home;
    if (home.back() != '/')
        home += '/';
    return home + homeSuffix;
}

// Stands in for the user domain's documents folder.
inline std::string UserDocumentsFolder()
{
    return XdgFolder("XDG_DOCUMENTS_DIR", "Documents");
}

// Stands in for the user domain's library folder: where applications keep their data.
inline std::string UserLibraryFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

// Stands in for the user's preferences folder.
inline std::string UserPreferencesFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

// Stands in for the local domain's applications folder.
inline std::string ApplicationsFolder()
{
    return "/opt";
}

} // namespace Corvel::Platform
