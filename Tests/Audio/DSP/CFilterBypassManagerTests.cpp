/*
 * Puts one probe item behind a CFilterBypassManager and checks what reaches the outputs and the
 * item while bypass is switched, faded, reversed or reset. CItem records the input, MIDI and
 * bypass calls it gets and writes an output that can be told apart from the dry signal; CBench
 * sets up the item and then the manager. Blocks with signal enter through
 * ProcessBlockNoSilenceCheck, silent ones through ProcessBlock, whose result says whether the
 * block produced sound. The order of calls matters: SetBypass before a first signal block switches
 * at once, after one it fades over the transition time or the item's latency, whichever is longer.
 */
#include "Audio/DSP/CFilterBypassManager.h"

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Containers/TDynamicCollection.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using TestSupport::CTestAudioBuffers;

// The choice lets a test separate item and dry signal by value alone: with a dry input of 0.5, a
// bypassed kMute item leaves 0.5, while a kConstant item heard on top of it gives 0.625.
enum class EItemOutput
{
    kMute, // writes zeros: whatever is heard of it during a fade is the dry part
    kCopy,     // copies its inputs
    kConstant, // writes 0.125, a sound of its own
};

// An item with a configurable latency and bypass answers that records what it is given.
class CItem : public CBaseCoreDSPFilter
{
public:
    CItem(std::int32_t inputs, std::int32_t outputs, std::int32_t latency = 0, EItemOutput output = EItemOutput::kMute)
        : m_ProcessInfo(inputs, outputs)
        , m_Output(output)
    {
        // m_Latency belongs to the base class, so it cannot stand in the initializer list and is
        // assigned here.
        m_Latency = latency;
        // Room for 16384 samples; MeasureFade sends 64 + 10 * 500 = 5064 through the item, so
        // recording does not reallocate there.
        seenInput.reserve(1 << 14);
    }

    IFilter* Clone() const override { return new CItem(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info("Ferrand Audio", "Bypass Probe");
        return info;
    }
    const IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }
    bool KeepsTailWhenBypassed() const override { return keepTail; }
    bool BypassesMIDI() const override { return bypassesMIDI; }
    // Calls the base first, so that the item still behaves as a bypassed filter, then counts. A
    // call that repeats the current state counts too, which TellsTheItemEveryBypassState depends
    // on.
    void SetBypassed(bool bypassed) override
    {
        CBaseCoreDSPFilter::SetBypassed(bypassed);
        ++bypassCalls;
        lastBypassed = bypassed;
    }
    // Changes the latency between blocks without a new Setup, so that a test can make the manager
    // start and stop delaying in mid-stream.
    void SetLatency(std::int32_t latency) { m_Latency = latency; }

    bool keepTail = false;
    bool bypassesMIDI = false;
    bool consumesMIDI = false;
    bool generatesSound = false;
    // Switched off where allocations are counted, to keep the probe's own bookkeeping out of the
    // measurement.
    bool recordInput = true;
    int bypassCalls = 0;
    bool lastBypassed = false;
    // Input channel 0 of every block that ran, in order.
    std::vector<float> seenInput;
    std::int32_t midiEventsSeen = 0;
    // Holds the target of the last block that ran. It is null both when the item never ran and
    // when it ran without a target, so null alone does not tell these two apart.
    MIDI::IMIDITarget* midiTargetSeen = nullptr;

protected:
    bool ConsumesMIDI() const override { return consumesMIDI; }
    bool GeneratesSound() const override { return generatesSound; }
    void ProcessBlock(const CProcessData& data) override
    {
        // Recording comes before any output is written: when a block runs in place, inputs and
        // outputs are the same streams and the input would already be overwritten.
        if (recordInput && data.inputs && data.inputs->GetCount() > 0)
        {
            const IAudioStream& in = data.inputs->GetAt(0);
            for (std::int32_t t = 0; t < data.sampleCount; ++t)
                seenInput.push_back(in.GetConstData()[t * in.GetStride()]);
        }
        midiEventsSeen += data.midiInput ? data.midiInput->GetCount() : 0;
        midiTargetSeen = data.midiOutput;
        // Sends one default event per block that runs, so the number of events at the target also
        // counts the item's runs.
        if (data.midiOutput)
            data.midiOutput->ReceiveEvent(MIDI::CMIDIEvent());
        if (!data.outputs)
            return;
        // A kCopy item without inputs falls through to the loop and writes zeros, like kMute.
        if (m_Output == EItemOutput::kCopy && data.inputs)
            CopyAudioStreamsClearRest(*data.inputs, *data.outputs, data.sampleCount);
        else
            for (std::int32_t j = 0; j < data.outputs->GetCount(); ++j)
            {
                IAudioStream& out = data.outputs->GetAt(j);
                float* samples = out.GetData();
                for (std::int32_t t = 0; t < data.sampleCount; ++t)
                    samples[t * out.GetStride()] = m_Output == EItemOutput::kConstant ? 0.125f : 0.0f;
            }
    }

private:
    CProcessInfo m_ProcessInfo;
    EItemOutput m_Output;
};

