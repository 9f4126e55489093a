#pragma once

#include "Audio/AUHost/CAUComponentID.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Core/CCharString.h"
#include "DataModel/IDelayLoadedPropertyValue.h"
#include "Runtime/TTypeInfo.h"

#include <memory>

namespace Corvel::Audio::AUHost {

class CAUPluginAdapter;
class CAUStateData;

// The slot value of one hosted Audio Unit: the component identifier, the Audio Unit's
// last known name and, while no instance can be made, its saved state kept unchanged,
// so that saving a slot whose Audio Unit is missing writes back what was read. Created
// by class identifier through the runtime object factory; used on the thread that
// edits, saves and loads the slot. Instantiation is synchronous: no load is ever
// pending.
class CAUPluginPropertyValue : public PluginHost::CAudioPluginPropertyValue,
                               public virtual DataModel::Objects::IDelayLoadedPropertyValue
{
public:
    static constexpr const char* kClassID = "{79935EFF-4C1D-46F0-8D57-A07A821A3345}";
    // The value written as "type".
    static constexpr const char* kTypeName = "au";

    CAUPluginPropertyValue();
    // Shares the plug-in; copies identifier, name and a kept state.
    CAUPluginPropertyValue(const CAUPluginPropertyValue& other);
    CAUPluginPropertyValue& operator=(const CAUPluginPropertyValue&) = delete;
    // The kept state and the name go first, then the base releases the plug-in.
    ~CAUPluginPropertyValue() override;

    // The class identifier answers the value; IDelayLoadedPropertyValue's only while a
    // load is pending (never); everything else as the base.
    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // The base's answer (never equal, so that a stored copy always counts as a change),
    // further limited to Audio Unit slots of the same identifier.
    bool Equals(const DataModel::Objects::IDynamicPropertyValue& other) const override;
    // The held plug-in's product name, else the stored name.
    Core::CCharString GetPluginName() const override;
    // Makes the instance again with its current state.
    void ReloadPlugin() override;
    // Null: nothing is ever pending.
    Core::ICommand* CreateDelayLoadHandler(Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>* listener) override;
    bool IsDelayLoadPending() const override;
    void ConnectPreferences(const Runtime::INamedObjectsFactory& preferences) override;
    void DisconnectPreferences() override;
    const char* GetTypeID() const override { return kClassID; }
    // The common attributes, "type", "pluginName", the identifier, "savedState" and the
    // state object; true when every write but "savedState" succeeded.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Instantiates the component and installs it, or keeps the slot missing with its
    // identifier, name and state; whether a plug-in is held afterwards.
    bool LoadAUPlugin(const CAUComponentID& id, const char* name);
    // Installs the adapter (taken over), or none: without one the held plug-in's state
    // is kept and the slot shows the plug-in as missing.
    void AttachAUAdapter(CAUPluginAdapter* adapter, const CAUComponentID& id);

    const CAUComponentID& GetComponentID() const { return m_ID; }
    // The name last known, without asking the held plug-in.
    const char* GetStoredPluginName() const { return m_PluginName.GetString(); }
    bool HasPlugin() const { return GetHeldPlugin() != nullptr; }
    // A saved state kept while the plug-in is missing; null when none.
    const CAUStateData* GetKeptState() const { return m_pKeptState.get(); }

private:
    CAUComponentID m_ID;
    Core::CCharString m_PluginName;
    bool m_DelayedLoad = false;
    std::unique_ptr<CAUStateData> m_pKeptState;
};

// The name of a slot's state object: "plugin<type>_<manufacturer>_<subtype>", each code
// an unsigned decimal number.
Core::CCharString BuildAUStateName(const CAUComponentID& id);

} // namespace Corvel::Audio::AUHost

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::AUHost::CAUPluginPropertyValue>
{
    static const char* GetID() { return Audio::AUHost::CAUPluginPropertyValue::kClassID; }
    static const char* GetName() { return "Audio::AUHost::CAUPluginPropertyValue"; }
};

} // namespace Corvel::Runtime
