#include "Audio/DSP/CBaseCoreDSPFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Containers/TCollection.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using TestSupport::CTestAudioBuffers;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;

// A leaf filter on a "Main" configuration of 2 in / 2 out (alternatives 1/1 and 2/2)
// that records what the base hands to its hooks.
class CProbeFilter : public CBaseCoreDSPFilter
{
public:
    explicit CProbeFilter(std::int32_t tail = 0)
        : m_ProcessInfo(2)
    {
        m_TailLength = tail;
        CoreUtilities::TCollection<CParamInfo, IConstParamInfo> params;
        params.Add(new CParamInfo(DataModel::Objects::kParamReal, "Gain", "dB", nullptr, nullptr, -60.0, 60.0, -6.0));
        SetInputParamsInfo(params);
        m_InputStringsInfo.GetVector().SetSize(1);
        m_InputStringsInfo.GetVector()[0] = CStringInfo("Name", nullptr, "default");
    }

    IFilter* Clone() const override { return new CProbeFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info("Ferrand Audio", "Probe");
        return info;
    }
    const IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }

    std::int32_t InputChannels() const { return m_MaxInputChannels; }
    std::int32_t OutputChannels() const { return m_MaxOutputChannels; }
    bool LastInputSilent() const { return IsInputSilent(); }

    bool consumesMIDI = false;
    bool generatesSound = false;
    int blocksRun = 0;
    int silentBlocks = 0;
    int resets = 0;
    int streamsPrepared = 0;
    std::vector<bool> setupChanged;
    std::vector<double> paramsSeen;
    // What the last run block saw as its inputs.
    const Containers::IConstVector<IAudioStream>* lastInputs = nullptr;
    std::int32_t lastInputCount = -1;
    bool lastInputsSilent = false;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override
    {
        paramsSeen.push_back(values.GetValue(0));
    }
    void OnSilentBlock(std::int32_t) override { ++silentBlocks; }
    void OnSetup(const CProcessSetup&, bool changed) override { setupChanged.push_back(changed); }
    void OnReset() override { ++resets; }
    bool GeneratesSound() const override { return generatesSound; }
    bool ConsumesMIDI() const override { return consumesMIDI; }
    void PrepareStreams(const Containers::IConstVector<IAudioStream>*, Containers::IVector<IAudioStream>*,
                        std::int32_t, const IConstFilterPropertiesVariations*) override
    {
        ++streamsPrepared;
    }
    void ProcessBlock(const CProcessData& data) override
    {
        ++blocksRun;
        lastInputs = data.inputs;
        lastInputCount = data.inputs ? data.inputs->GetCount() : -1;
        lastInputsSilent = true;
        for (std::int32_t i = 0; data.inputs && i < lastInputCount; ++i)
        {
            const IAudioStream& stream = data.inputs->GetAt(i);
            for (std::int32_t t = 0; t < data.sampleCount; ++t)
                lastInputsSilent = lastInputsSilent && stream.GetConstData()[t * stream.GetStride()] == 0.0f;
        }
    }

private:
    CProcessInfo m_ProcessInfo;
};

CProcessSetup MakeSetup(std::int32_t inputs = -1, std::int32_t outputs = -1, std::int32_t index = -1,
                        std::int32_t blockSize = 64)
{
    CProcessSetup setup;
    setup.maxBlockSize = blockSize;
    setup.ioConfigurationIndex = index;
    setup.inputCount = inputs;
    setup.outputCount = outputs;
    return setup;
}

TEST(CBaseCoreDSPFilter, SetupResolvesConfigurationAndChannelCounts)
{
    struct Case
    {
        std::int32_t index, inputs, outputs;
        std::int32_t expectedInputs, expectedOutputs, expectedConfigInputs;
    };
    const Case cases[] = {
        {-1, -1, -1, 2, 2, 2}, // negative counts take the configuration's
        {-1, 5, 7, 2, 2, 2},   // larger counts are limited
        {-1, 1, 0, 1, 0, 2},   // smaller counts stay
        {0, -1, -1, 1, 1, 1},  // alternative 0 is 1 in / 1 out
        {1, -1, 3, 2, 2, 2},   // alternative 1 is 2 in / 2 out
        {2, -1, -1, 2, 2, 2},  // beyond the list: the main configuration
        {-7, 5, -1, 2, 2, 2},
    };
    for (const Case& c : cases)
    {
        CProbeFilter filter;
        filter.Setup(MakeSetup(c.inputs, c.outputs, c.index), 48000.0);
        EXPECT_EQ(filter.InputChannels(), c.expectedInputs) << c.index << " " << c.inputs;
        EXPECT_EQ(filter.OutputChannels(), c.expectedOutputs) << c.index << " " << c.outputs;
        EXPECT_EQ(filter.GetCurrentIOConfiguration().GetInputs().GetCount(), c.expectedConfigInputs);
    }

    CProbeFilter main;
    main.Setup(MakeSetup(), 48000.0);
    EXPECT_EQ(&main.GetCurrentIOConfiguration(), static_cast<const IIOConfiguration*>(&main.GetIOConfigurations()));
}

TEST(CBaseCoreDSPFilter, SetupReportsWhetherAnythingChanged)
{
    CProbeFilter filter;
    filter.Setup(MakeSetup(), 44100.0);
    filter.Setup(MakeSetup(), 44100.0);
    filter.Setup(MakeSetup(-1, -1, -1, 128), 44100.0);
    filter.Setup(MakeSetup(-1, -1, -1, 128), 48000.0);
    filter.Setup(MakeSetup(1, -1, -1, 128), 48000.0);
    filter.Setup(MakeSetup(1, -1, 1, 128), 48000.0);
    filter.Setup(MakeSetup(1, -1, 1, 128), 48000.0);
    EXPECT_EQ(filter.setupChanged, (std::vector<bool>{true, false, true, true, true, true, false}));
    EXPECT_EQ(filter.resets, 7);
}

TEST(CBaseCoreDSPFilter, SetupAppliesDefaultsOnlyWhenAsked)
{
    CProbeFilter filter;
    filter.Setup(MakeSetup(), 48000.0);
    EXPECT_TRUE(filter.paramsSeen.empty());
    CProcessSetup setup = MakeSetup();
    setup.applyDefaults = true;
    filter.Setup(setup, 48000.0);
    EXPECT_EQ(filter.paramsSeen, std::vector<double>{-6.0});
}

// Runs a block through the silent path and tells whether the filter ran.
struct CBlockRunner
{
    CProbeFilter& filter;
    CTestAudioBuffers input{2, 64, false, 0.5f};
    CTestAudioBuffers output{2, 64, false, 7.0f};

    CProcessData Block(std::int32_t samples = 64)
    {
        CProcessData data;
        data.inputs = &input.Streams();
        data.outputs = &output.Streams();
        data.sampleCount = samples;
        return data;
    }
    void Signal(std::int32_t samples = 64) { filter.ProcessNoSilenceCheck(Block(samples)); }
    bool Silent(std::int32_t samples = 64) { return filter.Process(Block(samples)); }
};

TEST(CBaseCoreDSPFilter, TailRunsSilentBlocksUntilTheTailHasPassed)
{
    CProbeFilter filter(100);
    filter.Setup(MakeSetup(), 48000.0);
    CBlockRunner run{filter};

    run.Signal();
    EXPECT_EQ(filter.blocksRun, 1);
    EXPECT_FALSE(filter.LastInputSilent());
    // Counter 0 and 64 are below the tail of 100; from 128 on the blocks are skipped.
    EXPECT_TRUE(run.Silent());
    EXPECT_TRUE(run.Silent());
    EXPECT_FALSE(run.Silent());
    EXPECT_FALSE(run.Silent());
    EXPECT_EQ(filter.blocksRun, 3);
    EXPECT_EQ(filter.silentBlocks, 2);
    EXPECT_TRUE(filter.LastInputSilent());

    // A new signal restarts the count.
    run.Signal();
    EXPECT_TRUE(run.Silent());
}

TEST(CBaseCoreDSPFilter, EndlessTailRunsOnlyAfterASignal)
{
    CProbeFilter filter(-1);
    filter.Setup(MakeSetup(), 48000.0);
    CBlockRunner run{filter};

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(run.Silent());
    // A block with signal but no samples is no signal.
    run.Signal(0);
    EXPECT_FALSE(run.Silent());

    run.Signal();
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(run.Silent());

    // A new set-up forgets the signal.
    filter.Setup(MakeSetup(), 48000.0);
    EXPECT_FALSE(run.Silent());
}

TEST(CBaseCoreDSPFilter, ResetDoesNotRestartTheTail)
{
    CProbeFilter filter(100);
    filter.Setup(MakeSetup(), 48000.0);
    CBlockRunner run{filter};
    run.Signal();
    EXPECT_TRUE(run.Silent());
    EXPECT_TRUE(run.Silent());
    filter.Reset();
    EXPECT_FALSE(run.Silent());
}

