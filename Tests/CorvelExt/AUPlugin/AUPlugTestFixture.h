/*
 * Assembles the whole chain in one constructor: the filter goes into a plug-in core, the core
 * waits in a static slot, and opening the component builds a wrapper that takes it from there.
 * Start then configures and initializes the unit, and Render pulls a block through it, during
 * which the unit calls ProvideInput for its input. The filter notes what reached it in public
 * fields, which a test reads after the render next to the host buffers. The slot and the pointer
 * to the last wrapper are process-wide, so fixtures have to be constructed one at a time.
 */
#pragma once

// An Audio Unit instance of the wrapper over a probe filter, opened and driven through the
// host interface as a host does: formats, maximum frames, an input render callback,
// Initialize, renders into host buffers, MIDI and parameter calls.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "Platform/AudioUnit/AUPlugInDispatch.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CoreFoundation.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

namespace CorvelExt::AUPlugin::TestSupport
{

// The core's test filter with the layouts a test asks for, a gain per output channel, a
// settable tail and latency, counters of the two processing paths, and what the last
// block looked like (streams, MIDI, transport).
class CAUProbeFilter : public Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter
{
public:
    using CBase = Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter;
    // Events beyond this number are dropped from the record, without any sign other than
    // eventCount standing at the limit.
    static constexpr std::int32_t kMaxEvents = 4096;
    // Size of the per-channel arrays. Further channels are still included in inputChannels and
    // outputChannels, but they get no gain and no entry.
    static constexpr std::int32_t kMaxChannels = 8;

    CAUProbeFilter(const COptions& options, const Corvel::Audio::DSP::CProcessInfo& layouts)
        : CBase(options), m_Layouts(layouts)
    {
        // The array has no initializer of its own, so this loop is what gives it defined values; 1
        // leaves the output unchanged.
        for (float& gain : gains)
            gain = 1.0f;
    }

    const Corvel::Audio::DSP::IProcessInfo& GetIOConfigurations() const override { return m_Layouts; }
    void ProcessNoSilenceCheck(const Corvel::Audio::DSP::CProcessData& data) override // audio thread
    {
        ++signalBlocks;
        // Recorded before the base class runs, so the fields describe the block as it was handed
        // in.
        Record(data);
        CBase::ProcessNoSilenceCheck(data);
    }
    bool Process(const Corvel::Audio::DSP::CProcessData& data) override // audio thread
    {
        // Counts calls of this entry point; whether a given channel was silent is in inputSilent.
        ++silentBlocks;
        Record(data);
        return CBase::Process(data);
    }
    std::int32_t GetLatency() const override { return latency.load(); } // audio thread
    std::int32_t GetTailLength() const override { return tail.load(); } // audio thread

