/*
 * Opens test components through the host API, and also calls their factories and the older entry
 * point directly, to check which selectors are answered, how objects are built and destroyed, and
 * which status a failure turns into. The failures are ordered through the process-wide record
 * behind EffectControl, which the test effect reads in its constructor and in Initialize. Its
 * counters keep growing from test to test, so a test takes their values beforehand and compares
 * differences.
 */
#include "Platform/AudioUnit/AUPlugInDispatch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Tests/Platform/AudioUnit/AUTestComponents.h"

using namespace Corvel::Test::AU;

namespace
{

// Clears the switches on entry and again on exit, so an ASSERT that leaves a test early cannot
// pass its ordered failure on to the next test. The counters are left alone.
struct SControlReset
{
    SControlReset() { Reset(); }
    ~SControlReset() { Reset(); }
    static void Reset()
    {
        SEffectControl& control = EffectControl();
        control.constructorSleepMs = 0;
        control.initializeFailure = EFailure::None;
        control.constructionFailure = EFailure::None;
        control.thrownStatus = -10875;
    }
};

} // namespace

TEST(AUPlugInDispatch, FactoryGivesNullForNullDescriptionAndAFilledRecordOtherwise)
{
    using EffectFactory = APFactory<AUBaseLookup, CTestEffect>;
    EXPECT_EQ(EffectFactory::Factory(nullptr), nullptr);

    const AudioComponentDescription description = Describe("aufx", "TEfx");
    using MIDIFactory = APFactory<AUMIDILookup, CTestEffect>;
    AudioComponentPlugInInterface* plugin = MIDIFactory::Factory(&description);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->Open, &ComponentBase::AP_Open);
    EXPECT_EQ(plugin->Close, &ComponentBase::AP_Close);
    EXPECT_EQ(plugin->Lookup, &AUMIDILookup::Lookup);
    EXPECT_EQ(plugin->reserved, nullptr);
    // The interface is the head of a larger record, and the cast gives access to the construct and
    // destruct routines held behind it.
    auto* record = reinterpret_cast<AudioComponentPlugInInstance*>(plugin);
    EXPECT_NE(record->mConstruct, nullptr);
    EXPECT_NE(record->mDestruct, nullptr);
    EXPECT_EQ(record->mPad[0], nullptr);
    EXPECT_EQ(record->mPad[1], nullptr);
    // Never opened: the record is the host's to free.
    std::free(record);
}

TEST(AUPlugInDispatch, EachComponentTypeAnswersItsSelectorTable)
{
    const std::vector<SInt16> base = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18};
    // These are the gaps inside the base table (8, 12, 13), the numbers next to its ends (0, 19),
    // the neighbours of the music range (0x0100, 0x0107) and two negative ones.
    const std::vector<SInt16> neverAnswered = {0, 8, 12, 13, 19, 0x0100, 0x0107, -1, -2};
    struct SCase
    {
        const char* type;
        bool midi;
        bool notes;
    };
    const SCase cases[] = {{"aufx", false, false}, {"aumf", true, false}, {"aumi", true, false}, {"aumu", true, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        CInstance unit(MIDIEffectComponent(c.type));
        ASSERT_EQ(unit.Status(), noErr);
        for (const SInt16 selector : base)
            EXPECT_TRUE(AudioComponentInstanceCanDo(unit.Get(), selector)) << selector;
        for (const SInt16 selector : neverAnswered)
            EXPECT_FALSE(AudioComponentInstanceCanDo(unit.Get(), selector)) << selector;
        for (const SInt16 selector : {0x0101, 0x0102})
            EXPECT_EQ(AudioComponentInstanceCanDo(unit.Get(), static_cast<SInt16>(selector)) != 0, c.midi) << selector;
        for (const SInt16 selector : {0x0103, 0x0104, 0x0105, 0x0106})
            EXPECT_EQ(AudioComponentInstanceCanDo(unit.Get(), static_cast<SInt16>(selector)) != 0, c.notes)
                << selector;
    }
}

