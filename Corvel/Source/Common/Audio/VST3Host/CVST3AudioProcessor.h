#pragma once

#include "Audio/DSP/CChannelDelayLines.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CIOConfiguration.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/VST3Host/CVST3HostParamsAdapter.h"
#include "Core/TCommand.h"
#include "Core/TSingletonInstance.h"
#include "Platform/VST3/CEventList.h"
#include "Platform/VST3/CParameterChanges.h"
#include "Platform/VST3/VST3Controller.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"
#include "System/CMessageLoopThread.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Corvel::Audio::VST3Host {

// The audio processing of a hosted VST3 plug-in: offers the bus layouts the component
// accepts, sets it up, maps the framework's streams, MIDI and transport onto the
// plug-in's process record, forwards parameter changes made through the parameter
// collection, and bypasses through the plug-in's own bypass parameter or with a
// latency-compensated dry signal. While the host stops calling Process, a timer on a
// message-loop thread shared by all hosted VST3 processors keeps delivering parameter
// changes with empty process calls.
class CVST3AudioProcessor : public Plugin::IAudioProcessor
{
public:
    static constexpr std::int32_t kMaxEvents = 2048;
    // What the plug-in is told when the host cannot tell its maximum block size.
    static constexpr std::int32_t kDefaultBlockSize = 1024;
    static constexpr int kTimerPeriodMs = 150;
    // How long the host may stay away from Process before the timer takes over.
    static constexpr int kIdleTimeoutMs = 1500;
    // Points per parameter and block in the input parameter changes.
    static constexpr std::int32_t kPointsPerParameter = 64;
    // How long a flush waits for the host's next block before it sends the edits itself.
    static constexpr int kFlushWaitMs = 200;

    // Takes one reference on each interface; the controller may be null.
    CVST3AudioProcessor(VST3::IAudioProcessor* processor, VST3::IComponent* component,
                        VST3::IEditController* controller);
    CVST3AudioProcessor(const CVST3AudioProcessor&) = delete;
    CVST3AudioProcessor& operator=(const CVST3AudioProcessor&) = delete;
    ~CVST3AudioProcessor() override;

    const DSP::CProcessInfo& GetIOConfigurations() const override;
    // The configuration Prepare chose, or the overall layout when none was chosen.
    const DSP::CIOConfiguration& GetCurrentIOConfiguration() const override;
    std::int32_t GetTailLength() const override; // audio thread
    std::int32_t GetLatency() const override;    // audio thread

    void Prepare(const DSP::CProcessSetup& setup, double sampleRate) override;
    void Start() override;
    void Process(const DSP::CProcessData& data) override; // audio thread
    void Reset() override;
    void Stop() override;

    void SetBypass(bool bypassed) override; // audio thread
    bool IsBypassed() const override;       // audio thread
    Core::IEventProvider* GetBypassChangedEvent() override;

    CVST3HostParamsAdapter& GetParameters() override;
    const CVST3HostParamsAdapter& GetParameters() const override;
    Containers::IVector<InputString>* GetInputStrings() override { return nullptr; }
    const Containers::IConstVector<InputString>* GetInputStrings() const override { return nullptr; }
    // Plain value of parameter index, without notification; ignored outside the parameters.
    void SetParameterValue(std::int32_t index, double value) override;

    // Brings the edits waiting in the parameters to the plug-in's processing, so that a state
    // read next holds them: while the host runs blocks, by waiting for a block that takes
    // them (at most kFlushWaitMs); otherwise under the processing lock, as the timer sends
    // them. Slot's thread only; does nothing before Prepare or while stopped.
    void FlushParameterChanges();

    // Stops the timer, detaches the parameters and drops every plug-in interface. The
    // adapter calls it before it terminates the plug-in; repeating it does nothing.
    void ReleaseInterfaces();

