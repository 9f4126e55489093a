#pragma once

// A small Audio Unit host of our own for the bundle tests: it meets a built component
// bundle only through the host interface of the Audio Unit layer (registry, instances,
// selector calls), the way a real host does. It sets stream formats, feeds inputs through
// render callbacks, renders interleaved or de-interleaved host buffers, sends MIDI,
// collects MIDI output, reads and writes parameters and properties and saves and restores
// class info. Nothing of the wrapper is linked in.

#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreFoundation/CoreFoundation.h"
#include "Tests/Support/CAudioThread.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Test::AUHost
{

// "aumf" for 'aumf'.
std::string FourCC(OSType code);

// The string's UTF-8 text; empty for none.
std::string Text(CFStringRef text);

// Registers the components of a <Name>.component folder once per process (the layer
// loads a bundle once) and returns the first registered component of that type,
// subtype and manufacturer (0 matches any); null when there is none.
AudioComponent FindBundleComponent(const std::string& bundlePath, OSType type = 0, OSType subtype = 0,
                                   OSType manufacturer = 0);

// A 32-bit float linear-PCM format as hosts set it.
AudioStreamBasicDescription FloatFormat(UInt32 channels, bool interleaved, Float64 sampleRate);

// One MIDI packet the unit sent to the host.
struct SMIDIOutPacket
{
    Float64 sampleTime = 0.0;
    UInt32 timeStampFlags = 0;
    UInt32 outputNumber = 0;
    UInt16 length = 0;
    std::array<std::uint8_t, 256> data{};

    std::vector<std::uint8_t> Bytes() const { return std::vector<std::uint8_t>(data.begin(), data.begin() + length); }
};

// One property-listener notification.
struct SPropertyNote
{
    AudioUnitPropertyID id = 0;
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
};

// One opened instance with the host's buffers around it.
class CMiniAUHost
{
public:
    CMiniAUHost();
    // Uninitializes and disposes of the instance.
    ~CMiniAUHost();
    CMiniAUHost(const CMiniAUHost&) = delete;
    CMiniAUHost& operator=(const CMiniAUHost&) = delete;

    OSStatus Open(AudioComponent component);
    AudioUnit Unit() const { return m_Unit; }

    // Formats and set-up, before Initialize.
    OSStatus SetFormat(AudioUnitScope scope, AudioUnitElement element, UInt32 channels, bool interleaved,
                       Float64 sampleRate = 48000.0);
    OSStatus GetFormat(AudioUnitScope scope, AudioUnitElement element, AudioStreamBasicDescription& format) const;
    OSStatus SetMaxFrames(UInt32 frames);
    // The element's channel-configuration table (property 13); empty when not answered.
    std::vector<AUChannelInfo> ChannelTable(OSStatus* status = nullptr) const;
    UInt32 ElementCount(AudioUnitScope scope) const;
    // Feeds input element `element` from the host's input samples (InputSample) through a
    // render callback.
    OSStatus ConnectInput(AudioUnitElement element);

    OSStatus Initialize();
    OSStatus Uninitialize();
    OSStatus Reset();

    // Host buffers for every element, laid out as the current formats say (interleaved:
    // one buffer of all channels; otherwise one buffer per channel), for up to maxFrames.
    // Allocates: call after the formats are set, before rendering.
    bool PrepareBuffers(UInt32 maxFrames);
    // The host's input sample of an input element, de-interleaved (the callback lays it
    // out as the element's format asks).
    float& InputSample(AudioUnitElement element, UInt32 channel, UInt32 frame);
    // How often the unit pulled the host's input.
    std::size_t InputPulls() const { return m_InputPulls.load(); }
    // Renders output bus `bus` at the current sample time into the host's buffers of that
    // bus; flags in and out. Allocates nothing.
    OSStatus Render(UInt32 bus, UInt32 frames, AudioUnitRenderActionFlags* flags = nullptr); // audio thread
    // Renders bus 0, then moves the sample time on by frames.
    OSStatus RenderBlock(UInt32 frames, AudioUnitRenderActionFlags* flags = nullptr); // audio thread
    Float64 SampleTime() const { return m_SampleTime; }
    // The host's output sample of an output bus after a render (interleaving undone).
    float OutputSample(UInt32 bus, UInt32 channel, UInt32 frame) const;
    // Sets every sample of the output bus's host buffers (to see what a render leaves).
    void FillOutput(UInt32 bus, float value);
    // The buffer list of an output bus as the unit left it after the last render.
    const AudioBufferList* OutputList(UInt32 bus) const;

    // MIDI in (selector 0x0101) and out (property 48, packets kept up to the capacity;
    // the callback allocates nothing).
    OSStatus SendMIDI(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset = 0);
    OSStatus CaptureMIDIOutput(std::size_t capacity);
    std::vector<SMIDIOutPacket> MIDIOutput() const;
    void ClearMIDIOutput();

    // Parameters and properties.
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitParameterValue& value,
                          AudioUnitScope scope = kAudioUnitScope_Global, AudioUnitElement element = 0) const;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value,
                          AudioUnitScope scope = kAudioUnitScope_Global, AudioUnitElement element = 0);
    std::vector<AudioUnitParameterID> ParameterList(AudioUnitScope scope = kAudioUnitScope_Global) const;
    // The info record; the strings it holds are the caller's to release (ReleaseParameterInfo).
    OSStatus GetParameterInfo(AudioUnitParameterID id, AudioUnitParameterInfo& info,
                              AudioUnitScope scope = kAudioUnitScope_Global) const;
    static void ReleaseParameterInfo(AudioUnitParameterInfo& info);
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32& size,
                             bool& writable) const;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                         UInt32& size) const;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         UInt32 size);
    template <class T>
    OSStatus Get(AudioUnitPropertyID id, T& value, AudioUnitScope scope = kAudioUnitScope_Global,
                 AudioUnitElement element = 0) const
    {
        UInt32 size = sizeof(T);
        return GetProperty(id, scope, element, &value, size);
    }
    template <class T>
    OSStatus Set(AudioUnitPropertyID id, const T& value, AudioUnitScope scope = kAudioUnitScope_Global,
                 AudioUnitElement element = 0)
    {
        return SetProperty(id, scope, element, &value, sizeof(T));
    }

    // Class info (property 0): a new reference (the caller releases it), null on failure.
    CFPropertyListRef SaveClassInfo(OSStatus* status = nullptr) const;
    OSStatus RestoreClassInfo(CFPropertyListRef classInfo);

    // Property listeners: notifications are recorded (main thread only).
    OSStatus Listen(AudioUnitPropertyID id);
    std::vector<SPropertyNote> Notes() const;