TEST(AUPlugInDispatch, AnEffectInstanceDoesNotTakeMIDIEvenWhenItsObjectCould)
{
    CInstance unit(MIDIEffectComponent("aufx"));
    ASSERT_EQ(unit.Status(), noErr);
    // The object does override the note handlers, but the table chosen at registration has no MIDI
    // entry, so the call is turned away before it reaches the object and no event is recorded.
    EXPECT_EQ(MusicDeviceMIDIEvent(unit.Get(), 0x90, 60, 100, 0), badComponentSelector);
    EXPECT_TRUE(Object<CTestMIDIEffect>(unit.Get()).m_Events.empty());

    CInstance musicEffect(MIDIEffectComponent("aumf"));
    ASSERT_EQ(musicEffect.Status(), noErr);
    EXPECT_EQ(MusicDeviceMIDIEvent(musicEffect.Get(), 0x90, 60, 100, 0), noErr);
    EXPECT_EQ(Object<CTestMIDIEffect>(musicEffect.Get()).m_Events.size(), 1u);
    // The null parameters do not matter here: the missing selector is reported, whereas an
    // instrument unit answers the same call with kAudio_ParamError.
    EXPECT_EQ(MusicDeviceStartNote(musicEffect.Get(), 0, 0, nullptr, 0, nullptr), badComponentSelector);
}

TEST(AUPlugInDispatch, MIDIProcessorAndMusicEffectGetTheSameTable)
{
    CInstance processor(MIDIEffectComponent("aumi"));
    CInstance musicEffect(MIDIEffectComponent("aumf"));
    ASSERT_EQ(processor.Status(), noErr);
    ASSERT_EQ(musicEffect.Status(), noErr);
    // The sweep runs from below zero to past the music range, so an entry present in just one of
    // the two tables shows up with its number.
    for (int selector = -8; selector < 0x0200; ++selector)
        EXPECT_EQ(AudioComponentInstanceCanDo(processor.Get(), static_cast<SInt16>(selector)),
                  AudioComponentInstanceCanDo(musicEffect.Get(), static_cast<SInt16>(selector)))
            << selector;
}

TEST(AUPlugInDispatch, TwoThreadsOpeningAtOnceConstructOneAfterTheOther)
{
    SControlReset reset;
    AudioComponent component = EffectComponent();
    SEffectControl& control = EffectControl();
    // The constructor is held for 30 ms, so that without serialisation the second thread would
    // enter it while the first is still inside.
    control.constructorSleepMs = 30;
    const int overlapsBefore = control.overlaps.load();
    const int constructionsBefore = control.constructions.load();
    AudioUnit units[2] = {};
    // Starting from -1 keeps a slot that was never written from passing as noErr.
    OSStatus statuses[2] = {-1, -1};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back(
            [&, i]
            {
                // Both threads wait here until the other has arrived, so neither open gets a head
                // start. Each then writes to its own array slots, which are read after the joins.
                ready.fetch_add(1);
                while (ready.load() < 2)
                    std::this_thread::yield();
                statuses[i] = AudioComponentInstanceNew(component, &units[i]);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(statuses[0], noErr);
    EXPECT_EQ(statuses[1], noErr);
    EXPECT_EQ(control.constructions.load() - constructionsBefore, 2);
    // The effect counts an overlap when it enters its constructor while another thread is inside,
    // so an unchanged count means the constructions ran one after the other.
    EXPECT_EQ(control.overlaps.load(), overlapsBefore);
    for (AudioUnit unit : units)
        EXPECT_EQ(AudioComponentInstanceDispose(unit), noErr);
}

TEST(AUPlugInDispatch, FailuresOfADispatchedCallBecomeItsStatus)
{
    SControlReset reset;
    struct SCase
    {
        EFailure failure;
        OSStatus thrown;
        OSStatus expected;
    };
    // A thrown OSStatus comes back unchanged, bad_alloc becomes memFullErr and any other exception
    // becomes -1. The last case makes sure that an undisturbed call still succeeds.
    const SCase cases[] = {{EFailure::ThrowStatus, -10875, -10875},
                           {EFailure::ThrowStatus, kAudioUnitErr_InvalidElement, kAudioUnitErr_InvalidElement},
                           {EFailure::ThrowBadAlloc, 0, memFullErr},
                           {EFailure::ThrowOther, 0, -1},
                           {EFailure::None, 0, noErr}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.failure));
        CInstance unit(EffectComponent());
        ASSERT_EQ(unit.Status(), noErr);
        EffectControl().initializeFailure = c.failure;
        EffectControl().thrownStatus = c.thrown;
        EXPECT_EQ(AudioUnitInitialize(unit.Get()), c.expected);
        // A failed initialisation leaves the unit uninitialised.
        AudioUnitRenderActionFlags flags = 0;
        AudioTimeStamp stamp{};
        // The list carries no sample memory. What counts is whether the answer is
        // kAudioUnitErr_Uninitialized, so an initialised unit may give any other status here.
        AudioBufferList list{1, {{2, 0, nullptr}}};
        EXPECT_EQ(AudioUnitRender(unit.Get(), &flags, &stamp, 0, 16, &list) == kAudioUnitErr_Uninitialized,
                  c.expected != noErr);
        EffectControl().initializeFailure = EFailure::None;
    }
}

