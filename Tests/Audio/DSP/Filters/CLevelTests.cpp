/*
 * Checks the level filter, which multiplies samples by the square of a percentage: 50 % gives
 * 0.25. Tests set the level directly or ramp it across a block, then compare the output with that
 * square. Exact 100 % copies bits, exact 0 % writes +0, and the values between multiply and flush
 * subnormal products. A ramp is linear in the level and squared afterwards, and its end value
 * holds for the blocks that follow.
 */
#include "Audio/DSP/Filters/CLevel.h"

#include "Tests/Audio/DSP/Filters/ScalarFilterBlocks.h"
#include "Tests/Audio/DSP/Filters/SharedMemoryLayouts.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/Filters/WorkRecordTestSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/DataModel/MetadataTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace Corvel::Audio::DSP::Filters {
namespace {

using ScalarFilterTest::SameBits;
using TestSupport::Block;
using TestSupport::CSingleParamRamp;
using TestSupport::CTestAudioBuffers;
using TestSupport::SetParam;
using TestSupport::SetUpWithDefaults;

// Steady blocks over streams that coincide, cross or overlap leave what a frame-by-frame
// pass leaves: every input of a sample is read before any output of it is written.
TEST(CLevel, SteadyBlocksOverSharedMemoryLeaveTheFrameBySampleResult)
{
    using namespace SharedMemoryTest;
    // The level in force, as the filter holds it (percent times 0.01).
    const double level = 70.0 * 0.01;
    // Repeats the filter's arithmetic step by step: the level is squared first, the product is
    // formed in double and then rounded to float once. Multiplying by the level twice, or in
    // float, could change the last bit and fail the bitwise comparison.
    const auto scale = [level](float x) {
        const float y = static_cast<float>(static_cast<double>(x) * (level * level));
        return std::fpclassify(y) == FP_SUBNORMAL ? 0.0f : y;
    };
    for (const CLayout& layout : Layouts())
    {
        const auto inputs = static_cast<std::int32_t>(layout.inputs.size());
        const auto outputs = static_cast<std::int32_t>(layout.outputs.size());
        CLevel filter(outputs);
        SetUpWithDefaults(filter, kLength, 48000.0, inputs, outputs);
        SetParam(filter, 70.0);
        std::vector<float> memory = MakeMemory();
        // Taken while the memory is still untouched, because the filter's outputs may overwrite
        // its inputs.
        std::vector<float> expected = memory;
        ExpectedFrames(expected, layout, scale);
        CSharedStreams streams(memory, layout);
        filter.ProcessNoSilenceCheck(streams.Block());
        for (std::size_t k = 0; k < memory.size(); ++k)
            ASSERT_TRUE(SameBits(memory[k], expected[k])) << layout.name << " at " << k;
    }
}

TEST(CLevel, DescribesItsParameterAndProduct)
{
    CLevel level(2);
    ASSERT_EQ(level.GetInputParamsInfo().GetCount(), 1);
    const auto& param = level.GetInputParamsInfo().GetAt(0);
    EXPECT_STREQ(param.GetName(), "Level");
    EXPECT_STREQ(param.GetUnit(), "%");
    EXPECT_EQ(param.GetMinValue(), 0.0);
    EXPECT_EQ(param.GetMaxValue(), 100.0);
    EXPECT_EQ(param.GetDefaultValue(), 100.0);
    EXPECT_EQ(Corvel::Test::ReadMetadataParam(param, "max_slope"), 1250.0);
    // The pointer receives a new array that the caller frees with delete[]. The text has no
    // decimals, so 42.4 reads as 42.
    char* text = nullptr;
    param.GetValueToText()->ValueToText(text, 42.4);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "42");
    delete[] text;
    EXPECT_STREQ(level.GetProductInfo().GetName(), "Level");
    EXPECT_STREQ(level.GetProductInfo().GetVersion(), "1.0");
    EXPECT_STREQ(level.GetProductInfo().GetVendor(), "Ferrand Audio");
    EXPECT_EQ(level.GetProductInfo().GetCategory(), 13);
    EXPECT_EQ(level.GetIOConfigurations().GetOutputs().GetCount(), 2);
}

