#pragma once

#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/IPluginEditorScaling.h"
#include "Core/CCharString.h"
#include "Platform/VST3/VST3Base.h"
#include "Runtime/TTypeInfo.h"

#include <memory>

namespace Corvel::Audio::VST3Host {

class CVST3PluginAdapter;
class CVST3StateData;

// The slot value of one hosted VST3 plug-in: the module path, the class identifier, the
// plug-in's last known name, the editor's auto-scale setting and, while the plug-in
// cannot be loaded, its saved state kept unchanged. Created by class identifier through
// the runtime object factory; used on the thread that edits, saves and loads the slot.
//
// A module path read from a document loads code only when it lies inside the VST3
// plug-in folders; otherwise, or when the module is gone, the folders are searched for
// it, and when that fails the slot shows the plug-in as missing and keeps its state.
// Paths the user gives (LoadVST3Plugin, LocateVST3Plugin) are loaded as they are.
class CVST3PluginPropertyValue : public PluginHost::CAudioPluginPropertyValue,
                                 public virtual PluginHost::IPluginEditorScaling
{
public:
    static constexpr const char* kClassID = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
    // The value written as "type".
    static constexpr const char* kTypeName = "vst3";

    CVST3PluginPropertyValue();
    // Shares the plug-in; copies path, name, class identifier, auto-scale setting and a
    // kept state.
    CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other);
    CVST3PluginPropertyValue& operator=(const CVST3PluginPropertyValue&) = delete;
    // The kept state goes first, then the base releases the plug-in.
    ~CVST3PluginPropertyValue() override;

    // The class identifier answers the value, IPluginEditorScaling's the scaling
    // setting; everything else as the base.
    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // The held plug-in's product name; else the stored name; else the module's file
    // name without extension.
    Core::CCharString GetPluginName() const override;
    // Creates the plug-in again from the stored path, carrying its state over.
    void ReloadPlugin() override;
    void ConnectPreferences(const Runtime::INamedObjectsFactory& preferences) override;
    void DisconnectPreferences() override;
    const char* GetTypeID() const override { return kClassID; }
    // Always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetAutoScaleEditor(bool autoScale) override { m_AutoScaleEditor = autoScale; }
    bool GetAutoScaleEditor() const override { return m_AutoScaleEditor; }

    // Creates the plug-in of that class from the module and installs it, or keeps the
    // slot missing; whether a plug-in is held afterwards.
    bool LoadVST3Plugin(const char* modulePath, const VST3::Iid& classID);
    // Installs the adapter (taken over), or none: without one the held plug-in's state
    // is kept and the slot shows the plug-in as missing.
    void AttachVST3Adapter(CVST3PluginAdapter* adapter, const char* modulePath, const VST3::Iid& classID);
    // The user's new place of the module, with the stored class identifier; nothing
    // changes when no plug-in can be made from it.
    bool LocateVST3Plugin(const char* modulePath);

    const char* GetPath() const { return m_Path.GetString(); }
    const VST3::Iid& GetClassID() const { return m_ClassID; }
    // The name last known, without the fall-backs of GetPluginName.
    const char* GetStoredPluginName() const { return m_PluginName.GetString(); }
    bool HasPlugin() const { return GetHeldPlugin() != nullptr; }
    // A saved state kept while the plug-in is missing; null when none.
    const CVST3StateData* GetKeptState() const { return m_pKeptState.get(); }

    // The name of the state object: "plugin" followed by the identifier's text form.
    static Core::CCharString GetStateObjectName(const VST3::Iid& classID);
    // The path as saved: relative to ~/.vst3 when inside it, without the extension,
    // with '/' separators ("Sub/Amp").
    static Core::CCharString MakeStoredPath(const char* modulePath);
    // The module path a saved "path" names: normalised, joined to ~/.vst3 when
    // relative, with ".vst3" appended; empty for an empty text. Whether it may load is
    // decided when loading (a path climbing out of the folders may not).
    static Core::CCharString ResolveStoredPath(const char* storedPath);

private:
    // The module that DeSerialize loads for a path a document gave: the path itself
    // when it exists inside the plug-in folders, else where the folders hold the module
    // (relocation cache, search by name, search by class), else the path unchanged.
    static Core::CCharString RelocateModule(const Core::CCharString& modulePath, const VST3::Iid& classID);
    // LoadVST3Plugin for a path read from a document: a path outside the plug-in folders
    // leaves the slot missing without loading anything.
    bool LoadStoredVST3Plugin(const char* modulePath, const VST3::Iid& classID);
    // The adapter (or none) after a load of that class; the bookkeeping of LoadVST3Plugin.
    bool InstallLoaded(CVST3PluginAdapter* adapter, const char* modulePath, const VST3::Iid& classID);
    // Reads the state object into the held plug-in or the kept state.
    bool ReadState(const Serialization::IReadDataStream& stream);

    Core::CCharString m_Path;
    Core::CCharString m_PluginName;
    VST3::Iid m_ClassID;
    std::unique_ptr<CVST3StateData> m_pKeptState;
    bool m_AutoScaleEditor = false;
};

} // namespace Corvel::Audio::VST3Host

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::VST3Host::CVST3PluginPropertyValue>
{
    static const char* GetID() { return Audio::VST3Host::CVST3PluginPropertyValue::kClassID; }
    static const char* GetName() { return "Audio::VST3Host::CVST3PluginPropertyValue"; }
};

} // namespace Corvel::Runtime
