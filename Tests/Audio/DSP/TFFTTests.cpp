/*
 * Checks the transform object around the FFT: SetSize fixes the length, Forward works in place on
 * an array of that many doubles, and copies take over the state. Results are compared for exact
 * equality, so two objects must run the same arithmetic on the same table values. An object
 * without a size transforms nothing.
 */
#include "Audio/DSP/TFFT.h"
#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP::Algorithm {
namespace {

using TestSupport::RandomSignal;

TEST(TFFTTest, SetSizeRebuildsForANewSizeAndMatchesAFreshObject)
{
    TFFT<double> reused;
    reused.SetSize(4096);
    std::vector<double> warmUp = RandomSignal(4096, 5u);
    reused.Forward(warmUp.data());

    // Shrinks, grows past the first size and then drops to 2, so tables left over from an earlier
    // size would show.
    for (std::int32_t n : {256, 16384, 2})
    {
        reused.SetSize(n);
        EXPECT_EQ(reused.GetCount(), n);
        TFFT<double> fresh;
        fresh.SetSize(n);
        std::vector<double> a = RandomSignal(n, 9u);
        std::vector<double> b = a;
        reused.Forward(a.data());
        fresh.Forward(b.data());
        EXPECT_EQ(a, b) << n;
    }
}

TEST(TFFTTest, TransformsAndUnchangedSizesAllocateNothing)
{
    TFFT<double> fft;
    fft.SetSize(2048);
    std::vector<double> a = RandomSignal(2048, 4u);
    // Starts after SetSize, so the first Forward has to build its tables in storage that is
    // already there.
    Corvel::Test::CAllocationCounter counter;
    fft.Forward(a.data()); // builds the tables
    fft.SetSize(2048);
    fft.Forward(a.data());
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(TFFTTest, CopiesCarryTheBuiltTables)
{
    TFFT<double> original;
    original.SetSize(1024);
    std::vector<double> input = RandomSignal(1024, 8u);
    std::vector<double> a = input;
    original.Forward(a.data());

    TFFT<double> copy(original);
    TFFT<double> assigned;
    assigned = original;
    for (TFFT<double>* fft : {&copy, &assigned})
    {
        EXPECT_EQ(fft->GetCount(), 1024);
        std::vector<double> b = input;
        fft->Forward(b.data());
        EXPECT_EQ(a, b);
    }
}

TEST(TFFTTest, SetCountIsSetSize)
{
    TFFT<double> fft;
    EXPECT_EQ(fft.GetCount(), 0);
    fft.Forward(nullptr); // unsized: nothing to transform
    Containers::ICount& count = fft;
    count.SetCount(32);
    EXPECT_EQ(fft.GetCount(), 32);
}

} // namespace
} // namespace Corvel::Audio::DSP::Algorithm
