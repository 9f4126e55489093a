#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Audio/DSP/CFilterBypassManager.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/Plugin/IStateChangeNotifier.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TConstVectorMapper.h"
#include "Containers/TNCDynamicVector.h"
#include "Containers/TOwnership.h"
#include "Containers/TVectorAdapter.h"
#include "Containers/TVectorMapper.h"
#include "Core/TCommand.h"
#include "DataModel/CCaptureParam.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::DSP
{
class CProcessInfo;
}

namespace Corvel::Audio::MIDI
{
class IMIDITarget;
}

namespace Corvel::Audio::Plugin
{

class CAudioPluginInternalsBase;
class IPluginGUI;

// A complete plug-in core instance seen as a plug-in: it owns its internals and drives
// them block by block the way a format wrapper does. Built-in plug-ins are made of it.
// Destroys, in this order, the editor, the processor (which shuts the internals down)
// and the internals.
class CAudioPluginFromCore : public virtual IAudioPlugin
{
public:
    // The processing face: one parameter capture object per plug-in input ("Bypass"
    // first) and output, which the internals take as their host-side adapters.
    class CAudioProcessor : public IAudioProcessor
    {
    public:
        using CParams = Core::TNCDynamicVector<DataModel::Objects::CCaptureParam, Core::CStepGrowthStrategy>;
        using CInputView = Containers::TVectorAdapter<DataModel::Objects::CCaptureParam, Parameter, CParams>;
        using ConstParameter = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
        using COutputView =
            Containers::TVectorAdapter<DataModel::Objects::CCaptureParam, ConstParameter, CParams,
                                       Core::TIdentityConverter<ConstParameter, DataModel::Objects::CCaptureParam>,
                                       Containers::IConstVector<ConstParameter>>;

        // Connects the parameters to the internals as their host adapters and loads the
        // initial state. The internals are not owned and outlive the processor.
        explicit CAudioProcessor(CAudioPluginInternalsBase& internals);
        CAudioProcessor(const CAudioProcessor&) = delete;
        CAudioProcessor& operator=(const CAudioProcessor&) = delete;
        // Disconnects and shuts the internals down.
        ~CAudioProcessor() override;

        const DSP::IProcessInfo& GetIOConfigurations() const override;
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
        std::int32_t GetTailLength() const override; // audio thread
        std::int32_t GetLatency() const override;    // audio thread

        void Prepare(const DSP::CProcessSetup& setup, double sampleRate) override;
        // Prepares again with the last set-up (never loading the initial state), then
        // synchronises the outputs.
        void Start() override;
        void Process(const DSP::CProcessData& data) override; // audio thread
        void Reset() override;
        void Stop() override;

        void SetBypass(bool bypassed) override; // audio thread
        bool IsBypassed() const override;       // audio thread
        Core::IEventProvider* GetBypassChangedEvent() override { return &m_BypassChanged; }

        Containers::IVector<Parameter>& GetParameters() override { return m_AllView; }
        const Containers::IConstVector<Parameter>& GetParameters() const override { return m_AllView; }
        Containers::IVector<InputString>* GetInputStrings() override;
        const Containers::IConstVector<InputString>* GetInputStrings() const override;
        void SetParameterValue(std::int32_t index, double value) override;

        std::int32_t GetInputParamsCount() const { return m_InputCount; }
        std::int32_t GetOutputParamsCount() const { return m_OutputCount; }
        // The owned buffers that stand in for filter outputs the caller does not supply.
        const DSP::CAudioStreamCollection& GetSpareOutputs() const { return m_SpareOutputs; }

    private:
        // The host a built-in plug-in lacks: told of every change, it does nothing.
        class CHostNotification : public Core::ICommand, public IStateChangeNotifier
        {
        public:
            void Execute() override {}
            void NotifyStateChanged() override {}
        };