    std::int32_t signalBlocks = 0;
    std::int32_t silentBlocks = 0;
    float gains[kMaxChannels];
    // Atomic, as is the latency, so that a test can change the value while the audio thread reads
    // it.
    std::atomic<std::int32_t> tail{0};
    std::atomic<std::int32_t> latency{0};
    // Of the last processed block.
    Corvel::Audio::MIDI::CMIDIEvent events[kMaxEvents];
    std::int32_t eventCount = 0;
    // A count of -1 means that no stream list was passed, unlike 0, which is a list without
    // channels.
    std::int32_t inputChannels = -1;
    std::int32_t outputChannels = -1;
    // Record overwrites just the channels present in the block. After a stereo block followed by a
    // mono one, entry 1 still describes the stereo block, so read these up to inputChannels.
    std::int32_t inputOffsets[kMaxChannels] = {};
    std::int32_t inputStrides[kMaxChannels] = {};
    bool inputSilent[kMaxChannels] = {};
    // The addresses as seen during the block, with no samples copied: they tell where the input
    // lay, not what it contained.
    const float* inputData[kMaxChannels] = {};
    Corvel::Audio::DSP::ITransportInfo* transport = nullptr;
    double tempo = 0.0;
    bool hadMIDIOutput = false;
    // MIDI the filter sends out in its next block.
    std::vector<Corvel::Audio::MIDI::CMIDIEvent> toSend;

protected:
    bool ConsumesMIDI() const override { return true; }                      // audio thread
    void ProcessBlock(const Corvel::Audio::DSP::CProcessData& data) override // audio thread
    {
        // The base class has to write the output first, since the gains below scale what it
        // produced in place.
        CBase::ProcessBlock(data);
        if (data.outputs != nullptr)
            for (std::int32_t c = 0; c < data.outputs->GetCount() && c < kMaxChannels; ++c)
            {
                Corvel::Audio::DSP::IAudioStream& stream = data.outputs->GetAt(c);
                float* samples = stream.GetData();
                const auto stride = static_cast<std::size_t>(stream.GetStride());
                // The stride keeps a gain on its own channel in interleaved data: with stride 2,
                // channel 0 touches samples 0, 2, 4 and so on. A stream without data is skipped.
                for (std::int32_t k = 0; samples != nullptr && k < data.sampleCount; ++k)
                    samples[static_cast<std::size_t>(k) * stride] *= gains[c];
            }
        // The list is not emptied here, so its events go out again with each later block until the
        // test clears it.
        if (data.midiOutput != nullptr)
            for (const auto& event : toSend)
                data.midiOutput->ReceiveEvent(event);
    }

private:
    void Record(const Corvel::Audio::DSP::CProcessData& data) // audio thread
    {
        // Cleared first, so a block without MIDI input reads as 0 events and not as the previous
        // block's.
        eventCount = 0;
        if (data.midiInput != nullptr)
            for (std::int32_t i = 0; i < data.midiInput->GetCount() && eventCount < kMaxEvents; ++i)
                events[eventCount++] = Corvel::Audio::MIDI::CMIDIEvent(data.midiInput->GetAt(i));
        inputChannels = data.inputs != nullptr ? data.inputs->GetCount() : -1;
        outputChannels = data.outputs != nullptr ? data.outputs->GetCount() : -1;
        for (std::int32_t c = 0; data.inputs != nullptr && c < data.inputs->GetCount() && c < kMaxChannels;
             ++c)
        {
            const Corvel::Audio::DSP::IAudioStream& stream = data.inputs->GetAt(c);
            // The offset is read through the concrete stream class; a stream of another class is
            // recorded with offset -1.
            const auto* view = dynamic_cast<const Corvel::Audio::DSP::CAudioStream*>(&stream);
            inputOffsets[c] = view != nullptr ? view->GetOffset() : -1;
            inputStrides[c] = stream.GetStride();
            inputSilent[c] = stream.IsSilent();
            inputData[c] = stream.GetConstData();
        }
        transport = data.transport;
        // -1 marks a block without transport, which keeps it apart from a transport that reports a
        // tempo of 0.
        tempo = data.transport != nullptr ? data.transport->GetTempo() : -1.0;
        hadMIDIOutput = data.midiOutput != nullptr;
    }

