/*
 * Decides whether a file found in a folder search can stand in for a missing module. The name is
 * matched first, so TestVSTPluginID loads only modules whose names fit.
 */
#include "Audio/VSTHost/CVSTPluginFileChecker.h"

#include "Audio/VSTHost/CVSTPluginAdapter.h"

namespace Corvel::Audio::VSTHost {

CVSTPluginFileChecker::CVSTPluginFileChecker(const char* missingPath, std::int32_t pluginID)
    : m_PluginID(pluginID)
    , m_Name(missingPath)
{
}

bool CVSTPluginFileChecker::Check(const char* folderPath, const char* entryName)
{
    Core::CCharString entryPath;
    return m_Name.Matches(folderPath, entryName, entryPath) && TestVSTPluginID(entryPath.GetString(), m_PluginID);
}

} // namespace Corvel::Audio::VSTHost
