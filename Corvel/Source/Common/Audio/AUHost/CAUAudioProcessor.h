#pragma once

#include "Audio/AUHost/CAUHostParamsAdapter.h"
#include "Audio/DSP/CChannelDelayLines.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CIOConfiguration.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CBufferMIDITarget.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace Corvel::Audio::DSP {
class ITransportInfo;
}

namespace Corvel::Audio::MIDI {
class IMIDITarget;
}

namespace Corvel::Audio::AUHost {

// The audio processing of a hosted Audio Unit: offers the bus layouts the unit supports,
// prepares it for a rate, a block size and a layout, and renders each block by pulling
// the unit's outputs while an input call-back hands it the block's inputs. It passes MIDI
// both ways, answers the unit's transport questions and bypasses through the unit's own
// bypass property or, without one, through a delay as long as the unit's latency.
// Owns the instance (disposed by the destructor) and its parameter collection.
class CAUAudioProcessor : public Plugin::IAudioProcessor
{
public:
    // MIDI output that arrives while no block runs waits in a buffer of this many events.
    static constexpr std::int32_t kMIDIOutputCapacity = 2048;
    // The slice the unit is told, and rendered in, when the block size is unknown.
    static constexpr std::int32_t kDefaultMaxFrames = 1024;
    // Room for this many entries when reading the supported channel list.
    static constexpr std::int32_t kMaxChannelInfos = 128;

    // The instance may be null: the processor then offers nothing and renders nothing.
    explicit CAUAudioProcessor(AudioUnit instance);
    CAUAudioProcessor(const CAUAudioProcessor&) = delete;
    CAUAudioProcessor& operator=(const CAUAudioProcessor&) = delete;
    // Detaches the parameters, removes the bypass listener, stops and disposes the instance.
    ~CAUAudioProcessor() override;

    const DSP::IProcessInfo& GetIOConfigurations() const override;
    // The layout chosen by Prepare, or the overall layout when none was chosen.
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
    std::int32_t GetTailLength() const override; // audio thread
    std::int32_t GetLatency() const override;    // audio thread

    void Prepare(const DSP::CProcessSetup& setup, double sampleRate) override;
    void Start() override;
    void Process(const DSP::CProcessData& data) override; // audio thread
    void Reset() override;
    void Stop() override;

    void SetBypass(bool bypassed) override; // audio thread
    bool IsBypassed() const override;      // audio thread
    Core::IEventProvider* GetBypassChangedEvent() override;

    Containers::IVector<Parameter>& GetParameters() override;
    const Containers::IConstVector<Parameter>& GetParameters() const override;
    Containers::IVector<InputString>* GetInputStrings() override { return nullptr; }
    const Containers::IConstVector<InputString>* GetInputStrings() const override { return nullptr; }
    void SetParameterValue(std::int32_t index, double value) override;

    AudioUnit GetInstance() const { return m_Instance; }
    CAUHostParamsAdapter& GetParamsAdapter() { return m_Parameters; }
    bool IsPrepared() const { return m_bPrepared; }
    bool IsStarted() const { return m_bStarted; }
    bool HasBypassSupport() const { return m_bBypassSupported; }
    double GetSampleRate() const { return m_SampleRate.load(std::memory_order_relaxed); }
    // 0 when the set-up gave none.
    std::int32_t GetMaxBlockSize() const { return m_MaxBlockSize; }
    // Frames rendered since construction (the time stamp's sample time).
    double GetSampleTime() const { return m_SampleTime.load(std::memory_order_relaxed); }

    // Handed to the Audio Unit with the processor as user data.
    static OSStatus AUInputRenderCallback(void* userData, AudioUnitRenderActionFlags* ioActionFlags,
                                          const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
                                          AudioBufferList* ioData); // audio thread
    // Any thread; the unit's output goes to the running block's target or waits for the next.
    static OSStatus AUMIDIOutputCallback(void* userData, const AudioTimeStamp* timeStamp, UInt32 outputNumber,
                                         const MIDIPacketList* packets); // audio thread
    static OSStatus AUBeatAndTempoCallback(void* userData, Float64* currentBeat, Float64* currentTempo);
    static OSStatus AUMusicalTimeLocationCallback(void* userData, UInt32* samplesToNextBeat,
                                                  Float32* numerator, UInt32* denominator,
                                                  Float64* currentMeasureDownBeat);
    static OSStatus AUTransportStateCallback(void* userData, Boolean* isPlaying, Boolean* stateChanged,
                                             Float64* currentSampleInTimeLine, Boolean* isCycling,
                                             Float64* cycleStartBeat, Float64* cycleEndBeat);

private:
    // The host transport as of the start of the current block; the unit may ask from
    // any thread.
    struct CTransportSnapshot
    {
        std::atomic<double> tempo{0.0};
        std::atomic<double> beatPosition{0.0};
        std::atomic<std::int32_t> numerator{0};
        std::atomic<std::int32_t> denominator{0};
        std::atomic<double> barStartBeat{0.0};
        std::atomic<bool> playing{false};
        std::atomic<bool> reportedPlaying{false};
        std::atomic<double> samplePosition{0.0};
        std::atomic<bool> cycling{false};
        std::atomic<double> cycleStart{0.0};
        std::atomic<double> cycleEnd{0.0};
    };