    Corvel::Audio::DSP::CProcessInfo m_Layouts;
};

// The wrapper as the test component constructs it: over the core the fixture made.
class CTestPlug : public CAUPlug
{
public:
    // The constructor receives nothing but the instance, so the core has to come through the
    // static slot, which must be filled before the component is opened.
    explicit CTestPlug(AudioComponentInstance instance) : CAUPlug(instance, std::move(NextCore()))
    {
        // Runs after the CAUPlug constructor, so the pointer stays as it was if that one throws.
        LastConstructed() = this;
    }
    static std::unique_ptr<CAudioPluginInternalsBase>& NextCore()
    {
        static std::unique_ptr<CAudioPluginInternalsBase> core;
        return core;
    }
    static CTestPlug*& LastConstructed()
    {
        static CTestPlug* plug = nullptr;
        return plug;
    }
};

// The test component of a type ('aumf', 'aumi', ...), registered once per type.
inline AudioComponent TestComponent(OSType type)
{
    const AudioComponentDescription description{type, MakeFourCharCode("Tplg"), MakeFourCharCode("Test"), 0,
                                                0};
    if (AudioComponent found = AudioComponentFindNext(nullptr, &description))
        return found;
    // The same MIDI lookup is registered whatever the type, so the type changes how the component
    // is described but not which table it answers from.
    return AudioComponentRegister(&description, CFSTR("Test: wrapper"), 0x10000,
                                  &APFactory<AUMIDILookup, CTestPlug>::Factory);
}

// Host buffers of one bus: one interleaved buffer, or one buffer per channel.
class CHostBuffers
{
public:
    // The list lives in 64-bit words to be aligned for the pointers inside it. The byte size is
    // rounded up with one word to spare: 40 bytes take (40 + 7) / 8 + 1 = 6 words.
    CHostBuffers(UInt32 channels, UInt32 frames, bool interleaved)
        : m_Channels(channels), m_Frames(frames), m_Interleaved(interleaved),
          m_Samples(static_cast<std::size_t>(channels) * frames, 0.0f),
          m_ListStorage((AudioBufferListSize(interleaved ? 1 : channels) + 7) / 8 + 1)
    {
        Reset();
    }
    // The pointers as the host hands them before each render.
    void Reset()
    {
        // Rewrites the whole list, because a render may leave other pointers or sizes in it. The
        // samples are not touched, so values from Fill are still there when Render has called
        // this.
        AudioBufferList& list = List();
        const UInt32 buffers = m_Interleaved ? 1 : m_Channels;
        list.mNumberBuffers = buffers;
        for (UInt32 b = 0; b < buffers; ++b)
        {
            list.mBuffers[b].mNumberChannels = m_Interleaved ? m_Channels : 1;
            // For 2 channels of 512 frames this is 4096 bytes in the one interleaved buffer, or
            // 2048 in each of the two separate ones.
            list.mBuffers[b].mDataByteSize =
                static_cast<UInt32>((m_Interleaved ? m_Channels : 1) * m_Frames * sizeof(float));
            list.mBuffers[b].mData =
                m_Samples.data() + (m_Interleaved ? 0 : static_cast<std::size_t>(b) * m_Frames);
        }
    }
    AudioBufferList& List() { return *reinterpret_cast<AudioBufferList*>(m_ListStorage.data()); }
    float& At(UInt32 channel, UInt32 frame)
    {
        // Frame 3 of channel 1 with 2 channels of 512 frames is sample 3 * 2 + 1 = 7 when
        // interleaved, and 512 + 3 = 515 otherwise. Neither index is range-checked.
        return m_Interleaved ? m_Samples[static_cast<std::size_t>(frame) * m_Channels + channel]
                             : m_Samples[static_cast<std::size_t>(channel) * m_Frames + frame];
    }
    void Fill(float value) { std::fill(m_Samples.begin(), m_Samples.end(), value); }
    UInt32 Channels() const { return m_Channels; }
    UInt32 Frames() const { return m_Frames; }

private:
    UInt32 m_Channels;
    UInt32 m_Frames;
    bool m_Interleaved;
    std::vector<float> m_Samples;
    std::vector<std::uint64_t> m_ListStorage;
};

// A sine per channel (channel c at frequency 440 (c + 1) Hz, amplitude 0.5), continuing
// from block to block.
inline float SineSample(UInt32 channel, double frame, double rate)
{
    // Depends on its arguments alone, so a test can compute the expected sample of any frame
    // without tracking a phase.
    return static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * (channel + 1) * frame / rate));
}

struct CFixtureConfig
{
    Corvel::Audio::DSP::CProcessInfo layouts = Corvel::Audio::DSP::CProcessInfo(2);
    Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter::COptions filter = DefaultFilter();
    OSType type = kAudioUnitType_MusicEffect;
    // Folder of the factory ".preset" files (ending in "/"); empty: no presets.
    std::string factoryPresets;

