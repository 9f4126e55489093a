#pragma once

#include "Audio/PluginHost/IAudioPluginPropertyValueFactory.h"
#include "Core/CCharString.h"

#include <cstdint>

namespace Corvel::Audio::VSTHost {

class CVSTPluginPropertyValue;

// Makes slot values for one plug-in of one module (a shell's sub-plug-in by its id).
class CVSTPluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
{
public:
    CVSTPluginPropertyValueFactory() = default;
    CVSTPluginPropertyValueFactory(const char* name, const char* modulePath, std::int32_t pluginID);
    CVSTPluginPropertyValueFactory(const CVSTPluginPropertyValueFactory&) = default;
    CVSTPluginPropertyValueFactory& operator=(const CVSTPluginPropertyValueFactory&) = default;
    ~CVSTPluginPropertyValueFactory() override = default;

    const char* GetName() const override { return m_Name.GetString(); }
    // A new slot value holding the plug-in; null when it cannot be made or the id is
    // negative (none).
    PluginHost::CAudioPluginPropertyValue* CreatePropertyValue() override;
    IAudioPluginPropertyValueFactory* Clone() const override;

    // The same as a VST2 slot value.
    CVSTPluginPropertyValue* Create();

    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    const char* GetModulePath() const { return m_ModulePath.GetString(); }
    void SetModulePath(const char* modulePath) { m_ModulePath = modulePath != nullptr ? modulePath : ""; }
    std::int32_t GetPluginID() const { return m_PluginID; }
    void SetPluginID(std::int32_t pluginID) { m_PluginID = pluginID; }

private:
    Core::CCharString m_Name;
    Core::CCharString m_ModulePath;
    std::int32_t m_PluginID = -1;
};

} // namespace Corvel::Audio::VSTHost
