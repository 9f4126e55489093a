/*
 * Checks a block-based streaming convolver, which splits an impulse response into stages of
 * different block sizes, and the single-stage convolver of the same library. A typical test
 * prepares a convolver with a random response, streams a signal through it in calls of uneven
 * length and compares the output with a reference. State stays in the convolver between runs, and
 * the tests on copying and clearing depend on that. Comparisons with direct convolution allow a
 * small error, because the arithmetic differs. Comparisons with a second convolver or with the
 * plainly written algorithm demand equal samples or even equal bits.
 */
#include "Audio/DSP/Filters/TwoStagePartitionedConvolver.h"

#include "Tests/Audio/DSP/Filters/ConvolutionTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using partconv::PartitionedConvolver;
using partconv::TwoStagePartitionedConvolver;
using namespace Corvel::Test::Convolution;

// Against a head block of 64 these are a single sample, part of a block, exactly one block, and a
// call that spans many blocks and ends inside one.
const std::vector<std::size_t> kMixedCalls = {1, 37, 64, 1000};

// The convolver is neither prepared nor cleared here, so a second run on the same object continues
// the stream where the first one stopped.
std::vector<float> Convolve(TwoStagePartitionedConvolver& convolver, const std::vector<float>& input,
                       const std::vector<std::size_t>& calls = kMixedCalls)
{
    return ProcessInCalls([&](const float* in, float* out, std::size_t n) { convolver.Process(in, out, n); }, input,
                          calls);
}

// Counts tail work instead of handing it elsewhere.
class CCountingConvolver : public TwoStagePartitionedConvolver
{
public:
    // Forwards to the base after counting, so the tail is still computed and the output stays
    // comparable with a reference.
    void StartBackgroundWork() override
    {
        ++starts;
        TwoStagePartitionedConvolver::StartBackgroundWork();
    }
    // Never reset, not even by a new Prepare, so a test that prepares twice reads the sum over
    // both runs.
    int starts = 0;
};

TEST(TwoStagePartitionedConvolver, UnitImpulseIsTheIdentityForMixedCallLengths)
{
    // A bare impulse, and one padded with zeros so that all three stages run.
    for (std::size_t irLength : {std::size_t(1), std::size_t(10000)})
    {
        SCOPED_TRACE(irLength);
        std::vector<float> ir(irLength, 0.0f);
        ir[0] = 1.0f;
        TwoStagePartitionedConvolver convolver;
        ASSERT_TRUE(convolver.Prepare(64, 4096, ir.data(), ir.size(), 1));
        // 14000 samples outlast the padded response of 10000, which itself exceeds two tail blocks
        // (8192) and therefore has a tail.
        const std::vector<float> input = RandomSignal(14000, 3);
        const std::vector<float> output = Convolve(convolver, input);
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(output[i], input[i], 1e-6) << i;
    }
}

TEST(TwoStagePartitionedConvolver, LongRandomResponseMatchesDirectConvolution)
{
    const std::vector<float> ir = RandomSignal(100000, 11);
    TwoStagePartitionedConvolver convolver;
    ASSERT_TRUE(convolver.Prepare(64, 4096, ir.data(), ir.size(), 1));
    EXPECT_EQ(convolver.GetIRLength(), 100000u);
    EXPECT_TRUE(convolver.HasTail());

    // Dense noise at the start, then scattered impulses, so every stage's output lands
    // across the whole response without a quadratic-cost reference.
    std::vector<float> input(112000, 0.0f);
    const std::vector<float> noise = RandomSignal(1500, 5);
    std::copy(noise.begin(), noise.end(), input.begin());
    // The spacing of 2711 plus a shifting remainder below 61 keeps the impulses off a fixed
    // position within the blocks. For k = 1 the index is 1500 + 2711 + 36 = 4247 with amplitude
    // -0.5; the last one, k = 39, lands at 107230, inside the 112000 samples. The cast to int
    // comes before the subtraction because an unsigned k % 7 - 3 would wrap for remainders below
    // 3.
    for (std::size_t k = 0; k < 40; ++k)
        input[1500 + k * 2711 + (k * 97) % 61] = 0.25f * float(int(k % 7) - 3);
    const std::vector<double> expected = DirectConvolution(input, ir);
    const std::vector<float> output = Convolve(convolver, input);
    EXPECT_LE(RelativeRms(output, expected), 1e-5);

    // The stretch the tail alone feeds (beyond two tail blocks after the noise) on its own.
    const std::vector<float> lateOutput(output.begin() + 9000, output.begin() + 100000);
    const std::vector<double> lateExpected(expected.begin() + 9000, expected.begin() + 100000);
    EXPECT_LE(RelativeRms(lateOutput, lateExpected), 1e-5);
}

