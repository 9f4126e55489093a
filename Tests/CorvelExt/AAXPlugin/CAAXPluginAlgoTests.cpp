/*
 * Runs the AAX algorithm over a plugin core with a recording filter, then compares what the filter
 * was handed and what came back with the host's own buffers. CAlgoFixture holds the core, the
 * parameter adapters and the algorithm; CHostBlock holds the buffers and context a host would
 * pass, and its Run goes through the process procedure to the algorithm, the core and the filter.
 * The filter writes each call into public fields that the tests read once Run has returned. Start
 * has to come before the first Run, and tests that need host parameters bind them before Start.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginAlgo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParameter.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamsAdapter.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/CorvelExt/AAXPlugin/AAXAlgoTestDoubles.h"
#include "Tests/CorvelExt/AAXPlugin/AAXLayoutTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

using namespace CorvelExt::AAXPlugin;
using namespace CorvelExt::AAXPlugin::TestSupport;
using Corvel::Audio::DSP::CProcessInfo;
namespace DSP = Corvel::Audio::DSP;
namespace MIDI = Corvel::Audio::MIDI;
namespace PluginTest = Corvel::Audio::Plugin::TestSupport;

namespace
{

constexpr double kRate = 48000.0;
// Size of the arrays that record stream pointers. Channels beyond it are not recorded, though
// inputChannels and outputChannels still hold the full counts.
constexpr std::int32_t kMaxChannels = 8;

// The core's filter, with the layouts a test asks for, a gain on its pass-through, a
// settable latency, and a record of what the last block handed it (kept in fixed arrays
// so that recording never allocates).
class CAlgoProbeFilter : public PluginTest::CInternalsTestFilter
{
public:
    using CBase = PluginTest::CInternalsTestFilter;
    // Larger than the 3000 packets the cap test sends, so the record itself never hides events
    // that slipped past the algorithm's limit.
    static constexpr std::int32_t kMaxEvents = 4096;

    CAlgoProbeFilter(const COptions& options, const CProcessInfo& layouts)
        : CBase(options), m_Layouts(layouts)
    {
    }

    // Replaces the base filter's layouts with those of the test; the algorithm's choice of
    // configuration is made from them.
    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_Layouts; }
    void Setup(const DSP::CProcessSetup& setup, double sampleRate) override
    {
        ++setups;
        lastSetup = setup;
        CBase::Setup(setup, sampleRate);
    }
    // Taken by blocks with signal, while Process below is taken by quiet ones, so the two counters
    // show which path a block went. The record is made before the base class runs and thus holds
    // the block as it was handed over.
    void ProcessNoSilenceCheck(const DSP::CProcessData& data) override // audio thread
    {
        ++signalBlocks;
        Record(data);
        CBase::ProcessNoSilenceCheck(data);
    }
    bool Process(const DSP::CProcessData& data) override // audio thread
    {
        ++silentBlocks;
        Record(data);
        return CBase::Process(data);
    }
    std::int32_t GetLatency() const override { return latency.load(); } // audio thread

    std::int32_t setups = 0;
    DSP::CProcessSetup lastSetup;
    std::int32_t signalBlocks = 0;
    std::int32_t silentBlocks = 0;
    float gain = 1.0f;
    // Every input event goes back out through the block's MIDI target.
    bool echoMIDI = false;
    // Atomic because GetLatency reads it on the audio thread while a test may set it from its own.
    std::atomic<std::int32_t> latency{0};

    // Of the last block.
    MIDI::CMIDIEvent events[kMaxEvents];
    std::int32_t eventCount = 0;
    // -1 means that no block has come yet, as opposed to a block of 0 samples.
    std::int32_t sampleCount = -1;
    // -1 when the block brought no input list at all, 0 when the list was there but empty. The
    // output count works the same way.
    std::int32_t inputChannels = -1;
    std::int32_t outputChannels = -1;
    // Plain pointers, kept so that a test can compare addresses and see whether a stream views the
    // host's buffer or some other memory. They are valid only as long as that memory is.
    const float* inputData[kMaxChannels] = {};
    // 1 for a contiguous channel, 0 for one that reads the same sample over and over, -1 for a
    // channel the block did not have.
    std::int32_t inputStride[kMaxChannels] = {};
    float* outputData[kMaxChannels] = {};
    bool hadTransport = false;
    bool recording = false;
    bool hadMIDIOutput = false;
    // Of every block since the last reset of the list.
    std::int32_t blockLengths[16] = {};
    // Stops at 16, so it suits tests with few blocks; long runs count with signalBlocks instead.
    std::int32_t blockCount = 0;

protected:
    bool ConsumesMIDI() const override { return true; }       // audio thread
    void ProcessBlock(const DSP::CProcessData& data) override // audio thread
    {
        // The base class has to write the outputs first, since the gain is applied to them in
        // place afterwards.
        CBase::ProcessBlock(data);
        if (data.outputs != nullptr && gain != 1.0f)
            for (std::int32_t c = 0; c < data.outputs->GetCount(); ++c)
            {
                DSP::IAudioStream& stream = data.outputs->GetAt(c);
                float* samples = stream.GetData();
                for (std::int32_t k = 0;
                     samples != nullptr && stream.GetStride() == 1 && k < data.sampleCount; ++k)
                    samples[k] *= gain;
            }
        // Event times are passed on relative to the block the filter sees. For a sliced host
        // block, the offset back to the host's time is added behind the target, not here.
        if (echoMIDI && data.midiOutput != nullptr && data.midiInput != nullptr)
            for (std::int32_t i = 0; i < data.midiInput->GetCount(); ++i)
                data.midiOutput->ReceiveEvent(data.midiInput->GetAt(i));
    }

private:
    // Overwrites what the previous call left, so after a sliced host block the fields describe the
    // last slice. Only blockCount and blockLengths add up over calls.
    void Record(const DSP::CProcessData& data) // audio thread
    {
        eventCount = 0;
        if (data.midiInput != nullptr)
            for (std::int32_t i = 0; i < data.midiInput->GetCount() && eventCount < kMaxEvents; ++i)
                events[eventCount++] = MIDI::CMIDIEvent(data.midiInput->GetAt(i));
        sampleCount = data.sampleCount;
        inputChannels = data.inputs != nullptr ? data.inputs->GetCount() : -1;
        outputChannels = data.outputs != nullptr ? data.outputs->GetCount() : -1;
        // Visits all kMaxChannels entries rather than just those present, so that pointers from an
        // earlier block with more channels do not linger.
        for (std::int32_t c = 0; c < kMaxChannels; ++c)
        {
            const bool in = c < inputChannels;
            inputData[c] = in ? data.inputs->GetAt(c).GetConstData() : nullptr;
            inputStride[c] = in ? data.inputs->GetAt(c).GetStride() : -1;
            outputData[c] = c < outputChannels ? data.outputs->GetAt(c).GetData() : nullptr;
        }
        hadTransport = data.transport != nullptr;
        recording = data.transport != nullptr && data.transport->IsRecording();
        hadMIDIOutput = data.midiOutput != nullptr;
        if (blockCount < 16)
            blockLengths[blockCount++] = data.sampleCount;
    }

    CProcessInfo m_Layouts;
};

// A core over a probe filter on a message loop that never runs, its AAX adapters, and
// the algorithm over them.
class CAlgoFixture
{
public:
    using COptions = CAlgoProbeFilter::COptions;

    explicit CAlgoFixture(const CProcessInfo& layouts = CProcessInfo(2), const COptions& options = Options())
    {
        filter = new CAlgoProbeFilter(options, layouts);
        Corvel::Audio::Plugin::CAudioPluginSetup setup;
        setup.mainFilter = filter;
        Corvel::Audio::Plugin::CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        core = std::make_unique<PluginTest::CRecordingInternals>(setup, "AAX", m_Settings, services);
        // The adapters take their entries from the core's parameter lists, so the core must exist
        // first. They are filled before being connected, and the algorithm is built last, on top
        // of all three.
        inputs.Fill(core->GetInputParamsInfo());
        outputs.Fill(core->GetOutputParamsInfo());
        core->ConnectHostAdapters(&inputs, &outputs, nullptr, nullptr);
        algo = std::make_unique<CAAXPluginAlgo>(*core, inputs, outputs);
    }
    ~CAlgoFixture()
    {
        // Left to themselves, members are destroyed in reverse order, which would end m_Loop and
        // m_Settings before the core that was given both. The explicit resets take down the
        // algorithm first, then the core, while everything they were built with is still alive.
        algo.reset();
        core.reset();
    }
    // The core was given the addresses of this object's adapters and message loop, so a copy would
    // share them with the original.
    CAlgoFixture(const CAlgoFixture&) = delete;
    CAlgoFixture& operator=(const CAlgoFixture&) = delete;

    static COptions Options()
    {
        COptions options;
        options.params = 4;
        options.outputs = 2;
        return options;
    }

    // Binds an AAX parameter to every adapter, as the data model does when it publishes them.
    void MakeParameters()
    {
        // Inputs go first and outputs follow. OutputParameter counts on this order when it skips
        // the inputs to find output j.
        for (std::int32_t i = 0; i < inputs.GetCount(); ++i)
            parameters.push_back(std::make_unique<CAAXPluginParameter>(
                inputs.GetAdapter(i), core->GetInputParamsInfo().GetAt(i), ""));
        for (std::int32_t j = 0; j < outputs.GetCount(); ++j)
            parameters.push_back(std::make_unique<CAAXPluginParameter>(
                outputs.GetAdapter(j), core->GetOutputParamsInfo().GetAt(j),
                CAAXPluginConstParamsAdapter::kPrefix));
    }
    // Usable only after MakeParameters; until then the vector is empty and the index is out of
    // range.
    CAAXPluginParameter& OutputParameter(std::int32_t j)
    {
        return *parameters[static_cast<std::size_t>(inputs.GetCount() + j)];
    }

    void Start(std::int32_t hostInputs, std::int32_t hostOutputs, bool withController = true)
    {
        // The counts must be set before Init, which chooses the configuration from them and
        // prepares the core for it.
        algo->SetHostChannelCounts(hostInputs, hostOutputs);
        algo->Init(withController ? &controller : nullptr, &transport, kRate);
    }

    CFakeController controller;
    CFakeTransport transport;
    CAlgoProbeFilter* filter = nullptr;
    std::unique_ptr<PluginTest::CRecordingInternals> core;
    CAAXPluginParamsAdapter inputs;
    CAAXPluginConstParamsAdapter outputs;
    std::unique_ptr<CAAXPluginAlgo> algo;
    std::vector<std::unique_ptr<CAAXPluginParameter>> parameters;

private:
    PluginTest::CTestStaticSettings m_Settings;
    Corvel::System::CMessageLoop m_Loop;
};

// What the host hands the process procedure for one instance: its audio, MIDI nodes and
// the context fields pointing at them.
class CHostBlock
{
public:
    CHostBlock(CAAXPluginAlgo* algorithm, std::int32_t inChannels, std::int32_t outChannels,
               std::int32_t samples)
        : length(samples), m_Algorithm(algorithm),
          in(static_cast<std::size_t>(inChannels),
             std::vector<float>(static_cast<std::size_t>(samples), 0.0f)),
          out(static_cast<std::size_t>(outChannels),
              std::vector<float>(static_cast<std::size_t>(samples), 0.0f))
    {
        // The pointer lists and the context refer to this object's own members. The block must
        // therefore stay where it was built, and its channels must not be resized later.
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
        context.masterBypass = &masterBypass;
        // The context holds the address of the algorithm pointer, not the pointer itself. An
        // instance can thus lack an algorithm in two ways: this field is null, or it points at a
        // null pointer.
        context.algorithm = &m_Algorithm;
        context.inputs = inPointers.data();
        context.outputs = outPointers.data();
        // Points at the member, so a test can change length after construction and the next Run
        // uses the new value, independent of how much was allocated.
        context.bufferLength = &length;
        context.midiInput = &midiIn;
        context.midiOutput = &midiOut;
        context.sideChain = &sideChain;
    }

    void Fill(float value)
    {
        for (auto& channel : in)
            std::fill(channel.begin(), channel.end(), value);
    }
    // A sine per channel, a different frequency on each so that channels can be told apart.
    void Sines(float amplitude)
    {
        // Channel 0 runs at 500 Hz, channel 1 at 750 Hz and channel 2 at 1000 Hz. Sample 0 is zero
        // on each, so a check of a single sample has to use a later index, such as 100.
        for (std::size_t c = 0; c < in.size(); ++c)
            for (std::size_t k = 0; k < in[c].size(); ++k)
                in[c][k] =
                    amplitude * static_cast<float>(std::sin(2.0 * M_PI * (500.0 + 250.0 * c) * k / kRate));
    }
    // Passes a range of one entry, with the end pointer one past it.
    void Run() { AAXProcessProc(m_Entries, m_Entries + 1); }

    std::int32_t length;
    std::int32_t masterBypass = 0;
    std::int32_t sideChain = 0;
    CFakeMIDINode midiIn;
    CFakeMIDINode midiOut;
    SAAXPluginAlgoContext context{};

private:
    CAAXPluginAlgo* m_Algorithm;

public:
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;

private:
    void* m_Entries[1] = {&context};
};

using CLayoutList = std::initializer_list<CLayout>;

} // namespace

// ---- configuration and preparation --------------------------------------------------------

TEST(CAAXPluginAlgoConfiguration, HostChannelCountsChooseTheMatchingUsableConfiguration)
{
    struct Case
    {
        const char* name;
        std::int32_t hostInputs;
        std::int32_t hostOutputs;
        std::int32_t expected;
    };
    // Alternatives: 0 = 1/1, 1 = 2/2, 2 = 2 in + 1 side chain / 2, 3 = 6/6 on buses.
    const CProcessInfo set =
        MakeSet({{}, {}, 6, 6}, CLayoutList{{{}, {}, 1, 1}, {{}, {}, 2, 2}, {{2, 1}, {2}}, {{6}, {6}}});
    // An expected -1 means that no alternative fits the host's counts.
    const Case cases[] = {
        {"mono", 1, 1, 0},
        // The side-chain alternative replaces the plain one of the same counts.
        {"stereo", 2, 2, 2},
        {"six channels", 6, 6, 3},
        {"nothing matches", 4, 4, -1},
        {"mono in, stereo out", 1, 2, -1},
    };
    for (const Case& c : cases)
    {
        CAlgoFixture fixture(set);
        // The choice depends on the counts alone, so it can be asked for without Init.
        fixture.algo->SetHostChannelCounts(c.hostInputs, c.hostOutputs);
        EXPECT_EQ(fixture.algo->FindIOConfiguration(), c.expected) << c.name;
    }
    // An instrument's missing inputs take its output count.
    CAlgoFixture instrument(MakeSet({{}, {}, 0, 2}, CLayoutList{{{}, {}, 0, 1}, {{}, {}, 0, 2}}));
    // The filter declares no inputs, so comparing the host's 2 inputs directly would never match.
    // With the output count in their place, the 0/2 alternative at index 1 counts as 2/2.
    instrument.algo->SetHostChannelCounts(2, 2);
    EXPECT_EQ(instrument.algo->FindIOConfiguration(), 1);
    CAlgoFixture single(CProcessInfo(2, 2));
    single.algo->SetHostChannelCounts(2, 2);
    EXPECT_EQ(single.algo->FindIOConfiguration(), -1) << "a filter without alternatives";
}

TEST(CAAXPluginAlgoConfiguration, InitPreparesTheCoreForTheChosenConfiguration)
{
    struct Case
    {
        const char* name;
        std::int32_t hostInputs;
        std::int32_t hostOutputs;
        std::int32_t index;
        bool sideChain;
        std::int32_t outputCount;
    };
    const CProcessInfo set =
        MakeSet({{}, {}, 4, 4}, CLayoutList{{{}, {}, 1, 1}, {{2, 1}, {2}}, {{}, {}, 4, 4}});
    // The set holds 0 = 1/1, 1 = 2 in + 1 side chain / 2 and 2 = 4/4. A host with 3 in and 6 out
    // fits none of them, so the index is -1 and the output count is the host's 6.
    const Case cases[] = {
        {"stereo with side chain", 2, 2, 1, true, 2},
        {"mono", 1, 1, 0, false, 1},
        {"quad", 4, 4, 2, false, 4},
        {"no match keeps the default and the host's outputs", 3, 6, -1, false, 6},
    };
    for (const Case& c : cases)
    {
        CAlgoFixture fixture(set);
        fixture.Start(c.hostInputs, c.hostOutputs);
        const DSP::CProcessSetup& setup = fixture.filter->lastSetup;
        EXPECT_EQ(setup.ioConfigurationIndex, c.index) << c.name;
        // The core is prepared for the algorithm's own maximum, as Init is not told the host's
        // block length. Longer host blocks are cut into slices that fit.
        EXPECT_EQ(setup.maxBlockSize, CAAXPluginAlgo::kMaxBlockSize) << c.name;
        EXPECT_EQ(fixture.algo->HasSideChain(), c.sideChain) << c.name;
        EXPECT_EQ(fixture.algo->GetOutputCount(), c.outputCount) << c.name;
        EXPECT_TRUE(fixture.core->IsPrepared()) << c.name;
    }
}

TEST(CAAXPluginAlgoConfiguration, LatencyIsReportedOnceAtInitAndOncePerChange)
{
    CAlgoFixture fixture;
    // Set before Start because Init itself makes the first report: 64 must arrive before any block
    // has run.
    fixture.filter->latency = 64;
    fixture.Start(2, 2);
    ASSERT_EQ(fixture.controller.latencies, std::vector<std::int32_t>({64}));

    CHostBlock block(fixture.algo.get(), 2, 2, 256);
    block.Sines(0.5f);
    block.Run();
    block.Run();
    EXPECT_EQ(fixture.controller.latencies.size(), 1u);

    // Changed during a block: reported at its end, and only once.
    fixture.filter->latency = 32;
    block.Run();
    EXPECT_EQ(fixture.controller.latencies, std::vector<std::int32_t>({64, 32}));
    block.Run();
    block.Run();
    EXPECT_EQ(fixture.controller.latencies, std::vector<std::int32_t>({64, 32}));
    EXPECT_EQ(fixture.algo->GetLastReportedLatency(), 32);
}

TEST(CAAXPluginAlgoConfiguration, WithoutControllerNothingIsReported)
{
    CAlgoFixture fixture;
    fixture.filter->latency = 16;
    fixture.Start(2, 2, false);
    CHostBlock block(fixture.algo.get(), 2, 2, 128);
    block.Run();
    EXPECT_TRUE(fixture.controller.latencies.empty());
    // The buffers are all zero, so the sum is used to count the block whichever path it took.
    EXPECT_EQ(fixture.filter->signalBlocks + fixture.filter->silentBlocks, 1);
}

// ---- audio ---------------------------------------------------------------------------

TEST(CAAXPluginAlgoAudio, SignalRunsThroughTheFilterIntoTheHostOutputs)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    // With a gain of 1 a plain copy of the input would pass too; halved samples prove that the
    // filter did the work.
    fixture.filter->gain = 0.5f;
    CHostBlock block(fixture.algo.get(), 2, 2, 512);
    block.Sines(0.5f);
    block.Run();
    EXPECT_EQ(fixture.filter->signalBlocks, 1);
    EXPECT_EQ(fixture.filter->inputChannels, 2);
    EXPECT_EQ(fixture.filter->outputChannels, 2);
    EXPECT_EQ(fixture.filter->sampleCount, 512);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 512; ++k)
            ASSERT_FLOAT_EQ(block.out[c][k], 0.5f * block.in[c][k]) << "channel " << c << " sample " << k;
}

TEST(CAAXPluginAlgoAudio, QuietBlocksTakeTheSilentPathAndSignalTheOther)
{
    struct Case
    {
        const char* name;
        float fill;
        std::int32_t loudChannel; // -1: none
        float loudSample;
        std::int32_t length;
        bool silentPath;
    };
    // The limit is a magnitude of 1e-10: exactly that is still quiet, while a single sample of
    // 2e-10, of either sign and on any channel, makes the whole block count as signal.
    const Case cases[] = {
        {"every sample at 1e-11", 1e-11f, -1, 0.0f, 256, true},
        {"every sample at -1e-10", -1e-10f, -1, 0.0f, 256, true},
        {"one sample of 2e-10 on the first channel", 1e-11f, 0, 2e-10f, 256, false},
        {"one negative sample on the last channel", 0.0f, 1, -2e-10f, 256, false},
        {"a block of length 0", 0.0f, -1, 0.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        CAlgoFixture fixture;
        fixture.Start(2, 2);
        // Allocates at least one sample so that the row of length 0 still has channels behind its
        // pointers; the length the host states is set separately below.
        CHostBlock block(fixture.algo.get(), 2, 2, std::max(c.length, 1));
        block.length = c.length;
        block.Fill(c.fill);
        if (c.loudChannel >= 0)
            block.in[static_cast<std::size_t>(c.loudChannel)][200] = c.loudSample;
        block.Run();
        EXPECT_EQ(fixture.filter->silentBlocks, c.silentPath ? 1 : 0) << c.name;
        EXPECT_EQ(fixture.filter->signalBlocks, c.silentPath ? 0 : 1) << c.name;
    }
}

TEST(CAAXPluginAlgoAudio, FilterWithoutInputsIsAlwaysProcessed)
{
    CAlgoFixture fixture{CProcessInfo(0, 2)};
    fixture.Start(2, 2);
    CHostBlock block(fixture.algo.get(), 2, 2, 128);
    // The input buffers hold only zeros, yet the signal path must run. A filter with no inputs may
    // still make sound, so quiet host inputs say nothing about it.
    block.Run();
    EXPECT_EQ(fixture.filter->signalBlocks, 1);
    EXPECT_EQ(fixture.filter->silentBlocks, 0);
    EXPECT_EQ(fixture.filter->inputChannels, 0);
}

TEST(CAAXPluginAlgoAudio, MonoHostOnStereoConfigurationReadsZerosOnTheSecondInput)
{
    CAlgoFixture fixture{CProcessInfo(2, 2)};
    fixture.Start(1, 1);
    // One host channel per side matches no configuration, so the filter keeps its two streams per
    // side and the algorithm has to supply the missing second ones.
    ASSERT_EQ(fixture.filter->lastSetup.ioConfigurationIndex, -1);
    CHostBlock block(fixture.algo.get(), 1, 1, 256);
    block.Sines(0.25f);
    block.Run();
    ASSERT_EQ(fixture.filter->inputChannels, 2);
    // Equal addresses show that the filter reads the host's buffer directly and not a copy.
    EXPECT_EQ(fixture.filter->inputData[0], block.in[0].data());
    EXPECT_EQ(fixture.filter->inputStride[0], 1);
    ASSERT_NE(fixture.filter->inputData[1], nullptr);
    // With stride 0 every sample index lands on the same zero value, so one float serves a block
    // of any length.
    EXPECT_EQ(fixture.filter->inputStride[1], 0);
    EXPECT_EQ(fixture.filter->inputData[1][0], 0.0f);
    // The second output goes to a spare buffer, not past the host's one channel.
    ASSERT_EQ(fixture.filter->outputChannels, 2);
    EXPECT_EQ(fixture.filter->outputData[0], block.out[0].data());
    EXPECT_NE(fixture.filter->outputData[1], nullptr);
    EXPECT_NE(fixture.filter->outputData[1], block.out[0].data());
    EXPECT_GE(fixture.algo->GetSpareBufferCount(), 1);
    EXPECT_FLOAT_EQ(block.out[0][100], block.in[0][100]);
}

TEST(CAAXPluginAlgoAudio, SideChainStreamsFollowTheHostsSideChainIndex)
{
    struct Case
    {
        const char* name;
        std::int32_t sideChainIndex;
        std::int32_t viewsHostInput; // -1: the side-chain stream reads zeros
    };
    // The host hands its two main channels and the side-chain channel after them; an
    // index beyond that array is never read.
    const Case cases[] = {
        {"index 0 is no side chain", 0, -1},
        {"the channel after the main ones", 2, 2},
        {"a main channel", 1, 1},
        {"beyond the host's channels", 3, -1},
        {"far beyond", 1000, -1},
        {"negative", -1, -1},
    };
    // Alternatives 0 = 1/1, 1 = 2 in + 1 side chain / 2.
    const CProcessInfo set = MakeSet({{2, 1}, {2}}, CLayoutList{{{}, {}, 1, 1}, {{2, 1}, {2}}});
    for (const Case& c : cases)
    {
        CAlgoFixture fixture(set);
        fixture.Start(2, 2);
        ASSERT_TRUE(fixture.algo->HasSideChain());
        // Start is told 2 inputs while the block carries 3, because the side-chain channel is not
        // part of the main count. Usable indexes are therefore 1 and 2, and 3 is the first one
        // refused.
        CHostBlock block(fixture.algo.get(), 3, 2, 256);
        block.Sines(0.1f);
        block.sideChain = c.sideChainIndex;
        block.Run();
        ASSERT_EQ(fixture.filter->inputChannels, 3) << c.name;
        EXPECT_EQ(fixture.filter->inputData[0], block.in[0].data()) << c.name;
        EXPECT_EQ(fixture.filter->inputData[1], block.in[1].data()) << c.name;
        if (c.viewsHostInput >= 0)
        {
            EXPECT_EQ(fixture.filter->inputData[2], block.in[static_cast<std::size_t>(c.viewsHostInput)].data())
                << c.name;
            EXPECT_EQ(fixture.filter->inputStride[2], 1) << c.name;
        }
        else
        {
            EXPECT_EQ(fixture.filter->inputStride[2], 0) << c.name;
            EXPECT_EQ(fixture.filter->inputData[2][0], 0.0f) << c.name;
        }
    }
}

TEST(CAAXPluginAlgoAudio, SignalOnlyOnTheSideChainIsNotSilence)
{
    const CProcessInfo set = MakeSet({{2, 1}, {2}}, CLayoutList{{{}, {}, 1, 1}, {{2, 1}, {2}}});
    CAlgoFixture fixture(set);
    fixture.Start(2, 2);
    CHostBlock block(fixture.algo.get(), 3, 2, 256);
    // One sample on host channel 2 is the only signal. Mapped as the side chain it becomes the
    // filter's third input, so the silence check has to look beyond the main channels.
    block.in[2][17] = 0.5f;
    block.sideChain = 2;
    block.Run();
    EXPECT_EQ(fixture.filter->signalBlocks, 1);
    // Unmapped, the same channel does not count.
    block.sideChain = 0;
    block.Run();
    EXPECT_EQ(fixture.filter->silentBlocks, 1);
}

TEST(CAAXPluginAlgoAudio, FilterWithoutOutputsPassesInputsAndZeroesTheRest)
{
    CAlgoFixture fixture{CProcessInfo(2, 0)};
    fixture.Start(2, 3);
    // The filter has no outputs of its own to count, so the host's 3 are used.
    EXPECT_EQ(fixture.algo->GetOutputCount(), 3);
    CHostBlock block(fixture.algo.get(), 2, 3, 256);
    block.Sines(0.5f);
    // Filled with a value that neither a copy nor a zeroing produces, so a channel left unwritten
    // would be noticed.
    for (auto& channel : block.out)
        std::fill(channel.begin(), channel.end(), 9.0f);
    block.Run();
    // Outputs 0 and 1 have an input of the same index to copy from. Output 2 has none and must
    // become zero.
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 256; ++k)
            ASSERT_EQ(block.out[c][k], block.in[c][k]) << "channel " << c << " sample " << k;
    for (std::size_t k = 0; k < 256; ++k)
        ASSERT_EQ(block.out[2][k], 0.0f) << "sample " << k;
}

TEST(CAAXPluginAlgoAudio, HostOutputsBeyondTheConfigurationAreZeroed)
{
    CAlgoFixture fixture{CProcessInfo(2, 2)};
    fixture.Start(2, 4);
    CHostBlock block(fixture.algo.get(), 2, 4, 256);
    block.Sines(0.5f);
    // Whatever the host left in channels 2 and 3 must be cleared, since the configuration writes
    // only the first two and the old content would otherwise be heard.
    for (auto& channel : block.out)
        std::fill(channel.begin(), channel.end(), 3.0f);
    block.Run();
    EXPECT_FLOAT_EQ(block.out[1][40], block.in[1][40]);
    for (std::size_t c = 2; c < 4; ++c)
        for (std::size_t k = 0; k < 256; ++k)
            ASSERT_EQ(block.out[c][k], 0.0f) << "channel " << c << " sample " << k;
}

TEST(CAAXPluginAlgoAudio, MissingHostArraysReadZerosAndWriteSpareBuffers)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    CHostBlock block(fixture.algo.get(), 2, 2, 128);
    // A single null entry in an otherwise filled array is enough for that one input to read zeros.
    block.inPointers[1] = nullptr;
    block.Run();
    EXPECT_EQ(fixture.filter->inputStride[1], 0);

    // Now the arrays themselves are gone. The filter was prepared for two streams per side and
    // must still get them, reading zeros and writing to spare memory; only the MIDI target is left
    // out.
    block.context.inputs = nullptr;
    block.context.outputs = nullptr;
    block.context.midiInput = nullptr;
    block.context.midiOutput = nullptr;
    block.context.sideChain = nullptr;
    block.Run();
    EXPECT_EQ(fixture.filter->inputChannels, 2);
    EXPECT_EQ(fixture.filter->outputChannels, 2);
    EXPECT_EQ(fixture.filter->inputStride[0], 0);
    EXPECT_NE(fixture.filter->outputData[0], nullptr);
    EXPECT_FALSE(fixture.filter->hadMIDIOutput);
}

// ---- long host blocks ------------------------------------------------------------------

TEST(CAAXPluginAlgoSlices, LongHostBlocksRunInSlicesOfAtMost1024)
{
    struct Case
    {
        std::int32_t length;
        std::vector<std::int32_t> slices;
    };
    // Each slice takes the smaller of 1024 and what remains: 3000 gives 1024, leaving 1976, then
    // 1024, leaving 952.
    const Case cases[] = {
        {1024, {1024}},
        {1025, {1024, 1}},
        {3000, {1024, 1024, 952}},
        {4096, {1024, 1024, 1024, 1024}},
    };
    for (const Case& c : cases)
    {
        CAlgoFixture fixture;
        fixture.Start(2, 2);
        fixture.filter->gain = 0.5f;
        CHostBlock block(fixture.algo.get(), 2, 2, c.length);
        block.Sines(0.5f);
        block.Run();
        ASSERT_EQ(fixture.filter->blockCount, static_cast<std::int32_t>(c.slices.size())) << c.length;
        for (std::size_t s = 0; s < c.slices.size(); ++s)
            EXPECT_EQ(fixture.filter->blockLengths[s], c.slices[s]) << c.length << " slice " << s;
        // Every sample of the host block went through the filter once.
        for (std::size_t ch = 0; ch < 2; ++ch)
            for (std::size_t k = 0; k < static_cast<std::size_t>(c.length); ++k)
                ASSERT_FLOAT_EQ(block.out[ch][k], 0.5f * block.in[ch][k]) << c.length << " sample " << k;
    }
}

TEST(CAAXPluginAlgoSlices, MIDITimesAreShiftedIntoTheirSlice)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    fixture.filter->echoMIDI = true;
    // 2500 samples run as slices of 1024, 1024 and 452, starting at 0, 1024 and 2048. The event at
    // 1500 thus belongs to the second slice, at 1500 - 1024 = 476.
    CHostBlock block(fixture.algo.get(), 2, 2, 2500);
    block.Sines(0.5f);
    block.midiIn.Add(10, 0x90, 60, 100);
    block.midiIn.Add(1500, 0x90, 61, 100);
    // Beyond the block: the last slice takes it.
    block.midiIn.Add(2600, 0x90, 62, 100);
    block.Run();
    ASSERT_EQ(fixture.filter->blockCount, 3);
    // The last slice's events: only the one placed beyond the block, on its last sample.
    ASSERT_EQ(fixture.filter->eventCount, 1);
    // The last slice has 452 samples, so 451 is its final one. Echoed with the slice offset of
    // 2048, the event leaves at 2499, as checked below.
    EXPECT_EQ(fixture.filter->events[0].GetTime(), 451.0);
    EXPECT_EQ(fixture.filter->events[0].GetData()[1], 62);
    // What the filter sends goes out at the host block's times.
    ASSERT_EQ(block.midiOut.posted.size(), 3u);
    EXPECT_EQ(block.midiOut.posted[0].mTimestamp, 10u);
    EXPECT_EQ(block.midiOut.posted[1].mTimestamp, 1500u);
    EXPECT_EQ(block.midiOut.posted[1].mData[1], 61);
    EXPECT_EQ(block.midiOut.posted[2].mTimestamp, 2499u);
}

// ---- MIDI -----------------------------------------------------------------------------

TEST(CAAXPluginAlgoMIDI, PacketsBecomeTheFiltersEventsUpTo2048)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    CHostBlock block(fixture.algo.get(), 2, 2, 1024);
    block.Sines(0.5f);
    // Time and note both follow from k, so the loop further down can tell that the events kept are
    // the first ones, in order and with none skipped.
    for (std::uint32_t k = 0; k < 2999; ++k)
        block.midiIn.Add(k % 1024, 0x90, static_cast<std::uint8_t>(k % 128), 100);
    // The last one, far beyond the cap, still reaches the core's MIDI handling.
    block.midiIn.Add(1000, 0xB2, 7, 99);
    block.Run();
    ASSERT_EQ(fixture.filter->eventCount, CAAXPluginAlgo::kMaxMIDIEvents);
    for (std::int32_t k = 0; k < fixture.filter->eventCount; ++k)
    {
        const MIDI::CMIDIEvent& event = fixture.filter->events[k];
        ASSERT_EQ(event.GetTime(), static_cast<double>(k % 1024)) << k;
        ASSERT_EQ(event.GetData()[1], k % 128) << k;
        ASSERT_EQ(event.GetSize(), 3) << k;
    }
    // The controller message sits at position 2999, behind the events the filter may receive. That
    // the core still saw it shows that its MIDI controller is fed without that limit.
    auto& last = fixture.core->GetMIDIController().GetLastMessage();
    EXPECT_EQ(last.GetNumber(), 7);
    EXPECT_EQ(last.GetValue(), 99);

    // The buffer is empty again for the next block.
    block.midiIn.packets.clear();
    // No packets come in this time, so any event found here would be left over from the previous
    // block.
    block.Run();
    EXPECT_EQ(fixture.filter->eventCount, 0);
}

TEST(CAAXPluginAlgoMIDI, PacketLengthIsLimitedToFourBytes)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    CHostBlock block(fixture.algo.get(), 2, 2, 256);
    // The last argument is the stated length. 2 passes unchanged, while 9 is cut to the 4 data
    // bytes a packet has.
    block.midiIn.Add(5, 0xC0, 3, 0, 2);
    block.midiIn.Add(6, 0xF0, 1, 2, 9);
    block.Sines(0.5f);
    block.Run();
    ASSERT_EQ(fixture.filter->eventCount, 2);
    EXPECT_EQ(fixture.filter->events[0].GetSize(), 2);
    EXPECT_EQ(fixture.filter->events[1].GetSize(), 4);
}

// A node whose buffer the host left inconsistent.
class CBrokenNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override { return stream; }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket*) override { return AAX_SUCCESS; }
    // Not owned; each case points it at a stream that lives in the test function, or leaves it
    // null.
    AAX_CMidiStream* stream = nullptr;
};

TEST(CAAXPluginAlgoMIDI, HostileNodeBuffersAreReadSafely)
{
    // States 100 packets while its packet pointer is null, so the count alone must not start a
    // read.
    AAX_CMidiStream countWithoutPackets;
    countWithoutPackets.mBufferSize = 100;
    countWithoutPackets.mBuffer = nullptr;
    AAX_CMidiPacket odd[3];
    // The largest unsigned 32-bit values. Read as signed they would be -1 and could be limited to
    // 0, whereas the expected results are the upper limits: 4 bytes, and sample 255 in a block of
    // 256.
    odd[0].mLength = 0xFFFFFFFFu;
    odd[0].mTimestamp = 0xFFFFFFFFu;
    odd[0].mData[0] = 0x90;
    odd[1].mLength = 0;
    odd[1].mTimestamp = 3;
    odd[2].mLength = 4;
    odd[2].mTimestamp = 255;
    AAX_CMidiStream oddPackets;
    oddPackets.mBufferSize = 3;
    oddPackets.mBuffer = odd;

    struct Case
    {
        const char* name;
        AAX_CMidiStream* stream;
        std::int32_t events;
        std::int32_t firstSize;
        double firstTime;
    };
    const Case cases[] = {
        {"no stream", nullptr, 0, 0, 0.0},
        {"a count without packets", &countWithoutPackets, 0, 0, 0.0},
        // Lengths are cut to 4; a time beyond the block lands on its last sample.
        {"odd lengths and times", &oddPackets, 3, 4, 255.0},
    };
    for (const Case& c : cases)
    {
        CAlgoFixture fixture;
        fixture.Start(2, 2);
        CHostBlock block(fixture.algo.get(), 2, 2, 256);
        block.Sines(0.5f);
        CBrokenNode node;
        node.stream = c.stream;
        block.context.midiInput = &node;
        block.Run();
        ASSERT_EQ(fixture.filter->eventCount, c.events) << c.name;
        if (c.events > 0)
        {
            EXPECT_EQ(fixture.filter->events[0].GetSize(), c.firstSize) << c.name;
            EXPECT_EQ(fixture.filter->events[0].GetTime(), c.firstTime) << c.name;
            // A packet of length 0 is passed on as an event of size 0 and not dropped, so the
            // events behind it keep their positions.
            EXPECT_EQ(fixture.filter->events[1].GetSize(), 0) << c.name;
        }
    }
}

TEST(CAAXPluginAlgoAudio, HostileBlockLengthsRunAnEmptyBlock)
{
    for (const bool withLength : {true, false})
    {
        CAlgoFixture fixture;
        fixture.Start(2, 2);
        CHostBlock block(fixture.algo.get(), 2, 2, 64);
        block.Sines(0.5f);
        // Allocated are 64 samples of signal, but the stated length is -5. The second round
        // removes the length pointer altogether; both cases count as 0 samples.
        block.length = -5;
        if (!withLength)
            block.context.bufferLength = nullptr;
        block.Run();
        // The filter is still called once, with 0 samples. It is the silent path, because an empty
        // block has no sample above the limit.
        EXPECT_EQ(fixture.filter->blockCount, 1) << withLength;
        EXPECT_EQ(fixture.filter->sampleCount, 0) << withLength;
        EXPECT_EQ(fixture.filter->silentBlocks, 1) << withLength;
    }
}

// The data model sets the recording flag from the host's thread while blocks run.
TEST(CAAXPluginAlgoMIDI, RecordingFlagCrossesThreads)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    CHostBlock block(fixture.algo.get(), 2, 2, 64);
    block.Sines(0.5f);
    std::atomic<bool> stop{false};
    std::thread host(
        [&]
        {
            for (int n = 0; !stop.load(); ++n)
                fixture.algo->SetRecording(n % 2 == 0);
            fixture.algo->SetRecording(true);
        });
    for (int n = 0; n < 200; ++n)
        block.Run();
    // The thread sets the flag to true once it has seen stop, and join waits for that. The block
    // after join must therefore report recording, however the earlier toggling fell.
    stop.store(true);
    host.join();
    block.Run();
    EXPECT_TRUE(fixture.filter->recording);
    // 200 blocks during the toggling and one after it; none may be lost or take the silent path.
    EXPECT_EQ(fixture.filter->signalBlocks, 201);
}

TEST(CAAXPluginAlgoMIDI, TargetAndTransportReachTheFilterOnlyWhenTheHostHasThem)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    CHostBlock block(fixture.algo.get(), 2, 2, 256);
    block.Sines(0.5f);
    block.Run();
    EXPECT_TRUE(fixture.filter->hadMIDIOutput);
    EXPECT_TRUE(fixture.filter->hadTransport);
    EXPECT_FALSE(fixture.filter->recording);

    // The flag is set on the algorithm, and the filter sees it through IsRecording of the
    // transport it is handed.
    fixture.algo->SetRecording(true);
    block.Run();
    EXPECT_TRUE(fixture.filter->recording);

    block.context.midiOutput = nullptr;
    block.Run();
    EXPECT_FALSE(fixture.filter->hadMIDIOutput);

    CAlgoFixture noTransport;
    noTransport.algo->SetHostChannelCounts(2, 2);
    // Init is called directly because Start always passes a transport.
    noTransport.algo->Init(&noTransport.controller, nullptr, kRate);
    CHostBlock other(noTransport.algo.get(), 2, 2, 256);
    other.Sines(0.5f);
    other.Run();
    EXPECT_FALSE(noTransport.filter->hadTransport);
}

// ---- bypass and output parameters -----------------------------------------------------

TEST(CAAXPluginAlgoParameters, MasterBypassParameterBypassesTheFilter)
{
    CAlgoFixture fixture;
    fixture.MakeParameters();
    fixture.Start(2, 2);
    fixture.filter->gain = 0.5f;
    CHostBlock block(fixture.algo.get(), 2, 2, 256);
    block.Sines(0.5f);
    auto runFor = [&](int blocks)
    {
        for (int n = 0; n < blocks; ++n)
            block.Run();
    };
    runFor(2);
    EXPECT_FLOAT_EQ(block.out[0][100], 0.5f * block.in[0][100]);

    // The host sets "MasterBypassID", the core's "Bypass" at index 0.
    fixture.parameters[0]->UpdateNormalizedValue(1.0);
    // Makes sure the host's value has reached the adapter before any block runs, so a failure
    // further down lies behind the adapter.
    ASSERT_GT(fixture.inputs.GetAdapter(0).GetValue(), 0.5);
    // 40 blocks of 256 samples are 10240, about 213 ms at 48 kHz. The switch may take several
    // blocks to complete, so only the last one is compared.
    runFor(40);
    for (std::size_t k = 0; k < 256; ++k)
        ASSERT_FLOAT_EQ(block.out[1][k], block.in[1][k]) << "bypassed sample " << k;

    fixture.parameters[0]->UpdateNormalizedValue(0.0);
    runFor(40);
    for (std::size_t k = 0; k < 256; ++k)
        ASSERT_FLOAT_EQ(block.out[1][k], 0.5f * block.in[1][k]) << "processed sample " << k;
}

TEST(CAAXPluginAlgoParameters, OutputValuesReachTheHostOnlyWhenAutomationOutputIsOn)
{
    for (const bool automation : {true, false})
    {
        CAlgoFixture fixture;
        fixture.MakeParameters();
        CRecordingAutomation host;
        fixture.OutputParameter(0).SetAutomationDelegate(&host);
        auto& settings = fixture.core->GetMIDIController().GetOutputSettings();
        ASSERT_GT(settings.GetCount(), 0);
        settings[0].SetAutomationEnabled(automation);
        fixture.core->GetOutputDataSync().SetRefreshRate(0.0);
        fixture.Start(2, 2);
        // Drops anything recorded up to and during Init, so that the records checked below come
        // from the one block.
        host.records.clear();

        // The probe's output 0 shows input 0, whose default is 1.
        CHostBlock block(fixture.algo.get(), 2, 2, 256);
        block.Sines(0.5f);
        block.Run();
        EXPECT_DOUBLE_EQ(fixture.outputs.GetAdapter(0).GetValue(), 1.0) << automation;
        if (automation)
        {
            // One change reaches the host as touch, value and release, in that order. The value is
            // normalized: 1 in a range of 0 to 10 is 0.1, while the adapter holds the plain 1.
            ASSERT_EQ(host.records.size(), 3u);
            EXPECT_EQ(host.records[0].call, CRecordingAutomation::Call::Touch);
            EXPECT_EQ(host.records[1].call, CRecordingAutomation::Call::SetValue);
            EXPECT_EQ(host.records[1].identifier, fixture.outputs.GetAdapter(0).GetIdentifier());
            EXPECT_NEAR(host.records[1].value, 0.1, 1e-9);
            EXPECT_EQ(host.records[2].call, CRecordingAutomation::Call::Release);
        }
        else
            EXPECT_TRUE(host.records.empty());
        // host is declared after fixture and so is destroyed before it; the parameter must give up
        // the address first.
        fixture.OutputParameter(0).SetAutomationDelegate(nullptr);
    }
}

TEST(CAAXPluginAlgoParameters, RefreshPublishesOutputsWithoutTellingTheHost)
{
    CAlgoFixture fixture;
    fixture.MakeParameters();
    CRecordingAutomation host;
    fixture.OutputParameter(0).SetAutomationDelegate(&host);
    fixture.Start(2, 2);
    host.records.clear();
    fixture.filter->current[0] = 7.0;
    fixture.filter->UpdateOutputs();
    // No block has run, so this call alone has to bring the 7 from the core to the adapter. It
    // must do so without a single automation call.
    fixture.algo->RefreshOutputParams();
    EXPECT_DOUBLE_EQ(fixture.outputs.GetAdapter(0).GetValue(), 7.0);
    EXPECT_TRUE(host.records.empty());
    fixture.OutputParameter(0).SetAutomationDelegate(nullptr);
}

TEST(CAAXPluginAlgoParameters, ControlChangesOfParametersGoOutAsPackets)
{
    CAlgoFixture fixture;
    fixture.MakeParameters();
    auto& controller = fixture.core->GetMIDIController();
    ASSERT_GT(controller.GetInputSettings().GetCount(), 1);
    ASSERT_GT(controller.GetOutputSettings().GetCount(), 0);
    // Channels count from 1 in these settings, while the status byte counts from 0: channel 3
    // gives 0xB0 + 2 = 0xB2 and channel 2 gives 0xB1.
    auto makeCC =
        [](Corvel::Audio::Plugin::CMIDICCSetting& setting, std::int32_t channel, std::int32_t number)
    {
        setting.SetMIDIEnabled(true);
        setting.SetType(0);
        setting.SetChannel(channel);
        setting.SetNumber(number);
    };
    // Input 1 ("P0" behind "Bypass") on channel 3, controller 21; output 0 on channel 2, 20.
    makeCC(controller.GetInputSettings()[1], 3, 21);
    makeCC(controller.GetOutputSettings()[0], 2, 20);
    controller.SetMIDIOutForInputParamsEnabled(true);
    fixture.core->GetOutputDataSync().SetRefreshRate(0.0);
    fixture.Start(2, 2);

    CHostBlock block(fixture.algo.get(), 2, 2, 256);
    block.Sines(0.5f);
    // The first block sends the current values of both parameters, although neither was changed
    // after Start.
    block.Run();
    bool sawInput = false;
    bool sawOutput = false;
    for (const AAX_CMidiPacket& packet : block.midiOut.posted)
    {
        if (packet.mData[0] == 0xB2 && packet.mData[1] == 21)
        {
            sawInput = true;
            EXPECT_EQ(packet.mLength, 3u);
        }
        if (packet.mData[0] == 0xB1 && packet.mData[1] == 20)
        {
            sawOutput = true;
            EXPECT_EQ(packet.mTimestamp, 0u);
            EXPECT_EQ(packet.mLength, 3u);
            EXPECT_EQ(packet.mIsImmediate, 0);
        }
    }
    EXPECT_TRUE(sawInput);
    EXPECT_TRUE(sawOutput);

    // Unchanged values are not sent again.
    block.midiOut.posted.clear();
    block.Run();
    EXPECT_TRUE(block.midiOut.posted.empty());

    // A change during blocks without an output node is sent once the node is back.
    fixture.filter->current[0] = 9.0;
    block.context.midiOutput = nullptr;
    block.Run();
    block.context.midiOutput = &block.midiOut;
    block.Run();
    // Exactly one packet: the output has a new value, while the input parameter's has stayed the
    // same.
    ASSERT_EQ(block.midiOut.posted.size(), 1u);
    EXPECT_EQ(block.midiOut.posted[0].mData[0], 0xB1);
    // 9 / 10 * 127 = 114.3, sent as 114.
    EXPECT_EQ(block.midiOut.posted[0].mData[2], 114); // 9 of 0..10 in seven bits
}

// ---- the process procedure --------------------------------------------------------------

TEST(CAAXPluginAlgoProcedure, RunsEveryInstanceWithAnAlgorithmAndSkipsTheRest)
{
    CAlgoFixture first;
    CAlgoFixture second;
    first.Start(2, 2);
    second.Start(2, 2);
    CHostBlock a(first.algo.get(), 2, 2, 128);
    CHostBlock b(second.algo.get(), 2, 2, 128);
    CHostBlock unposted(nullptr, 2, 2, 128);
    CHostBlock noAddress(first.algo.get(), 2, 2, 128);
    noAddress.context.algorithm = nullptr;
    a.Sines(0.5f);
    b.Sines(0.5f);

    // The entries to be skipped stand between the two that run, so a count of 1 for the second
    // instance shows that the loop goes on past them.
    void* contexts[] = {&a.context, nullptr, &unposted.context, &noAddress.context, &b.context};
    AAXProcessProc(contexts, contexts + 5);
    // noAddress was built with this same algorithm, so a count of 2 here would mean that its null
    // field had been ignored.
    EXPECT_EQ(first.filter->signalBlocks + first.filter->silentBlocks, 1);
    EXPECT_EQ(second.filter->signalBlocks + second.filter->silentBlocks, 1);

    // An empty range runs nothing.
    AAXProcessProc(contexts, contexts);
    EXPECT_EQ(first.filter->signalBlocks + first.filter->silentBlocks, 1);
}

// ---- real-time safety -------------------------------------------------------------------

TEST(CAAXPluginAlgoRealTime, ThousandBlocksAllocateNothing)
{
    CAlgoFixture fixture;
    fixture.Start(2, 2);
    fixture.filter->echoMIDI = true;
    CHostBlock block(fixture.algo.get(), 2, 2, 1024);
    block.Sines(0.5f);
    // 64 notes at samples 0, 16 and so on up to 1008, plus the controller message at 512, make the
    // 65 packets expected from each block.
    for (std::uint32_t k = 0; k < 64; ++k)
        block.midiIn.Add(k * 16, 0x90, static_cast<std::uint8_t>(k), 100);
    block.midiIn.Add(512, 0xB0, 7, 64);
    fixture.transport.loopOn = true;
    fixture.transport.ticks = 5 * 960000;
    // The first block settles what the core sets up lazily.
    block.Run();
    block.midiOut.posted.clear();

    // Counting begins after the setup and the first block, so only the blocks in the loop are
    // measured. The failure branch builds text and may allocate, but by then the test has failed
    // anyway.
    Corvel::Test::CAllocationCounter counter;
    for (int n = 0; n < 1000; ++n)
    {
        block.Run();
        if (block.midiOut.posted.size() != 65u)
            ADD_FAILURE() << "block " << n << " echoed " << block.midiOut.posted.size();
        // Emptied in each round: the next count has to start from zero, and a list left to pile up
        // could grow and be counted as an allocation.
        block.midiOut.posted.clear();
    }
    EXPECT_EQ(counter.GetCount(), 0u);
    // The first block plus the 1000 counted ones.
    EXPECT_EQ(fixture.filter->signalBlocks, 1001);
    // Every block read all 65 packets; the echo proves they reached the filter.
    EXPECT_EQ(fixture.filter->eventCount, 65);

    // Long host blocks, run in slices, allocate nothing either.
    CHostBlock longBlock(fixture.algo.get(), 2, 2, 2500);
    longBlock.Sines(0.5f);
    // The copied packets all fall in the first slice. The one added at 2400 lands in the third, at
    // 2400 - 2048 = 352, so events are placed in more than one slice.
    longBlock.midiIn.packets = block.midiIn.packets;
    longBlock.midiIn.Add(2400, 0x80, 1, 0);
    // Starts only after the long block's buffers and packets exist, since building them allocates.
    Corvel::Test::CAllocationCounter longCounter;
    for (int n = 0; n < 50; ++n)
    {
        longBlock.Run();
        longBlock.midiOut.posted.clear();
    }
    EXPECT_EQ(longCounter.GetCount(), 0u);
    // Each of the 50 long blocks runs as three slices of 1024, 1024 and 452 samples, which adds
    // 150 calls.
    EXPECT_EQ(fixture.filter->signalBlocks, 1001 + 150);
}
