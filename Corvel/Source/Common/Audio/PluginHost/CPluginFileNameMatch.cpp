/*
 * Decides by name alone whether a folder entry could be the missing module. The constructor
 * reduces the missing path to a file name, an extension and a threshold; Matches checks an entry
 * against them and builds the joined path only on success.
 */
#include "Audio/PluginHost/CPluginFileNameMatch.h"

#include "System/PathHelpers.h"

namespace Corvel::Audio::PluginHost {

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

// The extension is taken from m_FileName, so that member has to be initialised first.
CPluginFileNameMatch::CPluginFileNameMatch(const char* missingPath)
    : m_FileName(Adopt(System::GetFileName(missingPath != nullptr ? missingPath : "")))
    , m_Extension(Adopt(System::GetFileExtension(m_FileName.GetString())))
{
    // A 14-character name with a 4-character extension gives (14 - 4) / 2 = 5, so six leading
    // characters must agree.
    const std::int32_t threshold = (m_FileName.GetLength() - m_Extension.GetLength()) / 2;
    // Short names would match too much: at least three characters must agree.
    m_Threshold = threshold < 2 ? 2 : threshold;
}

bool CPluginFileNameMatch::Matches(const char* folderPath, const char* entryName, Core::CCharString& entryPath) const
{
    if (folderPath == nullptr || entryName == nullptr)
        return false;
    if (CommonPrefixLength(m_FileName.GetString(), entryName) <= m_Threshold)
        return false;
    const Core::CCharString extension = Adopt(System::GetFileExtension(entryName));
    if (!(extension == m_Extension))
        return false;
    entryPath = folderPath;
    System::AppendPathComponent(entryPath, entryName);
    return true;
}

} // namespace Corvel::Audio::PluginHost
