#pragma once

#include "Audio/PluginHost/CPluginFileNameMatch.h"
#include "System/IFindFileCheck.h"

#include <cstdint>

namespace Corvel::Audio::VSTHost {

// Recognises, during a folder search, a module that may be the missing one under
// another file name: the names share a prefix longer than the threshold, the
// extensions match exactly, and the plug-in the module makes has the wanted unique id.
// Asking loads the module's code, so searches run only inside the plug-in folders.
class CVSTPluginFileChecker : public System::IFindFileCheck
{
public:
    CVSTPluginFileChecker(const char* missingPath, std::int32_t pluginID);
    ~CVSTPluginFileChecker() override = default;

    bool Check(const char* folderPath, const char* entryName) override;

    const char* GetMissingFileName() const { return m_Name.GetMissingFileName(); }
    const char* GetMissingExtension() const { return m_Name.GetMissingExtension(); }
    std::int32_t GetThreshold() const { return m_Name.GetThreshold(); }

private:
    std::int32_t m_PluginID;
    PluginHost::CPluginFileNameMatch m_Name;
};

} // namespace Corvel::Audio::VSTHost
