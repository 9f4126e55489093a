#pragma once

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Audio/VSTHost/BundleFunctions.h"
#include "Audio/VSTHost/CVSTAudioProcessor.h"
#include "Audio/VSTHost/CVSTEditorAdapter.h"
#include "Audio/VSTHost/CVSTPresetFile.h"
#include "Containers/TDynamicCollection.h"
#include "Core/CCharString.h"
#include "Platform/VST2/VST2Interface.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Corvel::Audio::VSTHost {

// One program of a hosted plug-in.
class CVSTPreset : public Plugin::IPreset
{
public:
    CVSTPreset() = default;
    CVSTPreset(std::int32_t index, Platform::VST2::AEffect* effect) : m_Index(index), m_pEffect(effect) {}
    bool operator==(const CVSTPreset& other) const { return m_Index == other.m_Index && m_pEffect == other.m_pEffect; }

    // Read from the plug-in at every call.
    const char* GetName() const override;
    void Load() override;

private:
    std::int32_t m_Index = 0;
    Platform::VST2::AEffect* m_pEffect = nullptr;
    mutable char m_Name[96] = {};
};

// A hosted VST 2.4 plug-in behind the framework's plug-in instance interface: owns the
// loaded module and the effect, its product information, processor and programs, and
// writes and reads its state.
class CVSTPluginAdapter : public Plugin::IAudioPlugin
{
public:
    using Presets = CoreUtilities::TDynamicCollection<CVSTPreset, Plugin::IPreset, Containers::IVector<Plugin::IPreset>>;

    // Lists the plug-ins of one module: a single plug-in with identifier 0, or the
    // sub-plug-ins of a shell with the identifiers the shell reports.
    class CVSTShellIterator
    {
    public:
        explicit CVSTShellIterator(const char* bundlePath);
        CVSTShellIterator(const CVSTShellIterator&) = delete;
        CVSTShellIterator& operator=(const CVSTShellIterator&) = delete;
        virtual ~CVSTShellIterator();

        bool IsDone() const { return m_CurrentID == -1; }
        void Finish();
        void First();
        void Next();
        std::int32_t GetCurrentID() const { return m_CurrentID; }
        const char* GetCurrentName() const { return m_CurrentName.GetString(); }

    private:
        void CloseEffect();

        std::int32_t m_CurrentID = -1;
        Core::CCharString m_CurrentName;
        CBundle* m_pBundle = nullptr;
        Platform::VST2::AEffect* m_pEffect = nullptr;
        Core::CCharString m_BundlePath;
        bool m_bIsShell = false;
        bool m_bHoldsReference = false;
    };

    CVSTPluginAdapter(Platform::VST2::AEffect* effect, CBundle* bundle, const char* fallbackName);
    CVSTPluginAdapter(const CVSTPluginAdapter&) = delete;
    CVSTPluginAdapter& operator=(const CVSTPluginAdapter&) = delete;
    ~CVSTPluginAdapter() override;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_ProductInfo; }
    Plugin::IAudioProcessor& GetAudioProcessor() override { return m_Processor; }
    Plugin::IPluginEditor* GetEditor() override { return m_pEditor.get(); }
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return &m_Presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return &m_PresetFile; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return &m_PresetFile; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    std::int32_t GetUniqueID() const { return m_pEffect->uniqueID; }
    Platform::VST2::AEffect* GetEffect() const { return m_pEffect; }
    CVSTAudioProcessor& GetVSTAudioProcessor() { return m_Processor; }
    // Null when the plug-in has no editor.
    CVSTEditorAdapter* GetVSTEditor() { return m_pEditor.get(); }
    bool IsOpen() const { return m_bOpen.load(std::memory_order_acquire); }
    std::int32_t GetStateVersion() const { return m_StateVersion; }

private:
    Platform::VST2::VstIntPtr Dispatch(std::int32_t opcode, std::int32_t index = 0, Platform::VST2::VstIntPtr value = 0,
                                       void* ptr = nullptr, float opt = 0.0F) const;

    // First: the plug-in calls back while the members below are still being made.
    std::atomic<bool> m_bOpen{false}; // read by the call-back on the plug-in's threads
    Platform::VST2::AEffect* m_pEffect;
    CBundle* m_pBundle;
    DSP::CFilterProductInfo m_ProductInfo;
    CVSTAudioProcessor m_Processor;
    std::int32_t m_StateVersion = 2;
    Presets m_Presets;
    CVSTPresetFile m_PresetFile;
    // Made before the open flag is raised, so the call-back never sees it change.
    std::unique_ptr<CVSTEditorAdapter> m_pEditor;
};

// The host call-back every effect created here receives.
Platform::VST2::VstIntPtr VSTHostCallback(Platform::VST2::AEffect* effect, Platform::VST2::VstInt32 opcode,
                                          Platform::VST2::VstInt32 index, Platform::VST2::VstIntPtr value, void* ptr,
                                          float opt);

// A new adapter (the caller owns it) for the plug-in in the module at path; for a shell,
// shellID picks the sub-plug-in. Null when the module, its entry point or its effect is
// missing.
CVSTPluginAdapter* CreateVSTPluginAdapter(const char* path, std::int32_t shellID = 0);
// Whether the plug-in made with pluginID as shell identifier has that unique id.
bool TestVSTPluginID(const char* path, std::int32_t pluginID);

} // namespace Corvel::Audio::VSTHost
