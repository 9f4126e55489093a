/*
 * Pins down the gain filter from the outside: its descriptive data, the samples it writes, its
 * response curves and its clone. Tests build a filter from settings, set it up, optionally set the
 * decibel parameter, then pass float buffers through ProcessNoSilenceCheck and compare the result
 * with 10^(dB/20) times the input. Two paths matter throughout: exact unity copies bits, while
 * other gains multiply and turn subnormal products into +0. A ramp travels with its block, and its
 * end value stays in force for later blocks. The curves follow the gain on RefreshOutputObjects,
 * which one test calls from a second thread.
 */
#include "Audio/DSP/Filters/CGain.h"

#include "Math/IFunction.h"
#include "Tests/Audio/DSP/Filters/ScalarFilterBlocks.h"
#include "Tests/Audio/DSP/Filters/SharedMemoryLayouts.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

namespace Corvel::Audio::DSP::Filters {
namespace {

using ScalarFilterTest::SameBits;
using TestSupport::Block;
using TestSupport::CSingleParamRamp;
using TestSupport::CTestAudioBuffers;
using TestSupport::SetParam;
using TestSupport::SetUpWithDefaults;

// Sets just the channel count, so the gain range and everything else keep the defaults of
// CSettings.
CGain::CSettings GainSettings(std::int32_t channels)
{
    CGain::CSettings settings;
    settings.channels = channels;
    return settings;
}

TEST(CGain, DescribesItsParameterCurvesAndProduct)
{
    CGain::CSettings settings = GainSettings(2);
    settings.minGain = -24.0;
    settings.maxGain = 12.0;
    CGain gain(settings);

    ASSERT_EQ(gain.GetInputParamsInfo().GetCount(), 1);
    const auto& param = gain.GetInputParamsInfo().GetAt(0);
    EXPECT_STREQ(param.GetName(), "Gain");
    EXPECT_STREQ(param.GetUnit(), "dB");
    EXPECT_EQ(param.GetMinValue(), -24.0);
    EXPECT_EQ(param.GetMaxValue(), 12.0);
    EXPECT_EQ(param.GetDefaultValue(), 0.0);
    // ValueToText hands back a new array through the pointer, and the caller frees it with
    // delete[]. Starting from null lets the assertion below tell whether any text was produced.
    char* text = nullptr;
    param.GetValueToText()->ValueToText(text, 3.0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "+3.00");
    delete[] text;

    ASSERT_EQ(gain.GetOutputCurvesInfo().GetCount(), 2);
    EXPECT_STREQ(gain.GetOutputCurvesInfo().GetAt(0).GetName(), "Frequency Response (Gain)");
    EXPECT_STREQ(gain.GetOutputCurvesInfo().GetAt(1).GetName(), "Frequency Response (Phase)");
    const auto& gainAxis = gain.GetOutputCurvesInfo().GetAt(0).GetYAxisInfo();
    // The curve's axis is in linear factors and does not follow the parameter range set above:
    // 0.01 to 100 is -40 to +40 dB, while -24 to 12 dB would give about 0.063 to 3.98.
    EXPECT_NEAR(gainAxis.GetMinValue(), 0.01, 1e-12);
    EXPECT_NEAR(gainAxis.GetMaxValue(), 100.0, 1e-9);
    EXPECT_EQ(gain.GetOutputCurvesInfo().GetAt(0).GetXAxisInfo().GetMaxValue(), 22000.0);

    EXPECT_STREQ(gain.GetProductInfo().GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(gain.GetProductInfo().GetName(), "Gain");
    EXPECT_STREQ(gain.GetProductInfo().GetVersion(), "2.0");
    EXPECT_EQ(gain.GetProductInfo().GetCategory(), 13);
    EXPECT_EQ(gain.GetIOConfigurations().GetInputs().GetCount(), 2);
    EXPECT_EQ(gain.GetIOConfigurations().GetIOConfigurations().GetCount(), 2);
}

TEST(CGain, UnityGainCopiesBitExactlySubnormalsIncluded)
{
    CGain gain(GainSettings(2));
    SetUpWithDefaults(gain, 8);
    CTestAudioBuffers in(2, 8, true);
    // Outputs are prefilled with 9, a value the filter should never produce here, so a sample left
    // unwritten fails the comparison.
    CTestAudioBuffers out(2, 8, true, 9.0f);
    // 1e-40, -1e-42 and 1e-38 all lie below the smallest normal float, about 1.175e-38, and 3.4e38
    // is close to the largest finite one. A multiplying path that flushes subnormals would lose
    // the first three, even at a factor of 1.
    const float values[] = {1.0f, -0.5f, 1e-40f, -1e-42f, 3.4e38f, 0.0f, -0.0f, 1e-38f};
    for (std::int32_t t = 0; t < 8; ++t)
    {
        in.At(0, t) = values[t];
        // The second channel carries the values negated and in reverse, so swapped channels or a
        // doubled first channel would show.
        in.At(1, t) = -values[7 - t];
    }
    gain.ProcessNoSilenceCheck(Block(in, out, 8));
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t t = 0; t < 8; ++t)
            EXPECT_TRUE(SameBits(out.At(c, t), in.At(c, t))) << c << " " << t;
}

TEST(CGain, OtherGainsMultiplyAndFlushSubnormalProducts)
{
    CGain gain(GainSettings(1));
    SetUpWithDefaults(gain, 4);
    SetParam(gain, -6.0);
    // -6 dB is a factor of about 0.501187. It is rounded to float before use because the filter
    // multiplies in float too.
    const float g = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
    CTestAudioBuffers in(1, 4);
    CTestAudioBuffers out(1, 4, false, 9.0f);
    // 1.2e-38 is still a normal number, but its product, about 6.0e-39, is not. The negative
    // subnormal must come out as +0 rather than -0, which a bitwise comparison can tell apart.
    const float values[] = {0.75f, 1.2e-38f, -1e-40f, -2.0f};
    for (std::int32_t t = 0; t < 4; ++t)
        in.At(0, t) = values[t];
    gain.ProcessNoSilenceCheck(Block(in, out, 4));
    EXPECT_FLOAT_EQ(out.At(0, 0), 0.75f * g);
    EXPECT_TRUE(SameBits(out.At(0, 1), 0.0f)); // 1.2e-38 * 0.5 lies below the smallest normal
    EXPECT_TRUE(SameBits(out.At(0, 2), 0.0f));
    EXPECT_FLOAT_EQ(out.At(0, 3), -2.0f * g);
}

// The gain and its per-sample ratio are floats, so the ramp's error grows with its
// length; over 16 samples it stays within 1e-6.
// Steady blocks over streams that coincide, cross or overlap leave what a frame-by-frame
// pass leaves: every input of a sample is read before any output of it is written.
TEST(CGain, SteadyBlocksOverSharedMemoryLeaveTheFrameBySampleResult)
{
    using namespace SharedMemoryTest;
    const float g = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
    // Models one sample of the multiplying path: a float product, with any subnormal result
    // replaced by +0 whatever its sign. The comparison below is bitwise, so doing this in double
    // or keeping the sign of zero would break it.
    const auto scale = [g](float x) {
        const float y = x * g;
        return std::fpclassify(y) == FP_SUBNORMAL ? 0.0f : y;
    };
    for (const CLayout& layout : Layouts())
    {
        const auto inputs = static_cast<std::int32_t>(layout.inputs.size());
        const auto outputs = static_cast<std::int32_t>(layout.outputs.size());
        CGain gain(GainSettings(outputs));
        SetUpWithDefaults(gain, kLength, 48000.0, inputs, outputs);
        SetParam(gain, -6.0);
        std::vector<float> memory = MakeMemory();
        // The copy must be taken before the filter runs, since the streams read and write this
        // same memory and the inputs may be overwritten.
        std::vector<float> expected = memory;
        ExpectedFrames(expected, layout, scale);
        CSharedStreams streams(memory, layout);
        gain.ProcessNoSilenceCheck(streams.Block());
        // The comparison covers the whole memory and not just the output streams, so a write
        // outside them is caught as well.
        for (std::size_t k = 0; k < memory.size(); ++k)
            ASSERT_TRUE(SameBits(memory[k], expected[k])) << layout.name << " at " << k;
    }
}

TEST(CGain, RampMovesLinearlyInDecibelsAndEndsExactlyOnTheTarget)
{
    constexpr std::int32_t kBlock = 16;
    CGain gain(GainSettings(2));
    SetUpWithDefaults(gain, kBlock);
    CSingleParamRamp ramp(gain);
    CTestAudioBuffers in(2, kBlock);
    CTestAudioBuffers out(2, kBlock);
    for (std::int32_t t = 0; t < kBlock; ++t)
    {
        in.At(0, t) = 0.5f + 0.01f * static_cast<float>(t);
        in.At(1, t) = -0.25f;
    }
    gain.ProcessNoSilenceCheck(Block(in, out, kBlock, &ramp.Prepare(-6.0, 0.0, kBlock)));
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            // Sample t uses the gain at t/16 of the way: t = 0 plays at -6 dB, t = 8 at -3 dB
            // (about 0.708) and the last one, t = 15, at -0.375 dB. The target itself is reached
            // after the block. The line is straight in decibels, so the factor follows an
            // exponential curve.
            const double expected = in.At(c, t) * std::pow(10.0, (-6.0 + 6.0 * t / kBlock) / 20.0);
            EXPECT_NEAR(out.At(c, t), expected, std::fabs(expected) * 1e-6) << c << " " << t;
        }

