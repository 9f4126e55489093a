#include "Audio/VSTHost/CVSTPluginFileChecker.h"

#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::VSTHost {

namespace {

Core::CCharString Adopt(char* text)
{
    return text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
}

std::int32_t CommonPrefixLength(const char* a, const char* b)
{
    std::int32_t length = 0;
    while (a[length] != '\0' && a[length] == b[length])
        ++length;
    return length;
}

} // namespace

CVSTPluginFileChecker::CVSTPluginFileChecker(const char* missingPath, std::int32_t pluginID)
    : m_PluginID(pluginID)
    , m_FileName(Adopt(System::GetFileName(missingPath != nullptr ? missingPath : "")))
    , m_Extension(Adopt(System::GetFileExtension(m_FileName.GetString())))
{
    const std::int32_t threshold = (m_FileName.GetLength() - m_Extension.GetLength()) / 2;
    // Short names would match too much: at least three characters must agree.
    m_Threshold = threshold < 2 ? 2 : threshold;
}

bool CVSTPluginFileChecker::Check(const char* folderPath, const char* entryName)
{
    if (folderPath == nullptr || entryName == nullptr)
        return false;
    if (CommonPrefixLength(m_FileName.GetString(), entryName) <= m_Threshold)
        return false;
    const Core::CCharString extension = Adopt(System::GetFileExtension(entryName));
    if (!(extension == m_Extension))
        return false;
    Core::CCharString entryPath(folderPath);
    System::AppendPathComponent(entryPath, entryName);
    return TestVSTPluginID(entryPath.GetString(), m_PluginID);
}

} // namespace Corvel::Audio::VSTHost
