#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Containers/IConstVector.h"
#include "Core/TCommand.h"
#include "Platform/VST3/VST3Processing.h"

namespace Corvel::Audio::DSP
{
class IIOConfiguration;
}

namespace CorvelExt::VST3Plugin
{

class CVST3Controller;
class CVST3MIDITarget;

// The component and audio processor a host creates: one plug-in core per instance, its
// buses and speaker arrangements, the prepare on set-up changes, the state stream, and
// its own edit controller, handed out through queryInterface (the host never creates a
// separate controller class).
class CVST3Plug : public VST3::IComponent,
                  public VST3::IAudioProcessor,
                  public VST3::IProcessContextRequirements,
                  public VST3::ChannelContext::IInfoListener
{
public:
    using CAudioPluginSetup = Corvel::Audio::Plugin::CAudioPluginSetup;
    using CAudioPluginInternalsBase = Corvel::Audio::Plugin::CAudioPluginInternalsBase;

    // A host's bus record with what the component keeps about the bus.
    struct CBusEntry
    {
        VST3::BusInfo info;
        VST3::SpeakerArrangement arrangement;
        bool active;
    };

    static constexpr std::int32_t kMIDIEventCapacity = 2048;
    static constexpr std::int32_t kTimerPeriodMs = 100;
    // Largest state text setState accepts; a count above it is refused before any
    // allocation.
    static constexpr std::int32_t kMaxStateBytes = 64 * 1024 * 1024;
    static constexpr float kSilenceThreshold = 1e-10f;
    // Every requirement flag from system time to transport state.
    static constexpr VST3::uint32 kProcessContextRequirements = 0x7FF;

    // The product's instance: the core over the process-wide settings, format "VST3".
    explicit CVST3Plug(const CAudioPluginSetup& setup);
    // Takes over a core built elsewhere (tests build it over their own settings and
    // services). Null is not allowed.
    explicit CVST3Plug(std::unique_ptr<CAudioPluginInternalsBase> core);
    CVST3Plug(const CVST3Plug&) = delete;
    CVST3Plug& operator=(const CVST3Plug&) = delete;
    // Reached through release only.
    virtual ~CVST3Plug();

    // ---- FUnknown, IPluginBase ----
    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override;
    VST3::uint32 release() override;
    VST3::tresult initialize(VST3::FUnknown* context) override;
    VST3::tresult terminate() override;

    // ---- IComponent ----
    VST3::tresult getControllerClassId(VST3::TUID classId) override;
    VST3::tresult setIoMode(VST3::IoMode mode) override;
    VST3::int32 getBusCount(VST3::MediaType type, VST3::BusDirection dir) override;
    VST3::tresult getBusInfo(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                             VST3::BusInfo& bus) override;
    VST3::tresult getRoutingInfo(VST3::RoutingInfo& inInfo, VST3::RoutingInfo& outInfo) override;
    VST3::tresult activateBus(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                              VST3::TBool state) override;
    VST3::tresult setActive(VST3::TBool state) override;
    VST3::tresult setState(VST3::IBStream* state) override;
    VST3::tresult getState(VST3::IBStream* state) override;

    // ---- IAudioProcessor ----
    VST3::tresult setBusArrangements(VST3::SpeakerArrangement* inputs, VST3::int32 numIns,
                                     VST3::SpeakerArrangement* outputs, VST3::int32 numOuts) override;
    VST3::tresult getBusArrangement(VST3::BusDirection dir, VST3::int32 index,
                                    VST3::SpeakerArrangement& arr) override;
    VST3::tresult canProcessSampleSize(VST3::int32 symbolicSampleSize) override;
    VST3::uint32 getLatencySamples() override;
    VST3::tresult setupProcessing(VST3::ProcessSetup& setup) override;
    VST3::tresult setProcessing(VST3::TBool state) override;
    VST3::tresult process(VST3::ProcessData& data) override; // audio thread
    VST3::uint32 getTailSamples() override;

    // ---- IProcessContextRequirements ----
    VST3::uint32 getProcessContextRequirements() override;

    // ---- ChannelContext::IInfoListener ----
    VST3::tresult setChannelContextInfos(VST3::IAttributeList* list) override;

    // ---- what the controller, the factory and tests use ----
    CAudioPluginInternalsBase& GetCore() { return *m_pCore; }
    CVST3Controller& GetController() { return *m_pController; }
    const Corvel::Audio::DSP::CProcessSetup& GetProcessingSetup() const { return m_Setup; }

    // The speaker bit set hosts expect for n channels.
    static VST3::SpeakerArrangement GetSpeakerArrangement(std::int32_t channels);

    // Re-reads the main filter's tail and latency; a changed latency is announced by the
    // next timer tick.
    void RefreshTailAndLatency();
    // The 100 ms timer step on the core's message-loop thread; public so that it can be
    // driven without waiting for the clock.
    void OnTimer();

private:
    // The block's events as the filter reads them: the filled events of the buffer.
    class CMIDIEventsView : public Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>
    {
    public:
        explicit CMIDIEventsView(const std::vector<Corvel::Audio::MIDI::CMIDIEvent>& events)
            : m_Events(events)
        {
        }
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
        const Corvel::Audio::MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override
        {
            return m_Events[static_cast<std::size_t>(index)];
        }

    private:
        const std::vector<Corvel::Audio::MIDI::CMIDIEvent>& m_Events;
    };

    struct CBestConfiguration
    {
        std::int32_t index = -1;
        bool exact = false;
    };

    void SetupBusInfos(const Corvel::Audio::DSP::IIOConfiguration* configuration);
    static void FillBusInfo(const Corvel::Audio::DSP::IIOConfiguration* configuration, CBusEntry& entry,
                            std::int32_t bus, VST3::BusDirection direction);
    CBestConfiguration FindBestConfigurationForArrangements(const std::vector<CBusEntry>& inputs,
                                                            const std::vector<CBusEntry>& outputs) const;
    void UpdateChannelTotals();
    void PrepareIfChanged();
    void OnConfigurationChanged();
    // Notes the bus layout of the filter's current I/O configuration for the blocks.
    void CacheBusLayout();
    void NotifyLatencyChanged();
    void NotifyParamTitlesChanged();

    // The block's steps.
    void ReadInputParameterChanges(VST3::IParameterChanges* changes);                     // audio thread
    void ReadInputEvents(VST3::IEventList* events);                                       // audio thread
    void AppendMIDIEvent(const Corvel::Audio::MIDI::CMIDIEvent& event);                   // audio thread
    void SetupInputStreams(const VST3::ProcessData& data);                                // audio thread
    void SetupOutputStreams(const VST3::ProcessData& data);                               // audio thread
    void SetSilentStream(Corvel::Audio::DSP::CAudioStream& stream, std::int32_t samples); // audio thread
    void SyncOutputsAndMIDIOut(CVST3MIDITarget* target, bool forced);                     // audio thread
    void CopyInputsToOutputs(VST3::ProcessData& data);                                    // audio thread
    void ZeroExtraHostOutputs(VST3::ProcessData& data);                                   // audio thread

    // The edit controller, created by the constructor and released by the destructor.
    CVST3Controller* m_pController = nullptr;
    std::atomic<VST3::uint32> m_RefCount{1};
    // Written by prepares, the block and the refresh command, read by host queries.
    std::atomic<std::int32_t> m_Tail{0};
    std::atomic<std::int32_t> m_Latency{0};
    std::atomic<std::int32_t> m_LatencyChanged{0};
    std::vector<CBusEntry> m_InputBuses;
    std::vector<CBusEntry> m_OutputBuses;
    std::vector<Corvel::Audio::DSP::CAudioStream> m_InputStreams;
    std::vector<Corvel::Audio::DSP::CAudioStream> m_OutputStreams;
    std::vector<std::vector<float>> m_OutputScratch;
    // Channels per bus of the filter's current I/O configuration and whether it has
    // outputs; they change only with it, so blocks need not ask the configuration.
    std::vector<std::int32_t> m_InputBusChannels;
    std::vector<std::int32_t> m_OutputBusChannels;
    bool m_ConfigurationHasOutputs = true;

    Corvel::Core::TCommand<CVST3Plug> m_RefreshCommand{this, &CVST3Plug::RefreshTailAndLatency};
    Corvel::Core::TCommand<CVST3Plug> m_TimerCommand{this, &CVST3Plug::OnTimer};
    Corvel::Core::TCommand<CVST3Plug> m_ConfigurationCommand{this, &CVST3Plug::OnConfigurationChanged};

    std::unique_ptr<CAudioPluginInternalsBase> m_pCore;
    double m_SampleRate = 0.0;
    // Defaults: load the initial state, two variation sets, everything else the
    // configuration's own.
    Corvel::Audio::DSP::CProcessSetup m_Setup{true, -1, 2, -1, -1, -1, false};
    Corvel::Audio::DSP::CProcessSetup m_LastSetup{true, -1, 2, -1, -1, -1, false};
    double m_LastSampleRate = 0.0;

    std::vector<Corvel::Audio::MIDI::CMIDIEvent> m_MIDIEvents;
    Corvel::Audio::MIDI::CMIDIEvent m_ScratchEvent;
    CMIDIEventsView m_MIDIEventsView{m_MIDIEvents};
    // Set while a block's parameter changes brought events, which then need sorting.
    bool m_EventsFromParams = false;
    // The longest block the last prepare sized the streams and scratch buffers for;
    // longer blocks are refused. Written by prepares, read by the block.
    std::atomic<std::int32_t> m_BlockCapacity{0};
    bool m_Active = false;
    // What silent streams point at.
    float m_ZeroSample = 0.0f;
};

} // namespace CorvelExt::VST3Plugin
