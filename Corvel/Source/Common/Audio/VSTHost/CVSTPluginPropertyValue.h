#pragma once

#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/IPluginEditorScaling.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "Runtime/TTypeInfo.h"
#include "System/CCriticalSection.h"

#include <cstdint>
#include <memory>

namespace Corvel::Audio::VSTHost {

class CVSTPluginAdapter;
class CVSTStateData;

// The slot value of one hosted VST2 plug-in: the module path, the plug-in's unique id
// (also the shell identifier it is made with), its last known name, the editor's
// auto-scale setting and, while the plug-in cannot be loaded, its saved state kept
// unchanged. Created by class identifier through the runtime object factory; used on
// the thread that edits, saves and loads the slot.
//
// A module path read from a document loads code only when it lies inside the slot's VST2
// plug-in folders; otherwise, or when the module is gone, the folders are searched for
// it, and when that fails the slot shows the plug-in as missing and keeps its state.
// Paths the user gives (LoadVSTPlugin, LocateVSTPlugin) are loaded as they are. The
// folders are the preferences' folder list once connected to preferences that hold one,
// else the system's VST2 folders.
class CVSTPluginPropertyValue : public PluginHost::CAudioPluginPropertyValue,
                                public virtual PluginHost::IPluginEditorScaling
{
public:
    static constexpr const char* kClassID = "{37B3E375-2258-4189-8507-350088B68F4C}";
    // The value written as "type".
    static constexpr const char* kTypeName = "vst";
    // The module extension, without the dot.
    static constexpr const char* kFileExtension = "so";

    CVSTPluginPropertyValue();
    // Shares the plug-in and the preferences' folder list; copies path, name, identifier,
    // auto-scale setting and a kept state.
    CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other);
    CVSTPluginPropertyValue& operator=(const CVSTPluginPropertyValue&) = delete;
    ~CVSTPluginPropertyValue() override;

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
    // Keeps the text of the first of the preferences' strings "vst_plugins_paths",
    // "vst_plugins_paths_x64", "vst_plugins_path", "vst_plugins_path_x64" that exists;
    // nothing when a folder list is kept already or none exists. Copies share it.
    void ConnectPreferences(const Runtime::INamedObjectsFactory& preferences) override;
    // Forgets the preferences' folder list: the system's folders apply again.
    void DisconnectPreferences() override;
    const char* GetTypeID() const override { return kClassID; }
    // Always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetAutoScaleEditor(bool autoScale) override { m_AutoScaleEditor = autoScale; }
    bool GetAutoScaleEditor() const override { return m_AutoScaleEditor; }

    // Creates the plug-in (shellID picks a shell's sub-plug-in) and installs it, or keeps
    // the slot missing; whether a plug-in is held afterwards.
    bool LoadVSTPlugin(const char* modulePath, std::int32_t pluginID);
    // Installs the adapter (taken over), or none: without one the held plug-in's state
    // is kept and the slot shows the plug-in as missing.
    void AttachVSTAdapter(CVSTPluginAdapter* adapter, const char* modulePath, std::int32_t pluginID);
    // The user's new place of the module: kept only when the plug-in made there has the
    // slot's unique id; nothing changes otherwise.
    bool LocateVSTPlugin(const char* modulePath);

    const char* GetPath() const { return m_Path.GetString(); }
    std::int32_t GetPluginID() const { return m_PluginID; }
    // The name last known, without the fall-backs of GetPluginName.
    const char* GetStoredPluginName() const { return m_PluginName.GetString(); }
    bool HasPlugin() const { return GetHeldPlugin() != nullptr; }
    // A saved state kept while the plug-in is missing; null when none.
    const CVSTStateData* GetKeptState() const { return m_pKeptState.get(); }

    // The name of the state object: "plugin" followed by the id as unsigned decimal.
    static Core::CCharString GetStateObjectName(std::int32_t pluginID);
    // The path as saved: relative to the first plug-in folder holding it, without the
    // extension, with '/' separators ("Sub/Amp").
    static Core::CCharString MakeStoredPath(const char* modulePath, const Core::CCharStringArray& folders);
    // The module path a saved "path" names: normalised, ".so" appended (".vst" when only a
    // folder of that name exists), and when relative joined to the first plug-in folder
    // where it exists (else the first folder); empty for an empty text. Whether it may
    // load is decided when loading.
    static Core::CCharString ResolveStoredPath(const char* storedPath, const Core::CCharStringArray& folders);
    // This slot's VST2 plug-in folders, in search order, normalised: the preferences'
    // list split at ";" when connected to one, else the system's folders.
    Core::CCharStringArray GetFolderList() const;

private:
    // The module that DeSerialize loads for a path a document gave: the path itself
    // when it exists inside the plug-in folders, else where the folders hold the module
    // (relocation cache, search by name, search by unique id), else the path unchanged.
    static Core::CCharString RelocateModule(const Core::CCharString& modulePath, std::int32_t pluginID,
                                            const Core::CCharStringArray& folders);
    // LoadVSTPlugin for a path read from a document: a path outside the plug-in folders
    // leaves the slot missing without loading anything.
    bool LoadStoredVSTPlugin(const char* modulePath, std::int32_t pluginID, const Core::CCharStringArray& folders);
    // The adapter (or none) after a load; the bookkeeping of LoadVSTPlugin.
    bool InstallLoaded(CVSTPluginAdapter* adapter, const char* modulePath, std::int32_t pluginID);
    // Reads the state object into the held plug-in or the kept state.
    bool ReadState(const Serialization::IReadDataStream& stream);

    Core::CCharString m_Path;
    Core::CCharString m_PluginName;
    std::int32_t m_PluginID = 0;
    std::unique_ptr<CVSTStateData> m_pKeptState;
    bool m_AutoScaleEditor = false;
    // The preferences' folder list text, read when connected (the preferences are valid
    // for that call only); null when not connected.
    std::shared_ptr<const Core::CCharString> m_pPreferencesFolders;
    // Connecting and disconnecting may come from another thread than saving and loading.
    mutable System::CCriticalSection m_PreferencesLock;
};

// The decimal text of value read as unsigned, written in the "C" locale into text
// (replacing it, or appended).
void FormatUnsignedDecimal(std::int32_t value, Core::CCharString& text, bool replace);

} // namespace Corvel::Audio::VSTHost

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::VSTHost::CVSTPluginPropertyValue>
{
    static const char* GetID() { return Audio::VSTHost::CVSTPluginPropertyValue::kClassID; }
    static const char* GetName() { return "Audio::VSTHost::CVSTPluginPropertyValue"; }
};

} // namespace Corvel::Runtime
