/*
 * Drives the plug-in internals the way a host would and checks what happens around the audio
 * blocks: the idle keeper that takes over when blocks stop, the shared message-loop thread, the
 * editor's connections, change notices, preferences and shutdown. The usual path is to build a
 * CInternalsHarness, connect it, prepare a sample rate and block size, run blocks, then read the
 * values and counters that the test filter recorded. Idle time is simulated by calling OnIdleTimer
 * directly, so the tests do not depend on the clock for it. Input 0 is the bypass, so input n
 * shows up as filter->current[n - 1].
 */
#include "Audio/Plugin/CAudioPluginInternals.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Audio/Plugin/AudioPluginStaticSettings.h"
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IStateChangeNotifier.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/CCountingNotifier.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Audio/Plugin/ThreadEndMark.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin
{
namespace
{

using TestSupport::CInternalsHarness;
using TestSupport::ControlChange;

// Thirty ticks of 50 ms make exactly 1.5 s, and that limit has to be passed, not just reached, so
// the first round comes at tick 31. From then on each tick does a block's work until a real block
// arrives.
TEST(PluginInternalsHost, IdleKeeperStandsInForTheHostAfterOneAndAHalfSeconds)
{
    CInternalsHarness harness;
    harness.Connect();
    auto& internals = harness.Internals();
    CMIDICCSetting& setting = internals.GetMIDIController().GetInputSettings()[1];
    setting.SetMIDIEnabled(true);
    setting.SetNumber(7);
    // With the maximum at 10, controller value 127 gives 10.0, the number that the filter and the
    // meter must show further down.
    setting.SetMax(10.0);
    harness.Prepare(48000.0, 512);
    harness.RunBlock();
    harness.RunBlock();

    // A controller move starts an edit that ends after 0.5 s plus a block: 24512 samples.
    MIDICCRecord record;
    ASSERT_TRUE(internals.HandleMIDIEvent(ControlChange(1, 7, 127), record));
    ASSERT_TRUE(harness.inputs.GetAt(1).IsCaptured());
    // Changed after the last host block, so the filter can learn of it only through the keeper;
    // until then it goes on with 1.0.
    harness.SetInput(2, 7.0);

    // The host stops calling. Each call stands for one 50 ms tick.
    for (int tick = 1; tick <= 30; ++tick)
        internals.OnIdleTimer();
    EXPECT_EQ(harness.refreshes.load(), 0) << "1.5 s have not passed yet";
    EXPECT_EQ(harness.filter->current[1], 1.0);

    internals.OnIdleTimer();
    EXPECT_EQ(harness.refreshes.load(), 1);
    EXPECT_EQ(harness.filter->current[0], 10.0) << "inputs still reach the filter";
    EXPECT_EQ(harness.filter->current[1], 7.0);
    EXPECT_EQ(internals.GetOutputParams().GetAt(0).GetValue(), 10.0) << "meters keep moving";

    // Every tick refreshes the outputs and moves the countdowns on by 2400 samples:
    // 24512 runs out during the eleventh.
    for (int tick = 32; tick <= 40; ++tick)
        internals.OnIdleTimer();
    // The first refresh came at tick 31, so tick 40 brings the tenth. Ten rounds count off 24000
    // samples and leave 512 of the 24512, so the edit is still open; the next round uses up the
    // rest and ends it.
    EXPECT_EQ(harness.refreshes.load(), 10);
    EXPECT_TRUE(harness.inputs.GetAt(1).IsCaptured());
    internals.OnIdleTimer();
    EXPECT_EQ(harness.refreshes.load(), 11);
    EXPECT_FALSE(harness.inputs.GetAt(1).IsCaptured());

    // The host is back: the keeper steps aside at once.
    harness.RunBlock();
    // A keeper that went on from its old count would refresh a twelfth time here. Starting again
    // from zero, it would need 31 ticks, and five are far too few.
    for (int tick = 0; tick < 5; ++tick)
        internals.OnIdleTimer();
    EXPECT_EQ(harness.refreshes.load(), 11);
}

TEST(PluginInternalsHost, IdleKeeperNeedsARefreshCommandAndAPreparation)
{
    {
        CInternalsHarness harness;
        // Connects without the refresh command. Forty ticks are nine more than a fully connected
        // and prepared keeper needs to start.
        harness.Connect(false);
        harness.Prepare();
        for (int tick = 0; tick < 40; ++tick)
            harness.Internals().OnIdleTimer();
        // With no command there is no refresh to count, so a changed input serves as the probe:
        // had the keeper run a round, the filter would hold 4.0 instead of 1.0.
        harness.SetInput(1, 4.0);
        harness.Internals().OnIdleTimer();
        EXPECT_EQ(harness.filter->current[0], 1.0);
    }
    CInternalsHarness harness;
    // The opposite case: the refresh command is there, but Prepare is never called, so the same
    // forty ticks must bring no refresh.
    harness.Connect(true);
    for (int tick = 0; tick < 40; ++tick)
        harness.Internals().OnIdleTimer();
    EXPECT_EQ(harness.refreshes.load(), 0);
}

// While a preset load on another thread holds the parameter or the DSP-state lock, the
// idle keeper must not wait for it with the processing mutex held, or the host's first
// block after a pause would wait too: it skips the round and catches up at the next.
TEST(PluginInternalsHost, IdleKeeperSkipsItsRoundInsteadOfWaitingForABusyLock)
{
    // The same steps run once for each lock. The harness is new in each pass, so the tick and
    // refresh counts start from zero again.
    for (const bool dspStateLock : {false, true})
    {
        SCOPED_TRACE(dspStateLock ? "DSP-state lock" : "parameter lock");
        CInternalsHarness::CConfig config;
        config.filter.dspState = true;
        CInternalsHarness harness(config);
        harness.Connect();
        auto& internals = harness.Internals();
        harness.Prepare();
        harness.RunBlock();
        for (int tick = 0; tick < 31; ++tick)
            internals.OnIdleTimer();
        ASSERT_EQ(harness.refreshes.load(), 1) << "the keeper stands in for the host";
        harness.SetInput(1, 4.0);
        // Only the difference from this number matters, because the preparation, the block and the
        // first keeper round may already have captured the state.
        const int captures = harness.filter->dspCaptures.load();

        System::CCriticalSection& lock =
            dspStateLock ? internals.GetDSPStateLock() : internals.GetParamLock();
        // The three flags order the two threads: held says that the loader owns the lock, release
        // lets it go on, and released records that it is about to unlock.
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        std::atomic<bool> released{false};
        std::thread loader(
            [&]
            {
                lock.Lock();
                held.store(true);
                // Gives up after a while (one that no crowded machine keeps a keeper that does
                // not wait from returning in), so that a keeper that waits shows as a failure.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!release.load() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Must come before the unlock. A keeper that waited can return only after Unlock,
                // and then surely finds the flag set; in the other order it could return between
                // the two steps and pass as one that did not wait.
                released.store(true);
                lock.Unlock();
            });
        // The tick must not start before the loader owns the lock, or it would find the lock free
        // and run a normal round.
        while (!held.load())
            std::this_thread::yield();
        internals.OnIdleTimer();
        // Read before release is set, so the flag can be true here only if the loader ran into its
        // deadline, which means that the tick took that long to return.
        const bool returnedWhileHeld = !released.load();
        const bool processingFree = internals.GetProcessingMutex().TryLock();
        if (processingFree)
            internals.GetProcessingMutex().Unlock();
        // The loader is let go and joined before the checks, because it uses the lock and the
        // flags by reference and must be finished before they go out of scope.
        release.store(true);
        loader.join();

        EXPECT_TRUE(returnedWhileHeld);
        EXPECT_TRUE(processingFree);
        EXPECT_EQ(harness.refreshes.load(), 1) << "the round is skipped";
        EXPECT_EQ(harness.filter->dspCaptures.load(), captures);
        // Checked for the parameter lock only. When the DSP-state lock is the busy one, the
        // parameter lock is free, so the test leaves open whether 4.0 already got through.
        if (!dspStateLock)
        {
            EXPECT_EQ(harness.filter->current[0], 1.0);
        }
        internals.OnIdleTimer();
        EXPECT_EQ(harness.filter->current[0], 4.0) << "the next round takes the change";
        // One capture more, not two: the skipped round is not made up for separately, the next one
        // simply covers both.
        EXPECT_EQ(harness.filter->dspCaptures.load(), captures + 1);
        EXPECT_EQ(harness.refreshes.load(), 2);
    }
}

// Set by a loop thread itself when it ends: its thread-local guard goes on the way out.
std::atomic<int> g_HostLoopThreadsEnded{0};

using TestSupport::CThreadEndMark;

// Finds the thread behind the internals' timer provider by running a probe command on it. Without
// a message loop the check fails and the result is a default id, which belongs to no running
// thread.
std::thread::id LoopThreadOf(CAudioPluginInternalsBase& internals)
{
    auto* loop = dynamic_cast<System::CMessageLoop*>(internals.GetTimerProvider());
    EXPECT_NE(loop, nullptr);
    std::thread::id id;
    Corvel::Test::CLambdaCommand probe(
        [&id]
        {
            // Constructed the first time the probe runs on a given thread and destroyed when that
            // thread ends. Later probes on the same thread find it in place, so a thread counts
            // once however often it is asked.
            thread_local CThreadEndMark mark(g_HostLoopThreadsEnded);
            (void)mark;
            id = std::this_thread::get_id();
        });
    if (loop != nullptr)
    {
        // The probe and the id it writes to are locals, so this relies on Invoke returning only
        // after the command has run.
        EXPECT_TRUE(loop->Invoke(&probe, 0));
    }
    return id;
}

// Compares the count of ended loop threads with its value at the start, since the counter is
// global and other tests may have raised it.
TEST(PluginInternalsHost, InstancesShareOneMessageLoopThreadThatEndsWithTheLast)
{
    const int endedBefore = g_HostLoopThreadsEnded.load();
    CInternalsHarness::CConfig config;
    config.useSharedLoop = true;
    auto first = std::make_unique<CInternalsHarness>(config);
    auto second = std::make_unique<CInternalsHarness>(config);
    ASSERT_NE(first->Internals().GetTimerProvider(), nullptr);
    EXPECT_EQ(first->Internals().GetTimerProvider(), second->Internals().GetTimerProvider());
    // Besides giving the id, this call plants the end mark on the loop thread; without it the
    // counter would not move when the thread ends.
    const std::thread::id thread = LoopThreadOf(first->Internals());
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(LoopThreadOf(second->Internals()), thread);

    first.reset();
    EXPECT_EQ(g_HostLoopThreadsEnded.load(), endedBefore);
    EXPECT_EQ(LoopThreadOf(second->Internals()), thread) << "still running for the second";

    second.reset();
    // Read at once, with no waiting, so releasing the last instance has to join the loop thread:
    // the mark's destructor runs before a join returns.
    EXPECT_EQ(g_HostLoopThreadsEnded.load(), endedBefore + 1);
}

// Keeps the package record as a fixture member because the set-ups take its address; a member
// outlives the instances that a test body creates.
class PluginInternalsProduct : public Corvel::Test::CTemporaryHomeTest
{
protected:
    // The package the other users of the process-wide settings give too.
    const CPackageInfo m_Package{"Ferrand Audio", "Ferrand's Strumfold", ""};
};

// Builds instances through the public constructor, which takes neither settings nor a loop, and
// checks by address that both end up with the same settings object and the same timer provider.
TEST_F(PluginInternalsProduct, InstancesUseTheProcessWideSettingsAndThread)
{
    auto make = [this]
    {
        CAudioPluginSetup setup;
        setup.mainFilter =
            new TestSupport::CInternalsTestFilter(TestSupport::CInternalsTestFilter::COptions());
        setup.packageInfo = &m_Package;
        return std::make_unique<CAudioPluginInternals>(setup, "AU");
    };
    auto first = make();
    auto second = make();
    EXPECT_EQ(&first->GetStaticSettings(), &GetAudioPluginStaticSettings(&m_Package));
    EXPECT_EQ(&second->GetStaticSettings(), &first->GetStaticSettings());
    ASSERT_NE(first->GetTimerProvider(), nullptr);
    EXPECT_EQ(first->GetTimerProvider(), second->GetTimerProvider());
    EXPECT_STREQ(first->GetConnections().GetPackageInfo()->GetPackageName(), "Ferrand's Strumfold");
    EXPECT_STREQ(first->GetProductInfo().GetName(), "Internals Probe")
        << "the filter's, for want of the record's";
}

using TestSupport::CCountingNotifier;

// Records the last connections it was given and how often it was called. The count is needed
// because last is null both before the first call and after a detach. The destructor reports
// through a flag owned by the test, which can still be read when the editor is gone.
class CRecordingEditor : public ICustomPluginGUI
{
public:
    explicit CRecordingEditor(bool& destroyed) : m_Destroyed(destroyed) {}
    ~CRecordingEditor() override { m_Destroyed = true; }
    void SetConnections(const IPluginGUIConnections* connections) override
    {
        last = connections;
        ++calls;
    }
    const IPluginGUIConnections* last = nullptr;
    int calls = 0;

private:
    bool& m_Destroyed;
};

// Runs with the optional features all off and then all on. The CPU meter, the DSP-state factory
// and the I/O index must be null exactly when their feature is off, while the other connections
// are there in both passes.
TEST(PluginInternalsHost, ConnectingFillsTheEditorConnections)
{
    struct Case
    {
        bool cpuMeter;
        bool dspState;
        bool ioConfigSelectable;
    };
    for (const Case c : {Case{false, false, false}, Case{true, true, true}})
    {
        bool editorDestroyed = false;
        // A plain pointer, since the internals delete the editor. The test may use it only inside
        // the inner block, while the harness is alive; the flag is declared outside so that it can
        // be checked afterwards.
        auto* editor = new CRecordingEditor(editorDestroyed);
        {
            CInternalsHarness::CConfig config;
            config.options.cpuMeter = c.cpuMeter;
            config.options.ioConfigSelectable = c.ioConfigSelectable;
            config.filter.dspState = c.dspState;
            config.editor = editor;
            // Any distinct address would do: the test only checks that the same pointer comes back
            // from GetEditorContext.
            config.editorContext = &editorDestroyed;
            CInternalsHarness harness(config);
            auto& internals = harness.Internals();
            EXPECT_EQ(editor->calls, 0);
            harness.Connect();

            const IPluginGUIConnections& connections = internals.GetConnections();
            EXPECT_EQ(editor->last, &connections);
            EXPECT_STREQ(connections.GetFormatName(), "VST3");
            EXPECT_EQ(connections.GetProductInfo(), &internals.GetProductInfo());
            EXPECT_EQ(connections.GetIOInfo(), &harness.filter->GetIOConfigurations());
            EXPECT_EQ(connections.GetInputParams(), &harness.inputs);
            EXPECT_EQ(connections.GetOutputParams(), &harness.outputs);
            EXPECT_EQ(connections.GetPrivateOutputParams(), &internals.GetOutputParams());
            EXPECT_EQ(connections.GetMIDIController(), &internals.GetMIDIController());
            EXPECT_EQ(connections.GetMIDIControllerObject(), &internals.GetMIDIControllerInfo());
            EXPECT_EQ(connections.GetProgramChangeChannel(), &internals.GetProgramChangeChannel());
            EXPECT_EQ(connections.GetSampleRate(), &internals.GetSampleRate());
            EXPECT_EQ(connections.GetRefreshCommand(), &internals.GetEditorIdleCommand());
            EXPECT_EQ(connections.GetConnectNotify(), &internals);
            EXPECT_EQ(connections.GetDefaultSettings(), &harness.settings.GetDefaultSettings());
            EXPECT_EQ(connections.GetCpuMeter() != nullptr, c.cpuMeter);
            EXPECT_EQ(connections.GetDSPStateFactory() != nullptr, c.dspState);
            EXPECT_EQ(connections.GetIOConfigurationIndex() != nullptr, c.ioConfigSelectable);
            EXPECT_EQ(connections.GetOptions().cpuMeter, c.cpuMeter);
            EXPECT_EQ(connections.GetEditorContext(), &editorDestroyed);
            EXPECT_EQ(connections.GetHistoryManager(), &internals.GetHistoryManager());
            EXPECT_EQ(connections.GetStateSerializable(),
                      static_cast<Serialization::ISerializable*>(&internals));
            if (c.dspState)
            {
                // The factory hands over a new object that the caller must delete, hence the
                // unique_ptr.
                std::unique_ptr<DataModel::Objects::ICaptureCustomProperty> state(
                    connections.GetDSPStateFactory()->CreateCustomProperty());
                EXPECT_NE(state, nullptr);
            }

            // Shutdown and destruction are separate steps: the first takes the connections away
            // from the editor, and only the end of the harness deletes it.
            internals.Shutdown();
            EXPECT_EQ(editor->last, nullptr) << "detached at shutdown";
            EXPECT_FALSE(editorDestroyed);
        }
        EXPECT_TRUE(editorDestroyed) << "the internals own their editor";
    }
}

// A notice goes out when an input string really changes, whether or not blocks are running. The
// count goes to 1 for the first text, stays there for the same text, reaches 2 for the other
// string and then stops at shutdown.
TEST(PluginInternalsHost, ChangedInputObjectsTellTheHostThroughTheNotifier)
{
    CInternalsHarness::CConfig config;
    config.filter.inputStrings = 2;
    CInternalsHarness harness(config);
    CCountingNotifier notifier;
    harness.Connect(true, &notifier);
    auto& strings = harness.Internals().GetInputStrings().GetVector();
    strings[1].SetValue("changed");
    EXPECT_EQ(notifier.count, 1);
    strings[1].SetValue("changed");
    EXPECT_EQ(notifier.count, 1) << "the same text is no change";

    // The new text reaches the filter with the next block.
    harness.Prepare();
    harness.RunBlock();
    strings[0].SetValue("again");
    ASSERT_NE(harness.RunBlock(), nullptr);
    EXPECT_EQ(notifier.count, 2);

    harness.Internals().Shutdown();
    strings[0].SetValue("after");
    EXPECT_EQ(notifier.count, 2) << "the callbacks go at shutdown";
}

// At shutdown every value that the factory's retired list still holds lets go of the
// plug-in's context, not only the last one: the filter may still use older ones.
TEST(PluginInternalsHost, CustomPropertyValuesGetTheDSPSetUpAndLetGoOfTheirContextAtShutdown)
{
    CInternalsHarness::CConfig config;
    config.filter.setupProperty = true;
    config.filter.keepsCustomProperty = true;
    CInternalsHarness harness(config);
    harness.Connect();
    auto& internals = harness.Internals();
    harness.Prepare(44100.0, 256);
    EXPECT_EQ(harness.filter->customRate, 44100.0) << "the filter gets the value prepared for its set-up";

    // CreateValue returns a new object owned by the caller, so this copy stays valid and keeps
    // 44100 after the second preparation.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(
        internals.GetInputCustomProperties().GetVector()[0].CreateValue());
    auto* value = dynamic_cast<TestSupport::CSetupValue*>(copy.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rate, 44100.0);
    EXPECT_EQ(value->config.sampleRate, 44100.0);
    EXPECT_EQ(value->config.maxBlockSize, 256);
    EXPECT_EQ(value->config.inputChannels, 2);
    EXPECT_EQ(value->config.outputChannels, 2);
    EXPECT_EQ(value->config.inputBuses, 1);

    harness.Prepare(48000.0, 256);
    harness.RunBlock(256);
    EXPECT_EQ(harness.filter->customRate, 48000.0);
    // A newer value the filter has not taken: the one it holds waits in the list.
    TestSupport::CSetupValue newer;
    // A rate that no preparation uses, so this value cannot be mistaken for the prepared ones.
    newer.rate = 1.0;
    internals.GetInputCustomProperties().GetVector()[0].SetValue(newer);

    // The counter is static and shared by all values in the process, so the test takes a
    // difference. Two are expected: the value the filter still holds and the newer one that
    // replaced it in the property.
    const int before = TestSupport::CSetupValue::disconnects.load();
    internals.Shutdown();
    EXPECT_EQ(TestSupport::CSetupValue::disconnects.load() - before, 2);
}

// Moves parameters and a string away from their defaults and expects one call to bring all of them
// back, although no block is run in between.
TEST(PluginInternalsHost, ResetInputsToDefaultsResetsParametersAndObjects)
{
    CInternalsHarness::CConfig config;
    config.filter.inputStrings = 1;
    CInternalsHarness harness(config);
    harness.Connect();
    auto& internals = harness.Internals();
    harness.SetInput(0, 1.0);
    harness.SetInput(2, 9.0);
    internals.GetInputStrings().GetVector()[0].SetValue("edited");

    internals.ResetInputsToDefaults();
    EXPECT_EQ(harness.inputs.GetAt(0).GetValue(), 0.0) << "the bypass too";
    EXPECT_EQ(harness.inputs.GetAt(2).GetValue(), 1.0);
    // The text is a new array that belongs to the caller, so it has to go back through delete[].
    char* text = internals.GetInputStrings().GetVector()[0].CreateValue();
    EXPECT_STREQ(text, "default");
    delete[] text;
}

// After the first Shutdown a second one and late timer calls must do no harm, because a timer may
// still fire while the host is taking the plug-in down.
TEST(PluginInternalsHost, ShutdownIsIdempotentAndLetsGoOfTheFilter)
{
    CInternalsHarness harness;
    harness.Connect();
    harness.Prepare();
    harness.RunBlock();
    auto& internals = harness.Internals();
    internals.Shutdown();
    EXPECT_TRUE(internals.IsShutDown());
    EXPECT_EQ(internals.GetMainFilter(), nullptr);
    EXPECT_EQ(internals.GetInputParamsInfo().GetCount(), 1) << "only the internal bypass is left";
    EXPECT_EQ(internals.GetOutputParamsInfo().GetCount(), 0);
    internals.Shutdown();
    internals.OnIdleTimer();
    internals.OnProgramChangeTimer();

    // A late controller or reset touches nothing: the host adapters are let go too.
    CMIDICCSetting& setting = internals.GetMIDIController().GetInputSettings()[2];
    // The assignment itself is valid, so the refusal below comes from the shutdown and not from a
    // missing setting.
    setting.SetMIDIEnabled(true);
    setting.SetNumber(9);
    MIDICCRecord record;
    EXPECT_FALSE(internals.HandleMIDIEvent(ControlChange(1, 9, 100), record));
    EXPECT_EQ(harness.inputs.GetAt(2).GetValue(), 1.0);
    MIDI::CMIDIEvent event;
    EXPECT_FALSE(internals.MakeInputParamCC(2, event, 0));
    EXPECT_FALSE(internals.MakeOutputParamCC(0, event));
    // Moved away from its default of 1.0 first, as otherwise a reset that still reached the host's
    // parameters would go unnoticed.
    harness.SetInput(2, 3.0);
    internals.ResetInputsToDefaults();
    EXPECT_EQ(harness.inputs.GetAt(2).GetValue(), 3.0);
}

TEST(PluginInternalsHost, ProgramChangeChannelComesFromThePreferencesExceptForTheSelfPlugin)
{
    for (const char* format : {"VST3", "SelfBuiltin"})
    {
        // The settings and the loop are declared before the internals that use them, so they are
        // destroyed after them.
        TestSupport::CTestStaticSettings settings;
        settings.GetDefaultSettings().SetProgramChangeChannel(5);
        System::CMessageLoop loop;
        CAudioPluginSetup setup;
        setup.mainFilter =
            new TestSupport::CInternalsTestFilter(TestSupport::CInternalsTestFilter::COptions());
        CAudioPluginInternalsServices services;
        services.loop = &loop;
        TestSupport::CRecordingInternals internals(setup, format, settings, services);
        // Compared as std::string because format is a plain char pointer, and == would compare
        // addresses. For the self plug-in the preference of 5 is ignored and the channel stays at
        // -1, at which program changes are not applied.
        EXPECT_EQ(internals.GetProgramChangeChannel().GetValue(), std::string(format) == "VST3" ? 5 : -1)
            << format;
    }
}

TEST(PluginInternalsHost, PreferenceChangesReachTheControllerWhileItFollowsThem)
{
    CInternalsHarness harness;
    auto& internals = harness.Internals();
    CAudioPluginDefaultSettings& defaults = harness.settings.GetDefaultSettings();
    // The list is sized to the inputs and filled with the current preferences before one entry is
    // changed, so writing it back leaves the other assignments as they were.
    CMIDICCSettings assignments(internals.GetInputParamsInfo().GetCount());
    defaults.GetInputCCSettings(assignments);
    assignments[1].SetNumber(42);
    defaults.SetInputCCSettings(assignments);
    EXPECT_EQ(internals.GetMIDIController().GetInputSettings()[1].GetNumber(), 42);
    defaults.SetMidiOutForInputParamsEnabled(true);
    EXPECT_TRUE(internals.IsMIDIOutForInputParamsEnabled());

    // From here on the controller no longer follows the preferences: 43 is stored there, but the
    // controller keeps 42.
    internals.GetMIDIInputDefault().SetValue(false);
    assignments[1].SetNumber(43);
    defaults.SetInputCCSettings(assignments);
    EXPECT_EQ(internals.GetMIDIController().GetInputSettings()[1].GetNumber(), 42)
        << "the state's own settings";
}

// In the test filter, configuration 1 has two inputs and configuration 0 has one input and one
// output. A change of selection takes effect at once, but only if there was a preparation to
// repeat.
TEST(PluginInternalsHost, SelectingAnIOConfigurationPreparesAgain)
{
    CInternalsHarness::CConfig config;
    config.options.ioConfigSelectable = true;
    CInternalsHarness harness(config);
    auto& internals = harness.Internals();
    int reprepared = 0;
    Corvel::Test::CLambdaCommand listener([&reprepared] { ++reprepared; });
    internals.GetChangeEventProvider().Connect(listener);

    internals.GetSelectedIOConfiguration().SetValue(1);
    EXPECT_EQ(reprepared, 0) << "nothing to prepare again yet";
    harness.Prepare();
    EXPECT_EQ(internals.GetConnectedInputsCount().GetValue(), 2);

    internals.GetSelectedIOConfiguration().SetValue(0);
    EXPECT_EQ(reprepared, 1);
    EXPECT_EQ(internals.GetConnectedInputsCount().GetValue(), 1);
    EXPECT_EQ(internals.GetConnectedOutputsCount().GetValue(), 1);
    // With -1 no configuration is chosen explicitly, and the connected inputs go back to two.
    internals.GetSelectedIOConfiguration().SetValue(-1);
    EXPECT_EQ(internals.GetConnectedInputsCount().GetValue(), 2);
    // The listener is declared after the harness and so is destroyed first; it has to be
    // disconnected before that, or the provider would keep a dangling pointer.
    internals.GetChangeEventProvider().DisconnectAll(&listener);
}

TEST(PluginInternalsHost, DisplayNameChangeRaisesThePendingFlagOnce)
{
    System::CMessageLoop loop;
    ASSERT_TRUE(loop.Start(-1));
    CInternalsHarness::CConfig config;
    config.filter.displayNames = true;
    config.loop = &loop;
    CInternalsHarness harness(config);
    auto& internals = harness.Internals();
    // The flag must be clear to begin with, so that raising it later can be put down to the new
    // name.
    EXPECT_FALSE(internals.ConsumePendingFlag());

    const Runtime::IClonableNamedObjectsFactory* metadata =
        harness.filter->GetInputParamsInfo().GetAt(1).GetMetadata();
    ASSERT_NE(metadata, nullptr);
    using IString = DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
    auto* name = static_cast<IString*>(
        metadata->CreateObject("display_name", DataModel::ModelInterfaceIDs::kString, nullptr));
    ASSERT_NE(name, nullptr);
    name->SetValue("Drive");
    // Objects from this factory go back to it with the same interface ID instead of being deleted.
    // The change has to last beyond the object that made it.
    metadata->DestroyObject(name, DataModel::ModelInterfaceIDs::kString);

    // Delivered on the loop's thread.
    bool raised = false;
    // Polls for at most about 10 s (2000 waits of 5 ms) and stops at the first success. Consuming
    // also clears the flag, so the result is kept in raised and a further call must return false.
    for (int attempt = 0; attempt < 2000 && !raised; ++attempt)
    {
        raised = internals.ConsumePendingFlag();
        if (!raised)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(raised);
    EXPECT_FALSE(internals.ConsumePendingFlag());
    // Shut down while the loop still runs, so that the internals let go of it before it stops.
    harness.Internals().Shutdown();
    loop.Stop();
}

} // namespace
} // namespace Corvel::Audio::Plugin
