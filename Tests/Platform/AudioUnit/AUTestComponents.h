/*
 * Provides the components under test and the means to steer them and look inside. RegisterOnce
 * ties a lookup table and an object type to a description, and CInstance opens the component and
 * disposes it. Each object enters itself in a shared map while it is constructed and leaves it
 * when destroyed, which lets Object lead from a unit handle back to the C++ object. EffectControl
 * works in the other direction: tests set its switches before a call, and the effect acts on them
 * and counts its constructions and destructions.
 */
#pragma once

// Small components the Audio Unit layer's tests open through the host API: an effect
// that scales its input by parameter 0, and a MIDI effect that records the events it
// is handed. Each is registered once per process under its own description.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/AudioUnit/AUMIDIEffectBase.h"
#include "Platform/AudioUnit/AUPlugInDispatch.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFArray.h"

namespace Corvel::Test::AU
{

constexpr OSType kManufacturer = MakeFourCharCode("Test");

// What the test effect is told to do when a call reaches it.
enum class EFailure
{
    None,
    ThrowStatus,
    ThrowBadAlloc,
    ThrowOther,
    // Acted on by the effect's constructor alone; Fail treats it like None and returns noErr.
    FailConstruction
};

// The members are atomic because two threads may be opening effects at the same time.
struct SEffectControl
{
    std::atomic<int> constructions{0};
    std::atomic<int> destructions{0};
    // Number of threads currently in the timed part of the constructor; it returns to 0 when they
    // leave.
    std::atomic<int> insideConstructor{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> constructorSleepMs{0};
    std::atomic<EFailure> initializeFailure{EFailure::None};
    std::atomic<EFailure> constructionFailure{EFailure::None};
    std::atomic<OSStatus> thrownStatus{-10875};
};

inline SEffectControl& EffectControl()
{
    // An inline function's static is a single object for all files that include this header, so
    // tests and components see the same switches.
    static SEffectControl control;
    return control;
}

// The object behind an instance (each test component enters itself while it lives).
inline std::map<AudioUnit, AUBase*>& Objects()
{
    // The map does no locking itself: EnterObject and Object hold ObjectsLock while they use it.
    static std::map<AudioUnit, AUBase*> objects;
    return objects;
}

inline std::mutex& ObjectsLock()
{
    static std::mutex lock;
    return lock;
}

// A null object removes the entry. Entering a unit a second time replaces its object, and removing
// an absent one does nothing.
inline void EnterObject(AudioUnit unit, AUBase* object)
{
    std::lock_guard<std::mutex> lock(ObjectsLock());
    if (object != nullptr)
        Objects()[unit] = object;
    else
        Objects().erase(unit);
}

// Failures leave by exception and the only value returned is noErr, so callers can ignore the
// result.
inline OSStatus Fail(EFailure failure)
{
    switch (failure)
    {
    case EFailure::ThrowStatus:
        throw static_cast<OSStatus>(EffectControl().thrownStatus.load());
    case EFailure::ThrowBadAlloc:
        throw std::bad_alloc();
    case EFailure::ThrowOther:
        throw std::runtime_error("test");
    default:
        return noErr;
    }
}

// Scales input 0 into output 0 by global parameter 0 (gain, default 1); parameter 1 is a
// boolean. Offers the channel table 1/1 and 2/2 and two factory presets.
class CTestEffect : public AUEffectBase
{
public:
    static constexpr AUChannelInfo kChannels[2] = {{1, 1}, {2, 2}};

    explicit CTestEffect(AudioComponentInstance instance) : AUEffectBase(instance, false)
    {
        SEffectControl& control = EffectControl();
        // fetch_add returns the count before the addition: the first thread sees 0, and a second
        // one arriving meanwhile sees 1 and records an overlap.
        if (control.insideConstructor.fetch_add(1) != 0)
            control.overlaps.fetch_add(1);
        if (const int sleep = control.constructorSleepMs.load(); sleep > 0)
        {
            // Long enough for a second opening thread to reach its own construction.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(sleep);
            while (std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        // Both counters are settled before a failure can be thrown. A throw that skipped the
        // decrement would make every later construction look like an overlap.
        control.constructions.fetch_add(1);
        control.insideConstructor.fetch_sub(1);
        // FailConstruction just reports a status and carries on, so the object is completed and
        // its destructor runs later. The other failures throw and leave no finished object.
        const EFailure failure = control.constructionFailure.load();
        if (failure == EFailure::FailConstruction)
            SetConstructionStatus(kAudioUnitErr_InvalidElement);
        else
            Fail(failure);
        CreateElements();
        // Entered only after the point where Fail may throw: no destructor of this class would
        // then run to take the entry out, and the map would keep a dangling pointer.
        EnterObject(instance, this);
        Globals()->UseIndexedParameters(2);
        Globals()->SetParameter(0, 1.0f);
    }

    ~CTestEffect() override
    {
        EnterObject(GetComponentInstance(), nullptr);
        EffectControl().destructions.fetch_add(1);
    }

    OSStatus Initialize() override
    {
        // Runs before the base class initialises, so an ordered failure leaves the unit
        // uninitialised.
        Fail(EffectControl().initializeFailure.load());
        return AUEffectBase::Initialize();
    }

    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override
    {
        // A caller may pass null to learn just the number of entries.
        if (outInfo != nullptr)
            *outInfo = kChannels;
        return 2;
    }

    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override
    {
        if (scope != kAudioUnitScope_Global || id > 1)
            return kAudioUnitErr_InvalidParameter;
        std::strcpy(info.name, id == 0 ? "Gain" : "Switch");
        info.unit = id == 0 ? kAudioUnitParameterUnit_LinearGain : kAudioUnitParameterUnit_Boolean;
        info.minValue = 0.0f;
        info.maxValue = id == 0 ? 2.0f : 1.0f;
        info.defaultValue = id == 0 ? 1.0f : 0.0f;
        info.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
        return noErr;
    }

    OSStatus GetPresets(CFArrayRef* outData) const override
    {
        // A null destination only asks whether presets are supported.
        if (outData == nullptr)
            return noErr;
        // Without callbacks the array holds bare pointers and retains nothing. They point into
        // m_Presets and are valid only as long as this effect lives; the array itself belongs to
        // the caller, who releases it.
        CFMutableArrayRef presets = CFArrayCreateMutable(nullptr, 0, nullptr);
        for (const AUPreset& preset : m_Presets)
            CFArrayAppendValue(presets, &preset);
        *outData = presets;
        return noErr;
    }

    OSStatus NewFactoryPresetSet(const AUPreset& preset) override
    {
        // The number is checked before it is used as an index. Preset 0 sets the gain to 0.5 and
        // preset 1 sets it to 1.5.
        if (preset.presetNumber < 0 || preset.presetNumber >= 2)
            return kAudioUnitErr_InvalidProperty;
        Globals()->SetParameter(0, preset.presetNumber == 0 ? 0.5f : 1.5f);
        return SetAFactoryPresetAsCurrent(m_Presets[preset.presetNumber]);
    }

    OSStatus ProcessBufferLists(AudioUnitRenderActionFlags&, const AudioBufferList& in, AudioBufferList& out,
                                UInt32 frames) override // audio thread
    {
        AudioUnitParameterValue gain = 0.0f;
        // The gain is read once per call, so a change takes effect from the next block and never
        // in the middle of one.
        Globals()->GetParameter(0, gain);
        ++m_Blocks;
        for (UInt32 b = 0; b < in.mNumberBuffers && b < out.mNumberBuffers; ++b)
        {
            const auto* from = static_cast<const float*>(in.mBuffers[b].mData);
            auto* to = static_cast<float*>(out.mBuffers[b].mData);
            // An interleaved stereo buffer of 512 frames holds 1024 samples; with one channel per
            // buffer it is 512.
            const UInt32 samples = frames * in.mBuffers[b].mNumberChannels;
            for (UInt32 i = 0; i < samples; ++i)
                to[i] = from[i] * gain;
        }
        return noErr;
    }

    UInt32 Version() override { return 0x00020005; }

    int Blocks() const { return m_Blocks; }

private:
    AUPreset m_Presets[2] = {{0, CFSTR("Soft")}, {1, CFSTR("Loud")}};
    int m_Blocks = 0;
};

// A MIDI effect recording (status, channel, data1, data2, frame) of each event.
class CTestMIDIEffect : public AUMIDIEffectBase
{
public:
    // The status holds the event kind alone, with the channel kept in its own field.
    struct SEvent
    {
        UInt8 status, channel, data1, data2;
        UInt32 frame;
    };

    explicit CTestMIDIEffect(AudioComponentInstance instance) : AUMIDIEffectBase(instance)
    {
        EnterObject(instance, this);
    }
    ~CTestMIDIEffect() override { EnterObject(GetComponentInstance(), nullptr); }

    OSStatus HandleNoteOn(UInt8 channel, UInt8 note, UInt8 velocity, UInt32 frame) override
    {
        m_Events.push_back({0x90, channel, note, velocity, frame});
        return noErr;
    }
    OSStatus HandleNoteOff(UInt8 channel, UInt8 note, UInt8 velocity, UInt32 frame) override
    {
        m_Events.push_back({0x80, channel, note, velocity, frame});
        return noErr;
    }
    OSStatus HandleControlChange(UInt8 channel, UInt8 controller, UInt8 value, UInt32 frame) override
    {
        m_Events.push_back({0xB0, channel, controller, value, frame});
        return noErr;
    }
    OSStatus HandlePitchWheel(UInt8 channel, UInt8 lsb, UInt8 msb, UInt32 frame) override
    {
        // The low seven bits come first: 0 and 64 stand for 64 * 128 + 0 = 8192, the centre
        // position.
        m_Events.push_back({0xE0, channel, lsb, msb, frame});
        return noErr;
    }
    OSStatus HandleProgramChange(UInt8 channel, UInt8 value) override
    {
        // This handler is given neither a second data byte nor a frame, so both are recorded as 0.
        m_Events.push_back({0xC0, channel, value, 0, 0});
        return noErr;
    }
    OSStatus HandleSysEx(const UInt8* data, UInt32 length) override
    {
        // Copies the bytes and replaces the previous message, while m_Events keeps growing.
        m_SysEx.assign(data, data + length);
        return noErr;
    }

    std::vector<SEvent> m_Events;
    std::vector<UInt8> m_SysEx;
};

// The array type admits just four characters and the terminator; a literal of another length does
// not compile.
inline AudioComponentDescription Describe(const char (&type)[5], const char (&subtype)[5])
{
    return AudioComponentDescription{MakeFourCharCode(type), MakeFourCharCode(subtype), kManufacturer, 0, 0};
}

// Registers the component once per process (by subtype) and returns it.
template <class Lookup, class Implementor>
AudioComponent RegisterOnce(const char (&type)[5], const char (&subtype)[5], const char* name)
{
    const AudioComponentDescription description = Describe(type, subtype);
    // An existing component is returned whatever its lookup and object type are, so each
    // description must be used with a single pair of them.
    if (AudioComponent found = AudioComponentFindNext(nullptr, &description))
        return found;
    CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    AudioComponent component =
        AudioComponentRegister(&description, text, 0x00020005, &APFactory<Lookup, Implementor>::Factory);
    CFRelease(text);
    return component;
}

inline AudioComponent EffectComponent()
{
    return RegisterOnce<AUBaseLookup, CTestEffect>("aufx", "TEfx", "Test: Effect");
}

// The same object type behind each of the three lookups.
inline AudioComponent MIDIEffectComponent(const std::string& type)
{
    if (type == "aumu")
        return RegisterOnce<AUMusicLookup, CTestMIDIEffect>("aumu", "TMdu", "Test: Instrument");
    if (type == "aumi")
        return RegisterOnce<AUMIDILookup, CTestMIDIEffect>("aumi", "TMdi", "Test: MIDI processor");
    if (type == "aumf")
        return RegisterOnce<AUMIDILookup, CTestMIDIEffect>("aumf", "TMdf", "Test: MIDI effect");
    // Any other type string ends up here as well. The four components have separate subtypes, and
    // this one is registered without a MIDI table.
    return RegisterOnce<AUBaseLookup, CTestMIDIEffect>("aufx", "TMdx", "Test: plain effect");
}

// The cast is unchecked, so Implementor must match the object behind the unit. A unit that is not
// entered makes at() throw. The reference outlives the lock but not the instance.
template <class Implementor>
Implementor& Object(AudioUnit unit)
{
    std::lock_guard<std::mutex> lock(ObjectsLock());
    return *static_cast<Implementor*>(Objects().at(unit));
}

// An opened instance, disposed at scope end.
class CInstance
{
public:
    // A failed open does not throw; it is kept as the status, which tests check before they use
    // Get.
    explicit CInstance(AudioComponent component) { m_Status = AudioComponentInstanceNew(component, &m_Unit); }
    ~CInstance()
    {
        if (m_Unit != nullptr)
            AudioComponentInstanceDispose(m_Unit);
    }
    // A copy would dispose the same unit a second time.
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    AudioUnit Get() const { return m_Unit; }
    OSStatus Status() const { return m_Status; }

private:
    AudioUnit m_Unit = nullptr;
    OSStatus m_Status = noErr;
};

// A canonical float format.
inline AudioStreamBasicDescription FloatFormat(UInt32 channels, bool interleaved, Float64 rate = 48000.0)
{
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsNativeFloatPacked | (interleaved ? 0u : kAudioFormatFlagIsNonInterleaved);
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    // A frame covers all channels when interleaved, so stereo takes 8 bytes. Otherwise each buffer
    // holds one channel and a frame is 4 bytes.
    format.mBytesPerFrame = interleaved ? 4 * channels : 4;
    format.mBytesPerPacket = format.mBytesPerFrame;
    return format;
}

// An event about a global parameter of the unit.
inline AudioUnitEvent ParameterEvent(AudioUnit unit, AudioUnitEventType type, AudioUnitParameterID id)
{
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter = {unit, id, kAudioUnitScope_Global, 0};
    return event;
}

} // namespace Corvel::Test::AU