// Records the events it receives.
class CRecordingTarget : public MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override
    {
        events.emplace_back(event);
        return true;
    }
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& list) override
    {
        for (std::int32_t i = 0; i < list.GetCount(); ++i)
            events.emplace_back(list.GetAt(i));
        return true;
    }
    std::vector<MIDI::CMIDIEvent> events;
};

// One item behind one manager, set up for blocks of up to kMaxBlock samples.
struct CBench
{
    static constexpr std::int32_t kMaxBlock = 512;

    // The item is set up before the manager gets its address, and the transition time follows the
    // manager's Setup. The tests rely on the default of 20 ms unless they pass their own.
    CBench(CItem& item, double sampleRate, double transitionMs = 20.0)
        : item(item)
    {
        CProcessSetup setup;
        setup.maxBlockSize = kMaxBlock;
        item.Setup(setup, sampleRate);
        manager.Setup(&item, kMaxBlock, sampleRate);
        manager.SetTransitionTime(transitionMs);
    }

    // The returned record only points into the two buffers, so both must outlive the process call.
    // The MIDI members are left for the caller to fill in.
    CProcessData Block(CTestAudioBuffers& in, CTestAudioBuffers& out, std::int32_t samples)
    {
        CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = samples;
        return data;
    }

    // Only borrowed: the item is a local of the test, declared before the bench, and so outlives
    // both the bench and the manager that points to it.
    CItem& item;
    CFilterBypassManager manager;
};

// Feeds constant-1 signal blocks through a fade started by SetBypass(bypass); the item
// sees the faded input, that is the mix per sample. Returns the index of the first
// sample at which the mix reached its end value, or -1.
std::int32_t MeasureFade(double sampleRate, std::int32_t latency, bool bypass, float* firstStep = nullptr)
{
    CItem item(1, 1, latency);
    CBench bench(item, sampleRate);
    CTestAudioBuffers in(1, CBench::kMaxBlock, false, 1.0f);
    CTestAudioBuffers out(1, CBench::kMaxBlock);
    // A fade in has to start from the bypassed state. The 64 samples that follow are needed in
    // both directions, because without a signal block before it the next SetBypass would switch at
    // once and leave no fade to measure.
    if (!bypass)
        bench.manager.SetBypass(true); // before any signal: at once
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 64));
    // Drops the samples from before the switch, so that index 0 is the first sample of the fade
    // and an index equals the number of steps taken.
    item.seenInput.clear();

    bench.manager.SetBypass(bypass);
    // 5000 samples in total, more than the longest fade measured (2048). Blocks of 500 make the
    // fades run across block borders, so the mix has to carry over from one block to the next.
    for (int block = 0; block < 10; ++block)
        bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 500));
    // Sample 0 still has the start value, so sample 1 is exactly one step away from it: for a fade
    // out at 44100 Hz about 0.99887, which gives a step of about 0.00113.
    if (firstStep)
        *firstStep = bypass ? 1.0f - item.seenInput.at(1) : item.seenInput.at(1);
    const float end = bypass ? 0.0f : 1.0f;
    // The comparison is exact on purpose: a fade that only came close to 0 or 1 and stayed there
    // would give -1.
    const auto it = std::find(item.seenInput.begin(), item.seenInput.end(), end);
    return it == item.seenInput.end() ? -1 : static_cast<std::int32_t>(it - item.seenInput.begin());
}

