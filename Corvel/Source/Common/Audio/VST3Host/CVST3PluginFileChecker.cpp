#include "Audio/VST3Host/CVST3PluginFileChecker.h"

#include "Audio/VST3Host/CVST3PluginAdapter.h"
#include "System/PathHelpers.h"

#include <cstring>

namespace Corvel::Audio::VST3Host {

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

CVST3PluginFileChecker::CVST3PluginFileChecker(const char* missingPath, const VST3::Iid& classID)
    : m_ClassID(classID)
    , m_FileName(Adopt(System::GetFileName(missingPath != nullptr ? missingPath : "")))
    , m_Extension(Adopt(System::GetFileExtension(m_FileName.GetString())))
{
    const std::int32_t threshold = (m_FileName.GetLength() - m_Extension.GetLength()) / 2;
    // Short names would match too much: at least three characters must agree.
    m_Threshold = threshold < 3 ? 2 : threshold;
}

bool CVST3PluginFileChecker::Check(const char* folderPath, const char* entryName)
{
    if (folderPath == nullptr || entryName == nullptr)
        return false;
    if (CommonPrefixLength(m_FileName.GetString(), entryName) <= m_Threshold)
        return false;
    Core::CCharString entryPath(folderPath);
    System::AppendPathComponent(entryPath, entryName);
    const Core::CCharString extension = Adopt(System::GetFileExtension(entryName));
    if (!(extension == m_Extension))
        return false;
    return CVST3PluginAdapter::HasClass(entryPath.GetString(), m_ClassID);
}

} // namespace Corvel::Audio::VST3Host
