#pragma once

#include "Audio/AUHost/CAUComponentID.h"
#include "Audio/PluginHost/IAudioPluginPropertyValueFactory.h"
#include "Core/CCharString.h"

namespace Corvel::Audio::AUHost {

class CAUPluginPropertyValue;

// Makes slot values for one Audio Unit component.
class CAUPluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
{
public:
    CAUPluginPropertyValueFactory() = default;
    CAUPluginPropertyValueFactory(const CAUComponentID& id, const char* name);
    CAUPluginPropertyValueFactory(const CAUPluginPropertyValueFactory&) = default;
    CAUPluginPropertyValueFactory& operator=(const CAUPluginPropertyValueFactory&) = default;
    ~CAUPluginPropertyValueFactory() override = default;

    const char* GetName() const override { return m_Name.GetString(); }
    // A new slot value holding the component's instance; null when none can be made.
    PluginHost::CAudioPluginPropertyValue* CreatePropertyValue() override;
    IAudioPluginPropertyValueFactory* Clone() const override;

    // The same as an Audio Unit slot value.
    CAUPluginPropertyValue* Create() const;

    const CAUComponentID& GetComponentID() const { return m_ID; }
    void Set(const CAUComponentID& id, const char* name);

private:
    CAUComponentID m_ID;
    Core::CCharString m_Name;
};

} // namespace Corvel::Audio::AUHost
