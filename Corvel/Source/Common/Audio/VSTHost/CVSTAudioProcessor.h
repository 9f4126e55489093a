#pragma once

#include "Audio/DSP/CChannelDelayLines.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CIOConfiguration.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CBufferMIDITarget.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/VSTHost/CVSTHostParamsAdapter.h"
#include "Platform/VST2/VST2Interface.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvel::Audio::VSTHost {

// The audio processing of a hosted VST2 plug-in: turns preparation and blocks into
// dispatcher and processReplacing calls, passes MIDI both ways, fills the time record
// the plug-in asks for, and bypasses through the plug-in's own soft bypass or with a
// latency-compensated dry signal.
class CVSTAudioProcessor : public Plugin::IAudioProcessor
{
public:
    static constexpr std::int32_t kMaxEvents = 2048;
    static constexpr std::int32_t kDefaultBlockSize = 1024;

    CVSTAudioProcessor(Platform::VST2::AEffect* effect, Platform::VST2::audioMasterCallback hostCallback);
    CVSTAudioProcessor(const CVSTAudioProcessor&) = delete;
    CVSTAudioProcessor& operator=(const CVSTAudioProcessor&) = delete;
    ~CVSTAudioProcessor() override;

    const DSP::IProcessInfo& GetIOConfigurations() const override;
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

    // What the host call-back answers from.
    Platform::VST2::VstTimeInfo* GetTimeInfo() { return &m_TimeInfo; }
    void SetTimeInfoWanted() { m_bTimeInfoWanted.store(true, std::memory_order_relaxed); }
    std::int32_t GetHostBlockSize() const;
    std::int32_t GetProcessLevel() const { return m_ProcessLevel.load(std::memory_order_relaxed); }
    double GetSampleRate() const { return m_SampleRate; }
    // MIDI the plug-in sends: to the block's MIDI output, or queued until the next
    // block's output when none is set. True when every MIDI event was taken.
    bool ReceivePluginMIDI(const Platform::VST2::VstEvents* events); // audio thread
    std::int32_t GetParameterCount() const { return m_ParameterCount; }
    bool HasSoftBypass() const { return m_bSoftBypass; }
    // The typed parameter list, for the host call-back.
    CVSTHostParamsAdapter& GetParamsAdapter() { return m_Parameters; }

private:
    Platform::VST2::VstIntPtr Dispatch(std::int32_t opcode, std::int32_t index = 0, Platform::VST2::VstIntPtr value = 0,
                                       void* ptr = nullptr, float opt = 0.0F) const;
    void UpdateBuffers(bool setupDelayLines);
    void UpdateTimeInfo(const DSP::ITransportInfo* transport); // audio thread
    void SetMIDIOutputTarget(MIDI::IMIDITarget* target);       // audio thread
    bool CanDo(const char* capability) const;

    Platform::VST2::AEffect* m_pEffect;
    CVSTHostParamsAdapter m_Parameters;
    std::int32_t m_ParameterCount;
    DSP::CProcessInfo m_ProcessInfo;
    DSP::CIOConfiguration m_CurrentConfiguration;
    double m_SampleRate = 44100.0;
    DSP::CChannelDelayLines m_BypassDelay{1};
    std::vector<float*> m_Inputs;
    std::vector<float*> m_Outputs;
    std::vector<DSP::CDynamicAudioStream> m_Scratch;
    std::int32_t m_FixedMaxBlockSize = -1;
    std::unique_ptr<unsigned char[]> m_EventsBlock; // VstEvents with kMaxEvents pointers
    std::unique_ptr<Platform::VST2::VstMidiEvent[]> m_MidiEvents;
    bool m_bStarted = false;
    bool m_bBypassed = false;
    System::CMTEventProvider m_BypassChanged;
    // Both are read by the host call-back on whatever thread the plug-in calls from.
    std::atomic<std::int32_t> m_ProcessLevel{0};
    System::CCriticalSection m_MIDILock;
    MIDI::IMIDITarget* m_pMIDIOutput = nullptr;
    MIDI::CBufferMIDITarget m_MIDIQueue{kMaxEvents};
    bool m_bSoftBypass = false;
    std::atomic<bool> m_bTimeInfoWanted{false};
    Platform::VST2::VstTimeInfo m_TimeInfo{};
};

} // namespace Corvel::Audio::VSTHost
