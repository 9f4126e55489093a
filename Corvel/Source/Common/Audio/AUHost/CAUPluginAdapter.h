#pragma once

#include "Audio/AUHost/CAUComponentID.h"
#include "Audio/AUHost/CAUPreset.h"
#include "Audio/AUHost/CAUPresetFile.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Containers/TDynamicCollection.h"
#include "Core/CCharString.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <cstdint>
#include <memory>

namespace Corvel::Audio::AUHost {

class CAUAudioProcessor;
class CAUEditorAdapter;

// A component name "Maker: Name" split at its first ':'; without a ':' or with the ':'
// first, the whole text is the name and the maker is empty. Null gives both empty.
void SplitAUComponentName(const char* text, Core::CCharString& name, Core::CCharString& maker);
// The product category of a component type ('aufx', 'aumu', ...).
std::int32_t AUCategoryFromType(std::uint32_t type);

// One hosted Audio Unit instance behind the framework's plug-in instance interface: owns
// the instance (through its audio processor), the editor adapter, the factory presets and
// the native preset file, and writes and reads the instance's state.
class CAUPluginAdapter : public Plugin::IAudioPlugin
{
public:
    using Presets = CoreUtilities::TDynamicCollection<CAUPreset, Plugin::IPreset, Containers::IVector<Plugin::IPreset>>;

    // Takes the instance over (its audio processor disposes it). Use CreateAUPluginAdapter.
    CAUPluginAdapter(AudioUnit instance, const char* name, const char* maker, const CAUComponentID& id);
    CAUPluginAdapter(const CAUPluginAdapter&) = delete;
    CAUPluginAdapter& operator=(const CAUPluginAdapter&) = delete;
    // Editor, preset file, presets, then the audio processor (which disposes the instance).
    ~CAUPluginAdapter() override;

    // "version", "bypassed", the three identifier codes and, when the Audio Unit gives
    // its class info, "chunk" (a binary property list). True when every write succeeded.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Applies the bypass state and the class info; a state of another component (all
    // three codes present, one differing) is refused with false before its class info is
    // applied. True for a complete state, else whether the stream is partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_ProductInfo; }
    Plugin::IAudioProcessor& GetAudioProcessor() override;
    Plugin::IPluginEditor* GetEditor() override;
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return &m_Presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return &m_PresetFile; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return &m_PresetFile; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    AudioUnit GetInstance() const { return m_Instance; }
    const CAUComponentID& GetComponentID() const { return m_ID; }
    // Never null once CreateAUPluginAdapter returned the adapter.
    CAUAudioProcessor* GetAUAudioProcessor() { return m_pProcessor.get(); }
    // Null when the Audio Unit offers no view.
    CAUEditorAdapter* GetAUEditor() { return m_pEditor; }
    std::int32_t GetStateVersion() const { return m_StateVersion; }
    CAUPresetFile& GetPresetFile() { return m_PresetFile; }

private:
    void BuildPresets();

    DSP::CFilterProductInfo m_ProductInfo;
    AudioUnit m_Instance;
    CAUComponentID m_ID;
    // Null only when memory ran out at construction; the instance is then disposed here.
    std::unique_ptr<CAUAudioProcessor> m_pProcessor;
    CAUEditorAdapter* m_pEditor = nullptr;
    std::int32_t m_StateVersion = 1;
    Presets m_Presets;
    CAUPresetFile m_PresetFile;
};

// A new adapter (the caller owns it) on a new instance of the component; null for an
// all-zero identifier, a component that is not registered or an instance that cannot be
// made.
CAUPluginAdapter* CreateAUPluginAdapter(const CAUComponentID& id);

} // namespace Corvel::Audio::AUHost