    // A new[] block laid out as an AudioBufferList.
    using BufferListBlock = std::unique_ptr<unsigned char[]>;

    static void BypassListener(void* userData, AudioUnit unit, AudioUnitPropertyID property, AudioUnitScope scope,
                               AudioUnitElement element);

    void BuildIOConfigurations();
    // One configuration per bus combination; the counts give each bus's channels.
    void AddBusCombinations(const std::vector<std::int32_t>& inputBusChannels,
                            const std::vector<std::int32_t>& outputBusChannels);
    // j input buses of a channels and k output buses of b channels.
    void AddAUIOConfiguration(std::int32_t a, std::int32_t j, std::int32_t b, std::int32_t k);
    void AddConfiguration(const std::int32_t* inputBusChannels, std::int32_t inputBuses,
                          const std::int32_t* outputBusChannels, std::int32_t outputBuses);
    std::int32_t ReadElementCount(AudioUnitScope scope) const;
    void WriteOfflineRender(bool offline);
    // False when memory ran out; the lists then stay empty.
    bool SetupBuffers(bool withBypassDelay);
    void FreeBuffers();
    AudioBufferList* GetInputList() const;
    AudioBufferList* GetOutputList(std::int32_t bus) const;

    void UpdateAUTransport(const DSP::ITransportInfo* transport); // audio thread
    void SetMIDIOutputTarget(MIDI::IMIDITarget* target);       // audio thread
    bool PassMIDIInput(const DSP::CProcessData& data);          // audio thread
    // One slice of the block: frames from offset on.
    void SetInputEntries(const DSP::CProcessData& data, std::int32_t offset, std::int32_t frames);  // audio thread
    void SetOutputEntries(const DSP::CProcessData& data, std::int32_t offset, std::int32_t frames); // audio thread
    void Render(std::int32_t frames);                                                               // audio thread
    void CopyBackOutputs(const DSP::CProcessData& data, std::int32_t offset, std::int32_t frames);  // audio thread
    OSStatus ReceiveAUMIDI(const AudioTimeStamp* timeStamp, const MIDIPacketList* packets); // audio thread

    // Prepare, Start, Stop and the destructor run beside Process without a lock: they
    // close the gate and wait for a running block to leave before they touch what it uses.
    void CloseBlocks();
    void OpenBlocks();
    bool EnterBlock(); // audio thread
    void LeaveBlock(); // audio thread

    CAUHostParamsAdapter m_Parameters;
    AudioUnit m_Instance;
    DSP::CProcessInfo m_ProcessInfo;
    std::atomic<double> m_SampleRate{44100.0};
    DSP::CLatencyDelayLines m_BypassDelay{1};
    BufferListBlock m_InputList;
    std::vector<BufferListBlock> m_OutputLists;
    AudioTimeStamp m_TimeStamp{};
    // The time stamp's sample time for call-backs on other threads.
    std::atomic<double> m_SampleTime{0.0};
    std::vector<DSP::CDynamicAudioStream> m_Scratch;
    std::int32_t m_MaxBlockSize = 0;
    System::CMTEventProvider m_BypassChanged;
    mutable std::atomic<bool> m_bBypassed{false};
    bool m_bOffline = false;
    bool m_bStarted = false;
    bool m_bPrepared = false;
    bool m_bBypassSupported = false;
    bool m_bBypassListenerAdded = false;
    std::int32_t m_InputElementCount = 1;
    std::int32_t m_OutputElementCount = 1;
    const DSP::CIOConfiguration* m_pCurrentConfiguration = nullptr;
    CTransportSnapshot m_Transport;

    // Guards the MIDI output buffer. The block's target is touched only by the thread
    // running the block, so the audio thread never waits on this lock.
    System::CCriticalSection m_MIDILock;
    MIDI::IMIDITarget* m_pMIDIOutput = nullptr;
    std::atomic<std::thread::id> m_BlockThread{};
    MIDI::CBufferMIDITarget m_MIDIOutputBuffer{kMIDIOutputCapacity};

    std::atomic<std::int32_t> m_BlocksClosed{0};
    std::atomic<bool> m_bInBlock{false};
};

} // namespace Corvel::Audio::AUHost