TEST(AUPlugInDispatch, AFailedConstructionReachesTheHostAsTheOpenStatus)
{
    SControlReset reset;
    struct SCase
    {
        EFailure failure;
        OSStatus expected;
        int destructorsRun;
    };
    // A constructor that throws never finished: no destructor runs. One that reports a
    // status finished: it is destroyed again.
    const SCase cases[] = {{EFailure::ThrowStatus, -10875, 0},
                           {EFailure::ThrowBadAlloc, memFullErr, 0},
                           {EFailure::ThrowOther, -1, 0},
                           {EFailure::FailConstruction, kAudioUnitErr_InvalidElement, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.failure));
        EffectControl().constructionFailure = c.failure;
        const int destructionsBefore = EffectControl().destructions.load();
        // The handle starts as a non-null value, so the null check below proves that a failed open
        // overwrites it.
        AudioUnit unit = reinterpret_cast<AudioUnit>(0x1);
        EXPECT_EQ(AudioComponentInstanceNew(EffectComponent(), &unit), c.expected);
        EXPECT_EQ(unit, nullptr);
        EXPECT_EQ(EffectControl().destructions.load() - destructionsBefore, c.destructorsRun);
    }
}

TEST(AUPlugInDispatch, OlderEntryOpensDispatchesAndClosesAnObject)
{
    SControlReset reset;
    // Any live instance record serves as the handle whose storage the entry fills.
    CInstance host(MIDIEffectComponent("aumi"));
    ASSERT_EQ(host.Status(), noErr);
    // The host's own object is a CTestMIDIEffect, which does not touch these counters, so the
    // differences below belong to the CTestEffect alone.
    const int constructionsBefore = EffectControl().constructions.load();
    const int destructionsBefore = EffectControl().destructions.load();

    ComponentParameters params{};
    params.what = kComponentOpenSelect;
    params.params[0] = reinterpret_cast<std::uintptr_t>(host.Get());
    // There is no object yet, so the open call passes null for it and names the instance in
    // params[0]. The calls that follow pass the object that the open has stored.
    ASSERT_EQ(ComponentEntryPoint<CTestEffect>::Dispatch(&params, nullptr), noErr);
    // The storage is read as an AUBase pointer first and cast down from there. Going from the
    // untyped pointer straight to CTestEffect would skip any address adjustment between the two
    // types.
    auto* object = static_cast<CTestEffect*>(static_cast<AUBase*>(GetComponentInstanceStorage(host.Get())));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(EffectControl().constructions.load() - constructionsBefore, 1);

    params = {};
    params.what = kComponentVersionSelect;
    EXPECT_EQ(ComponentEntryPoint<CTestEffect>::Dispatch(&params, object), 0x00020005);

    const UInt32 frames = 512;
    params = {};
    params.what = kAudioUnitSetPropertySelect;
    // The slots follow the argument order of AudioUnitSetProperty: property, scope, element, data,
    // size. Slot 2 is left at zero, which selects element 0.
    params.params[0] = kAudioUnitProperty_MaximumFramesPerSlice;
    params.params[1] = kAudioUnitScope_Global;
    params.params[3] = reinterpret_cast<std::uintptr_t>(&frames);
    params.params[4] = sizeof(frames);
    EXPECT_EQ(ComponentEntryPoint<CTestEffect>::Dispatch(&params, object), noErr);
    EXPECT_EQ(object->GetMaxFramesPerSlice(), 512u);

    const Float32 gain = 0.25f;
    params = {};
    params.what = kAudioUnitSetParameterSelect;
    params.params[0] = 0;
    // The slot carries the bit pattern of the float. A numeric conversion would turn 0.25 into 0.
    params.params[3] = std::bit_cast<UInt32>(gain);
    EXPECT_EQ(ComponentEntryPoint<CTestEffect>::Dispatch(&params, object), noErr);
    AudioUnitParameterValue value = 0.0f;
    object->Globals()->GetParameter(0, value);
    EXPECT_EQ(value, 0.25f);

    params = {};
    params.what = kComponentCanDoSelect;
    // For this selector the result is a yes or no, 1 or 0, and not a status.
    for (const auto& [selector, answered] : std::vector<std::pair<SInt16, int>>{
             {kAudioUnitRenderSelect, 1}, {kMusicDeviceMIDIEventSelect, 0}, {kComponentCloseSelect, 1}, {8, 0}})
    {
        // The close selector is negative. Going through the unsigned 16-bit type keeps its sign
        // from filling the upper bits of the slot.
        params.params[0] = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(selector));
        EXPECT_EQ(ComponentEntryPoint<CTestEffect>::Dispatch(&params, object), answered) << selector;
    }

    params = {};
    params.what = kMusicDeviceMIDIEventSelect;
    EXPECT_EQ(ComponentEntryPoint<CTestEffect>::Dispatch(&params, object), badComponentSelector);

    params = {};
    params.what = kComponentCloseSelect;
    // Closing needs the instance as well as the object, because it also clears the storage. The
    // object pointer must not be used after this call.
    params.params[0] = reinterpret_cast<std::uintptr_t>(host.Get());
    EXPECT_EQ(ComponentEntryPoint<CTestEffect>::Dispatch(&params, object), noErr);
    EXPECT_EQ(GetComponentInstanceStorage(host.Get()), nullptr);
    EXPECT_EQ(EffectControl().destructions.load() - destructionsBefore, 1);
}