    // Index of the controller parameter flagged as bypass; -1 when none.
    std::int32_t GetBypassParameterIndex() const { return m_BypassParameterIndex; }
    // The component's bus states of offered configuration index: one entry per audio bus,
    // inputs first. Empty for an index out of range.
    struct CBusState
    {
        bool active = true;
        VST3::SpeakerArrangement arrangement = 0;
    };
    const std::vector<CBusState>* GetBusStates(std::int32_t configurationIndex) const;
    std::int32_t GetTotalInputChannels() const { return m_TotalInputChannels; }
    std::int32_t GetTotalOutputChannels() const { return m_TotalOutputChannels; }

    // The arrangement given to a bus of n channels whose component reports none.
    static VST3::SpeakerArrangement GetDefaultSpeakerArrangement(std::int32_t channels);
    static std::int32_t CountSpeakers(VST3::SpeakerArrangement arrangement);
    // The framework's message as a plug-in event (bus 0, event channel = channel - 1);
    // false for messages without an event form.
    static bool ConvertToEvent(const MIDI::IConstMIDIEvent& message, VST3::Event& event); // audio thread
    // A plug-in's output event as a message at its sample offset; false for events
    // without a MIDI form.
    static bool ConvertFromEvent(const VST3::Event& event, MIDI::CMIDIEvent& message); // audio thread

private:
    struct CBusBuffers
    {
        std::vector<VST3::Sample32*> channels;
        std::vector<VST3::Sample32*> flushChannels;
    };

    void BuildConfigurations();
    bool AddConfiguration(std::int32_t inputs, std::int32_t outputs, const std::vector<CBusState>& states);
    DSP::CIOConfiguration MakeConfiguration(std::int32_t inputs, std::int32_t outputs) const;
    void SetupBusBuffers(VST3::BusDirection direction, std::vector<CBusState>& states, std::int32_t firstState,
                         std::int32_t busCount, std::int32_t maxChannels, std::vector<VST3::AudioBusBuffers>& buffers,
                         std::vector<VST3::AudioBusBuffers>& flushBuffers, std::vector<CBusBuffers>& owned,
                         std::int32_t& totalChannels);
    void FindBypassParameter();
    void OnBypassParameterChanged();
    void OnTimer();

    // Puts the values edited since they were last sent into the input changes. Without
    // markSent the call may not reach the plug-in: they are then only kept from being sent
    // again by calls of the same kind.
    void CollectParameterChanges(bool markSent);                       // audio thread
    // The collected changes to a plug-in the host is not calling, under the processing lock:
    // a call without samples, or one sample of silence for a module that takes changes only
    // with samples (told apart by its state, read only when mayReadState).
    void SendChangesWithoutHost(bool mayReadState);
    void ProcessSilentSample();
    void FillProcessContext(const DSP::ITransportInfo* transport);     // audio thread
    void AdvanceProcessContext(std::int32_t samples);                  // audio thread
    void ProcessEmpty(bool fullContext);                               // audio thread
    VST3::ProcessData ParameterCallData(std::int32_t sampleCount);    // audio thread
    void MapInputs(const DSP::CProcessData& data, std::int32_t frames);  // audio thread
    void MapOutputs(const DSP::CProcessData& data, std::int32_t frames); // audio thread
    void AddMIDIInput(const MIDI::IConstMIDIEvent& message, std::int32_t sliceStart); // audio thread
    void AddProgramChange(const MIDI::IConstMIDIEvent& message, std::int32_t offset); // audio thread
    void SendMIDIOutput(MIDI::IMIDITarget* target, std::int32_t sliceStart);          // audio thread
    void AdvanceChannels(std::int32_t samples);                                       // audio thread
    void CopyBack(const DSP::CProcessData& data, std::int32_t frames);                // audio thread

    CVST3HostParamsAdapter m_Parameters;
    DSP::CProcessInfo m_ProcessInfo;
    // Index into the offered configurations; -1 when none was chosen.
    std::int32_t m_CurrentConfiguration = -1;

