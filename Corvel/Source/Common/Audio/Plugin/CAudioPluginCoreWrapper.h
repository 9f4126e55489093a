#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Core/TCommand.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin
{

class CAudioPluginInternalsBase;

// The running plug-in's own internals seen as a plug-in, so that a plug-in slot can
// address the plug-in itself (its parameters, state and presets). It neither owns nor
// drives the internals: their audio keeps flowing through the format wrapper, and this
// plug-in's processor processes nothing. Owned by the slot value it is handed to.
class CAudioPluginCoreWrapper : public virtual IAudioPlugin
{
public:
    class CAudioProcessor : public IAudioProcessor
    {
    public:
        // Listens to the host-side "Bypass" adapter (the internals' adapter 0).
        explicit CAudioProcessor(CAudioPluginInternalsBase& internals);
        CAudioProcessor(const CAudioProcessor&) = delete;
        CAudioProcessor& operator=(const CAudioProcessor&) = delete;
        ~CAudioProcessor() override;

        const DSP::IProcessInfo& GetIOConfigurations() const override;
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
        std::int32_t GetTailLength() const override; // audio thread
        std::int32_t GetLatency() const override;    // audio thread

        // The format wrapper runs the plug-in: these do nothing.
        void Prepare(const DSP::CProcessSetup&, double) override {}
        void Start() override {}
        void Process(const DSP::CProcessData&) override {} // audio thread
        void Reset() override {}
        void Stop() override {}

        // Writes 0 or 1 into the host-side "Bypass" adapter.
        void SetBypass(bool bypassed) override; // audio thread
        bool IsBypassed() const override;       // audio thread
        Core::IEventProvider* GetBypassChangedEvent() override { return &m_BypassChanged; }

        // The host-side input adapters, "Bypass" first.
        Containers::IVector<Parameter>& GetParameters() override;
        const Containers::IConstVector<Parameter>& GetParameters() const override;
        Containers::IVector<InputString>* GetInputStrings() override;
        const Containers::IConstVector<InputString>* GetInputStrings() const override;
        void SetParameterValue(std::int32_t index, double value) override;

    private:
        void OnBypassChanged();

        CAudioPluginInternalsBase* m_pInternals;
        // Null while the internals have no host adapters.
        IPluginGUIConnections::InputParams* m_pAdapters;
        std::atomic<bool> m_Bypassed{false};
        System::CMTEventProvider m_BypassChanged;
        Core::TCommand<CAudioProcessor> m_BypassCommand{this, &CAudioProcessor::OnBypassChanged};
    };

    // Not owned; the internals outlive this plug-in.
    explicit CAudioPluginCoreWrapper(CAudioPluginInternalsBase& internals);
    CAudioPluginCoreWrapper(const CAudioPluginCoreWrapper&) = delete;
    CAudioPluginCoreWrapper& operator=(const CAudioPluginCoreWrapper&) = delete;
    ~CAudioPluginCoreWrapper() override;

    // The internals' state document. The slot that holds this plug-in lies in that
    // document itself: written from within, it writes nothing more, and read while the
    // internals restore their state, it reads nothing, so that neither recurses.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const DSP::IConstFilterProductInfo& GetProductInfo() const override;
    IAudioProcessor& GetAudioProcessor() override { return m_Processor; }
    IPluginEditor* GetEditor() override { return nullptr; }
    // The factory presets.
    Containers::IVector<IPreset>* GetPresets() override;
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    // The internals.
    IPresetsManager* GetPresetsManager() override;

    CAudioPluginInternalsBase* GetInternals() const { return m_pInternals; }

private:
    CAudioPluginInternalsBase* m_pInternals;
    mutable std::atomic<bool> m_Writing{false};
    DSP::CFilterProductInfo m_ProductInfo;
    CAudioProcessor m_Processor;
};

} // namespace Corvel::Audio::Plugin