    static Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter::COptions DefaultFilter()
    {
        Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter::COptions options;
        options.params = 3;
        options.outputs = 2;
        return options;
    }
};

class CAUPlugFixture
{
public:
    // ProvideInput computes its sine at this rate even if a test has set a format with another
    // one.
    static constexpr double kRate = 48000.0;
    // Start announces this as the largest slice, so buffers passed to Render should hold no more
    // frames.
    static constexpr UInt32 kMaxFrames = 512;

    explicit CAUPlugFixture(const CFixtureConfig& config = CFixtureConfig())
        : m_Settings(config.factoryPresets, "", "au-plug-test")
    {
        // A plain pointer for the tests to look through; the core receives the filter in its setup
        // and owns it, so it must not be deleted here or used once the unit is gone.
        filter = new CAUProbeFilter(config.filter, config.layouts);
        Corvel::Audio::Plugin::CAudioPluginSetup setup;
        setup.mainFilter = filter;
        Corvel::Audio::Plugin::CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        CTestPlug::NextCore() = std::make_unique<Corvel::Audio::Plugin::TestSupport::CRecordingInternals>(
            setup, "AU", m_Settings, services);
        // Cleared so that plug ends up null when the open builds no wrapper, rather than pointing
        // at one from an earlier fixture.
        CTestPlug::LastConstructed() = nullptr;
        openStatus = AudioComponentInstanceNew(TestComponent(config.type), &unit);
        plug = CTestPlug::LastConstructed();
        // Drops a core that no wrapper took, so a failed open cannot pass it on to the next
        // instance.
        CTestPlug::NextCore().reset();
    }
    ~CAUPlugFixture()
    {
        // The destructor body runs before the members are destroyed, so the message loop whose
        // address the core holds still exists while the unit closes.
        if (unit != nullptr)
            AudioComponentInstanceDispose(unit);
    }
    // A copy would dispose the same unit twice, and the input callback holds the address of this
    // object.
    CAUPlugFixture(const CAUPlugFixture&) = delete;
    CAUPlugFixture& operator=(const CAUPlugFixture&) = delete;

    static AudioStreamBasicDescription Format(UInt32 channels, bool interleaved, double rate = kRate)
    {
        AudioStreamBasicDescription format{};
        format.mSampleRate = rate;
        format.mFormatID = kAudioFormatLinearPCM;
        format.mFormatFlags =
            kAudioFormatFlagsNativeFloatPacked | (interleaved ? 0u : kAudioFormatFlagIsNonInterleaved);
        // The byte fields describe one buffer: a stereo frame is 8 bytes when interleaved, but 4
        // in each buffer when not.
        const UInt32 perFrame = interleaved ? channels : 1;
        format.mBytesPerPacket = 4 * perFrame;
        format.mFramesPerPacket = 1;
        format.mBytesPerFrame = 4 * perFrame;
        format.mChannelsPerFrame = channels;
        format.mBitsPerChannel = 32;
        return format;
    }