TEST(CFilterBypassManager, FadeLastsTheTransitionTimeOrTheItemLatency)
{
    struct Case
    {
        double sampleRate;
        std::int32_t latency;
        std::int32_t samples;
    };
    // 20 ms are 882 samples at 44100 Hz. At 48000 Hz they are 960, but the step comes out slightly
    // below 1/960, so 960 steps fall just short and the end is reached at 961. The latency decides
    // only when it is longer: 2048 replaces 882, while 100 changes nothing.
    const Case cases[] = {{44100.0, 0, 882}, {48000.0, 0, 961}, {44100.0, 2048, 2048}, {48000.0, 100, 961}};
    for (const Case& c : cases)
        for (bool bypass : {true, false})
            EXPECT_EQ(MeasureFade(c.sampleRate, c.latency, bypass), c.samples)
                << c.sampleRate << " Hz, latency " << c.latency << (bypass ? ", fading out" : ", fading in");

    // Measured while fading in, where the second sample is the step itself. 1/2048 is a power of
    // two and exact in a float, so that case can be compared without tolerance.
    float step = 0.0f;
    MeasureFade(44100.0, 0, false, &step);
    EXPECT_FLOAT_EQ(step, 0.0011337867f);
    MeasureFade(48000.0, 0, false, &step);
    EXPECT_LT(step, 1.0f / 960.0f);
    MeasureFade(44100.0, 2048, false, &step);
    EXPECT_EQ(step, 1.0f / 2048.0f);
}

TEST(CFilterBypassManager, SwitchesAtOnceWithoutSignalOrWithoutTransitionTime)
{
    for (double transitionMs : {20.0, 0.0})
    {
        CItem item(1, 1, 0, EItemOutput::kMute);
        CBench bench(item, 48000.0, transitionMs);
        CTestAudioBuffers in(1, 64, false, 0.5f);
        // Outputs start at 9 and the item writes zeros, so 0.5 from sample 0 on can only be the
        // dry input, with neither a fade nor an unwritten sample.
        CTestAudioBuffers out(1, 64, false, 9.0f);
        if (transitionMs > 0.0)
        {
            bench.manager.SetBypass(true); // no signal block seen yet
        }
        else
        {
            bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 64));
            bench.manager.SetBypass(true);
        }
        bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 64));
        for (std::int32_t t = 0; t < 64; ++t)
            ASSERT_EQ(out.At(0, t), 0.5f) << transitionMs << " ms, sample " << t;
        EXPECT_TRUE(item.lastBypassed);
    }
}

TEST(CFilterBypassManager, BypassedOutputIsTheInputDelayedByTheLatency)
{
    constexpr std::int32_t kLatency = 300;
    CItem item(2, 2, kLatency, EItemOutput::kMute);
    CBench bench(item, 48000.0);
    bench.manager.SetBypass(true);

    // The fixed seed repeats the same sequence on every run, and random values make a delay that
    // is off by one sample show up.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::vector<float> sent[2];
    std::vector<float> received[2];
    // Sizes above, equal to and just below the latency of 300, and also 1 and 0. The empty block
    // must not move the delay line; its buffers still get one sample so that they have storage.
    const std::int32_t blocks[] = {512, 17, 1, 300, 299, 512, 64, 0, 200};
    for (std::int32_t n : blocks)
    {
        CTestAudioBuffers in(2, std::max(n, 1));
        CTestAudioBuffers out(2, std::max(n, 1), false, 5.0f);
        for (int c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < n; ++t)
                sent[c].push_back(in.At(c, t) = sample(random));
        bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, n));
        for (int c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < n; ++t)
                received[c].push_back(out.At(c, t));
    }
    // The check runs over the joined blocks, so the block borders must leave no trace: samples 0
    // to 299 are the cleared history, and sample 300 is the first one sent.
    for (int c = 0; c < 2; ++c)
        for (std::size_t t = 0; t < received[c].size(); ++t)
            ASSERT_EQ(received[c][t], t < kLatency ? 0.0f : sent[c][t - kLatency]) << "channel " << c << " sample " << t;
}

// While the item processes, its input keeps entering the delay history, signal and silent
// blocks alike, so that a switch to bypass continues the delayed input without a gap.
TEST(CFilterBypassManager, DelayHistoryRunsOnWhileTheItemProcesses)
{
    struct Case
    {
        std::int32_t latency;
        bool silentBlockBeforeSwitch;
    };
    // The switch comes after 64 + 40 + 17 = 121 samples. With latency 50 the first bypassed sample
    // is number 71 of the input, inside the 40-sample block, so a silent block that skipped the
    // history would shift what follows. With latency 130, samples 121 to 129 are still cleared
    // history.
    const Case cases[] = {{0, false}, {50, false}, {50, true}, {130, true}};
    for (const Case& c : cases)
    {
        CItem item(1, 1, c.latency, EItemOutput::kCopy);
        CBench bench(item, 48000.0, 0.0); // no fade: the switch shows the dry signal at once
        std::mt19937 random(11);
        std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
        std::vector<float> sent;
        std::vector<float> received;
        auto run = [&](std::int32_t n, bool silent) {
            CTestAudioBuffers in(1, n);
            CTestAudioBuffers out(1, n, false, 5.0f);
            for (std::int32_t t = 0; t < n; ++t)
                sent.push_back(in.At(0, t) = silent ? 0.0f : sample(random));
            // The zeros of a silent block were added to the sent samples above, because they take
            // up time in the delay line like any others.
            if (silent)
                bench.manager.ProcessBlock(bench.Block(in, out, n));
            else
                bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, n));
            for (std::int32_t t = 0; t < n; ++t)
                received.push_back(out.At(0, t));
        };
        run(64, false);
        run(40, c.silentBlockBeforeSwitch);
        run(17, false);
        const std::size_t switchedAt = sent.size();
        bench.manager.SetBypass(true);
        for (std::int32_t n : {64, 100, 3})
            run(n, false);
        // Starts at the switch: up to there the output comes from the item's copy and not from the
        // delay line.
        for (std::size_t t = switchedAt; t < received.size(); ++t)
        {
            const float expected = t < static_cast<std::size_t>(c.latency) ? 0.0f : sent[t - c.latency];
            ASSERT_EQ(received[t], expected) << "latency " << c.latency << ", sample " << t;
        }
    }
}

TEST(CFilterBypassManager, MonoItemFeedsItsDryInputToEveryOutput)
{
    CItem item(1, 2, 0, EItemOutput::kMute);
    CBench bench(item, 48000.0);
    bench.manager.SetBypass(true);
    // There is one input for two outputs, and the item itself writes zeros. Output 1 can only
    // reach 0.25 if the dry channel is repeated for it.
    CTestAudioBuffers in(1, 32, false, 0.25f);
    CTestAudioBuffers out(2, 32, true, 3.0f);
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 32));
    for (std::int32_t t = 0; t < 32; ++t)
    {
        EXPECT_EQ(out.At(0, t), 0.25f);
        EXPECT_EQ(out.At(1, t), 0.25f);
    }
}

// A bypassed item whose dry signal needs laying out (a mono item feeding two outputs, a
// record wider than the item) hears each block's own source: the caller's collections
// change from block to block, and a latency makes the delay lines the source for a while.
TEST(CFilterBypassManager, BypassedOutputFollowsEachBlocksOwnSource)
{
    struct Case
    {
        const char* name;
        std::int32_t itemInputs;
        std::int32_t itemOutputs;
        std::int32_t recordInputs;
    };
    const Case cases[] = {
        {"mono item, two outputs", 1, 2, 1},
        {"record wider than the item", 2, 2, 3},
    };
    constexpr std::int32_t kBlock = 16;
    constexpr std::int32_t kLatency = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The item has a sound of its own, so a block that let it through would not match the
        // source value.
        CItem item(c.itemInputs, c.itemOutputs, 0, EItemOutput::kConstant);
        CBench bench(item, 48000.0);
        bench.manager.SetBypass(true);
        CTestAudioBuffers first(c.recordInputs, kBlock, false, 0.25f);
        CTestAudioBuffers second(c.recordInputs, kBlock, false, -0.5f);
        // Which source, and the item's latency in that block.
        const struct
        {
            CTestAudioBuffers* source;
            float value;
            // The sources alternate, so that a layout kept from an earlier block would give the
            // wrong value. In block 3 the latency of 2 gives 0, 0 and then -0.5; in block 4 the
            // latency is gone and 0.25 must be there from sample 0.
            std::int32_t latency;
        } blocks[] = {{&first, 0.25f, 0}, {&second, -0.5f, 0}, {&first, 0.25f, 0},
                      {&second, -0.5f, kLatency}, {&first, 0.25f, 0}, {&first, 0.25f, 0}};
        for (std::size_t b = 0; b < std::size(blocks); ++b)
        {
            item.SetLatency(blocks[b].latency);
            CTestAudioBuffers out(c.itemOutputs, kBlock, false, 3.0f);
            bench.manager.ProcessBlockNoSilenceCheck(bench.Block(*blocks[b].source, out, kBlock));
            // The first block with latency starts with the (cleared) history.
            const std::int32_t history = blocks[b].latency;
            for (std::int32_t j = 0; j < c.itemOutputs; ++j)
                for (std::int32_t t = 0; t < kBlock; ++t)
                    ASSERT_EQ(out.At(j, t), t < history ? 0.0f : blocks[b].value)
                        << "block " << b << " output " << j << " sample " << t;
        }
    }
}

// Run in place (inputs and outputs one collection), a bypassed item leaves the signal as
// it was without latency and delays it by its latency otherwise.
TEST(CFilterBypassManager, BypassedItemInPlacePassesTheDelayedSignal)
{
    for (const std::int32_t latency : {0, 3})
    {
        SCOPED_TRACE(latency);
        CItem item(2, 2, latency, EItemOutput::kConstant);
        CBench bench(item, 48000.0);
        bench.manager.SetBypass(true);
        std::vector<float> sent[2];
        std::vector<float> received[2];
        for (int block = 0; block < 3; ++block)
        {
            // Each sample has a value of its own: channel 0 runs from 1 to 24 and channel 1 from
            // 101 to 124. It is stored before processing, since the block overwrites its own
            // input. With latency 3, block 0 gives 0, 0, 0, 1 to 5, and block 1 starts with 6.
            CTestAudioBuffers io(2, 8);
            for (int ch = 0; ch < 2; ++ch)
                for (std::int32_t t = 0; t < 8; ++t)
                    sent[ch].push_back(io.At(ch, t) = static_cast<float>(1 + ch * 100 + block * 8 + t));
            CProcessData data;
            data.inputs = &io.Streams();
            data.outputs = &io.Streams();
            data.sampleCount = 8;
            bench.manager.ProcessBlockNoSilenceCheck(data);
            for (int ch = 0; ch < 2; ++ch)
                for (std::int32_t t = 0; t < 8; ++t)
                    received[ch].push_back(io.At(ch, t));
        }
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t t = 0; t < received[ch].size(); ++t)
                ASSERT_EQ(received[ch][t], t < static_cast<std::size_t>(latency) ? 0.0f : sent[ch][t - latency])
                    << "channel " << ch << " sample " << t;
    }
}

