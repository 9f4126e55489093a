#pragma once

// A configurable Audio Unit registered in-process for the host tests. A test describes
// the unit (CFakeAudioUnitConfig), registers it, lets the code under test open it
// through the registry, then finds the live object of the instance and reads what the
// host did to it.
//
// Registration: components stay registered for the whole process. Registering a
// description (type, subtype, manufacturer) again replaces the configuration the next
// instance of it is built from; the component's name and version stay those of the first
// registration, so tests that check names give each case its own subtype.
//
// Rendering: every fed input element is pulled once per time stamp. Output bus b,
// channel c = input element b, channel c times the gain parameter when one is
// configured, else a copy; channels beyond the input's are silent. An output bus without
// a fed input element of the same number (an instrument, or no callback set) renders
// FakeSignal. Bypassed (property 21), the output is the input unchanged. Formats are
// taken as non-interleaved 32-bit float.
//
// Records: written by whichever thread calls the unit (the render records on the render
// thread, without allocating: they have fixed capacities and drop what does not fit).
// Read them while no call of the instance runs (after joining a render thread).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AudioUnit/AUBase.h"
#include "Platform/AudioUnit/AUMIDIBase.h"
#include "Platform/AudioUnit/AudioUnitHost.h"

namespace FakeAU
{

struct FakeParameter
{
    AudioUnitParameterID id = 0;
    // Copied into the 52-character C name field; exactly 52 characters leave no NUL.
    std::string name;
    // Answered as cfNameString with kAudioUnitParameterFlag_HasCFNameString (the C field
    // then holds the same text, cut to fit).
    bool cfName = false;
    AudioUnitParameterUnit unit = kAudioUnitParameterUnit_Generic;
    // For kAudioUnitParameterUnit_CustomUnit: the unitName string.
    std::string customUnitName;
    // With kAudioUnitParameterFlag_CFNameRelease in flags, cfNameString and unitName are
    // retained for the host (it releases each once); without it the unit keeps them alive.
    // kAudioUnitProperty_ParameterInfo for this id fails (kAudioUnitErr_InvalidParameter).
    bool failInfo = false;
    AudioUnitParameterOptions flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
    AudioUnitParameterValue minValue = 0.0f;
    AudioUnitParameterValue maxValue = 1.0f;
    AudioUnitParameterValue defaultValue = 0.0f;
    // kAudioUnitProperty_ParameterValueStrings (a new array for the host to release);
    // empty: the property is not answered.
    std::vector<std::string> valueStrings;
    // kAudioUnitProperty_ParameterStringFromValue answers (a new string for the host to
    // release) for exact values; a value not
    // listed (or an empty list) is refused with kAudioUnitErr_InvalidPropertyValue.
    // A request without a value asks for the current value.
    std::vector<std::pair<AudioUnitParameterValue, std::string>> stringsForValues;
    // kAudioUnitProperty_ParameterValueFromString answers for exact texts; others refused.
    std::vector<std::pair<std::string, AudioUnitParameterValue>> valuesForStrings;
};

struct FakePreset
{
    SInt32 number = 0;
    std::string name;
};

// Which selectors the instance answers.
enum class FakeLookup
{
    Base,  // no MIDI selectors
    MIDI,  // MIDI event and system exclusive
    Music, // also instruments and notes
};

struct CFakeAudioUnitConfig
{
    AudioComponentDescription description{0x61756678 /* 'aufx' */, 0x466B3031 /* 'Fk01' */,
                                          0x46616B65 /* 'Fake' */, 0, 0};
    // Component name, "<manufacturer>: <unit>" as registries give it.
    std::string name = "Acme Audio: Fake Unit";
    UInt32 version = 0x00010000;
    FakeLookup lookup = FakeLookup::MIDI;

    UInt32 inputElements = 1;
    UInt32 outputElements = 1;
    // Channels of each element's initial stream format (missing entries: 2).
    std::vector<UInt32> inputChannels;
    std::vector<UInt32> outputChannels;
    // kAudioUnitProperty_SupportedNumChannels; nullopt: the property is not answered.
    std::optional<std::vector<AUChannelInfo>> supportedChannels;

    bool bypassSupported = true;
    // Seconds; infinity allowed.
    Float64 latencySeconds = 0.0;
    Float64 tailSeconds = 0.0;

    std::vector<FakePreset> factoryPresets;
    std::vector<FakeParameter> parameters;
    // The parameter whose value multiplies the output; nullopt: output = input.
    std::optional<AudioUnitParameterID> gainParameter;

    // Failures.
    bool refuseStreamFormats = false; // every stream format write: kAudioUnitErr_FormatNotSupported
    bool failInitialize = false;      // AudioUnitInitialize: kAudioUnitErr_FailedInitialization
    bool refuseClassInfo = false;     // class info read and write: kAudioUnitErr_InvalidProperty
    bool noParameterList = false;     // kAudioUnitProperty_ParameterList not answered

    // kAudioUnitProperty_CocoaUI: 0 classes = not answered; else a view bundle location and
    // that many class names (retained for the host).
    UInt32 cocoaViewClasses = 0;
};

// One MIDI packet the unit sends; timeStamp is handed over as it is.
struct FakeMIDIPacket
{
    MIDITimeStamp timeStamp = 0;
    std::vector<UInt8> bytes;
};

// What the host's call-backs (property 27) answered during a render.
struct FakeHostAnswers
{
    bool beatAndTempoAsked = false;
    OSStatus beatAndTempoStatus = 0;
    Float64 currentBeat = 0.0;
    Float64 currentTempo = 0.0;

    bool musicalTimeAsked = false;
    OSStatus musicalTimeStatus = 0;
    UInt32 deltaSampleOffsetToNextBeat = 0;
    Float32 timeSigNumerator = 0.0f;
    UInt32 timeSigDenominator = 0;
    Float64 currentMeasureDownBeat = 0.0;

    bool transportAsked = false;
    OSStatus transportStatus = 0;
    Boolean isPlaying = false;
    Boolean transportStateChanged = false;
    Float64 currentSampleInTimeLine = 0.0;
    Boolean isCycling = false;
    Float64 cycleStartBeat = 0.0;
    Float64 cycleEndBeat = 0.0;
};

struct FakeRenderCall
{
    UInt32 bus = 0;
    UInt32 frames = 0;
    Float64 sampleTime = 0.0;
    UInt32 timeStampFlags = 0;
    AudioUnitRenderActionFlags actionFlags = 0;
    // Asked once per time stamp (at the first bus rendered for it).
    FakeHostAnswers host;
};

struct FakeMIDIEvent
{
    UInt8 status = 0;
    UInt8 data1 = 0;
    UInt8 data2 = 0;
    UInt32 offsetSampleFrame = 0;
};

struct FakePropertyWrite
{
    AudioUnitPropertyID id = 0;
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
    UInt32 size = 0;
    OSStatus status = 0;                  // what the unit answered
    UInt32 u32 = 0;                       // the first 4 bytes (flags, counts)
    Float64 f64 = 0.0;                    // an 8-byte value (sample rate)
    AudioStreamBasicDescription format{}; // a stream format
    SInt32 presetNumber = 0;              // kAudioUnitProperty_PresentPreset
    char presetName[64] = {};             // its name as UTF-8 (cut to fit)
};

struct FakeParameterSet
{
    AudioUnitParameterID id = 0;
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
    AudioUnitParameterValue value = 0.0f;
    UInt32 bufferOffset = 0;
};

struct FakeReset
{
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
};

// The signal an output bus renders without an input: channel c, frame n of the timeline
// (sample time + offset in the block).
inline float FakeSignal(UInt32 channel, SInt64 frame)
{
    return static_cast<float>((frame % 97) + 1) / 128.0f * (channel % 2 == 0 ? 1.0f : -1.0f);
}

class CFakeAudioUnit : public AUBase, public AUMIDIBase
{
public:
    // Capacities of the records.
    static constexpr std::size_t kMaxRecords = 4096;
    static constexpr std::size_t kMaxSysExBytes = 4096;
    // Samples kept per input channel (from the first pull on).
    static constexpr std::size_t kMaxInputSamples = 1 << 16;

    explicit CFakeAudioUnit(AudioComponentInstance instance);
    ~CFakeAudioUnit() override;

    // The live fake behind a host's instance; null for another unit. Valid until disposed.
    static CFakeAudioUnit* Find(AudioUnit unit);
    // The most recently created live instance of the subtype (null when none lives).
    static CFakeAudioUnit* FindNewest(OSType subtype);
    // Live instances of the subtype.
    static std::size_t LiveCount(OSType subtype);

    const CFakeAudioUnitConfig& GetConfig() const { return *m_Config; }
    // Numbers the instances of the process in order of creation: tell instances apart by
    // it, not by address, which the allocator reuses once an instance is disposed.
    std::uint64_t GetSerial() const { return m_Serial; }

    // ---- Records ----------------------------------------------------------------------------
    std::vector<FakeRenderCall> renderCalls;
    // Per input element, per channel: the samples pulled through the host's input
    // call-back, block after block.
    std::vector<std::vector<std::vector<float>>> pulledInput;
    std::vector<FakeMIDIEvent> midiEvents;
    // System-exclusive messages as received (kMaxSysExBytes in all).
    std::vector<std::vector<UInt8>> SysExMessages() const;
    std::vector<FakePropertyWrite> propertyWrites;
    std::vector<FakeReset> resets;
    // AudioUnitSetParameter calls (not the unit's own changes, nor restored state).
    std::vector<FakeParameterSet> parameterSets;
    std::size_t SetCountOf(AudioUnitParameterID id) const;
    std::atomic<int> initializeCount{0};
    std::atomic<int> uninitializeCount{0};
    std::atomic<int> resetCount{0};

    // The writes of one property, in order.
    std::vector<FakePropertyWrite> WritesOf(AudioUnitPropertyID id) const;
    bool IsBypassed() const { return m_Bypass.load(std::memory_order_acquire); }
    // The offline flag as last written (false before).
    bool IsOfflineRender() const { return m_Offline.load(std::memory_order_acquire); }
    // A parameter value as the unit holds it (NaN for an unknown id).
    AudioUnitParameterValue ParameterValue(AudioUnitParameterID id);
    void ClearRecords();

    // ---- Driving the unit -------------------------------------------------------------------
    // Sent through the host's MIDI output call-back from the next render (on its thread),
    // in one packet list; may be called while another thread renders.
    void SendMIDIFromNextRender(const std::vector<FakeMIDIPacket>& packets);
    // Sent at once on the calling thread (between blocks or while another thread renders),
    // stamped with the last rendered sample time; the call-back's status, or
    // kAudioUnitErr_NoConnection when the host set none.
    OSStatus SendMIDINow(const std::vector<FakeMIDIPacket>& packets);
    // Changes a parameter as the unit's own editor would: sets it and notifies the
    // value-change event (with begin/end gestures around it when asked).
    void ChangeParameterFromUnit(AudioUnitParameterID id, AudioUnitParameterValue value, bool withGesture);
    // Changes latency, tail or bypass and reports the property change to the host's
    // property listeners.
    void SetLatencySeconds(Float64 seconds);
    void SetTailSeconds(Float64 seconds);
    void SetBypassFromUnit(bool bypass);

    // ---- The unit -----------------------------------------------------------------------------
    // Elements with the configured formats, parameters at their defaults.
    void PostConstructor() override;
    // Counted also when it fails.
    OSStatus Initialize() override;
    void Cleanup() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, bool& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* inData, UInt32 inDataSize) override;
    OSStatus RenderBus(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                       UInt32 inBusNumber, UInt32 nFrames) override; // audio thread
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value,
                          UInt32 bufferOffsetInFrames) override; // audio thread
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                              AudioUnitParameterInfo& outInfo) override;
    OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id,
                                      CFArrayRef* outStrings) override;
    OSStatus SaveState(CFPropertyListRef* outData) override;
    OSStatus RestoreState(CFPropertyListRef plist) override;
    OSStatus GetPresets(CFArrayRef* outData) const override;
    OSStatus NewFactoryPresetSet(const AUPreset& newFactoryPreset) override;
    Float64 GetLatency() override;
    Float64 GetTailTime() override;
    bool SupportsTail() override { return true; }
    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                const AudioStreamBasicDescription& prevFormat,
                                const AudioStreamBasicDescription& newFormat) override;
    AUMIDIBase* GetMIDIBase() override { return this; }

    OSStatus HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2,
                             UInt32 inStartFrame) override;              // audio thread
    OSStatus HandleSysEx(const UInt8* inData, UInt32 inLength) override; // audio thread

    // The factory every fake component is registered with.
    static AudioComponentPlugInInterface* Factory(const AudioComponentDescription* description);

private:
    using PacketList = std::unique_ptr<MIDIPacketList, void (*)(void*)>;

    CFakeAudioUnit(AudioComponentInstance instance, std::shared_ptr<const CFakeAudioUnitConfig> config);
    static PacketList BuildPacketList(const std::vector<FakeMIDIPacket>& packets);
    void RecordWrite(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                     UInt32 size, OSStatus status);
    void AskHost(FakeHostAnswers& answers);                // audio thread
    void SendPendingMIDI(const AudioTimeStamp& timeStamp); // audio thread
    const FakeParameter* FindParameter(AudioUnitParameterID id) const;

    std::shared_ptr<const CFakeAudioUnitConfig> m_Config;
    std::uint64_t m_Serial;
    std::atomic<bool> m_Bypass{false};
    std::atomic<bool> m_Offline{false};
    std::atomic<Float64> m_LastSampleTime{0.0}; // of the last time stamp rendered, for other threads
    std::atomic<Float64> m_Latency{0.0};
    std::atomic<Float64> m_Tail{0.0};
    std::atomic<AUMIDIOutputCallback> m_MIDIOutput{nullptr};
    std::atomic<void*> m_MIDIOutputUserData{nullptr};
    std::vector<PacketList> m_SentMIDI;
    std::atomic<MIDIPacketList*> m_PendingMIDI{nullptr};
    std::vector<UInt8> m_SysExBytes; // the messages back to back
    std::vector<std::size_t> m_SysExLengths;
    std::vector<CFStringRef> m_Strings; // name and unit name per parameter, then preset names
    std::vector<AUChannelInfo> m_ChannelTable;
    std::vector<AUPreset> m_Presets;
};

// Registers the description (or replaces its configuration, see above); the component.
AudioComponent RegisterFakeAudioUnit(const CFakeAudioUnitConfig& config);

// A new instance of the registered fake (null when the description is not registered or
// the instance cannot be made); dispose with AudioComponentInstanceDispose.
AudioUnit NewFakeAudioUnitInstance(const CFakeAudioUnitConfig& config);

// On the process's main thread: runs the main run loop's requests until the predicate
// holds or timeoutSeconds pass. True when the predicate held.
bool PumpMainRunLoopUntil(const std::function<bool()>& predicate, double timeoutSeconds);

} // namespace FakeAU
