#pragma once

#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Core/CCharString.h"
#include "Core/IRefCountItem.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Runtime/TTypeInfo.h"

#include <memory>

namespace Corvel::Audio::PluginHost {

// The slot value of a plug-in compiled into the system, created by class identifier
// through the runtime object factory under IAudioPlugin's identifier. It stores the
// identifier, the plug-in's name and its state (an XML document text). When this build
// lacks the plug-in, the slot keeps the name and state it read and writes them back
// unchanged.
class CBuiltInPluginPropertyValue : public CAudioPluginPropertyValue
{
public:
    static constexpr const char* kClassID = "{3E2902C6-FFDD-448D-8848-B2BE23C77690}";

    using ConstParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
    using HostControllerLockedItem = Core::IRefCountItem<ConstParam&>;

    CBuiltInPluginPropertyValue();
    // Shares the plug-in and the "host_controller_locked" parameter; copies the state and
    // the plug-in's context.
    CBuiltInPluginPropertyValue(const CBuiltInPluginPropertyValue& other);
    CBuiltInPluginPropertyValue& operator=(const CBuiltInPluginPropertyValue&) = delete;
    ~CBuiltInPluginPropertyValue() override;

    // The class identifier answers the slot itself; everything else as the base.
    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // The plug-in's product name; without plug-in the name last read, or "".
    Core::CCharString GetPluginName() const override;
    // Also takes the metadata's "host_controller_locked" parameter.
    void ConnectMetadata(const Runtime::INamedObjectsFactory& metadata) override;
    void DisconnectMetadata() override;
    // Creates the plug-in again, carrying its state over.
    void ReloadPlugin() override;
    void ConnectPreferences(const Runtime::INamedObjectsFactory& preferences) override;
    void DisconnectPreferences() override;
    const char* GetTypeID() const override { return kClassID; }
    // Always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Creates and installs the plug-in of that class identifier; whether one is held.
    bool SetPluginID(const char* id);
    // Installs an already created plug-in (taken over), or none, under the identifier,
    // with the context of its set-up (kept while that plug-in is held, not owned).
    void LoadPlugin(Plugin::IAudioPlugin* plugin, const char* id, void* context = nullptr);
    const char* GetPluginID() const { return m_PluginID.GetString(); }
    // The context the held plug-in was installed with; null without one.
    void* GetPluginContext() const { return m_pPluginContext; }

    // The name of the attribute that carries the state of the plug-in with that class
    // identifier: an XML-safe Base64 of "plugin" followed by the identifier.
    static Core::CCharString GetStateAttributeName(const char* id);

private:
    // The held plug-in's state as the text of a "Root" document; false when it fails.
    bool SavePluginState(Core::CCharString& text) const;
    void ReleaseHostControllerLocked();
    bool IsHostControllerLocked() const;

    Core::CCharString m_PluginName;
    Core::CCharString m_PluginID;
    std::unique_ptr<Core::CCharString> m_pPendingState;
    HostControllerLockedItem* m_pHostControllerLocked = nullptr;
    void* m_pPluginContext = nullptr;
};

} // namespace Corvel::Audio::PluginHost

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::PluginHost::CBuiltInPluginPropertyValue>
{
    static const char* GetID() { return Audio::PluginHost::CBuiltInPluginPropertyValue::kClassID; }
    static const char* GetName() { return "Audio::PluginHost::CBuiltInPluginPropertyValue"; }
};

} // namespace Corvel::Runtime
