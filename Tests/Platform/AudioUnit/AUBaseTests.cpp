/*
 * Drives audio units through the host's C API and compares status codes, properties and rendered
 * samples. The usual order is that of a host: create an instance, set formats, parameters and
 * input, initialise, then render with a rising sample time. SRamp supplies input that depends only
 * on channel and time, so the expected output can be computed for any block, and SStereoBuffers
 * plays the host's buffer list. Tests reach through the handle to the object behind it only for
 * what they do not get from the API, such as the number of rendered blocks.
 */
#include "Platform/AudioUnit/AUBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFPropertyList.h"
#include "Tests/Platform/AudioUnit/AUClassInfoData.h"
#include "Tests/Platform/AudioUnit/AUTestComponents.h"
#include "Tests/Support/CountingAllocator.h"

using namespace Corvel::Test::AU;

namespace
{

// Input source: channel c, frame i gives (c + 1) * 0.01 * (start + i + 1), non-interleaved.
struct SRamp
{
    UInt32 calls = 0;
    // No test uses a bus 99, so this value shows that the callback has not run yet.
    UInt32 lastBus = 99;
    // While set, Render still counts the call but returns -50 and leaves the buffers as they are.
    bool failing = false;

    // The buffer index serves as the channel number, so this works only with one channel in each
    // buffer. Each buffer must already have memory for the given number of frames.
    static OSStatus Render(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* stamp, UInt32 bus,
                           UInt32 frames, AudioBufferList* ioData) // audio thread
    {
        auto* self = static_cast<SRamp*>(refCon);
        ++self->calls;
        self->lastBus = bus;
        if (self->failing)
            return -50;
        for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b)
        {
            auto* data = static_cast<float*>(ioData->mBuffers[b].mData);
            // The sample time is added to the frame, so consecutive blocks continue the ramp: at
            // time 16, frame 3 gets the value of frame 19.
            for (UInt32 i = 0; i < frames; ++i)
                data[i] = Value(b, static_cast<UInt32>(stamp->mSampleTime) + i);
        }
        return noErr;
    }

    // The product is formed in double and rounded to float once. Tests call this same function for
    // their expected values, so they can even compare exactly. Channel 1 at frame 19 gives 2 *
    // 0.01 * 20 = 0.4.
    static float Value(UInt32 channel, UInt32 frame) { return static_cast<float>((channel + 1) * 0.01 * (frame + 1)); }
};

// Hands the status back unchecked, because several tests expect a refusal.
OSStatus SetFormat(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element,
                   const AudioStreamBasicDescription& format)
{
    return AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, element, &format, sizeof(format));
}

// The status is ignored: a call that fails without writing gives back the zeroed format, whose 0
// channels do not match what the tests expect.
AudioStreamBasicDescription GetFormat(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element)
{
    AudioStreamBasicDescription format{};
    UInt32 size = sizeof(format);
    AudioUnitGetProperty(unit, kAudioUnitProperty_StreamFormat, scope, element, &format, &size);
    return format;
}

// The callback record carries the address of the ramp, so the ramp must live as long as the unit
// is rendered. A failed assertion here leaves only this helper, not the test that called it.
void Feed(AudioUnit unit, SRamp& ramp)
{
    AURenderCallbackStruct callback{&SRamp::Render, &ramp};
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback,
                                   sizeof(callback)),
              noErr);
}

// A non-interleaved host buffer list of two channels.
struct SStereoBuffers
{
    // Without memory the data pointers are null, which asks the unit to supply buffers of its own.
    // The byte sizes, four for each float, are filled in either way.
    explicit SStereoBuffers(UInt32 frames, bool withMemory = true) : left(frames), right(frames)
    {
        list.mNumberBuffers = 2;
        list.mBuffers[0] = {1, frames * 4, withMemory ? left.data() : nullptr};
        list.mBuffers[1] = {1, frames * 4, withMemory ? right.data() : nullptr};
    }
    // The list points into these vectors, so they must not be resized, and a copy of this struct
    // would still point into the original's memory.
    std::vector<float> left, right;
    // AudioBufferList is declared with a single buffer at its end. This struct repeats its layout
    // with room for two, which lets Get pass it off as the API's type.
    struct
    {
        UInt32 mNumberBuffers;
        AudioBuffer mBuffers[2];
    } list{};
    AudioBufferList* Get() { return reinterpret_cast<AudioBufferList*>(&list); }
};

// Only the sample time is marked as valid; the other fields of the stamp stay zero.
AudioTimeStamp Stamp(Float64 sampleTime)
{
    AudioTimeStamp stamp{};
    stamp.mSampleTime = sampleTime;
    stamp.mFlags = kAudioTimeStampSampleTimeValid;
    return stamp;
}

// The key must be present in the dictionary. The value is borrowed from it and so is not released
// here, unlike the key string made for the lookup. A value that is not a number gives 0.
SInt32 NumberOf(CFDictionaryRef dictionary, const char* key)
{
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef value = CFDictionaryGetValue(dictionary, name);
    CFRelease(name);
    SInt32 number = 0;
    if (CFGetTypeID(value) == kCFNumberTypeID)
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number);
    return number;
}

} // namespace

