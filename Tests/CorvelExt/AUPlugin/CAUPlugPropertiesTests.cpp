/*
 * Checks the properties that the CAUPlug wrapper answers, calling the object directly and not
 * through a host's unit handle. The CAUPlugProperties fixture makes one wrapper per test over a
 * core from the shared CTestProduct. Its Info helper asks for size and access, its Get helper
 * reads the data, and tests that set something read the effect back from the wrapper, for example
 * through IsOffline or LoadMIDIOutputCallback. Two tests add a second thread in the role of the
 * render thread, one for the MIDI callback pair and one for the workgroup handover.
 */
#include "CorvelExt/AUPlugin/AUCocoaViewFactory.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "System/AudioWorkgroupHelpers.h"
#include "System/CWorkerThreadsPool.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugTestProduct.h"

using namespace CorvelExt::AUPlugin;
using namespace CorvelExt::AUPlugin::TestSupport;

namespace
{

// The product is shared state, so it is reset on both sides of a test, and the wrapper lives
// strictly between the two resets.
class CAUPlugProperties : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTestProduct::Get().Reset();
        plug = std::make_unique<CAUPlug>(nullptr, CTestProduct::CreateCore());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use plug
        // without checking it.
        ASSERT_EQ(plug->GetConstructionStatus(), noErr);
    }
    void TearDown() override
    {
        // The wrapper goes first, because its core was made by the product that is reset next.
        plug.reset();
        CTestProduct::Get().Reset();
    }

    // Size and access are copied out even when the status is an error; they start as 0 and false,
    // so a refused query does not hand back the caller's old values unless the wrapper wrote them.
    OSStatus Info(AudioUnitPropertyID id, UInt32& size, bool& writable, AudioUnitScope scope = kAudioUnitScope_Global,
                  AudioUnitElement element = 0)
    {
        UInt32 dataSize = 0;
        Boolean canWrite = false;
        const OSStatus status = plug->DispatchGetPropertyInfo(id, scope, element, &dataSize, &canWrite);
        size = dataSize;
        writable = canWrite != 0;
        return status;
    }

    // T must be the exact data type of the property, since its size is passed as the buffer size.
    // For a property that answers a pointer, T is that pointer type.
    template <class T>
    OSStatus Get(AudioUnitPropertyID id, T& value, AudioUnitScope scope = kAudioUnitScope_Global)
    {
        UInt32 size = sizeof(T);
        return plug->DispatchGetProperty(id, scope, 0, &value, &size);
    }

    std::unique_ptr<CAUPlug> plug;
};

// The tests in this group compare its address and send no MIDI through it.
OSStatus RecordMIDI(void*, const AudioTimeStamp*, UInt32, const MIDIPacketList*)
{
    return noErr;
}

// A second function, so that a test can tell which of two callbacks is in place.
OSStatus OtherMIDI(void*, const AudioTimeStamp*, UInt32, const MIDIPacketList*)
{
    return noErr;
}

} // namespace

TEST_F(CAUPlugProperties, InfoOfTheWrappersOwnProperties)
{
    struct Case
    {
        AudioUnitPropertyID id;
        UInt32 size;
        bool writable;
    };
    // The sizes are those of 64-bit layouts. Both text requests take 24 bytes: a 4-byte id padded
    // to 8, then a pointer and a string, or a string and a 4-byte float padded to 8. A callback
    // with its user data takes 16, a single pointer 8.
    const Case cases[] = {
        {kAudioUnitProperty_ParameterStringFromValue, 24, false},
        {kAudioUnitProperty_OfflineRender, 4, true},
        {kAudioUnitProperty_ParameterValueFromString, 24, false},
        {kAudioUnitProperty_MIDIOutputCallbackInfo, 8, false},
        {kAudioUnitProperty_MIDIOutputCallback, 16, true},
        {kAudioUnitProperty_RenderContextObserver, 8, false},
        {kMusicDeviceProperty_InstrumentCount, 4, false},
        {kCorvelEditorProperty, 8, false},
    };
    for (const Case& c : cases)
    {
        UInt32 size = 0;
        // Starts as the opposite of the expected answer, so that a value left untouched fails.
        bool writable = !c.writable;
        ASSERT_EQ(Info(c.id, size, writable), noErr) << c.id;
        EXPECT_EQ(size, c.size) << c.id;
        EXPECT_EQ(writable, c.writable) << c.id;
    }
}