TEST(TwoStagePartitionedConvolver, InPlaceEqualsOutOfPlace)
{
    const std::vector<float> ir = RandomSignal(20000, 21);
    TwoStagePartitionedConvolver separate, inPlace;
    ASSERT_TRUE(separate.Prepare(64, 4096, ir.data(), ir.size(), 1));
    ASSERT_TRUE(inPlace.Prepare(64, 4096, ir.data(), ir.size(), 1));
    ASSERT_TRUE(inPlace.HasTail());
    const std::vector<float> input = RandomSignal(30000, 22);
    // The last length is a whole tail block in one call, which the default list lacks.
    const std::vector<std::size_t> calls = {1, 37, 64, 1000, 77, 4096};
    const std::vector<float> expected = Convolve(separate, input, calls);
    std::vector<float> buffer = input;
    std::size_t done = 0;
    // Repeats the list until the buffer is used up and clips the final call. One pass takes 5275
    // samples, so five passes cover 26375; in the sixth, the 4096 call is cut to the remaining
    // 2446.
    for (std::size_t call = 0; done < buffer.size(); ++call)
    {
        const std::size_t length = std::min(calls[call % calls.size()], buffer.size() - done);
        inPlace.Process(buffer.data() + done, buffer.data() + done, length);
        done += length;
    }
    // Exact equality is possible because both convolvers have the same set-up and get the same
    // calls; only the aliasing of input and output differs.
    EXPECT_EQ(buffer, expected);
}

TEST(TwoStagePartitionedConvolver, CopyContinuesSampleForSample)
{
    const std::vector<float> ir = RandomSignal(20000, 31);
    TwoStagePartitionedConvolver original;
    // Both sizes are rounded up to powers of two, 100 to 128 and 3000 to 4096, as the checks on
    // the copy show. The 10037 samples streamed next then stop 53 samples into a head block and
    // 1845 samples into the third tail block.
    ASSERT_TRUE(original.Prepare(100, 3000, ir.data(), ir.size(), 1));
    // Mid-block and mid-tail-block, so positions and partial fills must be copied too.
    Convolve(original, RandomSignal(10037, 32));

    // The target already holds another response with other block sizes, so CopyFrom has to replace
    // a complete set-up instead of filling an empty object.
    TwoStagePartitionedConvolver copy;
    const std::vector<float> otherIR = RandomSignal(500, 33);
    ASSERT_TRUE(copy.Prepare(32, 64, otherIR.data(), otherIR.size(), 1));
    ASSERT_TRUE(copy.CopyFrom(original));
    EXPECT_EQ(copy.GetIRLength(), original.GetIRLength());
    EXPECT_EQ(copy.GetHeadBlockSize(), 128u);
    EXPECT_EQ(copy.GetTailBlockSize(), 4096u);

    const std::vector<float> input = RandomSignal(20000, 34);
    // Each object advances its own state here, so the order in which the two arguments are
    // evaluated does not matter. Sharing mutable state between copy and original would break the
    // equality.
    EXPECT_EQ(Convolve(copy, input), Convolve(original, input));
}

TEST(TwoStagePartitionedConvolver, ClearStateThenSilenceGivesExactZerosAndKeepsTheResponse)
{
    const std::vector<float> ir = RandomSignal(20000, 41);
    TwoStagePartitionedConvolver convolver;
    ASSERT_TRUE(convolver.Prepare(64, 4096, ir.data(), ir.size(), 1));
    Convolve(convolver, RandomSignal(15000, 42));
    convolver.ClearState();

    // Without the clear, the earlier noise would ring on for up to 19999 samples through the
    // 20000-sample response. The 30000 zeros cover that whole span, so leftovers in any stage,
    // finished tail results included, would show up.
    const std::vector<float> silence(30000, 0.0f);
    for (float sample : Convolve(convolver, silence))
        ASSERT_EQ(sample, 0.0f);

    convolver.ClearState();
    std::vector<float> impulse(25000, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> response = Convolve(convolver, impulse);
    // An impulse reproduces the response itself, which proves that clearing dropped only the
    // signal history.
    for (std::size_t i = 0; i < ir.size(); ++i)
        ASSERT_NEAR(response[i], ir[i], 1e-5) << i;
}

TEST(TwoStagePartitionedConvolver, ResponseWithinTwoTailBlocksStartsNoTailWork)
{
    // 6000 samples fit within two tail blocks of 4096, so the first two stages cover the response
    // alone.
    const std::vector<float> ir = RandomSignal(6000, 51);
    CCountingConvolver convolver;
    ASSERT_TRUE(convolver.Prepare(64, 4096, ir.data(), ir.size(), 1));
    EXPECT_FALSE(convolver.HasTail());
    const std::vector<float> input = RandomSignal(3000, 52);
    // The zeros let the response ring out: 3000 input samples and 6000 response samples give 8999
    // output samples, well within 20000.
    std::vector<float> padded(20000, 0.0f);
    std::copy(input.begin(), input.end(), padded.begin());
    EXPECT_LE(RelativeRms(Convolve(convolver, padded), DirectConvolution(padded, ir)), 1e-5);
    EXPECT_EQ(convolver.starts, 0);

    const std::vector<float> longer = RandomSignal(9000, 53);
    ASSERT_TRUE(convolver.Prepare(64, 4096, longer.data(), longer.size(), 1));
    Convolve(convolver, padded);
    // One start per completed tail block: 20000 / 4096 gives 4, and the unfinished fifth block
    // starts nothing. The first run left the counter at 0, so this total belongs to the second run
    // alone.
    EXPECT_EQ(convolver.starts, int(padded.size() / 4096));
}

// A host may hand a longer block than the head block from its very first call on; the
// buffers are aligned C blocks, which the counter sees in sanitizer builds.
TEST(TwoStagePartitionedConvolver, FirstCallsUpToTheTailBlockAllocateNothing)
{
    const std::vector<float> ir = RandomSignal(20000, 61);
    // 1024 equals the tail block, so that single call also completes a tail block inside the
    // measured stretch.
    for (const std::size_t length : {std::size_t(1), std::size_t(64), std::size_t(1000), std::size_t(1024)})
        for (const bool copy : {false, true})
        {
            SCOPED_TRACE(std::to_string(length) + (copy ? " copy" : ""));
            TwoStagePartitionedConvolver prepared;
            ASSERT_TRUE(prepared.Prepare(64, 1024, ir.data(), ir.size(), 1));
            TwoStagePartitionedConvolver copied;
            // The copy is measured too, because CopyFrom must have set up all working memory
            // itself rather than leave it to the first Process call.
            if (copy)
            {
                ASSERT_TRUE(copied.CopyFrom(prepared));
            }
            TwoStagePartitionedConvolver& convolver = copy ? copied : prepared;
            std::vector<float> block = RandomSignal(length, 62);
            // Created only after the set-up and the test signal have done their allocations, so
            // that the counts concern Process alone.
            Corvel::Test::CAllocationCounter counter;
            convolver.Process(block.data(), block.data(), length);
            EXPECT_EQ(counter.GetCount(), 0u);
            EXPECT_EQ(counter.GetPeakBytes(), 0u);
        }
}

TEST(TwoStagePartitionedConvolver, ResponseIsReadWithItsStride)
{
    const std::vector<float> ir = RandomSignal(12000, 61);
    // The filler value 9 surrounds each real sample, so a wrong stride or offset would pull it
    // into the response and change the output. The last sample read sits at index 3 * 11999 + 1 =
    // 35998 of 36000.
    std::vector<float> interleaved(3 * ir.size(), 9.0f);
    for (std::size_t i = 0; i < ir.size(); ++i)
        interleaved[3 * i + 1] = ir[i];
    TwoStagePartitionedConvolver contiguous, strided;
    ASSERT_TRUE(contiguous.Prepare(64, 1024, ir.data(), ir.size(), 1));
    ASSERT_TRUE(strided.Prepare(64, 1024, interleaved.data() + 1, ir.size(), 3));
    const std::vector<float> input = RandomSignal(15000, 62);
    EXPECT_EQ(Convolve(strided, input), Convolve(contiguous, input));
}

// A block size whose buffers no memory can hold, a response above the length cap and a
// zero block size are refused, and leave an empty convolver that outputs zeros and can be
// prepared again.
TEST(TwoStagePartitionedConvolver, RefusedPreparationLeavesAnEmptyConvolver)
{
    const std::vector<float> ir = RandomSignal(9000, 71);
    struct Case
    {
        std::size_t head, tail, length;
    };
    const Case cases[] = {
        {0, 64, ir.size()},
        {64, 0, ir.size()},
        {std::size_t(1) << 61, std::size_t(1) << 61, ir.size()},
        {64, 4096, PartitionedConvolver::kMaxImpulseResponseLength + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.head);
        TwoStagePartitionedConvolver convolver;
        // A valid response is loaded first, so the refusal has to discard it and not merely leave
        // a fresh object empty.
        ASSERT_TRUE(convolver.Prepare(64, 1024, ir.data(), ir.size(), 1));
        // The refused length is checked before a single sample is read.
        EXPECT_FALSE(convolver.Prepare(c.head, c.tail, ir.data(), c.length, 1));
        EXPECT_EQ(convolver.GetIRLength(), 0u);
        EXPECT_EQ(convolver.GetHeadBlockSize(), 0u);
        EXPECT_FALSE(convolver.HasTail());
        // The block holds noise and is processed in place, so the zeros must actually be written;
        // returning early without touching the output would fail.
        std::vector<float> block = RandomSignal(300, 72);
        convolver.Process(block.data(), block.data(), block.size());
        for (float sample : block)
            ASSERT_EQ(sample, 0.0f);
        EXPECT_TRUE(convolver.Prepare(64, 1024, ir.data(), ir.size(), 1));
        EXPECT_TRUE(convolver.HasTail());
    }

    TwoStagePartitionedConvolver empty;
    // Unlike the refused cases, a response of length zero is accepted: Prepare returns true and
    // the convolver is simply empty.
    EXPECT_TRUE(empty.Prepare(64, 1024, ir.data(), 0, 1));
    EXPECT_EQ(empty.GetIRLength(), 0u);
}

bool SameBits(const std::vector<float>& x, const std::vector<float>& y)
{
    // Stricter than comparing floats: 0.0 and -0.0 count as different, and NaNs with equal bits
    // count as the same. The size check comes first so that memcmp never reads past the shorter
    // vector.
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

// Whole blocks at once, parts of blocks, one partition, calls longer than the block: the
// output equals the plainly written algorithm's sample for sample, bit for bit.
TEST(PartitionedConvolver, OutputEqualsTheStepByStepAlgorithmBitForBit)
{
    struct Case
    {
        std::size_t block, irLength;
        std::vector<std::size_t> calls;
    };
    // The last case stops one sample short of its 256 block, completes it with a single sample and
    // then crosses a block boundary with 300.
    const Case cases[] = {
        {64, 1, {64}},           {64, 50, {64}},          {64, 1000, {64}},     {64, 1000, {1, 37, 64, 1000}},
        {100, 3000, {50, 200}},  {16, 40, {3, 16, 5}},    {256, 9000, {256}},   {256, 9000, {255, 1, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block " << c.block << ", IR " << c.irLength);
        const std::vector<float> ir = RandomSignal(c.irLength, 91);
        const std::vector<float> input = RandomSignal(5000, 92);
        PartitionedConvolver convolver;
        ASSERT_TRUE(convolver.Prepare(c.block, ir.data(), ir.size(), 1));
        CReferencePartitionedConvolver reference;
        reference.Prepare(c.block, ir.data(), ir.size());
        const auto ours = ProcessInCalls([&](const float* in, float* out, std::size_t n) { convolver.Process(in, out, n); },
                                         input, c.calls);
        const auto expected = ProcessInCalls(
            [&](const float* in, float* out, std::size_t n) { reference.Process(in, out, n); }, input, c.calls);
        // Reordering floating-point operations in the convolver can fail this check even when the
        // result is just as accurate.
        EXPECT_TRUE(SameBits(ours, expected));
    }
}

// All three stages, the tail handed over at every tail block: bit for bit the plainly
// written algorithm, for whole head blocks and for mixed call lengths.
TEST(TwoStagePartitionedConvolver, OutputEqualsTheStepByStepAlgorithmBitForBit)
{
    // 5000 samples exceed two tail blocks of 512, so the tail takes part, and the 9000 input
    // samples complete 17 tail blocks.
    const std::vector<float> ir = RandomSignal(5000, 93);
    for (const std::vector<std::size_t>& calls : {std::vector<std::size_t>{64}, kMixedCalls})
    {
        TwoStagePartitionedConvolver convolver;
        ASSERT_TRUE(convolver.Prepare(64, 512, ir.data(), ir.size(), 1));
        ASSERT_TRUE(convolver.HasTail());
        CReferenceTwoStageConvolver reference;
        reference.Prepare(64, 512, ir);
        const std::vector<float> input = RandomSignal(9000, 94);
        const auto expected = ProcessInCalls(
            [&](const float* in, float* out, std::size_t n) { reference.Process(in, out, n); }, input, calls);
        // The printed size names the failing pattern: 1 for whole head blocks, 4 for the mixed
        // lengths.
        EXPECT_TRUE(SameBits(Convolve(convolver, input, calls), expected)) << calls.size();
    }
}

TEST(PartitionedConvolver, SegmentCountIsTheIntegerCeilingOverTheRoundedBlock)
{
    const std::vector<float> ir = RandomSignal(70000, 81);
    struct Case
    {
        std::size_t block, length, blockSize, segments;
    };
    // The division uses the rounded block: 384 samples with a requested block of 100 make 3
    // segments of 128, where dividing by 100 would give 4. The pairs 64 and 65, and 65537 = 16 *
    // 4096 + 1, check that one extra sample opens a new segment.
    const Case cases[] = {
        {64, 1, 64, 1},      {64, 64, 64, 1},     {64, 65, 64, 2},
        {100, 300, 128, 3},  {100, 384, 128, 3},  {1, 3, 1, 3},
        {4096, 65537, 4096, 17},
    };
    for (const Case& c : cases)
    {
        PartitionedConvolver convolver;
        ASSERT_TRUE(convolver.Prepare(c.block, ir.data(), c.length, 1));
        EXPECT_EQ(convolver.GetBlockSize(), c.blockSize) << c.block << " " << c.length;
        EXPECT_EQ(convolver.GetSegmentCount(), c.segments) << c.block << " " << c.length;
    }
    PartitionedConvolver convolver;
    EXPECT_FALSE(convolver.Prepare(0, ir.data(), 10, 1));
    EXPECT_FALSE(convolver.Prepare(64, ir.data(), PartitionedConvolver::kMaxImpulseResponseLength + 1, 1));
    EXPECT_EQ(convolver.GetSegmentCount(), 0u);
}

} // namespace