    // The next block starts exactly at unity: a plain copy.
    in.At(0, 3) = 1e-41f;
    // The subnormal just placed at sample 3 tells a copy from a multiplication. Had the ramp ended
    // a rounding error away from unity, the product would be flushed to zero.
    gain.ProcessNoSilenceCheck(Block(in, out, kBlock));
    for (std::int32_t t = 0; t < kBlock; ++t)
        EXPECT_TRUE(SameBits(out.At(0, t), in.At(0, t))) << t;
}

// At 0 dB the copy feeds the input to every output; other gains must not turn the
// second output silent.
TEST(CGain, MonoInputReachesEveryOutputAtEveryGain)
{
    // 0.01 dB is a factor of about 1.00115, close to unity without being it, so it has to take the
    // multiplying path.
    for (double dB : {0.0, -6.0, 0.01})
    {
        CGain gain(GainSettings(2));
        SetUpWithDefaults(gain, 4, 48000.0, 1, -1);
        SetParam(gain, dB);
        CTestAudioBuffers in(1, 4, false, 0.5f);
        CTestAudioBuffers out(2, 4, false, 9.0f);
        gain.ProcessNoSilenceCheck(Block(in, out, 4));
        const float expected = static_cast<float>(0.5 * std::pow(10.0, dB / 20.0));
        for (std::int32_t t = 0; t < 4; ++t)
        {
            EXPECT_FLOAT_EQ(out.At(0, t), expected) << dB;
            EXPECT_FLOAT_EQ(out.At(1, t), expected) << dB;
        }
    }
}

TEST(CGain, ParametersBeforeTheFirstSetupAreIgnored)
{
    CGain gain(GainSettings(1));
    // This arrives before Setup and must leave no trace. Were it kept, the output would be 0.05
    // instead of the 0.5 that the default of 0 dB gives.
    SetParam(gain, -20.0);
    CProcessSetup setup;
    setup.maxBlockSize = 4;
    gain.Setup(setup, 48000.0);
    CTestAudioBuffers in(1, 4, false, 0.5f);
    CTestAudioBuffers out(1, 4);
    gain.ProcessNoSilenceCheck(Block(in, out, 4));
    EXPECT_EQ(out.At(0, 0), 0.5f);
}

TEST(CGain, RefreshFlagsTheGainCurveOnlyWhenTheGainChanged)
{
    CGain gain(GainSettings(1));
    SetUpWithDefaults(gain, 4);
    SetParam(gain, 20.0);
    auto& flags = gain.GetOutputCurvesChanges();
    gain.RefreshOutputObjects();
    EXPECT_TRUE(flags.GetAt(0).IsDirty());
    // The phase of a plain gain is zero at any setting, so its curve has nothing to report when
    // the gain moves.
    EXPECT_FALSE(flags.GetAt(1).IsDirty());
    // The curve holds the linear factor, not decibels: 20 dB reads as 10 at any frequency.
    EXPECT_NEAR(gain.GetOutputCurvesValues().GetValue(0).Evaluate(1000.0), 10.0, 1e-5);
    EXPECT_EQ(gain.GetOutputCurvesValues().GetValue(1).Evaluate(1000.0), 0.0);
    flags.GetAt(0).ClearDirty();
    gain.RefreshOutputObjects();
    EXPECT_FALSE(flags.GetAt(0).IsDirty());
}

// The output side reads the gain from another thread while blocks run.
TEST(CGain, OutputRefreshReadsTheGainWhileBlocksRun)
{
    CGain gain(GainSettings(1));
    SetUpWithDefaults(gain, 32);
    CSingleParamRamp ramp(gain);
    CTestAudioBuffers in(1, 32, false, 0.5f);
    CTestAudioBuffers out(1, 32);
    std::thread refresher([&] {
        for (int i = 0; i < 200; ++i)
            gain.RefreshOutputObjects();
    });
    for (int block = 0; block < 200; ++block)
    {
        // Even blocks fall from 0 to -20 dB and odd ones climb back, so each ramp starts where the
        // previous one ended. The last block is number 199, an odd one, which leaves the gain at 0
        // dB.
        const bool down = block % 2 == 0;
        gain.ProcessNoSilenceCheck(Block(in, out, 32, &ramp.Prepare(down ? 0.0 : -20.0, down ? -20.0 : 0.0, 32)));
    }
    // The thread must be joined before the final refresh. Otherwise two threads could refresh the
    // curves at once, and the value read below might predate the last block.
    refresher.join();
    gain.RefreshOutputObjects();
    EXPECT_NEAR(gain.GetOutputCurvesValues().GetValue(0).Evaluate(100.0), 1.0, 1e-6); // the last ramp ended at 0 dB
}

// A clone sounds like its source without waiting for the next parameter change.
TEST(CGain, CloneKeepsTheGainInForce)
{
    CGain gain(GainSettings(1));
    SetUpWithDefaults(gain, 4);
    SetParam(gain, -12.0);
    // Clone returns a raw pointer that the caller owns, here handed straight to a unique_ptr.
    std::unique_ptr<IFilter> clone(gain.Clone());
    ASSERT_NE(clone, nullptr);
    CTestAudioBuffers in(1, 4, false, 0.5f);
    CTestAudioBuffers fromSource(1, 4);
    CTestAudioBuffers fromClone(1, 4);
    gain.ProcessNoSilenceCheck(Block(in, fromSource, 4));
    clone->ProcessNoSilenceCheck(Block(in, fromClone, 4));
    EXPECT_FLOAT_EQ(fromClone.At(0, 2), static_cast<float>(0.5 * std::pow(10.0, -12.0 / 20.0)));
    EXPECT_EQ(fromClone.At(0, 2), fromSource.At(0, 2));
    EXPECT_STREQ(clone->GetInputParamsInfo().GetAt(0).GetName(), "Gain");
}

TEST(CGain, ProcessesWithoutAllocating)
{
    constexpr std::int32_t kBlock = 256;
    CGain gain(GainSettings(2));
    SetUpWithDefaults(gain, kBlock);
    CSingleParamRamp ramp(gain);
    CTestAudioBuffers in(2, kBlock, true, 0.5f);
    CTestAudioBuffers out(2, kBlock, true);

    // Counting starts after the filter, the ramp and the buffers exist, so their allocations stay
    // out of the total. Allocations made by Prepare in the ramp call do count.
    Corvel::Test::CAllocationCounter counter;
    gain.ProcessNoSilenceCheck(Block(in, out, kBlock));                                   // unity copy
    gain.ProcessNoSilenceCheck(Block(in, out, kBlock, &ramp.Prepare(0.0, -12.0, kBlock))); // ramp
    gain.ProcessNoSilenceCheck(Block(in, out, 100));                                      // steady -12 dB
    gain.Process(Block(in, out, kBlock));                                                 // silent path
    gain.RefreshOutputObjects();
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters
