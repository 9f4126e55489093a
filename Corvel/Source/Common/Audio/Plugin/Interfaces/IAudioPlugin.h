#pragma once

#include "Audio/DSP/IConstFilterProductInfo.h"
#include "Containers/IVector.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/ISerializable.h"

namespace Corvel::DataModel {
class IFileLoader;
class IFileSaver;
} // namespace Corvel::DataModel

namespace Corvel::Audio::Plugin {

class IAudioProcessor;
class IPluginEditor;
class IPreset;
class IPresetsManager;

// One plug-in instance, hosted (VST2, VST3, Audio Unit) or built in. Serialize and
// DeSerialize carry the plug-in's state. Deleting a plug-in may block or call into a
// hosted module, so its last release never happens on the audio thread.
class IAudioPlugin : public virtual Serialization::ISerializable
{
public:
    // Built-in plug-ins are created by class identifier under this interface.
    static constexpr const char* kInterfaceID = "{E900AD5C-B0A3-480f-A963-328411029EE6}";

    ~IAudioPlugin() override = default;

    virtual const DSP::IConstFilterProductInfo& GetProductInfo() const = 0;
    // Owned by the plug-in and alive as long as it is.
    virtual IAudioProcessor& GetAudioProcessor() = 0;
    // Owned by the plug-in; null when it has no editor.
    virtual IPluginEditor* GetEditor() = 0;
    // The plug-in's programs; null when it offers none.
    virtual Containers::IVector<IPreset>* GetPresets() = 0;
    // The native preset file's reader and writer; null for the framework's own plug-ins.
    virtual DataModel::IFileLoader* GetPresetFileLoader() = 0;
    virtual DataModel::IFileSaver* GetPresetFileSaver() = 0;
    // The presets of the framework's own plug-ins (their internals); null for hosted ones.
    virtual IPresetsManager* GetPresetsManager() = 0;
};

} // namespace Corvel::Audio::Plugin

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::Plugin::IAudioPlugin>
{
    static const char* GetID() { return Audio::Plugin::IAudioPlugin::kInterfaceID; }
    static const char* GetName() { return "Audio::Plugin::IAudioPlugin"; }
};

} // namespace Corvel::Runtime