TEST(AUBase, ElementCountsFollowTheHostUntilInitialised)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    struct SCase
    {
        AudioUnitScope scope;
        UInt32 count;
        Boolean writable;
    };
    for (const SCase& c : {SCase{kAudioUnitScope_Global, 1, 0}, SCase{kAudioUnitScope_Input, 1, 1},
                           SCase{kAudioUnitScope_Output, 1, 1}})
    {
        UInt32 count = 0;
        UInt32 size = sizeof(count);
        // Neither 0 nor 1, so a call that leaves the flag unwritten fails the comparison.
        Boolean writable = 9;
        EXPECT_EQ(AudioUnitGetPropertyInfo(unit.Get(), kAudioUnitProperty_ElementCount, c.scope, 0, &size, &writable),
                  noErr);
        EXPECT_EQ(writable, c.writable) << c.scope;
        EXPECT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_ElementCount, c.scope, 0, &count, &size), noErr);
        EXPECT_EQ(count, c.count) << c.scope;
    }
    const UInt32 three = 3;
    EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, 0, &three, 4),
              noErr);
    // Three inputs are numbered 0 to 2, so 3 is the first that does not exist.
    EXPECT_NE(Object<CTestEffect>(unit.Get()).GetInput(2), nullptr);
    EXPECT_EQ(Object<CTestEffect>(unit.Get()).GetInput(3), nullptr);
    EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Global, 0, &three, 4),
              kAudioUnitErr_PropertyNotWritable);

    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);
    // Initialising freezes the count. The refused change must not have removed inputs either,
    // which is why input 2 is looked up again.
    const UInt32 one = 1;
    EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, 0, &one, 4),
              kAudioUnitErr_PropertyNotWritable);
    EXPECT_NE(Object<CTestEffect>(unit.Get()).GetInput(2), nullptr);
}

TEST(AUBase, StreamFormatsAreCheckedAndKept)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    const AudioStreamBasicDescription initial = GetFormat(unit.Get(), kAudioUnitScope_Output, 0);
    EXPECT_EQ(initial.mChannelsPerFrame, 2u);
    EXPECT_EQ(initial.mSampleRate, AUBase::kDefaultSampleRate);

    // Differs from the initial format in both layout and rate, so reading it back shows that it
    // was really stored.
    const AudioStreamBasicDescription interleaved = FloatFormat(2, true, 96000.0);
    ASSERT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Output, 0, interleaved), noErr);
    const AudioStreamBasicDescription kept = GetFormat(unit.Get(), kAudioUnitScope_Output, 0);
    // A comparison of the bytes covers every field at once; the struct is one double followed by
    // eight 32-bit integers and has no padding to disturb it.
    EXPECT_EQ(std::memcmp(&interleaved, &kept, sizeof(interleaved)), 0);

    struct SCase
    {
        const char* what;
        AudioStreamBasicDescription format;
    };
    std::vector<SCase> refused;
    // Each case starts from a valid float format and spoils one property of it, so the refusal can
    // have only that one reason.
    AudioStreamBasicDescription format = FloatFormat(1, false);
    format.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    format.mBitsPerChannel = 16;
    // Frame and packet size are changed along with the bits, so that the integer format is
    // consistent in itself and only its kind of sample is refused.
    format.mBytesPerFrame = format.mBytesPerPacket = 2;
    refused.push_back({"16-bit integers", format});
    format = FloatFormat(1, false);
    format.mChannelsPerFrame = 0;
    refused.push_back({"no channels", format});
    format = FloatFormat(1, false, 0.0);
    refused.push_back({"rate 0", format});
    // A NaN fails every ordered comparison, so a check of the form "rate <= 0" alone would let it
    // pass.
    format = FloatFormat(1, false, std::nan(""));
    refused.push_back({"rate NaN", format});
    format = FloatFormat(2, true);
    // Two interleaved float channels take 8 bytes a frame; 4 would be right for one channel only.
    format.mBytesPerFrame = 4;
    refused.push_back({"interleaved frame size of one channel", format});
    format = FloatFormat(2, false);
    format.mFormatID = MakeFourCharCode("aac ");
    refused.push_back({"not PCM", format});
    for (const SCase& c : refused)
    {
        EXPECT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Input, 0, c.format), kAudioUnitErr_FormatNotSupported)
            << c.what;
        // A refused format must leave the old one in place, still with its 2 channels.
        EXPECT_EQ(GetFormat(unit.Get(), kAudioUnitScope_Input, 0).mChannelsPerFrame, 2u) << c.what;
    }
    // Input has the single element 0 here, and the global scope has no stream format at all.
    EXPECT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Input, 1, FloatFormat(2, false)), kAudioUnitErr_InvalidElement);
    EXPECT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Global, 0, FloatFormat(2, false)), kAudioUnitErr_InvalidScope);
    AudioStreamBasicDescription truncated = FloatFormat(1, false);
    EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &truncated,
                                   sizeof(truncated) - 4),
              kAudioUnitErr_InvalidPropertyValue);

    // Sets one field of the stream format by way of another property, so the change must show when
    // the format is read.
    const Float64 rate = 22050.0;
    ASSERT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_SampleRate, kAudioUnitScope_Input, 0, &rate,
                                   sizeof(rate)),
              noErr);
    EXPECT_EQ(GetFormat(unit.Get(), kAudioUnitScope_Input, 0).mSampleRate, rate);

    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);
    // The input still has 2 channels, so asking for 1 is a real change and is refused now that the
    // unit is initialised.
    EXPECT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Input, 0, FloatFormat(1, false)),
              kAudioUnitErr_PropertyNotWritable);
    // Setting the format a unit has is no change and always accepted.
    EXPECT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Output, 0, interleaved), noErr);
    UInt32 size = 0;
    // Starts at 1, so the 0 checked below must have been written by the call.
    Boolean writable = 1;
    EXPECT_EQ(AudioUnitGetPropertyInfo(unit.Get(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &size,
                                       &writable),
              noErr);
    EXPECT_EQ(size, sizeof(AudioStreamBasicDescription));
    EXPECT_EQ(writable, 0);
}

TEST(AUBase, InitializeAcceptsOnlyChannelPairsOfTheTable)
{
    struct SCase
    {
        UInt32 inputs, outputs;
        OSStatus expected;
    };
    for (const SCase& c : {SCase{1, 1, noErr}, SCase{2, 2, noErr}, SCase{1, 2, kAudioUnitErr_FormatNotSupported},
                           SCase{2, 1, kAudioUnitErr_FormatNotSupported}, SCase{3, 3, kAudioUnitErr_FormatNotSupported}})
    {
        // A fresh unit for each case, because one that has been initialised no longer accepts
        // another format.
        CInstance unit(EffectComponent());
        ASSERT_EQ(unit.Status(), noErr);
        // Each side accepts its format alone, even with 3 channels. Whether the pair fits is
        // judged only by the initialisation.
        ASSERT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Input, 0, FloatFormat(c.inputs, false)), noErr);
        ASSERT_EQ(SetFormat(unit.Get(), kAudioUnitScope_Output, 0, FloatFormat(c.outputs, false)), noErr);
        EXPECT_EQ(AudioUnitInitialize(unit.Get()), c.expected) << c.inputs << "/" << c.outputs;
        // A refused initialisation must leave the unit uninitialised, not halfway in between.
        EXPECT_EQ(Object<CTestEffect>(unit.Get()).IsInitialized(), c.expected == noErr);
    }
    CInstance unit(EffectComponent());
    AUChannelInfo table[2] = {};
    // Holds the room available before the call and the bytes written after it. The table has two
    // entries, for 1 in and 1 out and for 2 in and 2 out.
    UInt32 size = sizeof(table);
    ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                   table, &size),
              noErr);
    EXPECT_EQ(size, 2 * sizeof(AUChannelInfo));
    EXPECT_EQ(table[0].inChannels, 1);
    EXPECT_EQ(table[1].outChannels, 2);
}

TEST(AUBase, ParametersAreStoredPerScopeAndElement)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    struct SCase
    {
        AudioUnitParameterID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus setStatus;
    };
    // Each case uses one status for both directions: where a set is refused, the get of the same
    // address must fail in the same way.
    const SCase cases[] = {
        {0, kAudioUnitScope_Global, 0, noErr},
        {1, kAudioUnitScope_Global, 0, noErr},
        {2, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidParameter}, // beyond the indexed count
        {1, kAudioUnitScope_Global, 1, kAudioUnitErr_InvalidElement},
        {77, kAudioUnitScope_Input, 0, noErr}, // made on first set
        {5, kAudioUnitScope_Output, 3, kAudioUnitErr_InvalidElement},
        {0, 7, 0, kAudioUnitErr_InvalidScope},
    };
    float value = 0.125f;
    for (const SCase& c : cases)
    {
        // A new value for each case keeps a read from passing on what an earlier case stored. The
        // steps run 0.375, 0.625, 0.875 and so on, which a float holds exactly, so the comparison
        // needs no tolerance.
        value += 0.25f;
        EXPECT_EQ(AudioUnitSetParameter(unit.Get(), c.id, c.scope, c.element, value, 0), c.setStatus) << c.id;
        // Lies outside the values written here, so a get that returns noErr without writing is
        // caught.
        AudioUnitParameterValue read = -1.0f;
        EXPECT_EQ(AudioUnitGetParameter(unit.Get(), c.id, c.scope, c.element, &read), c.setStatus) << c.id;
        if (c.setStatus == noErr)
        {
            EXPECT_EQ(read, value) << c.id;
        }
    }
    // Only a set makes a parameter in this scope. Identifier 77 exists since the loop above, but
    // reading 78 must fail and not create it.
    AudioUnitParameterValue missing = 0.0f;
    EXPECT_EQ(AudioUnitGetParameter(unit.Get(), 78, kAudioUnitScope_Input, 0, &missing),
              kAudioUnitErr_InvalidParameter);

    // Offers room for four identifiers; the returned size must shrink to the two that exist.
    AudioUnitParameterID ids[4] = {};
    UInt32 size = sizeof(ids);
    ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids, &size),
              noErr);
    ASSERT_EQ(size, 2 * sizeof(AudioUnitParameterID));
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 1u);

    AudioUnitParameterInfo info{};
    size = sizeof(info);
    // The element argument carries the parameter's identifier for this property: 1 is the switch,
    // and 9 below matches nothing.
    ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 1, &info,
                                   &size),
              noErr);
    EXPECT_STREQ(info.name, "Switch");
    EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Boolean);
    EXPECT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 9, &info,
                                   &size),
              kAudioUnitErr_InvalidParameter);
    // A buffer smaller than the property is refused, not overrun.
    size = sizeof(info) - 1;
    EXPECT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 1, &info,
                                   &size),
              kAudio_ParamError);
}

TEST(AUBase, PropertyListenersHearTheirPropertyUntilRemoved)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    // Records the calls of one listener. The unit hands back the refCon it was given, which leads
    // the static function to the right record.
    struct SHeard
    {
        std::vector<std::tuple<AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement>> calls;
        static void Listener(void* refCon, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                             AudioUnitElement element)
        {
            static_cast<SHeard*>(refCon)->calls.emplace_back(unit, id, scope, element);
        }
    };
    // Both registrations use the same function and differ only in their user data, so the unit has
    // to tell them apart by that pointer.
    SHeard first, second;
    ASSERT_EQ(AudioUnitAddPropertyListener(unit.Get(), kAudioUnitProperty_MaximumFramesPerSlice, &SHeard::Listener,
                                           &first),
              noErr);
    ASSERT_EQ(AudioUnitAddPropertyListener(unit.Get(), kAudioUnitProperty_MaximumFramesPerSlice, &SHeard::Listener,
                                           &second),
              noErr);
    // The second record now listens to two properties, the first to one. That separates the counts
    // below.
    ASSERT_EQ(AudioUnitAddPropertyListener(unit.Get(), kAudioUnitProperty_Latency, &SHeard::Listener, &second), noErr);

    const UInt32 frames = 256;
    ASSERT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &frames, sizeof(frames)),
              noErr);
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0], std::make_tuple(unit.Get(), kAudioUnitProperty_MaximumFramesPerSlice,
                                              kAudioUnitScope_Global, AudioUnitElement{0}));
    EXPECT_EQ(second.calls.size(), 1u);

    // Told by the unit itself, as a render thread would.
    Object<CTestEffect>(unit.Get()).PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
    // Nobody but the second record listens to the latency, so the first must stay at one call.
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 2u);

    // Must remove the entry that matches property, function and user data together; the second
    // record has the same function and has to stay registered.
    ASSERT_EQ(AudioUnitRemovePropertyListenerWithUserData(unit.Get(), kAudioUnitProperty_MaximumFramesPerSlice,
                                                          &SHeard::Listener, &first),
              noErr);
    // The value is 256 again, and the listeners are told all the same: the second record goes from
    // 2 calls to 3, while the removed first stays at 1.
    ASSERT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &frames, sizeof(frames)),
              noErr);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 3u);
}