TEST_F(CAUPlugProperties, ParameterTextPropertiesRefuseElementsBeyondTheParameters)
{
    // 12 inputs ("Bypass" first) and 3 outputs.
    for (AudioUnitPropertyID id : std::initializer_list<AudioUnitPropertyID>{kAudioUnitProperty_ParameterStringFromValue,
                                                                            kAudioUnitProperty_ParameterValueFromString})
    {
        UInt32 size = 0;
        bool writable = false;
        // The element stands for the parameter id: 12 + 3 parameters have ids 0..14, so 14 is the
        // last accepted and 15 the first refused.
        EXPECT_EQ(Info(id, size, writable, kAudioUnitScope_Global, 14), noErr) << id;
        EXPECT_EQ(Info(id, size, writable, kAudioUnitScope_Global, 15), kAudioUnitErr_InvalidElement) << id;
    }
    // Get passes element 0, which is valid, so this refusal has to come from the id inside the
    // request.
    AudioUnitParameterStringFromValue toText{15, nullptr, nullptr};
    EXPECT_EQ(Get(kAudioUnitProperty_ParameterStringFromValue, toText), kAudioUnitErr_InvalidElement);
    EXPECT_EQ(toText.outString, nullptr);
    CFStringRef text = CFStringCreateWithCString(nullptr, "1", kCFStringEncodingUTF8);
    AudioUnitParameterValueFromString fromText{15, text, -1.0f};
    EXPECT_EQ(Get(kAudioUnitProperty_ParameterValueFromString, fromText), kAudioUnitErr_InvalidElement);
    CFRelease(text);
}

TEST_F(CAUPlugProperties, OfflineRenderReadsBackAsZeroOrOne)
{
    struct Case
    {
        UInt32 set;
        UInt32 read;
    };
    // Any nonzero value counts as on and reads back as 1, as 5 does. The zeros in between make the
    // flag go both ways.
    for (const Case& c : {Case{5, 1}, Case{0, 0}, Case{1, 1}, Case{0xFFFFFFFFu, 1}, Case{0, 0}})
    {
        ASSERT_EQ(plug->DispatchSetProperty(kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, &c.set,
                                            sizeof(c.set)),
                  noErr);
        // Neither 0 nor 1, so an answer that was never written would show.
        UInt32 read = 7;
        ASSERT_EQ(Get(kAudioUnitProperty_OfflineRender, read), noErr);
        EXPECT_EQ(read, c.read) << c.set;
        EXPECT_EQ(plug->IsOffline(), c.read == 1);
    }
    // No data: accepted, nothing changes.
    const UInt32 on = 1;
    plug->DispatchSetProperty(kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, &on, sizeof(on));
    // The flag is on beforehand; if missing data were taken as zero, it would turn off and the
    // next check would fail.
    EXPECT_EQ(plug->SetProperty(kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, nullptr, 0), noErr);
    EXPECT_TRUE(plug->IsOffline());
}

TEST_F(CAUPlugProperties, MIDIOutputHasOneNamedOutput)
{
    CFArrayRef names = nullptr;
    ASSERT_EQ(Get(kAudioUnitProperty_MIDIOutputCallbackInfo, names), noErr);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(CFArrayGetCount(names), 1);
    char text[32] = {};
    // The string belongs to the array and is not released on its own.
    ASSERT_TRUE(CFStringGetCString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, 0)), text, sizeof(text),
                                   kCFStringEncodingUTF8));
    EXPECT_EQ(std::string(text), "MIDI Out");
    // Each request is a new array for the host to release.
    CFArrayRef again = nullptr;
    ASSERT_EQ(Get(kAudioUnitProperty_MIDIOutputCallbackInfo, again), noErr);
    // Both arrays are still alive here, so different addresses prove two objects, each with its
    // own release.
    EXPECT_NE(again, names);
    CFRelease(names);
    CFRelease(again);
}

TEST_F(CAUPlugProperties, MIDIOutputCallbackOfTheWrongSizeIsRefused)
{
    AUMIDIOutputCallbackStruct out{};
    // Before a callback has been set there is nothing to load.
    EXPECT_FALSE(plug->LoadMIDIOutputCallback(out));

    int user = 0;
    const AUMIDIOutputCallbackStruct callback{&RecordMIDI, &user};
    struct Case
    {
        UInt32 size;
        const void* data;
        OSStatus status;
    };
    // The size has to be exactly 16: one byte more is refused just like half a structure, and so
    // is the right size without data. The valid row comes last, so the load below shows what it
    // stored.
    const Case cases[] = {
        {8, &callback, kAudioUnitErr_InvalidParameter},
        {0, &callback, kAudioUnitErr_InvalidParameter},
        {17, &callback, kAudioUnitErr_InvalidParameter},
        {16, nullptr, kAudioUnitErr_InvalidParameter},
        {16, &callback, noErr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plug->SetProperty(kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, c.data, c.size),
                  c.status)
            << c.size;
    ASSERT_TRUE(plug->LoadMIDIOutputCallback(out));
    EXPECT_EQ(out.midiOutputCallback, &RecordMIDI);
    EXPECT_EQ(out.userData, &user);

    // A refused one leaves the previous in place; a null callback turns output off.
    const AUMIDIOutputCallbackStruct other{&OtherMIDI, nullptr};
    EXPECT_EQ(plug->DispatchSetProperty(kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &other, 8),
              kAudioUnitErr_InvalidParameter);
    ASSERT_TRUE(plug->LoadMIDIOutputCallback(out));
    EXPECT_EQ(out.midiOutputCallback, &RecordMIDI);
    // The user data is not null here, which shows that the callback alone decides whether output
    // is on.
    const AUMIDIOutputCallbackStruct none{nullptr, &user};
    EXPECT_EQ(plug->DispatchSetProperty(kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &none,
                                        sizeof(none)),
              noErr);
    EXPECT_FALSE(plug->LoadMIDIOutputCallback(out));
}

TEST_F(CAUPlugProperties, RenderThreadNeverSeesHalfACallbackPair)
{
    int userA = 0;
    int userB = 0;
    // Each callback has a user pointer of its own, so a torn read, such as RecordMIDI with userB,
    // can be recognized.
    const AUMIDIOutputCallbackStruct pairs[2] = {{&RecordMIDI, &userA}, {&OtherMIDI, &userB}};
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::atomic<int> reads{0};
    std::thread render(
        [&]
        {
            AUMIDIOutputCallbackStruct seen{};
            while (!stop.load())
            {
                // Until the writer's first pair arrives there is nothing to load; such turns do
                // not count as reads.
                if (!plug->LoadMIDIOutputCallback(seen))
                    continue;
                const bool a = seen.midiOutputCallback == &RecordMIDI && seen.userData == &userA;
                const bool b = seen.midiOutputCallback == &OtherMIDI && seen.userData == &userB;
                if (!a && !b)
                    mixed.fetch_add(1);
                reads.fetch_add(1);
            }
        });
    // Neighbouring writes differ in both fields, so a read that overlaps a write could pick up one
    // field from each pair.
    for (int i = 0; i < 20000; ++i)
        plug->SetProperty(kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &pairs[i % 2],
                          sizeof(AUMIDIOutputCallbackStruct));
    // The writer may finish before the other thread has started. Waiting for one read keeps the
    // final zero from meaning that nothing was compared; the last pair stays in place, so the read
    // can still happen.
    while (reads.load() == 0)
        std::this_thread::yield();
    stop = true;
    render.join();
    EXPECT_EQ(mixed.load(), 0);
}

TEST_F(CAUPlugProperties, EditorPropertyAnswersTheCoresEditor)
{
    // A dummy that is not null, so the property has to overwrite it even if the core's editor is
    // null.
    void* editor = reinterpret_cast<void*>(std::uintptr_t{1});
    ASSERT_EQ(Get(kCorvelEditorProperty, editor), noErr);
    EXPECT_EQ(editor, static_cast<void*>(plug->GetInternals().GetEditor()));
}

TEST_F(CAUPlugProperties, OnlyACocoaViewIsOfferedThroughSixteenReadOnlyBytes)
{
    EXPECT_EQ(plug->GetNumCustomUIComponents(), 0u);
    UInt32 size = 0;
    bool writable = true;
    ASSERT_EQ(Info(kAudioUnitProperty_CocoaUI, size, writable), noErr);
    // Two pointers: the bundle location and one class name.
    EXPECT_EQ(size, 16u);
    EXPECT_FALSE(writable);
    AudioUnitCocoaViewInfo view{};
    ASSERT_EQ(Get(kAudioUnitProperty_CocoaUI, view), noErr);
    ASSERT_NE(view.mCocoaAUViewBundleLocation, nullptr);
    ASSERT_NE(view.mCocoaAUViewClass[0], nullptr);
    char name[256] = {};
    ASSERT_TRUE(CFStringGetCString(view.mCocoaAUViewClass[0], name, sizeof(name), kCFStringEncodingUTF8));
    // The host finds the view class by this name, so it has to be the one under which the factory
    // was registered.
    EXPECT_STREQ(name, RegisterCocoaViewFactoryClass());
    // Searching backwards from position 0 can match nowhere else, which makes this a test for the
    // prefix.
    EXPECT_EQ(std::string(name).rfind("CorvelAUCocoaViewFactory_", 0), 0u) << name;
    CFRelease(view.mCocoaAUViewBundleLocation);
    CFRelease(view.mCocoaAUViewClass[0]);
}

TEST_F(CAUPlugProperties, OtherScopesGoToTheBase)
{
    UInt32 size = 0;
    bool writable = false;
    for (AudioUnitPropertyID id : std::initializer_list<AudioUnitPropertyID>{kAudioUnitProperty_OfflineRender, kAudioUnitProperty_MIDIOutputCallback,
                                   kAudioUnitProperty_MIDIOutputCallbackInfo, kCorvelEditorProperty})
        EXPECT_NE(Info(id, size, writable, kAudioUnitScope_Input), noErr) << id;
    const UInt32 on = 1;
    EXPECT_NE(plug->DispatchSetProperty(kAudioUnitProperty_OfflineRender, kAudioUnitScope_Output, 0, &on, sizeof(on)),
              noErr);
    // The flag stays off, so the refused call did not reach the wrapper's own state either.
    EXPECT_FALSE(plug->IsOffline());
}

TEST_F(CAUPlugProperties, RenderContextObserverMovesThePoolToTheThreadsWorkgroup)
{
    AURenderContextObserver* observer = nullptr;
    ASSERT_EQ(Get(kAudioUnitProperty_RenderContextObserver, observer), noErr);
    ASSERT_NE(observer, nullptr);
    ASSERT_NE(observer->proc, nullptr);
    ASSERT_NE(observer->release, nullptr);

    auto* workgroup = Corvel::Platform::CreateAudioWorkgroup();
    ASSERT_NE(workgroup, nullptr);
    std::thread render(
        [&]
        {
            // The thread joins first, because the observer is called on it and takes over the
            // workgroup of the calling thread.
            Corvel::System::CWorkgroupMembership membership = Corvel::System::JoinWorkgroup(workgroup);
            // A null context changes nothing; a context hands over the thread's workgroup.
            observer->proc(observer->userData, nullptr);
            // One reference is the test's own and one came with joining; the null context added
            // none.
            EXPECT_EQ(workgroup->references.load(), 2);
            AudioUnitRenderContext context{};
            observer->proc(observer->userData, &context);
            Corvel::System::LeaveWorkgroup(membership);
        });
    render.join();
    // The pool holds the workgroup now: one reference beside ours.
    EXPECT_GE(workgroup->references.load(), 2);
    // The pool is shared by the whole process and would keep the workgroup beyond this test. It
    // lets go before the test gives up its own reference below.
    Corvel::System::CWorkerThreadsPool::GetSharedInstance().SetWorkgroup(nullptr);
    observer->release(observer);
    Corvel::Platform::ReleaseAudioWorkgroup(workgroup);
}
