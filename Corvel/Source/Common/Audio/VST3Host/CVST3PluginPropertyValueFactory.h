#pragma once

#include "Audio/PluginHost/IAudioPluginPropertyValueFactory.h"
#include "Core/CCharString.h"
#include "Platform/VST3/VST3Base.h"

namespace Corvel::Audio::VST3Host {

class CVST3PluginPropertyValue;

// Makes slot values for one audio class of one module.
class CVST3PluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
{
public:
    CVST3PluginPropertyValueFactory() = default;
    CVST3PluginPropertyValueFactory(const char* name, const char* modulePath, const VST3::Iid& classID);
    CVST3PluginPropertyValueFactory(const CVST3PluginPropertyValueFactory&) = default;
    CVST3PluginPropertyValueFactory& operator=(const CVST3PluginPropertyValueFactory&) = default;
    ~CVST3PluginPropertyValueFactory() override = default;

    const char* GetName() const override { return m_Name.GetString(); }
    // A new slot value holding the class's plug-in; null when it cannot be made.
    PluginHost::CAudioPluginPropertyValue* CreatePropertyValue() override;
    IAudioPluginPropertyValueFactory* Clone() const override;

    // The same as a VST3 slot value.
    CVST3PluginPropertyValue* Create();

    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    const char* GetModulePath() const { return m_ModulePath.GetString(); }
    void SetModulePath(const char* modulePath) { m_ModulePath = modulePath != nullptr ? modulePath : ""; }
    const VST3::Iid& GetClassID() const { return m_ClassID; }
    void SetClassID(const VST3::Iid& classID) { m_ClassID = classID; }

private:
    Core::CCharString m_Name;
    Core::CCharString m_ModulePath;
    VST3::Iid m_ClassID;
};

} // namespace Corvel::Audio::VST3Host