TEST(CLevel, AppliesTheSquareOfTheLevel)
{
    struct Case
    {
        double level;
        float gain;
    };
    // The second number is the square of the level as a fraction: 10 % is 0.1 * 0.1 = 0.01. The
    // two ends, 100 and 0, have stricter rules than the values between.
    const Case cases[] = {{100.0, 1.0f}, {50.0, 0.25f}, {0.0, 0.0f}, {10.0, 0.01f}};
    for (const Case& c : cases)
    {
        CLevel level(2);
        SetUpWithDefaults(level, 8);
        SetParam(level, c.level);
        CTestAudioBuffers in(2, 8, true);
        CTestAudioBuffers out(2, 8, true, 9.0f);
        // 1e-40 is subnormal from the start, while 2e-38 is normal and drops below the limit when
        // scaled: at 50 % it becomes 5e-39. The negative values matter at 0 %, where a plain
        // multiplication would give -0.
        const float values[] = {1.0f, -0.5f, 1e-40f, 0.3f, -3.0f, 0.0f, 2e-38f, 0.7f};
        for (std::int32_t t = 0; t < 8; ++t)
            in.At(0, t) = in.At(1, t) = values[t];
        level.ProcessNoSilenceCheck(Block(in, out, 8));
        for (std::int32_t c2 = 0; c2 < 2; ++c2)
            for (std::int32_t t = 0; t < 8; ++t)
            {
                const float x = in.At(c2, t);
                if (c.level == 100.0)
                    EXPECT_TRUE(SameBits(out.At(c2, t), x)) << t; // a copy, subnormals included
                else if (c.level == 0.0)
                    EXPECT_TRUE(SameBits(out.At(c2, t), 0.0f)) << t; // exact +0, never -0
                else
                {
                    // Formed in double, where such small products are still normal numbers, so the
                    // next line can compare them with the smallest normal float.
                    const double expected = static_cast<double>(x) * c.gain;
                    if (std::fabs(expected) < 1.1754944e-38)
                        EXPECT_TRUE(SameBits(out.At(c2, t), 0.0f)) << c.level << " " << t;
                    else
                        EXPECT_NEAR(out.At(c2, t), expected, std::fabs(expected) * 1e-6) << c.level << " " << t;
                }
            }
    }
}

TEST(CLevel, RampFollowsTheSquareOfALinearLevel)
{
    constexpr std::int32_t kBlock = 64;
    CLevel level(2);
    SetUpWithDefaults(level, kBlock);
    CSingleParamRamp ramp(level);
    CTestAudioBuffers in(2, kBlock, false, 0.8f);
    CTestAudioBuffers out(2, kBlock);
    level.ProcessNoSilenceCheck(Block(in, out, kBlock, &ramp.Prepare(100.0, 0.0, kBlock)));
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            // The level falls in a straight line and is squared afterwards. At t = 32 the fraction
            // is 0.5 and the output 0.8 * 0.25 = 0.2. The last sample, t = 63, still has 1/64 of
            // the level left.
            const double fraction = 1.0 - static_cast<double>(t) / kBlock;
            const double expected = 0.8f * fraction * fraction;
            EXPECT_NEAR(out.At(c, t), expected, expected * 1e-6) << c << " " << t;
        }

    // The next block starts from the end value exactly.
    level.ProcessNoSilenceCheck(Block(in, out, kBlock));
    // The ramp never reaches zero inside its own block, so exact zeros here show that the end
    // value was taken over as given.
    for (std::int32_t t = 0; t < kBlock; ++t)
        EXPECT_TRUE(SameBits(out.At(0, t), 0.0f)) << t;
}

