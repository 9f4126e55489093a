#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "DataModel/IConstParamInfo.h"
#include "System/CWaitableEvent.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/DataModel/MetadataTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin
{
namespace
{

using TestSupport::CInternalsHarness;

// Expected increments and loads are computed from these two: 512 samples at 48 kHz last about
// 10.67 ms.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Holds one lock on a thread of its own until released, as an editor or a model
// thread would while it writes.
class CLockHolder
{
public:
    // Returns only after the new thread has taken the lock, so code after the declaration can rely
    // on it being busy. The lock must outlive this object, because the thread keeps a reference to
    // it.
    explicit CLockHolder(System::CCriticalSection& lock)
        : m_Thread(
              [this, &lock]
              {
                  lock.Lock();
                  m_Held.Set();
                  // The thread parks here with the lock held. Unlocking has to happen on this same
                  // thread, so Release signals it instead of unlocking directly.
                  m_Release.Wait(-1);
                  lock.Unlock();
              })
    {
        m_Held.Wait(-1);
    }
    // Covers tests that leave early through a failed ASSERT: destroying a std::thread that is
    // still joinable would terminate the program.
    ~CLockHolder() { Release(); }

    // Joining means the unlock has already happened when this returns. A second call finds the
    // thread no longer joinable and does nothing, so an explicit Release followed by the
    // destructor is fine.
    void Release()
    {
        if (!m_Thread.joinable())
            return;
        m_Release.Set();
        m_Thread.join();
    }

private:
    System::CWaitableEvent m_Held{false};
    System::CWaitableEvent m_Release{false};
    // Must stay the last member: the thread starts during construction and uses both events at
    // once, so they have to exist before it.
    std::thread m_Thread;
};

TEST(PluginInternals, FilterParametersFollowALockedBypass)
{
    CInternalsHarness::CConfig config;
    config.filter.params = 4;
    CInternalsHarness harness(config);
    CAudioPluginInternalsBase& internals = harness.Internals();

    const auto& inputs = internals.GetInputParamsInfo();
    // Four filter parameters plus the bypass in front of them.
    ASSERT_EQ(inputs.GetCount(), 5);
    const DataModel::Objects::IConstParamInfo& bypass = inputs.GetAt(0);
    EXPECT_STREQ(bypass.GetName(), "Bypass");
    EXPECT_EQ(bypass.GetValueType(), DataModel::Objects::kParamBoolean);
    EXPECT_EQ(bypass.GetMinValue(), 0.0);
    EXPECT_EQ(bypass.GetMaxValue(), 1.0);
    EXPECT_EQ(bypass.GetDefaultValue(), 0.0);
    EXPECT_EQ(Corvel::Test::ReadMetadataParam(bypass, "locked"), 1.0) << "presets never change the bypass";
    // Compares addresses, not contents: the list refers to the filter's own descriptors, shifted
    // by one place for the bypass.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(&inputs.GetAt(i + 1), &harness.filter->GetInputParamsInfo().GetAt(i));

    EXPECT_STREQ(internals.GetMIDIControllerInfo().GetName(), "MIDIController");
    EXPECT_EQ(Corvel::Test::ReadMetadataParam(internals.GetMIDIControllerInfo(), "locked"), 0.0);
    EXPECT_EQ(internals.GetMIDIController().GetInputSettings().GetCount(), 5);
    EXPECT_EQ(internals.GetMIDIController().GetOutputSettings().GetCount(), 1);
    EXPECT_EQ(internals.GetOutputParams().GetCount(), 1);
    EXPECT_STREQ(internals.GetFormatName(), "VST3");
}

TEST(PluginInternals, FirstBlockAfterPrepareJumpsLaterBlocksRamp)
{
    CInternalsHarness harness;
    harness.Connect();
    harness.Prepare(kRate, kBlock);
    EXPECT_EQ(harness.filter->current[0], 1.0)
        << "the descriptor's default reaches the filter at preparation";

    harness.SetInput(1, 5.0);
    const auto* first = harness.RunBlock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(harness.filter->rampEntries, 0);
    EXPECT_EQ(harness.filter->startValue0, 5.0) << "no ramp: the block starts at the new value";
    EXPECT_EQ(harness.filter->endValue0, 5.0);

    harness.SetInput(1, 7.0);
    ASSERT_NE(harness.RunBlock(), nullptr);
    EXPECT_EQ(harness.filter->rampEntries, 1);
    EXPECT_EQ(harness.filter->startValue0, 5.0);
    // The ramp spreads the change over the whole block: (7 - 5) / 512 = 0.00390625 per sample,
    // reaching 7.0 at its end.
    EXPECT_DOUBLE_EQ(harness.filter->increment0, 2.0 / kBlock);
    EXPECT_EQ(harness.filter->endValue0, 7.0);

    EXPECT_EQ(harness.RunBlock(), nullptr) << "nothing changed";

    // A new preparation starts over without a ramp.
    harness.Prepare(kRate, kBlock);
    harness.SetInput(1, 2.0);
    ASSERT_NE(harness.RunBlock(), nullptr);
    EXPECT_EQ(harness.filter->rampEntries, 0);
    EXPECT_EQ(harness.filter->startValue0, 2.0);
}

TEST(PluginInternals, ValuesOutsideTheDescriptorAreClampedBeforeTheFilter)
{
    CInternalsHarness harness;
    harness.Connect();
    harness.Prepare();
    // Uses up the first block after preparation before the cases start.
    harness.RunBlock();
    struct Case
    {
        double host;
        double filter;
    };
    // The expected values show a range of 0 to 10. NaN ends as 1.0, so it neither passes through
    // nor leaves the 4.0 of the case before in place.
    const Case cases[] = {{25.0, 10.0},
                          {-3.0, 0.0},
                          {std::numeric_limits<double>::infinity(), 10.0},
                          {4.0, 4.0},
                          {std::numeric_limits<double>::quiet_NaN(), 1.0}};
    for (const Case& c : cases)
    {
        // Through a host adapter that takes any value, and through values handed over
        // with the block (the only way a NaN can arrive: capture objects refuse it).
        if (!std::isnan(c.host))
        {
            harness.SetInput(2, c.host);
            harness.RunBlock();
            EXPECT_EQ(harness.filter->current[1], c.filter) << "host value " << c.host;
            // Moves the filter off the expected value. Without this, the handed-over check below
            // would pass for 25.0 even if the block ignored the values, since the filter would
            // still hold 10.0.
            harness.SetInput(2, 5.0);
            harness.RunBlock();
        }
        // Starts from the current inputs so that only entry 2 differs from what the host adapters
        // hold.
        DSP::CParamsValues values(harness.inputs.GetCount());
        for (std::int32_t i = 0; i < values.GetCount(); ++i)
            values.SetValue(i, harness.inputs.GetAt(i).GetValue());
        values.SetValue(2, c.host);
        harness.RunBlock(kBlock, &values);
        EXPECT_EQ(harness.filter->current[1], c.filter) << "handed value " << c.host;
    }
}

TEST(PluginInternals, ChangeMadeWhileTheParameterLockIsHeldLandsInTheFirstFreeBlock)
{
    CInternalsHarness harness;
    harness.Connect();
    harness.Prepare();
    harness.SetInput(1, 3.0);
    harness.RunBlock();
    ASSERT_EQ(harness.filter->current[0], 3.0);

    CLockHolder holder(harness.Internals().GetParamLock());
    // Made on this thread while another one owns the parameter lock, so setting a host value must
    // not need that lock or the test would hang.
    harness.SetInput(1, 8.0);
    for (int block = 0; block < 3; ++block)
    {
        // A busy lock gives the same null result as an unchanged block. Several blocks run to show
        // that the change stays waiting and is not used up by the first failed try.
        EXPECT_EQ(harness.RunBlock(), nullptr);
        EXPECT_EQ(harness.filter->current[0], 3.0);
    }
    holder.Release();

    ASSERT_NE(harness.RunBlock(), nullptr);
    // The 3.0 went in as a jump in the first block after preparation, so this is the first ramp
    // counted.
    EXPECT_EQ(harness.filter->rampEntries, 1) << "the late change ramps like any other";
    EXPECT_EQ(harness.filter->startValue0, 3.0);
    EXPECT_DOUBLE_EQ(harness.filter->increment0, 5.0 / kBlock);
    EXPECT_EQ(harness.filter->current[0], 8.0);
}

TEST(PluginInternals, SlopeMetadataBoundsTheRampsPerSample)
{
    struct Case
    {
        double maxSlope;
        double minSlope;
        double expectedMax;
        double expectedMin;
    };
    // Slopes are given per second and stored per sample, so the sample rate divides them: 10 /
    // 48000 is about 0.000208. In the first row the minimum comes out negative because it limits
    // falling values. Zero for both gives zero bounds.
    const Case cases[] = {
        {10.0, 10.0, 10.0 / 48000.0, -10.0 / 48000.0},
        {10.0, 0.0, 10.0 / 48000.0, 10.0 / 48000.0},
        {0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        CInternalsHarness::CConfig config;
        config.filter.maxSlope = c.maxSlope;
        config.filter.minSlope = c.minSlope;
        CInternalsHarness harness(config);
        harness.Prepare(kRate);
        const auto& internals = harness.Internals();
        EXPECT_NEAR(internals.GetMaxSlopes().GetValue(0), c.expectedMax, 1e-12) << c.maxSlope;
        EXPECT_NEAR(internals.GetMinSlopes().GetValue(0), c.expectedMin, 1e-12) << c.minSlope;
        // The second parameter was given no slope, so its bound stays at zero.
        EXPECT_EQ(internals.GetMaxSlopes().GetValue(1), 0.0);
    }
    EXPECT_NEAR(10.0 / 48000.0, 2.0833e-4, 1e-8);
}

TEST(PluginInternals, BoundedRampKeepsClimbingOverLaterBlocks)
{
    CInternalsHarness::CConfig config;
    config.filter.maxSlope = 10.0;
    config.filter.minSlope = 10.0;
    CInternalsHarness harness(config);
    harness.Connect();
    harness.Prepare(kRate);
    // Spends the block that would jump; otherwise the change to 2.0 would arrive at once instead
    // of climbing.
    harness.RunBlock();

    harness.SetInput(1, 2.0);
    // One block climbs 512 * 10 / 48000, about 0.107. Three blocks therefore get from 1.0 to about
    // 1.32, well short of 2.0.
    const double step = 10.0 / kRate;
    double expected = 1.0;
    for (int block = 0; block < 3; ++block)
    {
        // No input changes between these blocks, yet the result is not null, because an unfinished
        // ramp still counts as work for the filter.
        ASSERT_NE(harness.RunBlock(), nullptr) << block;
        expected += step * kBlock;
        EXPECT_NEAR(harness.filter->increment0, step, 1e-12);
        EXPECT_NEAR(harness.filter->current[0], expected, 1e-9);
    }
    // Falling uses the minimum slope.
    harness.SetInput(1, 0.0);
    // The target changes in the middle of the climb, so the fall starts from about 1.32 and not
    // from 2.0.
    harness.RunBlock();
    EXPECT_NEAR(harness.filter->increment0, -step, 1e-12);
}

TEST(PluginInternals, ProcessWithAnotherThreadHoldingALockNeitherWaitsNorAllocates)
{
    CInternalsHarness::CConfig config;
    // Gives the blocks a reason to want the output and DSP state locks; the parameter lock is
    // wanted through the SetInput below.
    config.filter.outputString = true;
    config.filter.dspState = true;
    enum Held
    {
        kParams,
        kOutputs,
        kDSPState
    };
    for (Held held : {kParams, kOutputs, kDSPState})
    {
        CInternalsHarness harness(config);
        harness.Connect();
        harness.Prepare();
        harness.RunBlock();
        harness.RunBlock();
        const int capturesBefore = harness.filter->dspCaptures.load();
        CAudioPluginInternalsBase& internals = harness.Internals();
        System::CCriticalSection& lock = held == kParams    ? internals.GetParamLock()
                                         : held == kOutputs ? internals.GetOutputLock()
                                                            : internals.GetDSPStateLock();
        CLockHolder holder(lock);
        harness.SetInput(1, 6.0);

        // Run on a thread of its own: a block that waited would never come back.
        std::packaged_task<std::size_t()> blocks(
            [&harness]
            {
                Corvel::Test::CAllocationCounter counter;
                // Four blocks make 2048 samples, more than the 960 between output refreshes, so a
                // refresh falls due while the lock is held.
                for (int i = 0; i < 4; ++i)
                    harness.RunBlock();
                return counter.GetCount();
            });
        std::future<std::size_t> done = blocks.get_future();
        std::thread audio(std::move(blocks));
        const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "lock " << held;
        // Calling get on an unfinished task would block here with the lock still held, so the
        // count is read only after a timely return.
        if (returned)
        {
            EXPECT_EQ(done.get(), 0u) << "lock " << held;
        }
        // Has to precede the join: if a block did wait for the lock, releasing it lets that thread
        // finish, and the test fails instead of hanging.
        holder.Release();
        audio.join();

        switch (held)
        {
        case kParams:
            // The 6.0 could not be picked up, so the filter still has its default.
            EXPECT_EQ(harness.filter->current[0], 1.0);
            break;
        case kOutputs:
            EXPECT_TRUE(internals.IsOutputSyncPending()) << "the busy output lock is retried later";
            break;
        case kDSPState:
            EXPECT_EQ(harness.filter->dspCaptures.load(), capturesBefore);
            break;
        }
        // Once the lock is free, the next block catches up.
        harness.RunBlock();
        EXPECT_EQ(harness.filter->current[0], 6.0);
        EXPECT_FALSE(internals.IsOutputSyncPending());
        EXPECT_GT(harness.filter->dspCaptures.load(), capturesBefore);
    }
}

TEST(PluginInternals, BusyOutputLockIsRetriedByTheNextBlockEvenWhenNoRefreshIsDue)
{
    CInternalsHarness::CConfig config;
    config.filter.outputString = true;
    CInternalsHarness harness(config);
    harness.Connect();
    harness.Prepare();
    CAudioPluginInternalsBase& internals = harness.Internals();
    int announced = 0;
    Corvel::Test::CLambdaCommand listener([&announced] { ++announced; });
    auto& status = internals.GetOutputStrings().GetVector()[0];
    status.GetValueChangedEvent().Connect(listener);

    {
        // The scope ends the hold: the destructor releases the lock before the short block below
        // runs.
        CLockHolder holder(internals.GetOutputLock());
        // Preparation made the first check due at once.
        harness.RunBlock();
        // The refresh counts as due even though the busy lock kept it from being carried out; the
        // pending flag remembers the rest.
        ASSERT_EQ(harness.syncsDue, 1);
        EXPECT_TRUE(internals.IsOutputSyncPending());
        EXPECT_EQ(announced, 0);
    }
    // 512 + 64 = 576 samples is below the 960 of a refresh interval, so only the pending flag can
    // cause this copy.
    harness.RunBlock(64);
    EXPECT_EQ(harness.syncsDue, 1) << "no refresh was due in this short block";
    EXPECT_FALSE(internals.IsOutputSyncPending());
    EXPECT_EQ(announced, 1) << "the retry copied the status and told its listeners";
    // The caller owns the returned array and frees it with delete[].
    char* text = status.CreateValue();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "running");
    delete[] text;
    // The listener is destroyed before the harness, which was declared earlier, so it is taken off
    // the event while both still exist.
    status.GetValueChangedEvent().DisconnectAll(&listener);
}

TEST(PluginInternals, OutputParametersFollowTheFilterAtTheRefreshRate)
{
    CInternalsHarness harness;
    harness.Connect();
    harness.Prepare();
    harness.SetInput(1, 4.0);
    harness.RunBlock();
    // The first block after preparation refreshes at once, without waiting out an interval.
    EXPECT_EQ(harness.Internals().GetOutputParams().GetAt(0).GetValue(), 4.0);
    EXPECT_EQ(harness.outputs.GetAt(0).GetValue(), 4.0);

    // 50 refreshes per second at 48 kHz: one every 960 samples.
    harness.SetInput(1, 6.0);
    // Half an interval: the published value is still the old 4.0, and the second 480 samples bring
    // the 6.0.
    harness.RunBlock(480);
    EXPECT_EQ(harness.Internals().GetOutputParams().GetAt(0).GetValue(), 4.0);
    harness.RunBlock(480);
    EXPECT_EQ(harness.Internals().GetOutputParams().GetAt(0).GetValue(), 6.0);
}

TEST(PluginInternals, CpuMeterMeasuresTheBlocksOnlyWhenEnabledAndWatched)
{
    struct Case
    {
        bool enabled;
        bool connected;
        bool measures;
    };
    // Measuring needs both conditions, so each of the last two cases drops one of them.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}})
    {
        // Declared before the harness so that it outlives it; the config and the filter only keep
        // pointers to this clock.
        TestSupport::CStepClock clock;
        CInternalsHarness::CConfig config;
        config.options.cpuMeter = c.enabled;
        config.cpuClock = &clock;
        CInternalsHarness harness(config);
        // The filter and the meter share one clock, so the measured load follows from blockCost
        // and not from the speed of the machine.
        harness.filter->clock = &clock;
        harness.filter->blockCost = 5'333'333; // half of a 512-sample block at 48 kHz
        harness.Connect();
        harness.Prepare(kRate, kBlock);
        // Comes after Connect so that the value of the case is the one in force when the blocks
        // run.
        harness.Internals().SetConnected(c.connected);
        for (int i = 0; i < 4; ++i)
            harness.RunBlock(kBlock);
        if (c.measures)
        {
            // 5.333 ms of a 10.667 ms block is a load of 0.5. The maximum shows it in full, while
            // the current load is still rising towards it after four blocks.
            EXPECT_NEAR(harness.Internals().GetMaxLoad(), 0.5, 1e-3);
            EXPECT_GT(harness.Internals().GetLoad(), 0.0);
            EXPECT_LT(harness.Internals().GetLoad(), 0.5);
        }
        else
        {
            EXPECT_EQ(harness.Internals().GetLoad(), 0.0) << c.enabled << c.connected;
            EXPECT_EQ(harness.Internals().GetMaxLoad(), 0.0) << c.enabled << c.connected;
        }
    }
}

TEST(PluginInternals, PreparationPublishesTheSetUp)
{
    CInternalsHarness harness;
    // Differs from the rate and block size used elsewhere here, so a fixed 48000 or 512 would be
    // noticed.
    harness.Prepare(44100.0, 256);
    const CAudioPluginInternalsBase& internals = harness.Internals();
    EXPECT_TRUE(internals.IsPrepared());
    EXPECT_EQ(internals.GetSampleRate().GetValue(), 44100.0);
    EXPECT_EQ(internals.GetMaxBlockSize().GetValue(), 256.0);
    EXPECT_EQ(internals.GetConnectedInputsCount().GetValue(), 2);
    EXPECT_EQ(internals.GetConnectedOutputsCount().GetValue(), 2);
    EXPECT_EQ(internals.GetInputBussesCount().GetValue(), 1);
    EXPECT_EQ(internals.GetOutputBussesCount().GetValue(), 1);
}

} // namespace
} // namespace Corvel::Audio::Plugin