// The dry part of a muted item is 1 - g^2 of a constant input, so the output follows the
// mix: a reversal that restarted the fade would jump.
TEST(CFilterBypassManager, ReversingMidFadeContinuesFromTheCurrentMix)
{
    CItem item(1, 1, 0, EItemOutput::kMute);
    CBench bench(item, 44100.0);
    CTestAudioBuffers in(1, 300, false, 1.0f);
    CTestAudioBuffers out(1, 300);
    std::vector<float> heard;
    auto run = [&](std::int32_t blocks) {
        for (std::int32_t b = 0; b < blocks; ++b)
        {
            bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 300));
            for (std::int32_t t = 0; t < 300; ++t)
                heard.push_back(out.At(0, t));
        }
    };
    // A first block with signal is required, otherwise the switch below would take effect at once.
    run(1);
    bench.manager.SetBypass(true);
    run(1); // 300 of the 882 samples of the fade out
    bench.manager.SetBypass(false);
    run(3); // 300 back up to the item, then steady

    ASSERT_EQ(heard[299], 0.0f);
    const float step = 1.0f / 882.0f;
    float largestMove = 0.0f;
    for (std::size_t t = 1; t < heard.size(); ++t)
        largestMove = std::max(largestMove, std::fabs(heard[t] - heard[t - 1]));
    // Along 1 - g^2 one step of g moves the output by at most 2 * step, about 0.00227; the factor
    // 1.01 leaves room for rounding. A fade restarted from its end would jump by several tenths.
    EXPECT_LE(largestMove, 2.0f * step * 1.01f);
    // Sample 599 is 299 steps into the fade out: g is about 0.661, so the output is about 0.56.
    // The bound proves that the fade had really got going before it was reversed.
    EXPECT_GT(heard[599], 0.4f);
    EXPECT_LT(heard[899], heard[600]);
    // Going back takes as long as the way out, about 300 samples from 600 on, so by 1200 the mix
    // has been at rest for a whole block.
    for (std::size_t t = 1200; t < heard.size(); ++t)
        ASSERT_EQ(heard[t], 0.0f) << t;
}

TEST(CFilterBypassManager, BypassedItemWithMIDIBypassSeesNoEvents)
{
    for (bool bypassesMIDI : {true, false})
    {
        CItem item(1, 1);
        item.bypassesMIDI = bypassesMIDI;
        item.consumesMIDI = true; // runs its silent path for a block with events
        CBench bench(item, 48000.0);
        bench.manager.SetBypass(true);

        CoreUtilities::TDynamicCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent> events;
        events.GetVector().SetSize(2);
        // The two events differ in type, data and time, so that the comparison below notices a
        // swapped or altered event.
        events.GetVector()[0].SetType(MIDI::kNoteOn);
        events.GetVector()[0].SetNoteNumber(60);
        events.GetVector()[0].SetTime(3.0);
        events.GetVector()[1].SetType(MIDI::kControlChange);
        events.GetVector()[1].SetCCValue(99);
        events.GetVector()[1].SetTime(17.0);
        CRecordingTarget target;
        CTestAudioBuffers in(1, 32, false, 0.5f);
        CTestAudioBuffers out(1, 32);
        CProcessData data = bench.Block(in, out, 32);
        data.midiInput = &events;
        data.midiOutput = &target;
        // The same events go through both entries, the signal one and the silent one, since both
        // have to treat MIDI alike.
        bench.manager.ProcessBlockNoSilenceCheck(data);
        bench.manager.ProcessBlock(data);

        if (bypassesMIDI)
        {
            // The item would add a default event of its own if it saw the target, so exactly four
            // also means that it did not write there.
            ASSERT_EQ(target.events.size(), 4u); // both events, once per block
            for (std::size_t i = 0; i < 4; ++i)
            {
                const MIDI::CMIDIEvent& sent = events.GetVector()[static_cast<std::int32_t>(i % 2)];
                EXPECT_EQ(target.events[i].GetTime(), sent.GetTime());
                EXPECT_EQ(target.events[i].GetSize(), sent.GetSize());
                EXPECT_TRUE(std::equal(sent.GetData(), sent.GetData() + 4, target.events[i].GetData()));
            }
            EXPECT_EQ(item.midiEventsSeen, 0);
            EXPECT_EQ(item.midiTargetSeen, nullptr);
        }
        else
        {
            // Two events in each of two blocks; this time the manager does not pass them on
            // itself, or the target would hold more than the two sent by the item.
            EXPECT_EQ(item.midiEventsSeen, 4);
            EXPECT_EQ(item.midiTargetSeen, static_cast<MIDI::IMIDITarget*>(&target));
            EXPECT_EQ(target.events.size(), 2u); // only what the item sent itself
        }
    }
}

TEST(CFilterBypassManager, BypassedItemIsHeardOnTopOfTheDrySignalOnlyWhenItKeepsItsTail)
{
    for (bool keepTail : {true, false})
    {
        CItem item(1, 1, 0, EItemOutput::kConstant);
        item.keepTail = keepTail;
        item.generatesSound = true; // runs its silent path every block
        CBench bench(item, 48000.0);
        bench.manager.SetBypass(true);
        CTestAudioBuffers in(1, 16, false, 0.5f);
        CTestAudioBuffers out(1, 16);
        // With the tail kept, the item's 0.125 is added to the full dry 0.5; otherwise its output
        // is dropped although it ran. Both sums are exact in a float.
        bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 16));
        for (std::int32_t t = 0; t < 16; ++t)
            ASSERT_EQ(out.At(0, t), keepTail ? 0.625f : 0.5f) << keepTail;
        EXPECT_EQ(bench.manager.KeepsTailWhenBypassed(), keepTail);
    }
}

// The delayed input still owed when the input falls silent reaches the outputs, and the
// silent entry says so, so that a caller does not take the block for silence.
TEST(CFilterBypassManager, SilentBlockReportsTheDelayedTailWhileBypassed)
{
    constexpr std::int32_t kLatency = 100;
    CItem item(1, 1, kLatency);
    CBench bench(item, 48000.0);
    bench.manager.SetBypass(true);
    CTestAudioBuffers in(1, 64, false, 0.75f);
    CTestAudioBuffers out(1, 64);
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 64));

    std::vector<float> heard;
    std::vector<bool> reported;
    for (int block = 0; block < 4; ++block)
    {
        // The buffer still holds 0.75, yet the expected output falls to 0 after the tail: the
        // silent entry must take the input as zeros and not read it.
        reported.push_back(bench.manager.ProcessBlock(bench.Block(in, out, 64)));
        for (std::int32_t t = 0; t < 64; ++t)
            heard.push_back(out.At(0, t));
    }
    // Input samples 0..63 come out at 100..163, that is samples 36..99 of the silent run.
    for (std::size_t t = 0; t < heard.size(); ++t)
        ASSERT_EQ(heard[t], t >= 36 && t < 100 ? 0.75f : 0.0f) << t;
    // The tail covers samples 36 to 99 of the silent run, so it touches blocks 0 (0 to 63) and 1
    // (64 to 127) but not blocks 2 and 3.
    EXPECT_EQ(reported, (std::vector<bool>{true, true, false, false}));
}

TEST(CFilterBypassManager, ResetEndsAFadeInTheStateOfItsDirection)
{
    CItem item(1, 1, 0, EItemOutput::kMute);
    CBench bench(item, 44100.0);
    CTestAudioBuffers in(1, 100, false, 1.0f);
    CTestAudioBuffers out(1, 100);
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 100));
    bench.manager.SetBypass(true);
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 100));
    // After 100 of 882 samples the fade out has only reached about 0.21, so the full 1.0 expected
    // after Reset cannot come from the fade itself.
    EXPECT_LT(out.At(0, 99), 1.0f);
    bench.manager.Reset();
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 100));
    for (std::int32_t t = 0; t < 100; ++t)
        ASSERT_EQ(out.At(0, t), 1.0f);
}

TEST(CFilterBypassManager, TellsTheItemEveryBypassState)
{
    CItem item(1, 1);
    CBench bench(item, 48000.0);
    // Taken as a baseline, so that calls made during set-up do not matter to the count below.
    const int afterSetup = item.bypassCalls;
    EXPECT_FALSE(item.lastBypassed);
    bench.manager.SetBypass(false);
    bench.manager.SetBypass(true);
    bench.manager.SetBypass(true);
    // Three calls give three notifications, even though the first and the last do not change the
    // state.
    EXPECT_EQ(item.bypassCalls, afterSetup + 3);
    EXPECT_TRUE(item.lastBypassed);
}

TEST(CFilterBypassManager, ProcessesWithoutAllocatingWithinTheSetupBlockSize)
{
    CItem item(2, 2, 64, EItemOutput::kCopy);
    item.recordInput = false;
    item.bypassesMIDI = true;
    item.consumesMIDI = true;
    CBench bench(item, 48000.0, 5.0);
    CTestAudioBuffers in(2, CBench::kMaxBlock, true, 0.5f);
    CTestAudioBuffers out(2, CBench::kMaxBlock, true);
    CoreUtilities::TDynamicCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent> events;
    events.GetVector().SetSize(1);
    CRecordingTarget target;
    target.events.reserve(256);

    // Created after the buffers, the events and the reserved target, so that their storage is not
    // part of the count.
    Corvel::Test::CAllocationCounter counter;
    for (int round = 0; round < 2; ++round)
    {
        for (std::int32_t n : {512, 100, 512, 1})
        {
            CProcessData data = bench.Block(in, out, n);
            data.midiInput = &events;
            data.midiOutput = &target;
            bench.manager.ProcessBlockNoSilenceCheck(data);
            bench.manager.ProcessBlock(data);
        }
        bench.manager.SetBypass(round == 0); // a fade of 240 samples each time
    }
    // The loop ended with SetBypass(false), so 200 of the 240 fade samples run here and the next
    // switch meets a fade that is still going.
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 200)); // a fade in progress
    bench.manager.SetBypass(true);                                      // reversed mid-fade
    bench.manager.ProcessBlockNoSilenceCheck(bench.Block(in, out, 512));
    bench.manager.Reset();
    EXPECT_EQ(counter.GetCount(), 0u);
    // Guards the result above: with no events at the target the MIDI path would not have been
    // exercised.
    EXPECT_FALSE(target.events.empty());
}

TEST(CFilterBypassManager, WithoutItemNothingHappens)
{
    CFilterBypassManager manager;
    CTestAudioBuffers in(1, 8, false, 1.0f);
    CTestAudioBuffers out(1, 8, false, 2.0f);
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = 8;
    // A null item is accepted: later calls return false or do nothing, and the outputs keep their
    // preset 2.0 and are not cleared.
    manager.Setup(nullptr, 8, 48000.0);
    manager.SetBypass(true);
    manager.ProcessBlockNoSilenceCheck(data);
    EXPECT_FALSE(manager.ProcessBlock(data));
    EXPECT_FALSE(manager.KeepsTailWhenBypassed());
    EXPECT_EQ(out.At(0, 3), 2.0f);
}

} // namespace
} // namespace Corvel::Audio::DSP
