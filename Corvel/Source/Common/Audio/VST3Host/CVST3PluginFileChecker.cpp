/*
 * Accepts a search entry only when both its file name and its module's class list fit the missing
 * plug-in.
 */
#include "Audio/VST3Host/CVST3PluginFileChecker.h"

#include "Audio/VST3Host/CVST3PluginAdapter.h"

namespace Corvel::Audio::VST3Host {

CVST3PluginFileChecker::CVST3PluginFileChecker(const char* missingPath, const VST3::Iid& classID)
    : m_ClassID(classID)
    , m_Name(missingPath)
{
}

bool CVST3PluginFileChecker::Check(const char* folderPath, const char* entryName)
{
    Core::CCharString entryPath;
    // The order matters: a failed name match skips HasClass, and a successful one supplies
    // entryPath for it.
    return m_Name.Matches(folderPath, entryName, entryPath) &&
           CVST3PluginAdapter::HasClass(entryPath.GetString(), m_ClassID);
}

} // namespace Corvel::Audio::VST3Host