    OSStatus SetFormat(AudioUnitScope scope, AudioUnitElement element, UInt32 channels, bool interleaved)
    {
        const AudioStreamBasicDescription format = Format(channels, interleaved);
        return AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, element, &format,
                                    sizeof(format));
    }

    // Input 0 fed by the fixture's callback, formats on both sides, maximum frames, Initialize.
    OSStatus Start(UInt32 inChannels = 2, UInt32 outChannels = 2, bool interleaved = true,
                   bool feedInput = true)
    {
        // Formats and the slice limit must be in place before AudioUnitInitialize, when a unit
        // prepares for them; the first failing step ends the sequence and its status is returned.
        // An input count of 0 skips just the format, so the callback is still set unless feedInput
        // is false as well.
        if (inChannels > 0)
            if (OSStatus status = SetFormat(kAudioUnitScope_Input, 0, inChannels, interleaved);
                status != noErr)
                return status;
        if (OSStatus status = SetFormat(kAudioUnitScope_Output, 0, outChannels, interleaved); status != noErr)
            return status;
        const UInt32 maxFrames = kMaxFrames;
        if (OSStatus status = AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                                   kAudioUnitScope_Global, 0, &maxFrames, sizeof(maxFrames));
            status != noErr)
            return status;
        if (feedInput)
            if (OSStatus status = FeedInput(0); status != noErr)
                return status;
        return AudioUnitInitialize(unit);
    }

    OSStatus FeedInput(AudioUnitElement element)
    {
        const AURenderCallbackStruct callback{&CAUPlugFixture::ProvideInput, this};
        return AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input,
                                    element, &callback, sizeof(callback));
    }

    // Renders bus into the buffers at the next sample time (or at the given one).
    OSStatus Render(CHostBuffers& buffers, UInt32 bus = 0, double sampleTime = -1.0)
    {
        buffers.Reset();
        AudioTimeStamp stamp{};
        stamp.mSampleTime = sampleTime >= 0.0 ? sampleTime : nextSampleTime;
        stamp.mFlags = kAudioTimeStampSampleTimeValid;
        // Cleared so that a silence flag found afterwards comes from this render and not from the
        // one before.
        lastFlags = 0;
        const OSStatus status =
            AudioUnitRender(unit, &lastFlags, &stamp, bus, buffers.Frames(), &buffers.List());
        // Moves on even when the render failed, but not for an explicit time. Two plain calls with
        // 512 frames run at 0 and 512, so rendering a second bus for the same slice needs the
        // first call's time passed in.
        if (sampleTime < 0.0)
            nextSampleTime += buffers.Frames();
        return status;
    }

    // The input callback: the sine (or silence) at the stamp's sample time, into whatever
    // buffer layout the element has; the silence flag when asked.
    static OSStatus ProvideInput(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* stamp,
                                 UInt32, UInt32 frames, AudioBufferList* data)
    {
        auto* self = static_cast<CAUPlugFixture*>(refCon);
        // Counted before the failure check, so a pull that is made to fail is counted too.
        ++self->inputPulls;
        if (self->failInput)
            return -1;
        UInt32 channel = 0;
        for (UInt32 b = 0; b < data->mNumberBuffers; ++b)
        {
            AudioBuffer& buffer = data->mBuffers[b];
            auto* samples = static_cast<float*>(buffer.mData);
            // The channel number runs on across buffers, so two mono buffers receive the same two
            // sines as one stereo buffer and the layout does not change the signal.
            for (UInt32 c = 0; c < buffer.mNumberChannels; ++c, ++channel)
                for (UInt32 f = 0; f < frames && samples != nullptr; ++f)
                    samples[f * buffer.mNumberChannels + c] =
                        self->silentInput ? 0.0f : SineSample(channel, stamp->mSampleTime + f, kRate);
        }
        // The flag comes on top of the zeros written above, so the input is silent even for a
        // reader that ignores the flag.
        if (self->silentInput)
            *flags |= kAudioUnitRenderAction_OutputIsSilence;
        return noErr;
    }

    CAUProbeFilter* filter = nullptr;
    CTestPlug* plug = nullptr;
    AudioUnit unit = nullptr;
    OSStatus openStatus = -1;
    double nextSampleTime = 0.0;
    AudioUnitRenderActionFlags lastFlags = 0;
    std::atomic<int> inputPulls{0};
    bool silentInput = false;
    bool failInput = false;

private:
    Corvel::Audio::Plugin::TAudioPluginConfig<Corvel::Audio::Plugin::TestSupport::CFolderPaths> m_Settings;
    Corvel::System::CMessageLoop m_Loop;
};

// A string the unit hands out, as text ("<null>" for none).
inline std::string Text(CFStringRef text)
{
    if (text == nullptr)
        return "<null>";
    char buffer[256] = {};
    CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    return buffer;
}

} // namespace CorvelExt::AUPlugin::TestSupport
