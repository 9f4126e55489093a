/*
 * Tests a processor that runs a filter's kernel one sample frame at a time, by way of a small gain
 * filter that records how it is called. The filter's ProcessBlock calls BeginBlock, which refuses
 * unusable streams, then RunBlock, and finally applies the end values of the variations. In
 * between, the processor hands over the increments, runs ProcessFrame for each sample and advances
 * the ramp after it. MakeRamp and MakeBlock build the input, and ProcessNoSilenceCheck runs the
 * block without looking for silence first.
 */
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Containers/TCollection.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>

namespace Corvel::Audio::DSP::Filters {
namespace {

using TestSupport::CTestAudioBuffers;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// A leaf filter whose kernel multiplies every output channel by one linearly ramped
// gain, built on the frame processor as the framework's filters are.
template <class TSample>
class CRampFilter : public CBaseCoreDSPFilter
{
public:
    // The exponent sets how often derived values are refreshed: once per 2^exponent samples, so 0
    // means after each sample.
    CRampFilter(std::int32_t inputs, std::int32_t outputs, std::uint32_t exponent = 0)
        : processor(inputs, outputs, exponent)
        , m_ProcessInfo(inputs, outputs)
    {
        CoreUtilities::TCollection<CParamInfo, IConstParamInfo> params;
        params.Add(new CParamInfo(DataModel::Objects::kParamReal, "Gain", nullptr, nullptr, nullptr, -10.0, 10.0, 1.0));
        SetInputParamsInfo(params);
    }

    IFilter* Clone() const override { return new CRampFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info("Ferrand Audio", "Ramp");
        return info;
    }
    const IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }

    // Entry 0 holds the increment of the gain and goes to gain[1]; entry 1 holds the increment of
    // that increment and goes to gain[2]. Further entries are counted but dropped, because gain
    // has no room for them.
    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments)
    {
        ++conversions;
        if (step < 2 && increments.GetCount() == 1)
            gain[step + 1] = increments.GetValue(0);
    }
    // The frame is shared: it arrives holding the inputs and leaves holding the outputs. The
    // inputs must therefore be recorded before the gain overwrites them.
    void ProcessFrame(TSample* frame, std::int32_t inputCount, std::int32_t outputCount)
    {
        for (std::int32_t i = 0; i < inputCount && i < 4; ++i)
            inputSums[i] += frame[i];
        // Taken before the gain is applied, this shows what an output channel without an input
        // finds in the frame.
        for (std::int32_t j = 0; j < outputCount && j < 4; ++j)
            kernelInput[j] = frame[j];
        for (std::int32_t j = 0; j < outputCount; ++j)
            frame[j] = static_cast<TSample>(frame[j] * static_cast<TSample>(gain[0]));
    }
    // The limit of 2 matches the two increments behind gain[0]; a block with three entries would
    // otherwise run past the array.
    void AdvanceSteps(std::int32_t stepCount) { AdvanceLinearRamp(gain.data(), stepCount < 2 ? stepCount : 2); }
    void UpdateDerivedValues() { ++updates; }

    TSampleFrameProcessor<TSample> processor;
    // gain[0] is the current gain, gain[1] its increment per sample, and gain[2] the increment of
    // gain[1].
    std::array<double, 3> gain{1.0, 0.0, 0.0};
    std::array<double, 4> inputSums{};
    std::array<TSample, 4> kernelInput{};
    // The counters record how often changed parameters were applied, increments handed over and
    // derived values refreshed.
    int applications = 0;
    int conversions = 0;
    int updates = 0;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override
    {
        ++applications;
        gain[0] = values.GetValue(0);
    }
    // The processor's frame and cursors are sized here, outside of block processing, for the
    // largest channel counts of the set-up.
    void OnSetup(const CProcessSetup&, bool) override { processor.SetChannels(m_MaxInputChannels, m_MaxOutputChannels); }
    void ProcessBlock(const CProcessData& data) override
    {
        // Returning here also skips the end values, so a refused block leaves the gain as it was.
        if (!processor.BeginBlock(*this, data))
            return;
        processor.RunBlock(*this, data);
        // Applied after the run, the exact target replaces the accumulated sum, so rounding does
        // not carry over from block to block.
        if (data.variations)
            SetInputParams(data.variations->GetEndValues());
    }

private:
    CProcessInfo m_ProcessInfo;
};

template <class Filter>
void SetUpFilter(Filter& filter)
{
    CProcessSetup setup;
    // This is the longest block that the tests process.
    setup.maxBlockSize = 64;
    filter.Setup(setup, 48000.0);
}

// Variations that ramp the gain from its current value to target over length samples.
template <class Filter>
std::unique_ptr<CFilterPropertiesVariations> MakeRamp(const Filter& filter, double from, double to,
                                                      std::int32_t length)
{
    auto variations = std::make_unique<CFilterPropertiesVariations>();
    variations->Init(filter, 1);
    // The start value takes a detour: it is written to the end set, and CopyDirtyValues carries it
    // with its flag into the start set. Only then may the end set receive the target.
    // PrepareVariations comes last because it needs both: from 0 to 1 over 64 samples gives an
    // increment of 1/64.
    variations->GetEndValues().GetParamsValues().SetValue(0, from);
    variations->GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    variations->CopyDirtyValues(true);
    variations->GetEndValues().GetParamsValues().SetValue(0, to);
    variations->GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    variations->PrepareVariations(length, nullptr, nullptr);
    return variations;
}

// The block only points at the buffers' streams, so the buffers must outlive it. A null buffer
// gives a block without inputs or outputs.
CProcessData MakeBlock(CTestAudioBuffers* input, CTestAudioBuffers* output, std::int32_t length)
{
    CProcessData data;
    data.inputs = input ? &input->Streams() : nullptr;
    data.outputs = output ? &output->Streams() : nullptr;
    data.sampleCount = length;
    return data;
}

template <class TSample>
class TSampleFrameProcessorTyped : public ::testing::Test
{
};
using SampleTypes = ::testing::Types<float, double>;
// Only the type of the working frame varies here; the streams hold float samples in both cases.
TYPED_TEST_SUITE(TSampleFrameProcessorTyped, SampleTypes);

TYPED_TEST(TSampleFrameProcessorTyped, RampAdvancesAfterEachSampleAndEndsOnTheTarget)
{
    for (std::uint32_t exponent : {0u, 2u})
    {
        CRampFilter<TypeParam> filter(1, 1, exponent);
        SetUpFilter(filter);
        const std::int32_t n = 64;
        auto ramp = MakeRamp(filter, 0.0, 1.0, n);
        filter.gain[0] = 0.0;
        CTestAudioBuffers input(1, n, false, 1.0f);
        CTestAudioBuffers output(1, n);
        CProcessData data = MakeBlock(&input, &output, n);
        data.variations = ramp.get();
        filter.ProcessNoSilenceCheck(data);

        // Sample t uses the start value advanced t times.
        for (std::int32_t t = 0; t < n; ++t)
            EXPECT_NEAR(output.At(0, t), t / 64.0, 1e-6) << t;
        EXPECT_EQ(filter.conversions, 1);
        // With exponent 2 the mask is 3, so 64 samples bring 16 refreshes.
        EXPECT_EQ(filter.updates, exponent == 0 ? n : n / 4);
        EXPECT_EQ(filter.gain[0], 1.0) << "the end value replaces the accumulated ramp";
    }
}

TYPED_TEST(TSampleFrameProcessorTyped, WithoutStepsNothingAdvances)
{
    CRampFilter<TypeParam> filter(1, 1);
    SetUpFilter(filter);
    filter.gain[0] = 0.5;
    CTestAudioBuffers input(1, 16, false, 2.0f);
    CTestAudioBuffers output(1, 16);

    filter.ProcessNoSilenceCheck(MakeBlock(&input, &output, 16));

    // Variations whose lists are empty: start and end values are handed over (unflagged,
    // so nothing changes) and no step runs.
    CFilterPropertiesVariations unchanged;
    unchanged.Init(filter, 1);
    // Init leaves the start flags set. Copying the unflagged end set over them clears them,
    // otherwise the default would be applied and count as a change.
    unchanged.CopyDirtyValues(true);
    CProcessData data = MakeBlock(&input, &output, 16);
    data.variations = &unchanged;
    filter.ProcessNoSilenceCheck(data);

    for (std::int32_t t = 0; t < 16; ++t)
        EXPECT_EQ(output.At(0, t), 1.0f);
    EXPECT_EQ(filter.updates, 0);
    EXPECT_EQ(filter.conversions, 0);
    EXPECT_EQ(filter.applications, 0);
    EXPECT_EQ(filter.gain[0], 0.5);
}

TEST(TSampleFrameProcessor, HigherStepsAdvanceFromTheTopLevelDown)
{
    // Three variation entries; the filter keeps room for two and ignores the third.
    CRampFilter<double> filter(3, 3);
    SetUpFilter(filter);
    CFilterPropertiesVariations variations;
    variations.Setup(filter, 3);
    auto& steps = variations.GetVariations(kParamsKind).GetVector();
    steps.SetSize(3);
    // The slope starts at 0 and itself grows by 1 per sample. The 100 in the third entry would
    // show at once in the output if it were used.
    steps[0].SetValue(0, 0.0);
    steps[1].SetValue(0, 1.0);
    steps[2].SetValue(0, 100.0);
    filter.gain[0] = 0.0;
    CTestAudioBuffers input(3, 8, false, 1.0f);
    CTestAudioBuffers output(3, 8);
    CProcessData data = MakeBlock(&input, &output, 8);
    data.variations = &variations;
    filter.ProcessNoSilenceCheck(data);
    // The processor offers all three entries; dropping the third is the filter's decision.
    EXPECT_EQ(filter.conversions, 3);
    // The step grows by one before the value takes it: sample t sees t(t+1)/2.
    for (std::int32_t t = 0; t < 8; ++t)
        EXPECT_EQ(output.At(2, t), static_cast<float>(t * (t + 1) / 2)) << t;
}

TEST(TSampleFrameProcessor, ExtraInputsAreReadAndExtraOutputsSeeZeros)
{
    CRampFilter<double> narrow(3, 1);
    SetUpFilter(narrow);
    CTestAudioBuffers wide(3, 8);
    for (std::int32_t t = 0; t < 8; ++t)
    {
        wide.At(0, t) = 1.0f;
        wide.At(1, t) = 2.0f;
        wide.At(2, t) = static_cast<float>(t);
    }
    CTestAudioBuffers single(1, 8, false, 9.0f);
    narrow.ProcessNoSilenceCheck(MakeBlock(&wide, &single, 8));
    // Eight samples of 2 give 16, and 0 + 1 + ... + 7 gives 28, although neither channel has an
    // output.
    EXPECT_EQ(narrow.inputSums[1], 16.0);
    EXPECT_EQ(narrow.inputSums[2], 28.0) << "every sample of channel 2 was read";
    for (std::int32_t t = 0; t < 8; ++t)
        EXPECT_EQ(single.At(0, t), 1.0f);

    CRampFilter<double> spread(1, 2);
    SetUpFilter(spread);
    CTestAudioBuffers mono(1, 8, false, 3.0f);
    CTestAudioBuffers stereo(2, 8, false, 9.0f);
    spread.ProcessNoSilenceCheck(MakeBlock(&mono, &stereo, 8));
    // The frame is as wide as the larger channel count, and the place without an input must hold
    // zero. The output's initial 9 shows that this zero is really written.
    EXPECT_EQ(spread.kernelInput[1], 0.0);
    for (std::int32_t t = 0; t < 8; ++t)
    {
        EXPECT_EQ(stereo.At(0, t), 3.0f);
        EXPECT_EQ(stereo.At(1, t), 0.0f);
    }
}