TEST(CBaseCoreDSPFilter, SkippedBlockClearsOutputsAndWithoutOutputsNothingHappens)
{
    CProbeFilter filter(100);
    filter.Setup(MakeSetup(), 48000.0);
    CBlockRunner run{filter};
    run.Signal();

    // No outputs: false, nothing runs, and the counter does not advance.
    CProcessData noOutputs = run.Block();
    noOutputs.outputs = nullptr;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(filter.Process(noOutputs));
    EXPECT_EQ(filter.blocksRun, 1);
    EXPECT_TRUE(run.Silent());
    EXPECT_TRUE(run.Silent());

    EXPECT_FALSE(run.Silent(32));
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(run.output.At(c, 0), 0.0f);
        EXPECT_EQ(run.output.At(c, 31), 0.0f);
        EXPECT_EQ(run.output.At(c, 32), 7.0f) << "only the block's samples are cleared";
    }
    // A skip over the stream's whole length only flags it silent.
    EXPECT_FALSE(run.Silent(64));
    EXPECT_TRUE(run.output.Streams().GetAt(0).IsSilent());
}

TEST(CBaseCoreDSPFilter, NegativeBlockLengthLeavesTheTailCounter)
{
    CProbeFilter filter(100);
    filter.Setup(MakeSetup(), 48000.0);
    CBlockRunner run{filter};
    run.Signal();
    EXPECT_TRUE(run.Silent());       // counter 0 -> 64
    run.Silent(-1000);               // must not move the counter back
    EXPECT_TRUE(run.Silent());       // counter 64 -> 128
    EXPECT_FALSE(run.Silent());
}

TEST(CBaseCoreDSPFilter, SilentPathNeverReadsTheRecordsInputs)
{
    CProbeFilter filter(-1);
    filter.Setup(MakeSetup(1, -1), 48000.0);
    CBlockRunner run{filter};
    run.Signal();
    EXPECT_EQ(filter.lastInputs, &run.input.Streams());

    // Inputs full of 0.5 and null inputs both reach the block as two silent streams,
    // one per input of the configuration.
    for (bool nullInputs : {false, true})
    {
        CProcessData data = run.Block();
        if (nullInputs)
            data.inputs = nullptr;
        EXPECT_TRUE(filter.Process(data));
        EXPECT_NE(filter.lastInputs, &run.input.Streams());
        EXPECT_EQ(filter.lastInputCount, 2);
        EXPECT_TRUE(filter.lastInputsSilent);
    }
    EXPECT_EQ(filter.streamsPrepared, 3);

    // The signal path prepares streams only with both inputs and outputs.
    CProcessData noInputs = run.Block();
    noInputs.inputs = nullptr;
    filter.ProcessNoSilenceCheck(noInputs);
    EXPECT_EQ(filter.streamsPrepared, 3);
    EXPECT_EQ(filter.blocksRun, 4);
}

TEST(CBaseCoreDSPFilter, SoundOfItsOwnAndMIDIKeepSilentBlocksRunning)
{
    CProbeFilter filter;
    filter.Setup(MakeSetup(), 48000.0);
    CBlockRunner run{filter};

    CoreUtilities::TCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent> none;
    CoreUtilities::TCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent> one;
    one.Add(new MIDI::CMIDIEvent());
    CProcessData withEvent = run.Block();
    withEvent.midiInput = &one;
    CProcessData withoutEvents = run.Block();
    withoutEvents.midiInput = &none;

    EXPECT_FALSE(filter.Process(withEvent)) << "MIDI counts only for a filter that consumes it";
    filter.consumesMIDI = true;
    EXPECT_TRUE(filter.Process(withEvent));
    EXPECT_FALSE(filter.Process(withoutEvents));
    EXPECT_FALSE(filter.Process(run.Block()));

    filter.generatesSound = true;
    EXPECT_TRUE(filter.Process(withoutEvents));
    EXPECT_TRUE(filter.NeedsProcessing(run.Block()));
}

TEST(CBaseCoreDSPFilter, OnlyFlaggedParametersReachTheHook)
{
    CProbeFilter filter;
    filter.Setup(MakeSetup(), 48000.0);
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    properties.GetParamsValues().SetValue(0, 3.0);
    properties.GetStrings().SetValue(0, *CFilterProperties::CreateStringItem("x"));
    properties.GetStrings().GetValue(0).Release();

    properties.GetDirtyFlags(kStringsKind).GetAt(0).SetDirty();
    filter.SetInputParams(properties);
    EXPECT_TRUE(filter.paramsSeen.empty());

    properties.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    filter.SetInputParams(properties);
    EXPECT_EQ(filter.paramsSeen, std::vector<double>{3.0});
}

TEST(CBaseCoreDSPFilter, SkippedBlockAppliesStartThenEndValues)
{
    CProbeFilter filter;
    filter.Setup(MakeSetup(), 48000.0);
    CFilterPropertiesVariations variations;
    variations.Init(filter, 1);
    variations.CopyDirtyValues(true);
    variations.GetEndValues().GetParamsValues().SetValue(0, 6.0);
    variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    variations.GetStartValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    variations.PrepareVariations(64, nullptr, nullptr);

    CBlockRunner run{filter};
    CProcessData data = run.Block();
    data.variations = &variations;
    EXPECT_FALSE(filter.Process(data));
    EXPECT_EQ(filter.paramsSeen, (std::vector<double>{-6.0, 6.0}));
}

TEST(CBaseCoreDSPFilter, CloneKeepsSetupStateAndDescriptors)
{
    CProbeFilter filter(100);
    filter.Setup(MakeSetup(1, -1, -1), 44100.0);
    CBlockRunner run{filter};
    run.Signal();

    std::unique_ptr<IFilter> clone(filter.Clone());
    auto& probe = dynamic_cast<CProbeFilter&>(*clone);
    EXPECT_EQ(probe.InputChannels(), 1);
    EXPECT_EQ(probe.GetTailLength(), 100);
    ASSERT_EQ(probe.GetInputParamsInfo().GetCount(), 1);
    EXPECT_STREQ(probe.GetInputParamsInfo().GetAt(0).GetName(), "Gain");
    EXPECT_NE(&probe.GetInputParamsInfo().GetAt(0), &filter.GetInputParamsInfo().GetAt(0));
    EXPECT_STREQ(probe.GetInputStringsInfo().GetAt(0).GetDefaultText(), "default");
    // The clone has seen the same signal.
    EXPECT_TRUE(probe.Process(run.Block()));
}

TEST(CBaseCoreDSPFilter, EmptyOutputsAreSharedByEveryFilter)
{
    CProbeFilter a;
    CProbeFilter b;
    EXPECT_EQ(&a.GetOutputParamsValues(), &b.GetOutputParamsValues());
    EXPECT_EQ(&a.GetPrivateOutputParamsValues(), &b.GetPrivateOutputParamsValues());
    EXPECT_NE(static_cast<const void*>(&a.GetOutputParamsValues()),
              static_cast<const void*>(&a.GetPrivateOutputParamsValues()));
    EXPECT_EQ(&a.GetOutputStringsValues(), &b.GetOutputStringsValues());
    EXPECT_EQ(&a.GetOutputCurvesValues(), &b.GetOutputCurvesValues());
    EXPECT_EQ(&a.GetOutputSurfacesValues(), &b.GetOutputSurfacesValues());
    EXPECT_EQ(&a.GetOutputCustomPropertiesValues(), &b.GetOutputCustomPropertiesValues());
    EXPECT_EQ(&a.GetOutputStringsChanges(), &b.GetOutputStringsChanges());
    EXPECT_EQ(&a.GetOutputCurvesChanges(), &b.GetOutputCurvesChanges());
    EXPECT_EQ(&a.GetOutputSurfacesChanges(), &b.GetOutputSurfacesChanges());
    EXPECT_EQ(&a.GetOutputCustomPropertiesChanges(), &b.GetOutputCustomPropertiesChanges());

    const std::int32_t counts[] = {
        a.GetOutputParamsValues().GetCount(),       a.GetPrivateOutputParamsValues().GetCount(),
        a.GetOutputStringsValues().GetCount(),      a.GetOutputCurvesValues().GetCount(),
        a.GetOutputSurfacesValues().GetCount(),     a.GetOutputCustomPropertiesValues().GetCount(),
        a.GetOutputStringsChanges().GetCount(),     a.GetOutputCurvesChanges().GetCount(),
        a.GetOutputSurfacesChanges().GetCount(),    a.GetOutputCustomPropertiesChanges().GetCount(),
        a.GetOutputParamsInfo().GetCount(),         a.GetOutputCurvesInfo().GetCount(),
        a.GetInputCustomPropertiesInfo().GetCount(),
    };
    for (std::int32_t count : counts)
        EXPECT_EQ(count, 0);

    EXPECT_FALSE(a.GetReservedFlag());
    EXPECT_EQ(a.GetReservedValue(), -1);
    EXPECT_EQ(a.GetDSPState(), nullptr);
    EXPECT_EQ(a.GetOutputDataSync(), nullptr);
    EXPECT_FALSE(a.HandlesBypassItself());
    EXPECT_FALSE(a.KeepsTailWhenBypassed());
    EXPECT_FALSE(a.BypassesMIDI());
}

TEST(CBaseCoreDSPFilter, ProcessingAllocatesNothing)
{
    CProbeFilter filter(64);
    filter.Setup(MakeSetup(), 48000.0);
    CBlockRunner run{filter};
    Corvel::Test::CAllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        run.Signal();
        run.Silent();
        run.Silent();
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP
