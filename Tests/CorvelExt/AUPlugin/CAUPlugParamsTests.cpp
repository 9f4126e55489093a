/*
 * Checks how a plug-in's parameters look to an Audio Unit host: info records, values, texts,
 * bypass and latency notices. Each test builds a CAUPlugFixture, which gives access to both ends
 * of the wrapper: fixture.unit for calls through the Audio Unit C API, fixture.plug for direct
 * calls and for the core's parameter adapters. A test typically puts a value in at one end and
 * reads it at the other. The host's end works in 0..1 and the adapters in the filter's own range,
 * so a plain 4 of 0..10 is expected as 0.4. Tests that move values call Start() first; those that
 * just query do without it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugTestFixture.h"

namespace CorvelExt::AUPlugin
{
namespace
{

using namespace TestSupport;

// Probe filter: 3 inputs P0..P2 (0..10, default 1) and 2 outputs "Out" (0..10, default 0);
// ids 0 "Bypass", 1..3 P0..P2, 4 and 5 the outputs.
constexpr AudioUnitParameterID kParams = 6;

// The parameter id travels in the element argument of this property. On success the caller owns
// info.cfNameString and has to release it, as the CFNameRelease flag announces.
OSStatus ParameterInfo(AudioUnit unit, AudioUnitScope scope, AudioUnitParameterID id,
                       AudioUnitParameterInfo& info)
{
    UInt32 size = sizeof(info);
    return AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, scope, id, &info, &size);
}

// Compared for equality, never as a mask, so a flag too many fails a test just as a missing one
// does.
constexpr UInt32 kBaseFlags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_CanRamp |
                              kAudioUnitParameterFlag_IsHighResolution |
                              kAudioUnitParameterFlag_ValuesHaveStrings | kAudioUnitParameterFlag_IsWritable |
                              kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease;

TEST(CAUPlugParams, ParameterInfoTable)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.openStatus, noErr);
    struct CCase
    {
        AudioUnitParameterID id;
        const char* name;
        AudioUnitParameterUnit unit;
        AudioUnitParameterValue defaultValue;
    };
    // Defaults are expected on the host's scale: P0 has default 1 in 0..10, hence 0.1. Both
    // outputs carry the same name, so the id is what tells them apart, and the "OUT:" prefix sets
    // them off from inputs.
    const CCase cases[] = {
        {0, "Bypass", kAudioUnitParameterUnit_Boolean, 0.0f},
        {1, "P0", kAudioUnitParameterUnit_CustomUnit, 0.1f},
        {3, "P2", kAudioUnitParameterUnit_CustomUnit, 0.1f},
        {4, "OUT:Out", kAudioUnitParameterUnit_CustomUnit, 0.0f},
        {5, "OUT:Out", kAudioUnitParameterUnit_CustomUnit, 0.0f},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        AudioUnitParameterInfo info;
        ASSERT_EQ(ParameterInfo(fixture.unit, kAudioUnitScope_Global, c.id, info), noErr);
        EXPECT_EQ(Text(info.cfNameString), c.name);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.unit, c.unit);
        // The unit name has a meaning for custom units alone, so the Boolean row skips this check.
        if (c.unit == kAudioUnitParameterUnit_CustomUnit)
        {
            EXPECT_EQ(Text(info.unitName), "");
        }
        EXPECT_EQ(info.minValue, 0.0f);
        EXPECT_EQ(info.maxValue, 1.0f);
        EXPECT_FLOAT_EQ(info.defaultValue, c.defaultValue);
        // Outputs exist: every parameter is marked element-meta.
        EXPECT_EQ(info.flags, kBaseFlags | kAudioUnitParameterFlag_IsElementMeta);
        CFRelease(info.cfNameString);
    }
}

TEST(CAUPlugParams, WithoutOutputsParametersAreNotElementMeta)
{
    // The inputs keep their ids without outputs, since outputs are numbered after them; id 1 is
    // still P0 and differs from the table above by the element-meta flag.
    CFixtureConfig config;
    config.filter.outputs = 0;
    CAUPlugFixture fixture(config);
    ASSERT_EQ(fixture.openStatus, noErr);
    AudioUnitParameterInfo info;
    ASSERT_EQ(ParameterInfo(fixture.unit, kAudioUnitScope_Global, 1, info), noErr);
    EXPECT_EQ(info.flags, kBaseFlags);
    CFRelease(info.cfNameString);
}

TEST(CAUPlugParams, UnknownIdOrOtherScopeIsAnInvalidParameter)
{
    CAUPlugFixture fixture;
    struct CCase
    {
        AudioUnitScope scope;
        AudioUnitParameterID id;
    };
    // kParams (6) is the first id past the last parameter, 5, and 0xFFFFFFFF the largest there is,
    // which would pass a signed comparison as -1. The other two ids exist, but in the global
    // scope.
    for (const CCase& c : {CCase{kAudioUnitScope_Global, kParams}, CCase{kAudioUnitScope_Global, 0xFFFFFFFFu},
                           CCase{kAudioUnitScope_Input, 1}, CCase{kAudioUnitScope_Output, 0}})
    {
        AudioUnitParameterInfo info;
        // Set to null so that the check below can see that a refused call left no string behind,
        // which nobody would release.
        info.cfNameString = nullptr;
        EXPECT_EQ(fixture.plug->GetParameterInfo(c.scope, c.id, info), kAudioUnitErr_InvalidParameter)
            << "scope " << c.scope << " id " << c.id;
        EXPECT_EQ(info.cfNameString, nullptr);
    }
}

TEST(CAUPlugParams, DisplayNameReplacesTheNameOfFilterParametersOnly)
{
    CFixtureConfig config;
    config.filter.displayNames = true;
    CAUPlugFixture fixture(config);
    ASSERT_EQ(fixture.openStatus, noErr);
    struct CCase
    {
        AudioUnitParameterID id;
        const char* name;
    };
    // P0 and P1 both shorten to "P", while "Bypass", which is not the filter's own parameter,
    // keeps its name.
    for (const CCase& c : {CCase{0, "Bypass"}, CCase{1, "P"}, CCase{2, "P"}})
    {
        AudioUnitParameterInfo info;
        ASSERT_EQ(ParameterInfo(fixture.unit, kAudioUnitScope_Global, c.id, info), noErr);
        EXPECT_EQ(Text(info.cfNameString), c.name) << c.id;
        CFRelease(info.cfNameString);
    }
}

// The editor edits the adapters the core handed it: begin, a value, end.
TEST(CAUPlugParams, EditorGestureReachesTheHostAsBeginValueEnd)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // Receives events through a plain C callback; refCon carries the object, because the static
    // Proc has no "this".
    struct CHeard
    {
        std::vector<AudioUnitEventType> types;
        std::vector<AudioUnitParameterValue> values;
        static void Proc(void* refCon, void*, const AudioUnitEvent* event, UInt64,
                         AudioUnitParameterValue value)
        {
            auto& self = *static_cast<CHeard*>(refCon);
            self.types.push_back(event->mEventType);
            self.values.push_back(value);
        }
    } heard;
    AUEventListenerRef listener = nullptr;
    // With a notification interval of 0 the callback runs at once on the thread that made the
    // change, so the lists are complete without running a loop.
    ASSERT_EQ(AUEventListenerCreate(&CHeard::Proc, &heard, nullptr, nullptr, 0.0f, 0.0f, &listener), noErr);
    // Event types 0, 1 and 2 are value change, begin gesture and end gesture. They are registered
    // in this order but have to be heard as 1, 0, 2.
    for (AudioUnitEventType type : {0u, 1u, 2u})
    {
        AudioUnitEvent event{};
        event.mEventType = type;
        event.mArgument.mParameter = AudioUnitParameter{fixture.unit, 2, kAudioUnitScope_Global, 0};
        ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &event), noErr);
    }

    auto* params = fixture.plug->GetInternals().GetConnections().GetInputParams();
    ASSERT_NE(params, nullptr);
    // Adapter indexes equal host ids, with "Bypass" at 0, so index 2 is P1.
    auto& p1 = params->GetAt(2);
    p1.BeginCapture();
    p1.SetValue(4.0);
    p1.EndCapture();
    EXPECT_EQ(heard.types, (std::vector<AudioUnitEventType>{1, 0, 2}));
    ASSERT_EQ(heard.values.size(), 3u);
    // The value event is the middle one; 4.0 in the range 0..10 reaches the host as 0.4.
    EXPECT_FLOAT_EQ(heard.values[1], 0.4f);

    // Starts outside 0..1, so that a call that wrote nothing could not pass for a result.
    AudioUnitParameterValue value = -1.0f;
    ASSERT_EQ(AudioUnitGetParameter(fixture.unit, 2, kAudioUnitScope_Global, 0, &value), noErr);
    EXPECT_FLOAT_EQ(value, 0.4f);
    AUListenerDispose(listener);
}

TEST(CAUPlugParams, HostValuesReachTheCoreInTheGlobalScopeOnly)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    auto* params = fixture.plug->GetInternals().GetConnections().GetInputParams();
    ASSERT_NE(params, nullptr);
    // The host's 0.5 lands in the middle of 0..10, so the adapter shows 5.0.
    ASSERT_EQ(AudioUnitSetParameter(fixture.unit, 1, kAudioUnitScope_Global, 0, 0.5f, 0), noErr);
    EXPECT_DOUBLE_EQ(params->GetAt(1).GetValue(), 5.0);

    // The input scope's parameters are the base's alone.
    AudioUnitSetParameter(fixture.unit, 1, kAudioUnitScope_Input, 0, 0.9f, 0);
    // The status of the call is left open; what counts is that the adapter did not move to 9.0,
    // which 0.9 would have given in the global scope.
    EXPECT_DOUBLE_EQ(params->GetAt(1).GetValue(), 5.0);
    // An id beyond the parameters changes no adapter.
    AudioUnitSetParameter(fixture.unit, kParams + 3, kAudioUnitScope_Global, 0, 0.9f, 0);
    EXPECT_DOUBLE_EQ(params->GetAt(1).GetValue(), 5.0);
}

// At namespace scope because the listener is registered with null user data and has no other way
// to reach a counter.
std::atomic<int> g_BypassNotes{0};
void CountBypass(void*, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
{
    if (id == kAudioUnitProperty_BypassEffect)
        ++g_BypassNotes;
}

TEST(CAUPlugParams, BypassPropertyAndBypassParameterFollowEachOther)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // Cleared before the listener is added, as the counter outlives a single run of the test.
    g_BypassNotes = 0;
    ASSERT_EQ(
        AudioUnitAddPropertyListener(fixture.unit, kAudioUnitProperty_BypassEffect, &CountBypass, nullptr),
        noErr);
    auto* params = fixture.plug->GetInternals().GetConnections().GetInputParams();
    ASSERT_NE(params, nullptr);

    // The host's property: the parameter follows, no further property notification.
    const UInt32 on = 1;
    ASSERT_EQ(AudioUnitSetProperty(fixture.unit, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0,
                                   &on, sizeof(on)),
              noErr);
    EXPECT_DOUBLE_EQ(params->GetAt(0).GetValue(), 1.0);
    AudioUnitParameterValue hostValue = -1.0f;
    ASSERT_EQ(AudioUnitGetParameter(fixture.unit, 0, kAudioUnitScope_Global, 0, &hostValue), noErr);
    EXPECT_EQ(hostValue, 1.0f);
    // Taken as a baseline, not compared with a fixed number: how many notices the host's own
    // change causes stays open, and the counts below are relative to it.
    const int afterHost = g_BypassNotes.load();

    // The editor turns "Bypass" off: the flag follows and the host hears it once.
    params->GetAt(0).SetValue(0.0);
    // No block is rendered between SetValue and this check, so the change has to reach the bypass
    // flag without the help of the render call.
    EXPECT_FALSE(fixture.plug->IsBypassEffect());
    EXPECT_EQ(g_BypassNotes.load(), afterHost + 1);
    params->GetAt(0).SetValue(1.0);
    EXPECT_TRUE(fixture.plug->IsBypassEffect());
    EXPECT_EQ(g_BypassNotes.load(), afterHost + 2);
    // Removal matches the function together with its user data, so both have to equal what was
    // registered.
    AudioUnitRemovePropertyListenerWithUserData(fixture.unit, kAudioUnitProperty_BypassEffect, &CountBypass,
                                                nullptr);
}

TEST(CAUPlugParams, ValueTextsBothWays)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.openStatus, noErr);
    const AudioUnitParameterValue half = 0.5f;
    {
        // The fields are id, pointer to a value on the host's scale, and the resulting string: 0.5
        // of 0..10 has to read as 5.
        AudioUnitParameterStringFromValue request{1, &half, nullptr};
        UInt32 size = sizeof(request);
        ASSERT_EQ(AudioUnitGetProperty(fixture.unit, kAudioUnitProperty_ParameterStringFromValue,
                                       kAudioUnitScope_Global, 0, &request, &size),
                  noErr);
        ASSERT_NE(request.outString, nullptr);
        // Parsed back to a number, so that "5" and "5.00" both pass; std::stod also stops at
        // trailing text.
        EXPECT_EQ(std::stod(Text(request.outString)), 5.0);
        CFRelease(request.outString);
    }
    {
        // Without a value: the current one (the default, 1).
        AudioUnitParameterStringFromValue request{1, nullptr, nullptr};
        UInt32 size = sizeof(request);
        ASSERT_EQ(AudioUnitGetProperty(fixture.unit, kAudioUnitProperty_ParameterStringFromValue,
                                       kAudioUnitScope_Global, 0, &request, &size),
                  noErr);
        ASSERT_NE(request.outString, nullptr);
        EXPECT_EQ(std::stod(Text(request.outString)), 1.0);
        CFRelease(request.outString);
    }
    struct CCase
    {
        AudioUnitParameterID id;
        const char* text;
        OSStatus status;
        AudioUnitParameterValue value;
    };
    // The text holds a plain value and the result is on the host's scale: "7" gives 0.7. Outputs
    // convert too, "2.5" giving 0.25. The two refusals differ: a text without a number is a bad
    // value, an id past the end a bad element.
    const CCase cases[] = {
        {1, "7", noErr, 0.7f},
        {4, "2.5", noErr, 0.25f},
        {1, "loud", kAudioUnitErr_InvalidPropertyValue, -1.0f},
        {kParams, "1", kAudioUnitErr_InvalidElement, -1.0f},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        AudioUnitParameterValueFromString request{
            c.id, CFStringCreateWithCString(nullptr, c.text, kCFStringEncodingUTF8), -1.0f};
        UInt32 size = sizeof(request);
        EXPECT_EQ(AudioUnitGetProperty(fixture.unit, kAudioUnitProperty_ParameterValueFromString,
                                       kAudioUnitScope_Global, 0, &request, &size),
                  c.status);
        // A refused request is judged by its status alone; the -1 in those rows is not compared.
        if (c.status == noErr)
        {
            EXPECT_FLOAT_EQ(request.outValue, c.value);
        }
        // The test created the string and keeps ownership whether the request succeeds or fails.
        CFRelease(request.inString);
    }
    AudioUnitParameterValue value = 0.0f;
    // A null text is refused like an unreadable one, even though id 1 exists.
    EXPECT_EQ(fixture.plug->ParameterValueFromString(1, nullptr, value), kAudioUnitErr_InvalidPropertyValue);
}

TEST(CAUPlugParams, FilterStateChangeReportsLatencyAndOutputs)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // The listener must convert to a C function pointer, which rules out captures; a static can be
    // used without one. It keeps its value across repeated runs, hence the reset that follows.
    static std::atomic<int> latencyNotes{0};
    latencyNotes = 0;
    auto listener = [](void*, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
    {
        if (id == kAudioUnitProperty_Latency)
            ++latencyNotes;
    };
    ASSERT_EQ(AudioUnitAddPropertyListener(fixture.unit, kAudioUnitProperty_Latency, listener, nullptr),
              noErr);
    fixture.filter->latency = 100;
    fixture.filter->tail = 200;
    // Set P0 to 6: the probe filter shows input 0 on output 0 once its outputs update.
    ASSERT_EQ(AudioUnitSetParameter(fixture.unit, 1, kAudioUnitScope_Global, 0, 0.6f, 0), noErr);
    CHostBuffers out(2, 64, true);
    ASSERT_EQ(fixture.Render(out), noErr);
    const int afterBlock = latencyNotes.load();
    EXPECT_EQ(afterBlock, 1);
    // The outputs are updated first, so that the state change finds the new value to pass on; it
    // is called twice to show that the repeat adds no notice.
    fixture.filter->UpdateOutputs();
    fixture.plug->OnFilterStateChanged();
    fixture.plug->OnFilterStateChanged();
    EXPECT_EQ(latencyNotes.load(), afterBlock) << "the same latency is not reported again";
    // The tail is given in samples here, exactly as set on the filter.
    EXPECT_EQ(fixture.plug->GetReportedTail(), 200);
    AudioUnitParameterValue value = -1.0f;
    ASSERT_EQ(AudioUnitGetParameter(fixture.unit, 4, kAudioUnitScope_Global, 0, &value), noErr);
    // P0 was set to 6, the filter copied it to output 0, which is id 4, and 6 of 0..10 is 0.6
    // again.
    EXPECT_FLOAT_EQ(value, 0.6f);

    // This time no block is rendered: the state change alone has to notice the step from 100 to
    // 50.
    fixture.filter->latency = 50;
    fixture.plug->OnFilterStateChanged();
    EXPECT_EQ(latencyNotes.load(), afterBlock + 1);
    EXPECT_EQ(fixture.plug->GetReportedLatency(), 50);
    AudioUnitRemovePropertyListenerWithUserData(fixture.unit, kAudioUnitProperty_Latency, listener, nullptr);
}

} // namespace
} // namespace CorvelExt::AUPlugin