private:
    struct SBus
    {
        AudioStreamBasicDescription format{};
        std::vector<float> samples; // as the format lays them out
        std::vector<std::uint8_t> listMemory;
        AudioBufferList* list = nullptr;
    };

    static OSStatus InputCallback(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                                  UInt32 bus, UInt32 frames, AudioBufferList* data); // audio thread
    static OSStatus MIDIOutCallback(void* userData, const AudioTimeStamp* timeStamp, UInt32 output,
                                    const MIDIPacketList* packets); // audio thread
    static void PropertyListener(void* refCon, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element);
    static void LayOut(SBus& bus, UInt32 frames); // audio thread
    bool MakeBus(AudioUnitScope scope, AudioUnitElement element, UInt32 maxFrames, SBus& bus) const;

    AudioUnit m_Unit = nullptr;
    bool m_Initialized = false;
    UInt32 m_MaxFrames = 0;
    Float64 m_SampleTime = 0.0;
    std::vector<SBus> m_Inputs;
    // De-interleaved host input per input element: channel-major, m_MaxFrames per channel.
    std::vector<std::vector<float>> m_InputSamples;
    std::vector<SBus> m_Outputs;
    std::atomic<std::size_t> m_InputPulls{0};

    mutable std::mutex m_MIDIMutex;
    std::vector<SMIDIOutPacket> m_MIDIOut;
    std::size_t m_MIDICapacity = 0;

    mutable std::mutex m_NotesMutex;
    std::vector<SPropertyNote> m_Notes;
    std::vector<AudioUnitPropertyID> m_Listening;
};

} // namespace Corvel::Test::AUHost