// The plug-in core's ramps leave the start set clean: the level then takes the start
// values whatever the flags.
TEST(CLevel, RampStartsFromTheStartValuesWithoutFlags)
{
    constexpr std::int32_t kBlock = 4;
    CLevel level(1);
    SetUpWithDefaults(level, kBlock);
    CSingleParamRamp ramp(level);
    CTestAudioBuffers in(1, kBlock, false, 1.0f);
    CTestAudioBuffers out(1, kBlock);
    // Set-up left the level at 100 %, so a filter that ignored the unflagged start value would
    // begin at 1 instead of 0.25. At t = 2 the level is halfway from 50 to 100, which is 75 %.
    level.ProcessNoSilenceCheck(Block(in, out, kBlock, &ramp.Prepare(50.0, 100.0, kBlock, false)));
    EXPECT_FLOAT_EQ(out.At(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(out.At(0, 2), 0.75f * 0.75f);
}

TEST(CLevel, MonoInputReachesEveryOutputAtEveryLevel)
{
    // 99 % gives 0.9801, close to a copy without being one, so both ways of feeding one input to
    // two outputs are covered.
    for (double percent : {100.0, 99.0, 50.0})
    {
        CLevel level(2);
        SetUpWithDefaults(level, 4, 48000.0, 1, -1);
        SetParam(level, percent);
        CTestAudioBuffers in(1, 4, false, 0.5f);
        CTestAudioBuffers out(2, 4, false, 9.0f);
        level.ProcessNoSilenceCheck(Block(in, out, 4));
        const float expected = static_cast<float>(0.5 * (percent / 100.0) * (percent / 100.0));
        for (std::int32_t t = 0; t < 4; ++t)
        {
            EXPECT_FLOAT_EQ(out.At(0, t), expected) << percent;
            EXPECT_FLOAT_EQ(out.At(1, t), expected) << percent;
        }
    }
}

TEST(CLevel, CloneKeepsTheLevel)
{
    CLevel level(1);
    SetUpWithDefaults(level, 4);
    SetParam(level, 50.0);
    std::unique_ptr<IFilter> clone(level.Clone());
    ASSERT_NE(clone, nullptr);
    CTestAudioBuffers in(1, 4, false, 0.5f);
    CTestAudioBuffers out(1, 4);
    clone->ProcessNoSilenceCheck(Block(in, out, 4));
    // Exact equality is fair here, since 0.5 * 0.25 = 0.125 has no rounding in binary.
    EXPECT_EQ(out.At(0, 1), 0.125f);
}

TEST(CLevel, ProcessesWithoutAllocating)
{
    constexpr std::int32_t kBlock = 256;
    CLevel level(2);
    SetUpWithDefaults(level, kBlock);
    CSingleParamRamp ramp(level);
    CTestAudioBuffers in(2, kBlock, true, 0.5f);
    CTestAudioBuffers out(2, kBlock, true);

    // Created last, so that setting up the filter, the ramp and the buffers is not counted.
    Corvel::Test::CAllocationCounter counter;
    level.ProcessNoSilenceCheck(Block(in, out, kBlock));                                    // copy
    level.ProcessNoSilenceCheck(Block(in, out, kBlock, &ramp.Prepare(100.0, 30.0, kBlock))); // ramp
    // Shorter than the block size of the set-up, and at the 30 % where the ramp before it ended,
    // without setting the parameter again.
    level.ProcessNoSilenceCheck(Block(in, out, 100));                                       // steady 30 %
    level.Process(Block(in, out, kBlock));                                                  // silent path
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(CLevel, HoldsTheWorkRecordOfItsSetUp)
{
    CLevel level(2);
    // Any level but 100 %, so that blocks take the frame loop rather than the copy.
    SetParam(level, 50.0);
    TestSupport::ExpectWorkRecordFollowsSetUp(level);
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters
