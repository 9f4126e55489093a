/*
 * Runs a two-stage partitioned convolver whose tail work goes to a worker pool and checks it
 * against one that does all the work inline. MakeBackground attaches the task before it prepares
 * the convolver, and RunToTailBoundary stops just as tail work has been handed over. The tests
 * then clear, copy, release, destroy or prepare the convolver again at that moment, when the
 * worker may still be using its buffers.
 */
#include "Audio/DSP/Filters/CBgPartitionedConvolver.h"

#include "System/CWorkerThreadsPool.h"
#include "Tests/Audio/DSP/Filters/ConvolutionTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace
{

using Corvel::Audio::DSP::Filters::CBgPartitionedConvolver;
using Corvel::System::CWorkerThreadsPool;
using partconv::TwoStagePartitionedConvolver;
using namespace Corvel::Test::Convolution;

// One tail block is 16 head blocks, so any whole number of tail blocks splits into whole calls of
// kHead samples.
constexpr std::size_t kHead = 64;
constexpr std::size_t kTail = 1024;

class CBgPartitionedConvolverTest : public ::testing::Test
{
protected:
    // Declared first so that it outlives every task made from it.
    CWorkerThreadsPool m_Pool{2, 0.0f};
    // At 30000 samples the response is far longer than one tail block, so there is tail work to
    // hand over.
    const std::vector<float> m_IR = RandomSignal(30000, 91);

    std::unique_ptr<CBgPartitionedConvolver> MakeBackground(bool withTask = true)
    {
        auto convolver = std::make_unique<CBgPartitionedConvolver>();
        if (withTask)
        {
            EXPECT_TRUE(convolver->CreateTask(m_Pool));
        }
        EXPECT_TRUE(convolver->Prepare(kHead, kTail, m_IR.data(), m_IR.size(), 1));
        return convolver;
    }

    // Ends exactly on a tail boundary, so tail work has just been handed to the pool.
    static void RunToTailBoundary(TwoStagePartitionedConvolver& convolver, std::size_t tailBlocks, unsigned seed)
    {
        // Two tail blocks, for example, are 2048 samples, sent as 32 in-place calls of 64.
        std::vector<float> block = RandomSignal(kTail * tailBlocks, seed);
        for (std::size_t at = 0; at < block.size(); at += kHead)
            convolver.Process(block.data() + at, block.data() + at, kHead);
    }
};

TEST_F(CBgPartitionedConvolverTest, PoolTailWorkGivesTheSameOutputAsInlineWork)
{
    // The false pass creates no task, so the class must also give the inline result without a
    // pool.
    for (bool withTask : {true, false})
    {
        SCOPED_TRACE(withTask);
        auto background = MakeBackground(withTask);
        ASSERT_TRUE(background->HasTail());
        TwoStagePartitionedConvolver inline_;
        ASSERT_TRUE(inline_.Prepare(kHead, kTail, m_IR.data(), m_IR.size(), 1));
        const std::vector<float> input = RandomSignal(40000, 92);
        const std::vector<std::size_t> calls = {kHead};
        const auto run = [&](TwoStagePartitionedConvolver& convolver) {
            return ProcessInCalls([&](const float* in, float* out, std::size_t n) { convolver.Process(in, out, n); },
                                  input, calls);
        };
        // The vectors are compared for exact equality: moving the tail work to another thread must
        // not change a single bit.
        EXPECT_EQ(run(*background), run(inline_));
    }
}

// Without a wait in ClearState, the worker's late write into the tail output would bring
// earlier input back after the clear (and be a data race).
TEST_F(CBgPartitionedConvolverTest, ClearStateWaitsForTailWorkInFlight)
{
    auto convolver = MakeBackground();
    std::vector<float> silence(3 * kTail, 0.0f);
    for (unsigned round = 0; round < 10; ++round)
    {
        // A late write depends on thread timing, so the run and clear are repeated ten times with
        // different noise.
        RunToTailBoundary(*convolver, 3, round);
        convolver->ClearState();
        // Starting from 1 makes a sample that Process never wrote fail the check for zero.
        std::vector<float> output(silence.size(), 1.0f);
        for (std::size_t at = 0; at < silence.size(); at += kHead)
            convolver->Process(silence.data() + at, output.data() + at, kHead);
        for (float sample : output)
            ASSERT_EQ(sample, 0.0f) << round;
    }
}

TEST_F(CBgPartitionedConvolverTest, CopyOfAConvolverWithTailWorkInFlightContinuesIdentically)
{
    auto original = MakeBackground();
    RunToTailBoundary(*original, 4, 93);
    TwoStagePartitionedConvolver copy;
    // The copy has no task of its own. It must still take over the result of the pending work, or
    // its later output would part from the original's.
    ASSERT_TRUE(copy.CopyFrom(*original));
    std::vector<float> a = RandomSignal(5 * kTail, 94);
    std::vector<float> b = a;
    for (std::size_t at = 0; at < a.size(); at += kHead)
    {
        original->Process(a.data() + at, a.data() + at, kHead);
        copy.Process(b.data() + at, b.data() + at, kHead);
    }
    EXPECT_EQ(a, b);
}

TEST_F(CBgPartitionedConvolverTest, DestructionAndReleaseWaitForTailWorkInFlight)
{
    for (unsigned round = 0; round < 10; ++round)
    {
        auto convolver = MakeBackground();
        RunToTailBoundary(*convolver, 2, round);
        // Even rounds release first and then destroy; odd rounds destroy the convolver with its
        // work still pending.
        if (round % 2 == 0)
        {
            convolver->Release();
            EXPECT_EQ(convolver->GetIRLength(), 0u);
        }
        convolver.reset();
    }
    auto convolver = MakeBackground();
    RunToTailBoundary(*convolver, 2, 95);
    // A new preparation frees the buffers the pending work writes.
    ASSERT_TRUE(convolver->Prepare(kHead, kTail, m_IR.data(), m_IR.size(), 1));
    RunToTailBoundary(*convolver, 2, 96);
}

TEST_F(CBgPartitionedConvolverTest, SteadyProcessingWithPoolTailWorkAllocatesNothing)
{
    auto convolver = MakeBackground();
    // Two tail blocks run before counting begins, so only the steady state is measured.
    RunToTailBoundary(*convolver, 2, 97);
    std::vector<float> block = RandomSignal(6 * kTail, 98);
    Corvel::Test::CAllocationCounter counter;
    for (std::size_t at = 0; at < block.size(); at += kHead)
        convolver->Process(block.data() + at, block.data() + at, kHead);
    convolver->ClearState();
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