// The first pass reads interleaved and writes planar memory, the second does the reverse. Two
// passes with gain 2 give a factor of 4, and checking the raw memory shows that channel 1 lands on
// the odd positions.
TEST(TSampleFrameProcessor, StridedStreamsAdvanceByTheirOwnStride)
{
    CRampFilter<float> filter(2, 2);
    SetUpFilter(filter);
    filter.gain[0] = 2.0;
    CTestAudioBuffers interleaved(2, 8, true);
    for (std::int32_t t = 0; t < 8; ++t)
    {
        interleaved.At(0, t) = static_cast<float>(t);
        interleaved.At(1, t) = static_cast<float>(-t);
    }
    CTestAudioBuffers planar(2, 8);
    filter.ProcessNoSilenceCheck(MakeBlock(&interleaved, &planar, 8));
    CTestAudioBuffers interleavedOut(2, 8, true);
    filter.ProcessNoSilenceCheck(MakeBlock(&planar, &interleavedOut, 8));
    for (std::int32_t t = 0; t < 8; ++t)
    {
        EXPECT_EQ(planar.At(0, t), 2.0f * t);
        EXPECT_EQ(planar.At(1, t), -2.0f * t);
        EXPECT_EQ(interleavedOut.Raw()[2 * t], 4.0f * t);
        EXPECT_EQ(interleavedOut.Raw()[2 * t + 1], -4.0f * t);
    }
}

TEST(TSampleFrameProcessor, DoubleFramesFlushSubnormalsAndFloatFramesAreWrittenUnchanged)
{
    CRampFilter<double> wide(1, 1);
    SetUpFilter(wide);
    CTestAudioBuffers input(1, 4);
    input.At(0, 0) = 1.0f;
    input.At(0, 1) = -1.0f;
    input.At(0, 2) = 1e30f;
    input.At(0, 3) = 0.5f;
    CTestAudioBuffers output(1, 4, false, 9.0f);
    // 1e-40 lies below the smallest normal float, about 1.2e-38, but is an ordinary double. The
    // products with 1, -1 and 0.5 would be subnormal as floats, while 1e30 * 1e-40 = 1e-10 stays
    // normal and must come through.
    wide.gain[0] = 1e-40;
    wide.ProcessNoSilenceCheck(MakeBlock(&input, &output, 4));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(output.At(0, 0)), 0u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(output.At(0, 1)), 0u) << "a negative subnormal becomes +0";
    EXPECT_FLOAT_EQ(output.At(0, 2), 1e-10f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(output.At(0, 3)), 0u);

    CRampFilter<float> narrow(1, 1);
    SetUpFilter(narrow);
    narrow.gain[0] = static_cast<double>(1e-40f);
    narrow.ProcessNoSilenceCheck(MakeBlock(&input, &output, 1));
    // With float frames the subnormal product reaches the output as it is, so the bits must not be
    // zero.
    EXPECT_EQ(output.At(0, 0), 1e-40f);
    EXPECT_NE(std::bit_cast<std::uint32_t>(output.At(0, 0)), 0u);
}

