/*
 * Checks which selectors the factory answers for each component type, how opening an instance
 * builds it from the installed product, and how the older component entry dispatches its calls.
 * The first tests examine bare records from AUPlugFactory; later ones open instances through the
 * host's calls, which construct their core through CTestProduct. The product definition is
 * process-wide, so the test class resets it before and after each test, and a test can replace it
 * or hook into construction without affecting the next.
 */
#include "CorvelExt/AUPlugin/AUPluginFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "Platform/AudioUnit/ComponentBase.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugTestProduct.h"

using namespace CorvelExt::AUPlugin;
using namespace CorvelExt::AUPlugin::TestSupport;

namespace
{

class AUPluginFactory : public ::testing::Test
{
protected:
    void SetUp() override { CTestProduct::Get().Reset(); }
    // Needed afterwards as well: a test may install null or a definition on its own stack, and
    // that address must not stay installed for whoever opens an instance next.
    void TearDown() override { CTestProduct::Get().Reset(); }
};

AudioComponentDescription Describe(OSType type)
{
    return AudioComponentDescription{type, MakeFourCharCode("Sfdl"), MakeFourCharCode("Frnd"), 0, 0};
}

// Constructions running at once, and the most seen together.
std::atomic<int> g_Inside{0};
std::atomic<int> g_MostInside{0};
std::atomic<int> g_Constructions{0};

// Installed as the product's onCreate hook, so it runs inside the construction of each core and
// stretches it long enough for an overlap to be seen.
void CountConstruction()
{
    // fetch_add returns the value before the addition, so the 1 added here makes the count include
    // this thread.
    const int inside = g_Inside.fetch_add(1) + 1;
    int most = g_MostInside.load();
    // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends once
    // this thread has stored its value or another has stored one at least as high.
    while (inside > most && !g_MostInside.compare_exchange_weak(most, inside))
    {
    }
    // Long enough for the other thread to reach its own construction if nothing holds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_Constructions.fetch_add(1);
    g_Inside.fetch_sub(1);
}

} // namespace

TEST_F(AUPluginFactory, NullDescriptionGivesNoRecord)
{
    EXPECT_EQ(AUPlugFactory(nullptr), nullptr);
}

TEST_F(AUPluginFactory, SelectorTableFollowsTheComponentType)
{
    // Spelled out as numbers instead of the platform's constants, so the table is checked against
    // independent values.
    const SInt16 base[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18};
    const SInt16 midi[] = {0x0101, 0x0102};
    const SInt16 instrument[] = {0x0103, 0x0104, 0x0105, 0x0106};
    // The gaps inside the base range (8, 12, 13) and values just outside the ranges, such as 0, 19
    // and 0x0107.
    const SInt16 never[] = {0, 8, 12, 13, 19, 0x0107, -1};
    struct Case
    {
        OSType type;
        bool answersMIDI;
        bool answersInstrument;
    };
    // Answering MIDI does not imply answering the instrument selectors: the music effect and the
    // MIDI processor have the first without the second, and of the types listed just the music
    // device has both.
    const Case cases[] = {
        {kAudioUnitType_Effect, false, false},      {kAudioUnitType_MusicEffect, true, false},
        {kAudioUnitType_MIDIProcessor, true, false}, {kAudioUnitType_MusicDevice, true, true},
        {kAudioUnitType_FormatConverter, false, false}, {kAudioUnitType_Generator, false, false},
    };
    for (const Case& c : cases)
    {
        const AudioComponentDescription description = Describe(c.type);
        AudioComponentPlugInInterface* record = AUPlugFactory(&description);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Open, &ComponentBase::AP_Open);
        EXPECT_EQ(record->Close, &ComponentBase::AP_Close);
        EXPECT_EQ(record->reserved, nullptr);
        for (SInt16 selector : base)
            EXPECT_NE(record->Lookup(selector), nullptr) << std::hex << c.type << " selector " << selector;
        for (SInt16 selector : midi)
            EXPECT_EQ(record->Lookup(selector) != nullptr, c.answersMIDI) << std::hex << c.type << " " << selector;
        for (SInt16 selector : instrument)
            EXPECT_EQ(record->Lookup(selector) != nullptr, c.answersInstrument)
                << std::hex << c.type << " " << selector;
        for (SInt16 selector : never)
            EXPECT_EQ(record->Lookup(selector), nullptr) << std::hex << c.type << " " << selector;
        // Never opened: the record is all there is to free.
        std::free(record);
    }
}

TEST_F(AUPluginFactory, OpenedInstancesAnswerTheirTypesSelectors)
{
    CHostInstance effect(kAudioUnitType_Effect);
    ASSERT_EQ(effect.status, noErr);
    // A plain effect has no MIDI selectors in its table, so the call is refused as an unknown
    // selector; the same note-on succeeds for the three types below.
    EXPECT_EQ(MusicDeviceMIDIEvent(effect.unit, 0x90, 60, 100, 0), badComponentSelector);
    EXPECT_FALSE(AudioComponentInstanceCanDo(effect.unit, kMusicDeviceMIDIEventSelect));
    EXPECT_TRUE(AudioComponentInstanceCanDo(effect.unit, kAudioUnitInitializeSelect));

    CHostInstance musicEffect(kAudioUnitType_MusicEffect);
    CHostInstance processor(kAudioUnitType_MIDIProcessor);
    CHostInstance instrument(kAudioUnitType_MusicDevice);
    for (CHostInstance* instance : {&musicEffect, &processor, &instrument})
    {
        ASSERT_EQ(instance->status, noErr);
        EXPECT_EQ(MusicDeviceMIDIEvent(instance->unit, 0x90, 60, 100, 0), noErr);
    }
    for (SInt16 selector : {kMusicDeviceStartNoteSelect, kMusicDeviceStopNoteSelect})
    {
        EXPECT_EQ(AudioComponentInstanceCanDo(musicEffect.unit, selector),
                  AudioComponentInstanceCanDo(processor.unit, selector));
        EXPECT_FALSE(AudioComponentInstanceCanDo(musicEffect.unit, selector));
        EXPECT_TRUE(AudioComponentInstanceCanDo(instrument.unit, selector));
    }
}

TEST_F(AUPluginFactory, TwoThreadsOpeningAtOnceConstructOneAfterTheOther)
{
    // The counters are globals and keep their values if the test is repeated in one process.
    g_Inside = 0;
    g_MostInside = 0;
    g_Constructions = 0;
    CTestProduct::Get().onCreate = &CountConstruction;
    // Looked up, and registered if need be, before the threads start, so they compete in opening
    // instances and not in registration.
    AudioComponent component = FindTestComponent(kAudioUnitType_MusicEffect);
    ASSERT_NE(component, nullptr);

    AudioComponentInstance units[2] = {nullptr, nullptr};
    OSStatus statuses[2] = {-1, -1};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(
            [&, t]
            {
                ready.fetch_add(1);
                // Holds each thread until both are running, so that the two opens really compete;
                // otherwise the first could finish before the second began.
                while (ready.load() < 2)
                    std::this_thread::yield();
                // Each thread writes just its own slots, and they are read after the joins, so
                // they need no lock.
                statuses[t] = AudioComponentInstanceNew(component, &units[t]);
            });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(statuses[0], noErr);
    EXPECT_EQ(statuses[1], noErr);
    EXPECT_EQ(g_Constructions.load(), 2);
    // Had the constructions overlapped, the second thread would have counted 2 inside and stored
    // that as the maximum.
    EXPECT_EQ(g_MostInside.load(), 1);
    for (AudioComponentInstance unit : units)
    {
        if (unit != nullptr)
        {
            EXPECT_EQ(AudioComponentInstanceDispose(unit), noErr);
        }
    }
}

TEST_F(AUPluginFactory, OpenFailsWithoutAProduct)
{
    // Setting a definition returns the one it replaces, here the one installed by SetUp.
    const CAUPlug::CProductDefinition* previous = CAUPlug::SetProductDefinition(nullptr);
    EXPECT_EQ(previous, &CTestProduct::Get().definition);
    AudioComponentInstance unit = nullptr;
    EXPECT_EQ(AudioComponentInstanceNew(FindTestComponent(kAudioUnitType_MusicEffect), &unit), -1);
    EXPECT_EQ(unit, nullptr);

    // A product whose core cannot be made fails the same way.
    const CAUPlug::CProductDefinition broken{[]() { return std::unique_ptr<CAUPlug::CAudioPluginInternalsBase>(); },
                                             false};
    CAUPlug::SetProductDefinition(&broken);
    EXPECT_EQ(AudioComponentInstanceNew(FindTestComponent(kAudioUnitType_MusicEffect), &unit), -1);
    EXPECT_EQ(unit, nullptr);
}

TEST_F(AUPluginFactory, ComponentEntryOpensDispatchesAndCloses)
{
    // The older entry keeps its object as the storage of a host instance.
    CHostInstance host;
    ASSERT_EQ(host.status, noErr);
    ComponentParameters open{};
    open.what = kComponentOpenSelect;
    // Open and close both find the host instance in the first parameter.
    open.params[0] = reinterpret_cast<std::uintptr_t>(host.unit);
    ASSERT_EQ(AUPlugComponentEntry(&open, nullptr), noErr);
    // The storage is an untyped pointer to the AUBase part, so it has to be cast back to exactly
    // that type. The dynamic_cast then finds the full object, even if the base part does not lie
    // at its start.
    auto* object = static_cast<AUBase*>(GetComponentInstanceStorage(host.unit));
    ASSERT_NE(object, nullptr);
    auto* plug = dynamic_cast<CAUPlug*>(object);
    ASSERT_NE(plug, nullptr);

    ComponentParameters version{};
    version.what = kComponentVersionSelect;
    // The same number that FindTestComponent registers the component with, so the two have to be
    // changed together.
    EXPECT_EQ(AUPlugComponentEntry(&version, plug), 66305);

    ComponentParameters close{};
    close.what = kComponentCloseSelect;
    close.params[0] = reinterpret_cast<std::uintptr_t>(host.unit);
    EXPECT_EQ(AUPlugComponentEntry(&close, plug), noErr);
    // The close call ends the object's life and clears the storage; plug must not be used from
    // here on.
    EXPECT_EQ(GetComponentInstanceStorage(host.unit), nullptr);

    // Without an object only open is answered.
    EXPECT_EQ(AUPlugComponentEntry(&version, nullptr), badComponentInstance);
    // Here the object is null as well, yet the parameter error is returned, so the missing
    // parameters take precedence over the missing object.
    EXPECT_EQ(AUPlugComponentEntry(nullptr, nullptr), kAudio_ParamError);
}
