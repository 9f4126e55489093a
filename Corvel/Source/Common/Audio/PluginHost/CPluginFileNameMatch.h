#pragma once

#include "Core/CCharString.h"

#include <cstdint>

namespace Corvel::Audio::PluginHost {

// The name test of a search for a plug-in module that may be the missing one under
// another file name: the names share a prefix longer than the threshold (half the
// length of the name without its extension, at least 2) and the extensions match
// exactly. Asking the module itself is left to the caller.
class CPluginFileNameMatch
{
public:
    explicit CPluginFileNameMatch(const char* missingPath);

    // True when entryName passes the name test; entryPath is then folderPath joined
    // with entryName. False for null arguments.
    bool Matches(const char* folderPath, const char* entryName, Core::CCharString& entryPath) const;

    const char* GetMissingFileName() const { return m_FileName.GetString(); }
    const char* GetMissingExtension() const { return m_Extension.GetString(); }
    std::int32_t GetThreshold() const { return m_Threshold; }

private:
    Core::CCharString m_FileName;
    Core::CCharString m_Extension;
    std::int32_t m_Threshold = 2;
};

} // namespace Corvel::Audio::PluginHost
