#pragma once

#include "Audio/PluginHost/CPluginFileNameMatch.h"
#include "Platform/VST3/VST3Base.h"
#include "System/IFindFileCheck.h"

#include <cstdint>

namespace Corvel::Audio::VST3Host {

// Recognises, during a folder search, a module that may be the missing one under
// another file name: the names share a prefix longer than the threshold, the
// extensions match exactly, and the module lists the class. Opening the module to ask
// loads its code, so searches run only inside the plug-in folders.
class CVST3PluginFileChecker : public System::IFindFileCheck
{
public:
    CVST3PluginFileChecker(const char* missingPath, const VST3::Iid& classID);
    ~CVST3PluginFileChecker() override = default;

    bool Check(const char* folderPath, const char* entryName) override;

    const char* GetMissingFileName() const { return m_Name.GetMissingFileName(); }
    const char* GetMissingExtension() const { return m_Name.GetMissingExtension(); }
    std::int32_t GetThreshold() const { return m_Name.GetThreshold(); }

private:
    VST3::Iid m_ClassID;
    PluginHost::CPluginFileNameMatch m_Name;
};

} // namespace Corvel::Audio::VST3Host