    VST3::IAudioProcessor* m_pProcessor = nullptr;
    VST3::IComponent* m_pComponent = nullptr;
    VST3::IEditController* m_pController = nullptr;
    VST3::IMidiMapping* m_pMidiMapping = nullptr;

    VST3::CEventList m_InputEvents{kMaxEvents};
    VST3::CEventList m_OutputEvents{kMaxEvents};
    VST3::CParameterChanges m_InputChanges;
    VST3::CParameterChanges m_OutputChanges;

    std::int32_t m_AudioInputBuses = 0;
    std::int32_t m_AudioOutputBuses = 0;
    std::int32_t m_EventInputBuses = 0;
    std::int32_t m_EventOutputBuses = 0;
    std::vector<VST3::AudioBusBuffers> m_InputBuffers;
    std::vector<VST3::AudioBusBuffers> m_OutputBuffers;
    std::vector<VST3::AudioBusBuffers> m_FlushInputBuffers;
    std::vector<VST3::AudioBusBuffers> m_FlushOutputBuffers;
    std::vector<CBusBuffers> m_InputChannels;
    std::vector<CBusBuffers> m_OutputChannels;
    std::int32_t m_TotalInputChannels = 0;
    std::int32_t m_TotalOutputChannels = 0;
    // One entry per offered configuration.
    std::vector<std::vector<CBusState>> m_BusStates;

    double m_SampleRate = 0.0;
    std::int32_t m_MaxBlockSize = -1;
    std::int32_t m_BypassParameterIndex = -1;
    DSP::CLatencyDelayLines m_BypassDelay{1};
    std::vector<DSP::CDynamicAudioStream> m_Scratch;
    VST3::ProcessContext m_Context{};

    // Start and Stop come from the owner's thread, the timer reads it.
    std::atomic<bool> m_bProcessing{false};
    std::atomic<bool> m_bBypassed{false};
    std::atomic<bool> m_bSettingBypass{false};
    System::CMTEventProvider m_BypassChanged;
    Core::TCommand<CVST3AudioProcessor> m_BypassListener{this, &CVST3AudioProcessor::OnBypassParameterChanged};
    bool m_bBypassListenerConnected = false;
    std::vector<double> m_LastSentValues;
    // What the timer sent a module not yet known to take it; not a number when nothing is
    // waiting for confirmation.
    std::vector<double> m_UnconfirmedValues;
    // The parameters' restore count that the last sent values were last brought up to.
    std::uint32_t m_RestoresTaken = 0;

    Core::TSingletonInstance<System::CMessageLoopThread, CVST3AudioProcessor, System::CCriticalSection> m_SharedThread;
    Core::ICommand* m_pTimerCommand = nullptr;
    System::CCriticalSection m_ProcessingLock;
    std::atomic<bool> m_bProcessed{false};
    std::atomic<bool> m_bHostProcessing{false};
    std::atomic<bool> m_bPrepared{false};
    // Blocks that began collecting the parameters' edits, and the last of them whose process
    // calls are done; a flush waits for a block that began after it.
    std::atomic<std::uint32_t> m_BlocksCollecting{0};
    std::atomic<std::uint32_t> m_BlocksDelivered{0};
    std::atomic<bool> m_bBlockSincePrepare{false};
    // Whether the module takes parameter changes from a call without samples; under the
    // processing lock.
    enum EZeroSampleChanges
    {
        kZeroSampleChangesUntried,
        kZeroSampleChangesTaken,
        kZeroSampleChangesIgnored
    };
    EZeroSampleChanges m_ZeroSampleChanges = kZeroSampleChangesUntried;
    // One sample per bus channel, inputs first, for ProcessSilentSample.
    std::vector<float> m_SilentSamples;
    std::int32_t m_IdleTicks = 0; // timer thread only
    std::int32_t m_ProcessMode = VST3::kRealtime;
};

} // namespace Corvel::Audio::VST3Host