        void OnBypassChanged();
        void OnOutputRefresh();
        void OnIOChanged();
        void SyncOutputs(MIDI::IMIDITarget* midiOutput); // audio thread
        bool IsBlockSilent(const DSP::CProcessData& data) const; // audio thread
        DSP::IFilter* GetFilter() const;

        CAudioPluginInternalsBase* m_pInternals;
        std::int32_t m_InputCount = 0;
        std::int32_t m_OutputCount = 0;
        CParams m_Params;
        CInputView m_InputView;
        COutputView m_OutputView;
        CInputView m_AllView;
        Containers::TConstVectorMapper<DSP::IAudioStream> m_InputMap;
        Containers::TVectorMapper<DSP::IAudioStream> m_OutputMap;
        DSP::CAudioStreamCollection m_SpareOutputs;
        CHostNotification m_HostNotification;
        Core::TCommand<CAudioProcessor> m_IOChangedCommand{this, &CAudioProcessor::OnIOChanged};
        Core::TCommand<CAudioProcessor> m_OutputRefreshCommand{this, &CAudioProcessor::OnOutputRefresh};
        Core::TCommand<CAudioProcessor> m_BypassCommand{this, &CAudioProcessor::OnBypassChanged};
        DSP::CProcessSetup m_Setup;
        double m_SampleRate = 0.0;
        // Written by SetBypass and by the "Bypass" listener, on whichever thread they run.
        std::atomic<bool> m_Bypassed{false};
        System::CMTEventProvider m_BypassChanged;
    };

    // Takes ownership of the internals.
    explicit CAudioPluginFromCore(CAudioPluginInternalsBase* internals);
    CAudioPluginFromCore(const CAudioPluginFromCore&) = delete;
    CAudioPluginFromCore& operator=(const CAudioPluginFromCore&) = delete;
    ~CAudioPluginFromCore() override;

    // The internals' state document.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const DSP::IConstFilterProductInfo& GetProductInfo() const override;
    IAudioProcessor& GetAudioProcessor() override { return m_Processor; }
    // Null unless the internals' editor has a native face.
    IPluginEditor* GetEditor() override { return m_pEditor.get(); }
    // The factory presets.
    Containers::IVector<IPreset>* GetPresets() override;
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    // The internals.
    IPresetsManager* GetPresetsManager() override;

    CAudioPluginInternalsBase* GetInternals() { return m_Internals.Get(); }
    CAudioProcessor& GetProcessor() { return m_Processor; }

private:
    // Member order gives the destruction order: editor, processor, internals.
    Core::TOwnership<CAudioPluginInternalsBase> m_Internals;
    // Stands in when the internals' product information is not a filter's.
    DSP::CFilterProductInfo m_ProductInfo;
    CAudioProcessor m_Processor;
    std::unique_ptr<IPluginEditor> m_pEditor;
};

// The editor view of a plug-in core whose editor has a native face; the internals own
// that editor, this view only forwards to it.
class CPluginEditor : public IPluginEditor
{
public:
    explicit CPluginEditor(IPluginGUI& gui) : m_GUI(gui) {}

    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;
    // Opens, then shows the view; returns the open's result.
    bool Open(void* parentView) override;
    void Close() override;
    bool SetScaleFactor(double scale) override;
    void Idle() override {}

private:
    IPluginGUI& m_GUI;
};

// What both plug-in faces of a plug-in core answer for its product information: the
// internals' own when it is a filter's, else the given copy of it.
const DSP::IConstFilterProductInfo& GetFilterProductInfo(const CAudioPluginInternalsBase& internals,
                                                         const DSP::CFilterProductInfo& copy);
// A filter product information with the texts of the internals' product information.
DSP::CFilterProductInfo CopyProductInfo(const CAudioPluginInternalsBase& internals);
// What a plug-in core without a filter offers: no channels.
const DSP::CProcessInfo& NoIOConfigurations();

} // namespace Corvel::Audio::Plugin