namespace
{

// An object whose component base is not at the start of its storage: the routines
// would find garbage there, so Open refuses it.
struct SLeadingBase
{
    virtual ~SLeadingBase() = default;
    double padding = 0.0;
};

// SLeadingBase is listed first and has a virtual function, so in the usual layout it takes offset
// 0 and the CTestEffect part starts behind it.
class CMisplacedEffect : public SLeadingBase, public CTestEffect
{
public:
    explicit CMisplacedEffect(AudioComponentInstance instance) : CTestEffect(instance) {}
};

// Stands for a factory that has nothing to offer, which the open must report as a failed
// initialisation.
AudioComponentPlugInInterface* NoRecord(const AudioComponentDescription*)
{
    return nullptr;
}

} // namespace

TEST(AUPlugInDispatch, OpenRefusesWhatTheRoutinesCouldNotFind)
{
    SControlReset reset;
    struct SCase
    {
        const char* what;
        OSType subtype;
        AudioComponentFactoryFunction factory;
        OSStatus expected;
        int destructorsRun;
    };
    // The misplaced object is fully constructed before it is refused, so one destructor must run.
    // Without a record nothing is constructed, and the count stays the same.
    const SCase cases[] = {
        {"object not at the storage", MakeFourCharCode("TMis"), &APFactory<AUBaseLookup, CMisplacedEffect>::Factory, -1, 1},
        {"factory without a record", MakeFourCharCode("TNul"), &NoRecord, kAudioUnitErr_FailedInitialization, 0},
    };
    for (const SCase& c : cases)
    {
        const AudioComponentDescription description{MakeFourCharCode("aufx"), c.subtype, kManufacturer, 0, 0};
        AudioComponent component = AudioComponentFindNext(nullptr, &description);
        // Registration lasts for the whole process, so when the test is repeated it finds the
        // component from the first run.
        if (component == nullptr)
            component = AudioComponentRegister(&description, nullptr, 1, c.factory);
        const int destructionsBefore = EffectControl().destructions.load();
        AudioUnit unit = nullptr;
        EXPECT_EQ(AudioComponentInstanceNew(component, &unit), c.expected) << c.what;
        EXPECT_EQ(unit, nullptr) << c.what;
        EXPECT_EQ(EffectControl().destructions.load() - destructionsBefore, c.destructorsRun) << c.what;
    }
}