TEST(AUBase, ClassInfoSavedByOneInstanceRestoresAnother)
{
    CInstance source(EffectComponent());
    ASSERT_EQ(source.Status(), noErr);
    // The saved values differ from the defaults, 1 for the gain and 0 for the switch, so a fresh
    // instance cannot pass for a restored one.
    ASSERT_EQ(AudioUnitSetParameter(source.Get(), 0, kAudioUnitScope_Global, 0, 0.75f, 0), noErr);
    ASSERT_EQ(AudioUnitSetParameter(source.Get(), 1, kAudioUnitScope_Global, 0, 1.0f, 0), noErr);
    // Not among the parameters the effect describes; it exists only because it is set here, and it
    // must be saved all the same.
    ASSERT_EQ(AudioUnitSetParameter(source.Get(), 42, kAudioUnitScope_Output, 0, -3.5f, 0), noErr);
    CFStringRef name = CFStringCreateWithCString(nullptr, "Main", kCFStringEncodingUTF8);
    ASSERT_EQ(AudioUnitSetProperty(source.Get(), kAudioUnitProperty_ElementName, kAudioUnitScope_Input, 0, &name,
                                   sizeof(name)),
              noErr);
    // Released before the state is saved, so the unit has to hold the name by itself from here on.
    CFRelease(name);
    // A negative number marks a preset that is not one of the factory's, so its name has to travel
    // with the state.
    AUPreset custom{-1, CFSTR("My sound")};
    ASSERT_EQ(AudioUnitSetProperty(source.Get(), kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &custom,
                                   sizeof(custom)),
              noErr);

    // The dictionary handed out belongs to the caller; it serves both rounds of the loop and is
    // released after them.
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof(state);
    ASSERT_EQ(AudioUnitGetProperty(source.Get(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state,
                                   &size),
              noErr);
    ASSERT_EQ(CFGetTypeID(state), kCFDictionaryTypeID);
    auto dictionary = static_cast<CFDictionaryRef>(state);
    EXPECT_EQ(NumberOf(dictionary, "version"), 0);
    // Four-character codes are stored as signed 32-bit numbers, so they are cast back before the
    // comparison.
    EXPECT_EQ(static_cast<UInt32>(NumberOf(dictionary, "type")), MakeFourCharCode("aufx"));
    EXPECT_EQ(static_cast<UInt32>(NumberOf(dictionary, "subtype")), MakeFourCharCode("TEfx"));
    EXPECT_EQ(static_cast<UInt32>(NumberOf(dictionary, "manufacturer")), kManufacturer);

    // Through both property-list forms, as hosts keep it in their documents.
    for (const CFPropertyListFormat format : {kCFPropertyListXMLFormat_v1_0, kCFPropertyListBinaryFormat_v1_0})
    {
        SCOPED_TRACE(static_cast<int>(format));
        CFDataRef bytes = CFPropertyListCreateData(nullptr, state, format, 0, nullptr);
        ASSERT_NE(bytes, nullptr);
        // The target gets objects parsed from bytes and shares none with the source, as if the
        // state came from another process.
        CFPropertyListRef reread = CFPropertyListCreateWithData(nullptr, bytes, kCFPropertyListImmutable, nullptr, nullptr);
        CFRelease(bytes);
        ASSERT_NE(reread, nullptr);

        CInstance target(EffectComponent());
        ASSERT_EQ(target.Status(), noErr);
        // The property's value is the reference itself, so the call takes the address of the
        // pointer and the pointer's size.
        ASSERT_EQ(AudioUnitSetProperty(target.Get(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &reread,
                                       sizeof(reread)),
                  noErr);
        // Released before anything is checked, so the target must have copied or retained what it
        // needs.
        CFRelease(reread);
        AudioUnitParameterValue value = 0.0f;
        AudioUnitGetParameter(target.Get(), 0, kAudioUnitScope_Global, 0, &value);
        EXPECT_EQ(value, 0.75f);
        AudioUnitGetParameter(target.Get(), 1, kAudioUnitScope_Global, 0, &value);
        EXPECT_EQ(value, 1.0f);
        // The target never set this parameter, so restoring has to create it. The status is
        // checked for that reason, along with the value.
        EXPECT_EQ(AudioUnitGetParameter(target.Get(), 42, kAudioUnitScope_Output, 0, &value), noErr);
        EXPECT_EQ(value, -3.5f);
        CFStringRef restoredName = nullptr;
        size = sizeof(restoredName);
        ASSERT_EQ(AudioUnitGetProperty(target.Get(), kAudioUnitProperty_ElementName, kAudioUnitScope_Input, 0,
                                       &restoredName, &size),
                  noErr);
        EXPECT_STREQ(CFStringGetCStringPtr(restoredName, kCFStringEncodingUTF8), "Main");
        // Strings read from a unit belong to the caller, here as well as for the preset below.
        CFRelease(restoredName);
        AUPreset preset{};
        size = sizeof(preset);
        ASSERT_EQ(AudioUnitGetProperty(target.Get(), kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0,
                                       &preset, &size),
                  noErr);
        EXPECT_EQ(preset.presetNumber, -1);
        EXPECT_STREQ(CFStringGetCStringPtr(preset.presetName, kCFStringEncodingUTF8), "My sound");
        CFRelease(preset.presetName);
    }
    CFRelease(state);
}

TEST(AUBase, ClassInfoOfAnotherKindOrMalformedIsHandledSafely)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof(state);
    // The state is saved with a gain of 0.25, then the gain is set to 1.0. If a refused dictionary
    // were applied after all, even in part, the gain would fall back to 0.25.
    ASSERT_EQ(AudioUnitSetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
    ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size),
              noErr);
    ASSERT_EQ(AudioUnitSetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, 1.0f, 0), noErr);

    // Makes a copy of the saved state with one entry replaced, or removed when the value is null.
    // The state itself is left as it was, and the caller has to release the copy.
    auto changed = [&](const char* key, CFTypeRef value)
    {
        CFMutableDictionaryRef copy =
            CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(state));
        CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        if (value != nullptr)
            CFDictionarySetValue(copy, name, value);
        else
            CFDictionaryRemoveValue(copy, name);
        CFRelease(name);
        return copy;
    };
    SInt32 other = 1;
    CFNumberRef one = CFNumberCreate(nullptr, kCFNumberSInt32Type, &other);
    SInt32 manufacturer = static_cast<SInt32>(MakeFourCharCode("Othr"));
    CFNumberRef otherMaker = CFNumberCreate(nullptr, kCFNumberSInt32Type, &manufacturer);

    struct SCase
    {
        const char* what;
        CFPropertyListRef value;
        OSStatus expected;
    };
    // Values of the bytes: scope 0 with a huge element count; a count of values beyond
    // the bytes; bytes cut inside a value.
    const UInt8 hugeCount[] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    const UInt8 hugeValues[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    const UInt8 cut[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x3F};
    CFDataRef hugeCountData = CFDataCreate(nullptr, hugeCount, sizeof(hugeCount));
    CFDataRef hugeValuesData = CFDataCreate(nullptr, hugeValues, sizeof(hugeValues));
    CFDataRef cutData = CFDataCreate(nullptr, cut, sizeof(cut));
    // The first five cases do not identify themselves as a state of this component and are
    // refused. The last four do, but hold unreadable data: they are accepted and change nothing.
    const SCase cases[] = {
        {"a string", CFSTR("not a dictionary"), kAudioUnitErr_InvalidPropertyValue},
        {"null", nullptr, kAudioUnitErr_InvalidPropertyValue},
        {"version 1", changed("version", one), kAudioUnitErr_InvalidPropertyValue},
        {"no type", changed("type", nullptr), kAudioUnitErr_InvalidPropertyValue},
        {"another manufacturer", changed("manufacturer", otherMaker), kAudioUnitErr_InvalidPropertyValue},
        {"data a string", changed("data", CFSTR("x")), noErr},
        {"huge element count", changed("data", hugeCountData), noErr},
        {"huge value count", changed("data", hugeValuesData), noErr},
        {"cut inside a value", changed("data", cutData), noErr},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &c.value,
                                       sizeof(c.value)),
                  c.expected)
            << c.what;
        AudioUnitParameterValue value = 0.0f;
        AudioUnitGetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, &value);
        // Nothing readable was in these: the value set before stays.
        EXPECT_EQ(value, 1.0f) << c.what;
    }
    // Only the dictionaries made by the lambda above are released here. The constant string was
    // not created by this test, and the null case holds nothing to release.
    for (const SCase& c : cases)
    {
        if (c.value != nullptr && CFGetTypeID(c.value) == kCFDictionaryTypeID)
            CFRelease(c.value);
    }
    // These could not go earlier, because the edited dictionaries above were built from them.
    for (CFTypeRef value : {CFTypeRef(one), CFTypeRef(otherMaker), CFTypeRef(hugeCountData), CFTypeRef(hugeValuesData),
                            CFTypeRef(cutData), state})
        CFRelease(value);
    // Two bytes cannot hold a reference, so the size alone must lead to the refusal. The value
    // must not be looked at, since the state has been released by now.
    EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, 2),
              kAudioUnitErr_InvalidPropertyValue);
}

TEST(AUBase, ClassInfoValuesStayWithinTheRangesOfTheirParameterInfo)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof(state);
    ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size),
              noErr);
    // A NaN equals nothing, itself included, so no case can expect one back; each names the
    // ordinary value that must take its place.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Lies inside both described ranges and differs from every expected result but the last, where
    // keeping the earlier value is the point.
    constexpr float kBefore = 0.25f;
    struct SCase
    {
        const char* what;
        AudioUnitScope scope;
        AudioUnitParameterID id;
        AudioUnitParameterValue saved;
        AudioUnitParameterValue restored;
    };
    // The effect describes gain (0) as 0..2, default 1, and switch (1) as 0..1, default 0;
    // the output scope's values have no info.
    const SCase cases[] = {
        {"gain below", kAudioUnitScope_Global, 0, -0.5f, 0.0f},
        {"gain above", kAudioUnitScope_Global, 0, 2.0127f, 2.0f},
        {"gain at the minimum", kAudioUnitScope_Global, 0, 0.0f, 0.0f},
        {"gain at the maximum", kAudioUnitScope_Global, 0, 2.0f, 2.0f},
        {"gain inside", kAudioUnitScope_Global, 0, 1.5f, 1.5f},
        {"gain NaN", kAudioUnitScope_Global, 0, kNaN, 1.0f},
        {"gain infinite", kAudioUnitScope_Global, 0, kInfinity, 2.0f},
        {"switch above", kAudioUnitScope_Global, 1, 1.0127f, 1.0f},
        {"switch NaN", kAudioUnitScope_Global, 1, kNaN, 0.0f},
        {"output value beyond any range", kAudioUnitScope_Output, 42, 7.0f, 7.0f},
        {"output value NaN", kAudioUnitScope_Output, 42, kNaN, kBefore},
    };
    for (const SCase& c : cases)
    {
        // Also creates the output parameter, so that the read after the restore finds it even when
        // the saved value was skipped.
        ASSERT_EQ(AudioUnitSetParameter(unit.Get(), c.id, c.scope, 0, kBefore, 0), noErr) << c.what;
        CFMutableDictionaryRef edited = WithOneValue(state, c.scope, c.id, c.saved);
        // A value out of range does not make the restore fail; it is corrected and the call still
        // reports success.
        EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &edited,
                                       sizeof(edited)),
                  noErr)
            << c.what;
        CFRelease(edited);
        AudioUnitParameterValue value = -1.0f;
        // An assertion, since a failed read would leave -1 and make the comparison below
        // misleading.
        ASSERT_EQ(AudioUnitGetParameter(unit.Get(), c.id, c.scope, 0, &value), noErr) << c.what;
        EXPECT_EQ(value, c.restored) << c.what;
    }
    CFRelease(state);
}

TEST(AUBase, FactoryPresetsAreListedAndChosenThroughThePresentPreset)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    CFArrayRef presets = nullptr;
    UInt32 size = sizeof(presets);
    ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &presets,
                                   &size),
              noErr);
    ASSERT_EQ(CFArrayGetCount(presets), 2);
    // The array holds pointers to presets, which are read before the array is released. Each
    // preset's number must equal its place in the list.
    for (CFIndex i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, i))->presetNumber, i);
    CFRelease(presets);

    struct SCase
    {
        SInt32 number;
        OSStatus expected;
        float gain;
        const char* name;
    };
    // The order matters: choosing 0 after 1 shows a real change, and the refused 2 must leave both
    // gain and name at what 0 had set.
    for (const SCase& c : {SCase{1, noErr, 1.5f, "Loud"}, SCase{0, noErr, 0.5f, "Soft"},
                           SCase{2, kAudioUnitErr_InvalidProperty, 0.5f, "Soft"}})
    {
        // The name is left null, so the unit must find the preset by its number and supply the
        // name when it is read back.
        AUPreset chosen{c.number, nullptr};
        EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0,
                                       &chosen, sizeof(chosen)),
                  c.expected)
            << c.number;
        AudioUnitParameterValue gain = 0.0f;
        AudioUnitGetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, &gain);
        EXPECT_EQ(gain, c.gain) << c.number;
        AUPreset current{};
        size = sizeof(current);
        ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0,
                                       &current, &size),
                  noErr);
        EXPECT_STREQ(CFStringGetCStringPtr(current.presetName, kCFStringEncodingUTF8), c.name) << c.number;
        CFRelease(current.presetName);
    }

    // A unit with no factory presets does not offer the property.
    CInstance plain(MIDIEffectComponent("aumf"));
    // The last argument is null because the caller does not ask whether the property can be
    // written.
    EXPECT_EQ(AudioUnitGetPropertyInfo(plain.Get(), kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0,
                                       &size, nullptr),
              kAudioUnitErr_InvalidProperty);
}

TEST(AUBase, RenderPullsTheInputAndScalesItIntoHostOrOwnBuffers)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    SRamp ramp;
    Feed(unit.Get(), ramp);
    ASSERT_EQ(AudioUnitSetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, 0.5f, 0), noErr);

    const UInt32 frames = 64;
    SStereoBuffers early(frames);
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp = Stamp(0.0);
    // Refused, because a unit takes no render call before it is initialised.
    EXPECT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, frames, early.Get()), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);

    // The first round gives the unit memory to write to; the second gives null pointers, and the
    // unit must fill in its own.
    for (const bool hostMemory : {true, false})
    {
        SCOPED_TRACE(hostMemory);
        SStereoBuffers out(frames, hostMemory);
        // The second round needs a new sample time, because a unit does not render the same time
        // twice.
        stamp = Stamp(hostMemory ? 0.0 : 64.0);
        ASSERT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, frames, out.Get()), noErr);
        EXPECT_EQ(ramp.lastBus, 0u);
        for (UInt32 channel = 0; channel < 2; ++channel)
        {
            const auto* data = static_cast<const float*>(out.list.mBuffers[channel].mData);
            // With null pointers passed in, this shows that the unit has put its own buffers into
            // the list.
            ASSERT_NE(data, nullptr);
            if (hostMemory)
            {
                // Memory offered by the host has to be used and not exchanged for the unit's own.
                EXPECT_EQ(data, channel == 0 ? out.left.data() : out.right.data());
            }
            for (UInt32 i = 0; i < frames; ++i)
                ASSERT_FLOAT_EQ(data[i], 0.5f * SRamp::Value(channel, static_cast<UInt32>(stamp.mSampleTime) + i))
                    << channel << " " << i;
        }
    }

    struct SCase
    {
        const char* what;
        UInt32 bus;
        UInt32 frames;
        OSStatus expected;
    };
    // The slice size a unit sized its memory for stays while it is initialised.
    const UInt32 larger = AUBase::kDefaultMaxFramesPerSlice * 2;
    EXPECT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &larger, sizeof(larger)),
              kAudioUnitErr_Initialized);
    // Only bus 0 exists, and one frame beyond the largest slice is already too many.
    for (const SCase& c : {SCase{"bus 1", 1, 16, kAudioUnitErr_InvalidElement},
                           SCase{"beyond the slice", 0, AUBase::kDefaultMaxFramesPerSlice + 1,
                                 kAudioUnitErr_TooManyFramesToProcess}})
    {
        SStereoBuffers out(c.frames);
        EXPECT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, c.bus, c.frames, out.Get()), c.expected) << c.what;
    }
    // A host list with more buffers than the element has channels cannot be used.
    struct
    {
        UInt32 count = 3;
        AudioBuffer buffers[3];
    } three;
    std::vector<float> memory(3 * 16);
    // Each buffer gets 16 floats, which make 64 bytes. The memory is real, so the number of
    // buffers is the only thing wrong with the list.
    for (int i = 0; i < 3; ++i)
        three.buffers[i] = {1, 64, memory.data() + 16 * i};
    // A time not used before, so the call cannot be answered from an earlier block.
    stamp = Stamp(1000.0);
    EXPECT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 16, reinterpret_cast<AudioBufferList*>(&three)), -1);
}

TEST(AUBase, AUnitRendersEachTimeStampOnceAndTheFirstOneAlways)
{
    CInstance unit(EffectComponent());
    SRamp ramp;
    Feed(unit.Get(), ramp);
    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);
    CTestEffect& effect = Object<CTestEffect>(unit.Get());
    AudioUnitRenderActionFlags flags = 0;
    SStereoBuffers out(32);
    // Five calls with three different times. Starting at 0.0 matters: a unit that kept 0 as its
    // last rendered time from the beginning would skip the first block.
    for (const Float64 time : {0.0, 0.0, 32.0, 32.0, 64.0})
    {
        AudioTimeStamp stamp = Stamp(time);
        ASSERT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 32, out.Get()), noErr);
    }
    EXPECT_EQ(effect.Blocks(), 3);
    // The repeated calls must not pull the input again either, or the source would run ahead of
    // the output.
    EXPECT_EQ(ramp.calls, 3u);
    // After a reset the same time renders again.
    ASSERT_EQ(AudioUnitReset(unit.Get(), kAudioUnitScope_Global, 0), noErr);
    // The same time as the last block before the reset, which would otherwise not render again.
    AudioTimeStamp stamp = Stamp(64.0);
    ASSERT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 32, out.Get()), noErr);
    EXPECT_EQ(effect.Blocks(), 4);
}

TEST(AUBase, AConnectedUnitIsPulledThroughTheHostAPI)
{
    CInstance source(EffectComponent());
    CInstance target(EffectComponent());
    SRamp ramp;
    Feed(source.Get(), ramp);
    // Connects output 0 of the source to input 0 of the target, in place of a render callback on
    // the target.
    AudioUnitConnection connection{source.Get(), 0, 0};
    ASSERT_EQ(AudioUnitSetProperty(target.Get(), kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0,
                                   &connection, sizeof(connection)),
              noErr);
    // The two gains multiply, 2.0 * 0.25 = 0.5. Neither unit alone gives that factor, so both must
    // have taken part.
    ASSERT_EQ(AudioUnitSetParameter(source.Get(), 0, kAudioUnitScope_Global, 0, 2.0f, 0), noErr);
    ASSERT_EQ(AudioUnitSetParameter(target.Get(), 0, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
    // The source needs its own initialisation, because the target renders it like any host would
    // and an uninitialised unit refuses.
    ASSERT_EQ(AudioUnitInitialize(source.Get()), noErr);
    ASSERT_EQ(AudioUnitInitialize(target.Get()), noErr);
    SStereoBuffers out(16);
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp = Stamp(0.0);
    ASSERT_EQ(AudioUnitRender(target.Get(), &flags, &stamp, 0, 16, out.Get()), noErr);
    for (UInt32 i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(out.left[i], 0.5f * SRamp::Value(0, i));
        EXPECT_FLOAT_EQ(out.right[i], 0.5f * SRamp::Value(1, i));
    }
    // A failing source fails the render.
    ramp.failing = true;
    // A new time forces a new pull. The -50 from the ramp's callback has to come through both
    // units unchanged.
    stamp = Stamp(16.0);
    EXPECT_EQ(AudioUnitRender(target.Get(), &flags, &stamp, 0, 16, out.Get()), -50);
}

TEST(AUBase, AnUnfedEffectRendersSilenceAndBypassCopiesTheInput)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);
    SStereoBuffers out(16);
    // Filled with 1, so the zero checked below must have been written by the render.
    std::fill(out.left.begin(), out.left.end(), 1.0f);
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp = Stamp(0.0);
    ASSERT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 16, out.Get()), noErr);
    EXPECT_NE(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    EXPECT_EQ(out.left[7], 0.0f);

    SRamp ramp;
    // The input is attached after the unit was initialised, which is allowed, unlike a change of
    // format.
    Feed(unit.Get(), ramp);
    // With a gain of 0.5 the bypass becomes visible: the last check expects the full 0.4 and would
    // see 0.2 if the effect still ran.
    ASSERT_EQ(AudioUnitSetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, 0.5f, 0), noErr);
    const UInt32 on = 1;
    ASSERT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &on, 4),
              noErr);
    UInt32 read = 0;
    UInt32 size = 4;
    ASSERT_EQ(AudioUnitGetProperty(unit.Get(), kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &read, &size),
              noErr);
    EXPECT_EQ(read, 1u);
    // The silence bit of the previous render is still in this variable; without clearing it the
    // check below could not tell who set it.
    flags = 0;
    stamp = Stamp(16.0);
    ASSERT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 16, out.Get()), noErr);
    EXPECT_EQ(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    // Frame 3 of a block that starts at time 16 is frame 19 of the ramp.
    EXPECT_FLOAT_EQ(out.right[3], SRamp::Value(1, 19));
}

TEST(AUBase, RenderNotificationsSurroundTheRender)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);
    struct SNotes
    {
        std::vector<AudioUnitRenderActionFlags> flags;
        static OSStatus Note(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32, UInt32,
                             AudioBufferList*)
        {
            // Stores the flags by value at the moment of the call, since the variable behind the
            // pointer is used again for the second notification.
            static_cast<SNotes*>(refCon)->flags.push_back(*flags);
            return noErr;
        }
    } notes;
    ASSERT_EQ(AudioUnitAddRenderNotify(unit.Get(), &SNotes::Note, &notes), noErr);
    SStereoBuffers out(8);
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp = Stamp(0.0);
    ASSERT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 8, out.Get()), noErr);
    ASSERT_EQ(notes.flags.size(), 2u);
    // The order is part of the check: first the call before the render, then the one after it.
    EXPECT_NE(notes.flags[0] & kAudioUnitRenderAction_PreRender, 0u);
    EXPECT_NE(notes.flags[1] & kAudioUnitRenderAction_PostRender, 0u);
    ASSERT_EQ(AudioUnitRemoveRenderNotify(unit.Get(), &SNotes::Note, &notes), noErr);
    stamp = Stamp(8.0);
    ASSERT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 8, out.Get()), noErr);
    // Still the two notes of the first render, as the removed callback must not hear this one.
    EXPECT_EQ(notes.flags.size(), 2u);
}

TEST(AUBase, RenderingAfterInitializeAllocatesNothing)
{
    CInstance unit(EffectComponent());
    SRamp ramp;
    Feed(unit.Get(), ramp);
    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);
    SStereoBuffers hostOut(128);
    SStereoBuffers ownOut(128, false);
    AudioUnitRenderActionFlags flags = 0;
    // Lives outside the block, because the counter is gone by the time the result is checked. The
    // checks stay outside so that their own allocations are not counted.
    std::size_t allocations = 0;
    {
        Corvel::Test::CAllocationCounter counter;
        for (int block = 0; block < 1000; ++block)
        {
            AudioTimeStamp stamp = Stamp(block * 128.0);
            SStereoBuffers& out = (block % 2) == 0 ? hostOut : ownOut;
            // Set anew for each block: the unit writes its own pointers into a list that came with
            // nulls, and those would otherwise pass as host memory the next time.
            out.list.mBuffers[0].mData = (block % 2) == 0 ? hostOut.left.data() : nullptr;
            out.list.mBuffers[1].mData = (block % 2) == 0 ? hostOut.right.data() : nullptr;
            // A failure only ends the loop here; the block count at the end of the test then falls
            // short of 1000 and reveals it.
            if (AudioUnitRender(unit.Get(), &flags, &stamp, 0, 128, out.Get()) != noErr)
                break;
            // Changing a parameter and announcing a property are counted too, as both may happen
            // between two blocks.
            AudioUnitSetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, 0.001f * block, 0);
            Object<CTestEffect>(unit.Get()).PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
        }
        allocations = counter.GetCount();
    }
    EXPECT_EQ(allocations, 0u);
    // Shows that the loop ran to its end, so that zero allocations does not merely mean that
    // nothing was rendered.
    EXPECT_EQ(Object<CTestEffect>(unit.Get()).Blocks(), 1000);
}

TEST(AUBase, HostCallbacksAreKeptAndAShortRecordLeavesTheRestNull)
{
    CInstance unit(EffectComponent());
    // Captures nothing, so it converts to the plain function pointer the record needs. It is only
    // stored and compared here, not called.
    auto beat = [](void*, Float64* beat, Float64* tempo) -> OSStatus
    {
        *beat = 1.0;
        *tempo = 120.0;
        return noErr;
    };
    // The address is made up; it is only compared, so nothing may read through it.
    HostCallbackInfo info{reinterpret_cast<void*>(0x1234), beat, nullptr, nullptr, nullptr};
    ASSERT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &info,
                                   sizeof(info)),
              noErr);
    HostCallbackInfo kept = Object<CTestEffect>(unit.Get()).GetHostCallbackInfo();
    EXPECT_EQ(kept.hostUserData, info.hostUserData);
    EXPECT_EQ(kept.beatAndTempoProc, info.beatAndTempoProc);
    // This size covers only the first field, the user data. The callbacks beyond it must become
    // null and not keep those of the earlier, full record.
    ASSERT_EQ(AudioUnitSetProperty(unit.Get(), kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &info,
                                   sizeof(void*)),
              noErr);
    kept = Object<CTestEffect>(unit.Get()).GetHostCallbackInfo();
    EXPECT_EQ(kept.hostUserData, info.hostUserData);
    EXPECT_EQ(kept.beatAndTempoProc, nullptr);
}

TEST(AUBase, ParametersSetWhileRenderingOnAnotherThreadAreSeen)
{
    CInstance unit(EffectComponent());
    SRamp ramp;
    Feed(unit.Get(), ramp);
    ASSERT_EQ(AudioUnitInitialize(unit.Get()), noErr);
    std::atomic<bool> stop{false};
    std::thread host(
        [&]
        {
            // Switches the gain between 0 and 1 without a pause and also announces a property, so
            // both paths run alongside the render.
            for (int i = 0; !stop.load(); ++i)
            {
                AudioUnitSetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, (i % 2) != 0 ? 1.0f : 0.0f, 0);
                Object<CTestEffect>(unit.Get()).PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
            }
        });
    SStereoBuffers out(32);
    AudioUnitRenderActionFlags flags = 0;
    int rendered = 0;
    for (int block = 0; block < 2000; ++block)
    {
        // The time moves on by one block each round, so every call really renders and does not
        // repeat an earlier block.
        AudioTimeStamp stamp = Stamp(block * 32.0);
        // Counts the successes, so that one comparison after the loop covers all 2000 calls.
        rendered += AudioUnitRender(unit.Get(), &flags, &stamp, 0, 32, out.Get()) == noErr ? 1 : 0;
        // Every sample is the input times 0 or 1: never a torn value.
        ASSERT_TRUE(out.left[5] == 0.0f || out.left[5] == SRamp::Value(0, block * 32 + 5));
    }
    stop = true;
    // The thread uses the unit and the stop flag by reference, so it has to end before either is
    // destroyed.
    host.join();
    EXPECT_EQ(rendered, 2000);
}
