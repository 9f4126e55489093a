#pragma once

#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CBufferMIDITarget.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Containers/TConstVectorMapper.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TVectorMapper.h"

#include <cstdint>
#include <memory>

namespace Corvel::Audio::PluginHost {

class CSampleRateConverterBank;

// The host transport as the oversampled plug-in sees it: positions moved back by the
// upsampler's delay, the sample position on the raised time base. Built on the stack
// for one block.
class CLocalTransportInfoWrapper : public virtual DSP::ITransportInfo
{
public:
    // latency: host-rate samples.
    CLocalTransportInfoWrapper(const DSP::ITransportInfo& host, double ratio, double latency, double sampleRate);

    double GetTempo() const override;
    std::int32_t GetTimeSigNumerator() const override;
    std::int32_t GetTimeSigDenominator() const override;
    bool IsPlaying() const override;
    bool IsCycling() const override;
    bool IsRecording() const override;
    // (host position - latency) x ratio, rounded.
    std::int64_t GetSamplePosition() const override;
    // The host's seconds minus latency / sample rate.
    double GetTimePosition() const override;
    // The host's quarter notes minus the latency in quarter notes at the host tempo.
    double GetMusicalPosition() const override;
    double GetBarStartPosition() const override;
    double GetCycleStart() const override;
    double GetCycleEnd() const override;
    std::int32_t GetFrameRateType() const override;
    double GetTimeCodeOffset() const override;

private:
    const DSP::ITransportInfo& m_Host;
    double m_Ratio;
    double m_Latency;
    double m_SampleRate;
};

// Runs a plug-in oversampled by a fixed ratio: its processor converts each block up,
// runs the wrapped processor at the raised rate and converts back down; everything but
// the audio processing passes straight to the wrapped plug-in. The wrapper owns the
// wrapped plug-in and deletes it with itself, so it is destroyed off the audio thread,
// like any plug-in.
class CAudioPluginWrapper : public virtual Plugin::IAudioPlugin
{
public:
    class CAudioProcessorWrapper : public virtual Plugin::IAudioProcessor
    {
    public:
        // quality: 0 fast, 1 normal, 2 best (others normal). A ratio the converter
        // refuses (not a number, not above 0, beyond 256 either way) runs unconverted.
        CAudioProcessorWrapper(Plugin::IAudioProcessor& processor, std::int32_t quality, double ratio);
        CAudioProcessorWrapper(const CAudioProcessorWrapper&) = delete;
        CAudioProcessorWrapper& operator=(const CAudioProcessorWrapper&) = delete;
        ~CAudioProcessorWrapper() override;

        const DSP::IProcessInfo& GetIOConfigurations() const override;
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
        // The wrapped tail / ratio, rounded; -1 stays -1.
        std::int32_t GetTailLength() const override; // audio thread
        // The wrapped latency / ratio plus both converters' delays, rounded.
        std::int32_t GetLatency() const override; // audio thread
        // Prepares the wrapped processor at the raised rate and block size, then renews
        // both converter banks and sizes every buffer (allocates).
        void Prepare(const DSP::CProcessSetup& setup, double sampleRate) override;
        void Start() override;
        // Before the first Prepare the block goes to the wrapped processor unchanged.
        // Allocates nothing while blocks stay within the prepared maximum.
        void Process(const DSP::CProcessData& data) override; // audio thread
        // The converters keep their state; only Prepare renews them.
        void Reset() override;
        void Stop() override;
        void SetBypass(bool bypassed) override; // audio thread
        bool IsBypassed() const override;      // audio thread
        Core::IEventProvider* GetBypassChangedEvent() override;
        Containers::IVector<Parameter>& GetParameters() override;
        const Containers::IConstVector<Parameter>& GetParameters() const override;
        Containers::IVector<InputString>* GetInputStrings() override;
        const Containers::IConstVector<InputString>* GetInputStrings() const override;
        void SetParameterValue(std::int32_t index, double value) override;

        double GetRatio() const { return m_Ratio; }
        std::int32_t GetQuality() const { return m_Quality; }
        // Host-rate samples; 0 until Prepare.
        double GetUpLatency() const { return m_UpLatency; }
        double GetDownLatency() const { return m_DownLatency; }

    private:
        using CStreams =
            CoreUtilities::TDynamicCollection<DSP::CDynamicAudioStream, DSP::IAudioStream,
                                              Containers::IVector<DSP::IAudioStream>>;

        static void SizeStreams(CStreams& streams, std::int32_t count, std::int32_t length);
        std::int32_t Upsample(const DSP::CProcessData& data, std::int32_t length); // audio thread
        void RouteMIDIInput(const DSP::CProcessData& data, DSP::CProcessData& raised,
                            std::int32_t raisedLength); // audio thread
        void ForwardMIDIOutput(const DSP::CProcessData& data, std::int32_t raisedLength); // audio thread
        void Downsample(const DSP::CProcessData& data, std::int32_t raisedLength); // audio thread

        Plugin::IAudioProcessor& m_Processor;
        CStreams m_RaisedInputs;
        CStreams m_RaisedOutputs;
        CStreams m_Scratch;
        Containers::TConstVectorMapper<DSP::IAudioStream> m_InputMapper;
        Containers::TVectorMapper<DSP::IAudioStream> m_OutputMapper;
        MIDI::CBufferMIDITarget m_MIDIIn{0};
        MIDI::CBufferMIDITarget m_MIDIOut{0};
        bool m_Converts;
        double m_Ratio;
        std::int32_t m_Quality;
        std::unique_ptr<CSampleRateConverterBank> m_pUpsampler;
        std::unique_ptr<CSampleRateConverterBank> m_pDownsampler;
        double m_UpLatency = 0.0;
        double m_DownLatency = 0.0;
        double m_SampleRate = 1.0;
    };

    // Takes ownership of plugin, which must not be null.
    CAudioPluginWrapper(Plugin::IAudioPlugin* plugin, std::int32_t quality, double ratio);
    CAudioPluginWrapper(const CAudioPluginWrapper&) = delete;
    CAudioPluginWrapper& operator=(const CAudioPluginWrapper&) = delete;
    // Deletes the wrapped plug-in, then the processor wrapper.
    ~CAudioPluginWrapper() override;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const DSP::IConstFilterProductInfo& GetProductInfo() const override;
    Plugin::IAudioProcessor& GetAudioProcessor() override;
    Plugin::IPluginEditor* GetEditor() override;
    Containers::IVector<Plugin::IPreset>* GetPresets() override;
    DataModel::IFileLoader* GetPresetFileLoader() override;
    DataModel::IFileSaver* GetPresetFileSaver() override;
    Plugin::IPresetsManager* GetPresetsManager() override;

    Plugin::IAudioPlugin& GetWrappedPlugin() { return *m_pPlugin; }
    CAudioProcessorWrapper& GetProcessorWrapper() { return m_Processor; }

private:
    Plugin::IAudioPlugin* m_pPlugin;
    CAudioProcessorWrapper m_Processor;
};

} // namespace Corvel::Audio::PluginHost
