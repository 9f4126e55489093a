#pragma once

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/VST3Host/CVST3Preset.h"
#include "Audio/VSTHost/BundleFunctions.h"
#include "Containers/TDynamicCollection.h"
#include "Core/CCharString.h"
#include "Platform/VST3/VST3Controller.h"

#include <cstdint>
#include <memory>

namespace Corvel::Audio::VST3Host
{

class CVST3AudioProcessor;
class CVST3ComponentHandler;
class CVST3EditorAdapter;
class CVST3HostApplication;
class CVST3PresetFile;

// The sub-category text of a class (e.g. "Fx|Delay") as a product info category.
std::int32_t VST3CategoryFromSubCategories(const char* subCategories);

// Opening and closing a module: entry only for the opener that mapped the code, exit only
// for the closer that finds itself the last holder. Null when the module cannot be opened
// or its entry refuses; a module that refused once stays refused, as its code stays mapped.
VSTHost::CBundle* OpenVST3Module(const char* modulePath);
void CloseVST3Module(VSTHost::CBundle* module);
// The module's factory with one reference the caller owns, or null.
VST3::IPluginFactory* GetVST3Factory(VSTHost::CBundle* module);

// One hosted VST3 plug-in class behind the framework's plug-in instance interface: owns
// the module reference, the component and its controller, the audio processor, the
// component handler, the editor adapter, the programs and the native preset file.
class CVST3PluginAdapter : public Plugin::IAudioPlugin
{
public:
    using Presets =
        CoreUtilities::TDynamicCollection<CVST3Preset, Plugin::IPreset, Containers::IVector<Plugin::IPreset>>;

    // Lists the audio classes ("Audio Module Class") of one module.
    class CVST3ShellIterator
    {
    public:
        // Nothing is loaded until First.
        explicit CVST3ShellIterator(const char* modulePath);
        CVST3ShellIterator(const CVST3ShellIterator&) = delete;
        CVST3ShellIterator& operator=(const CVST3ShellIterator&) = delete;
        virtual ~CVST3ShellIterator();

        bool IsDone() const { return m_Index == -1; }
        // Releases the factory and closes the module.
        void Finish();
        void First();
        void Next();

        VST3::Iid GetCurrentClassID() const { return VST3::Iid::FromBytes(m_Current.cid); }
        // The current class's name (UTF-8 as the module gives it).
        const char* GetCurrentName() const { return m_CurrentName.GetString(); }

    private:
        VST3::PClassInfo m_Current{};
        Core::CCharString m_CurrentName;
        std::int32_t m_Index = -1;
        VSTHost::CBundle* m_pModule = nullptr;
        VST3::IPluginFactory* m_pFactory = nullptr;
        Core::CCharString m_ModulePath;
    };

    // A new adapter for the class of the module (the ".vst3" folder), owned by the caller;
    // null when the module, the class, its processor or its initialisation fails.
    static CVST3PluginAdapter* Create(const char* modulePath, const VST3::Iid& classID);
    // Whether the module's factory lists the class (whatever its category).
    static bool HasClass(const char* modulePath, const VST3::Iid& classID);

    // Takes its own references of the component and controller; the host application and
    // the module reference become the adapter's.
    CVST3PluginAdapter(VST3::IComponent* component, VST3::IAudioProcessor* processor,
                       VST3::IEditController* controller, CVST3HostApplication* hostApplication,
                       const VST3::Iid& classID, VSTHost::CBundle* module,
                       const DSP::CFilterProductInfo& productInfo);
    CVST3PluginAdapter(const CVST3PluginAdapter&) = delete;
    CVST3PluginAdapter& operator=(const CVST3PluginAdapter&) = delete;
    ~CVST3PluginAdapter() override;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_ProductInfo; }
    Plugin::IAudioProcessor& GetAudioProcessor() override;
    Plugin::IPluginEditor* GetEditor() override;
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return &m_Presets; }
    DataModel::IFileLoader* GetPresetFileLoader() override;
    DataModel::IFileSaver* GetPresetFileSaver() override;
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    const VST3::Iid& GetClassID() const { return m_ClassID; }
    VST3::IComponent* GetComponent() const { return m_pComponent; }
    // Null when the plug-in has no controller.
    VST3::IEditController* GetController() const { return m_pController; }
    CVST3AudioProcessor& GetVST3AudioProcessor() { return *m_pProcessor; }

private:
    void BuildProgramList();

    DSP::CFilterProductInfo m_ProductInfo;
    VSTHost::CBundle* m_pModule;
    VST3::IComponent* m_pComponent;
    VST3::IEditController* m_pController;
    CVST3HostApplication* m_pHostApplication;
    VST3::Iid m_ClassID;
    std::unique_ptr<CVST3PresetFile> m_pPresetFile;
    CVST3AudioProcessor* m_pProcessor = nullptr;
    CVST3ComponentHandler* m_pHandler = nullptr;
    CVST3EditorAdapter* m_pEditor = nullptr;
    Presets m_Presets;
};

} // namespace Corvel::Audio::VST3Host