TEST(TSampleFrameProcessor, StreamsThatCannotCarryTheChannelsSkipTheBlock)
{
    struct Case
    {
        const char* name;
        std::int32_t inputChannels, inputLength, outputChannels, outputLength;
        bool nullInputs, nullOutputs, nullData;
    };
    // Each row breaks one condition only. The short input lacks a single sample, so a length check
    // that is off by one would show.
    const Case cases[] = {
        {"no outputs", 2, 64, 2, 64, false, true, false},
        {"no inputs", 2, 64, 2, 64, true, false, false},
        {"too few outputs", 2, 64, 1, 64, false, false, false},
        {"too few inputs", 1, 64, 2, 64, false, false, false},
        {"short output", 2, 64, 2, 32, false, false, false},
        {"short input", 2, 63, 2, 64, false, false, false},
        {"output without memory", 2, 64, 2, 64, false, false, true},
    };
    for (const Case& c : cases)
    {
        CRampFilter<double> filter(2, 2);
        SetUpFilter(filter);
        filter.gain[0] = 3.0;
        // The ramp gives the block something to apply, so handing over values before the streams
        // are checked would change the counters or the gain.
        auto ramp = MakeRamp(filter, 3.0, 5.0, 64);
        CTestAudioBuffers input(c.inputChannels, c.inputLength, false, 1.0f);
        CTestAudioBuffers output(c.outputChannels, c.outputLength, false, 9.0f);
        // These streams have the right count and length, so only the missing memory can cause the
        // refusal.
        CAudioStream empty[2] = {CAudioStream(nullptr, 64), CAudioStream(nullptr, 64)};
        CAudioStreams withoutMemory(2, empty, false);
        CProcessData data = MakeBlock(c.nullInputs ? nullptr : &input, c.nullOutputs ? nullptr : &output, 64);
        if (c.nullData)
            data.outputs = &withoutMemory;
        data.variations = ramp.get();
        filter.ProcessNoSilenceCheck(data);

        EXPECT_EQ(filter.applications, 0) << c.name;
        EXPECT_EQ(filter.conversions, 0) << c.name;
        EXPECT_EQ(filter.gain[0], 3.0) << c.name;
        for (float sample : output.Raw())
            ASSERT_EQ(sample, 9.0f) << c.name;
    }
}

TEST(TSampleFrameProcessor, EmptyBlockStillAppliesStartAndEndValues)
{
    CRampFilter<double> filter(1, 1);
    SetUpFilter(filter);
    CFilterPropertiesVariations variations;
    variations.Init(filter, 1); // start flags set: the defaults count as changed
    variations.GetEndValues().GetParamsValues().SetValue(0, 5.0);
    variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    variations.PrepareVariations(0, nullptr, nullptr);
    CTestAudioBuffers input(1, 4, false, 1.0f);
    CTestAudioBuffers output(1, 4, false, 9.0f);
    CProcessData data = MakeBlock(&input, &output, 0);
    data.variations = &variations;
    filter.ProcessNoSilenceCheck(data);
    // One application is the start value, here the default, and the other is the end value 5. With
    // no samples to process the output keeps its 9.
    EXPECT_EQ(filter.applications, 2);
    EXPECT_EQ(filter.gain[0], 5.0);
    EXPECT_EQ(output.At(0, 0), 9.0f);
}

TEST(TSampleFrameProcessor, SilentBlocksOfARingingFilterReadSilentInputs)
{
    struct CRinging : CRampFilter<double>
    {
        // With a tail length of -1 the filter still has to run when a block arrives without
        // inputs.
        CRinging() : CRampFilter<double>(2, 2) { m_TailLength = -1; }
    } filter;
    SetUpFilter(filter);
    CTestAudioBuffers input(2, 16, false, 1.0f);
    CTestAudioBuffers output(2, 16, false, 9.0f);
    // This block leaves ones in the output, so the zeros expected below must have been written by
    // the silent block.
    filter.ProcessNoSilenceCheck(MakeBlock(&input, &output, 16));
    EXPECT_EQ(output.At(1, 15), 1.0f);
    EXPECT_TRUE(filter.Process(MakeBlock(nullptr, &output, 16)));
    for (float sample : output.Raw())
        EXPECT_EQ(sample, 0.0f);
}

TEST(TSampleFrameProcessor, ConstructionSizesAndMasks)
{
    struct Case
    {
        std::uint32_t exponent, mask;
    };
    // The mask is 2^exponent - 1 with the exponent taken modulo 32: 5 gives 31, 32 acts like 0,
    // and 33 like 1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 31}, Case{31, 0x7FFFFFFFu}, Case{32, 0}, Case{33, 1}})
        EXPECT_EQ(TSampleFrameProcessor<double>(1, 1, c.exponent).GetUpdateMask(), c.mask) << c.exponent;

    TSampleFrameProcessor<float> processor(2, 3, 4);
    EXPECT_EQ(processor.GetInputCount(), 2);
    EXPECT_EQ(processor.GetOutputCount(), 3);
    // A negative channel count is taken as zero, and the call still succeeds.
    EXPECT_TRUE(processor.SetChannels(-1, 5));
    EXPECT_EQ(processor.GetInputCount(), 0);
    EXPECT_EQ(processor.GetOutputCount(), 5);
    TSampleFrameProcessor<float> copy(processor);
    EXPECT_EQ(copy.GetOutputCount(), 5);
    EXPECT_EQ(copy.GetUpdateMask(), 15u);
}

TEST(TSampleFrameProcessor, ChannelCountsBuildTheWorkRecordFromArrayNew)
{
    // The optional postpones construction until the counter is running.
    std::optional<TSampleFrameProcessor<double>> processor;
    {
        // 8-byte frame samples for the larger count, 16-byte cursors for each channel.
        Corvel::Test::CAllocationCounter counter;
        processor.emplace(3, 2, 4);
        EXPECT_EQ(counter.GetCount(), 3u);
        // That is 24 bytes for the frame, 48 for three input cursors and 32 for two output
        // cursors, 104 in three allocations.
        EXPECT_EQ(counter.GetBytes(), 3u * 8u + 3u * 16u + 2u * 16u);
    }
    Corvel::Test::CAllocationCounter counter;
    // Unchanged counts keep the existing arrays, so repeating a set-up costs no memory.
    EXPECT_TRUE(processor->SetChannels(3, 2));
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_TRUE(processor->SetChannels(1, 4));
    EXPECT_EQ(counter.GetCount(), 3u);
    // The frame now follows the outputs, the larger count: 32 + 16 + 64 = 112 bytes.
    EXPECT_EQ(counter.GetBytes(), 4u * 8u + 1u * 16u + 4u * 16u);
    // The mask comes from the update exponent, whatever the channels.
    EXPECT_EQ(processor->GetWorkRecord().mask, 15u);
    EXPECT_EQ(processor->GetWorkRecord().shared.GetAllocator(), nullptr);
}

TEST(TSampleFrameProcessor, RunWithoutASuccessfulBeginWritesNothing)
{
    CRampFilter<double> filter(1, 1);
    SetUpFilter(filter);
    CTestAudioBuffers input(1, 8, false, 1.0f);
    CTestAudioBuffers output(1, 8, false, 9.0f);
    CProcessData data = MakeBlock(&input, &output, 8);
    filter.processor.RunBlock(filter, data);
    ASSERT_TRUE(filter.processor.BeginBlock(filter, data));
    filter.processor.RunBlock(filter, data);
    EXPECT_EQ(output.At(0, 7), 1.0f);
    // The marker is put back so that a second run on the same begin would be seen overwriting it.
    output.At(0, 7) = 9.0f;
    filter.processor.RunBlock(filter, data);
    EXPECT_EQ(output.At(0, 7), 9.0f) << "one begin serves one run";
}

TEST(TSampleFrameProcessor, BlocksAllocateNothing)
{
    CRampFilter<double> filter(2, 2);
    SetUpFilter(filter);
    auto ramp = MakeRamp(filter, 0.0, 1.0, 64);
    CTestAudioBuffers input(2, 64, true, 1.0f);
    CTestAudioBuffers output(2, 64);
    CProcessData plain = MakeBlock(&input, &output, 64);
    CProcessData ramped = plain;
    ramped.variations = ramp.get();
    Corvel::Test::CAllocationCounter counter;
    // Plain and ramped blocks alternate, so the paths with and without variations are both
    // measured.
    for (int i = 0; i < 4; ++i)
    {
        filter.ProcessNoSilenceCheck(plain);
        filter.ProcessNoSilenceCheck(ramped);
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters
