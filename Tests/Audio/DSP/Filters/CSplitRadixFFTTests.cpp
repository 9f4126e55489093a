/*
 * Checks the single-precision real transform against the defining sum, against a double-precision
 * reference FFT, and against its own results by round trip, shifted buffers and a second object.
 * The transform tests follow one path: size an object, send a seeded random signal or spectrum
 * through Forward or Inverse, then compare the result. The comparison is exact where the same
 * computation must repeat and otherwise uses a bound that grows with the logarithm of the size.
 * SetSize comes before a transform, and a spectrum is two separate arrays of n / 2 + 1 floats.
 */
#include "Platform/RealFFT/CSplitRadixFFT.h"

#include "Tests/Audio/DSP/Filters/ConvolutionTestSupport.h"
#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/Support/ReferenceFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{

using realfft::CSplitRadixFFT;

// Unit roundoff of float.
constexpr double kFloatRoundoff = 5.9604644775390625e-8;

using Corvel::Audio::DSP::TestSupport::kTwoPi;
using Corvel::Test::Convolution::RandomSignal;

// Every power of two the convolver may use, and the smallest ones.
std::vector<std::size_t> AllSizes()
{
    std::vector<std::size_t> sizes;
    // Runs through 2^1 to 2^16, so 16 sizes; 1 is left out because SetSize refuses it.
    for (std::size_t n = 2; n <= 65536; n *= 2)
        sizes.push_back(n);
    return sizes;
}

// Error bound of a float FFT relative to the spectrum's energy: each of the log2(n) levels
// adds a few roundings of its own and of its twiddles (7 units covers a radix-2 level with
// rounded twiddles; higher radices and the real-spectrum step need no more).
double RelativeBound(std::size_t n)
{
    // At n = 1024 there are 10 levels, so the bound is 70 roundoffs, about 4.2e-6; at n = 2 it is
    // 7 roundoffs, about 4.2e-7.
    return 7.0 * kFloatRoundoff * std::log2(double(n));
}

using Corvel::Test::ReferenceFFT;

// Relative L2 distance of the float half spectrum from the exact one.
double SpectrumError(const std::vector<float>& re, const std::vector<float>& im,
                     const std::vector<std::complex<double>>& exact)
{
    double error = 0.0, energy = 0.0;
    // The float arrays have n / 2 + 1 entries while exact has n, so the loop stops at bin n / 2.
    // For a real signal the bins above are conjugates of lower ones and add nothing new.
    for (std::size_t k = 0; k < re.size(); ++k)
    {
        error += std::norm(std::complex<double>(re[k], im[k]) - exact[k]);
        energy += std::norm(exact[k]);
    }
    // Dividing by the total energy, not bin by bin, keeps a bin that happens to lie near zero from
    // dominating the result. The exact spectrum must not be all zero, or 0 / 0 gives NaN and the
    // caller's comparison fails.
    return std::sqrt(error / energy);
}

TEST(CSplitRadixFFT, ForwardMatchesTheDefiningSumWithRealEndBins)
{
    // The direct sum needs 257 * 512 = 131584 sine and cosine pairs at n = 512, so the large sizes
    // are left to the reference FFT.
    for (std::size_t n : {2u, 4u, 8u, 16u, 64u, 512u})
    {
        SCOPED_TRACE(n);
        CSplitRadixFFT fft;
        ASSERT_TRUE(fft.SetSize(n));
        ASSERT_EQ(fft.GetComplexSize(), n / 2 + 1);
        const std::vector<float> x = RandomSignal(n, 7);
        // The outputs start at 99 so that a bin left unwritten cannot pass for a small or zero
        // value.
        std::vector<float> re(n / 2 + 1, 99.0f), im(n / 2 + 1, 99.0f);
        fft.Forward(x.data(), re.data(), im.data());
        for (std::size_t k = 0; k <= n / 2; ++k)
        {
            double sumRe = 0.0, sumIm = 0.0;
            for (std::size_t j = 0; j < n; ++j)
            {
                // The minus sign sets the forward convention: with n = 8, j = 2 and k = 1 the
                // angle is -pi / 2, so the sample goes, negated, into the imaginary sum.
                const double angle = -kTwoPi * double(j) * double(k) / double(n);
                sumRe += x[j] * std::cos(angle);
                sumIm += x[j] * std::sin(angle);
            }
            // This bound is absolute and follows the typical bin size of a random signal, which
            // grows with sqrt(n): about 2.2e-5 at n = 2 and 2.0e-3 at n = 512.
            const double tolerance = 1e-5 * std::sqrt(double(n)) * std::log2(double(n) + 1.0);
            EXPECT_NEAR(re[k], sumRe, tolerance) << "bin " << k;
            EXPECT_NEAR(im[k], sumIm, tolerance) << "bin " << k;
        }
        // At bins 0 and n / 2 the angles are multiples of pi, where the sine is zero, so these two
        // parts must be exactly zero and not just within tolerance.
        EXPECT_EQ(im[0], 0.0f);
        EXPECT_EQ(im[n / 2], 0.0f);
    }
}

TEST(CSplitRadixFFT, ForwardMatchesAnExactFFTAtEverySize)
{
    for (std::size_t n : AllSizes())
    {
        SCOPED_TRACE(n);
        CSplitRadixFFT fft;
        ASSERT_TRUE(fft.SetSize(n));
        const std::vector<float> x = RandomSignal(n, unsigned(n) + 11);
        std::vector<std::complex<double>> exact(n);
        for (std::size_t j = 0; j < n; ++j)
            exact[j] = x[j];
        exact = ReferenceFFT(exact, -1);
        std::vector<float> re(n / 2 + 1, 99.0f), im(n / 2 + 1, 99.0f);
        fft.Forward(x.data(), re.data(), im.data());
        EXPECT_LE(SpectrumError(re, im, exact), RelativeBound(n));
        EXPECT_EQ(im[0], 0.0f);
        EXPECT_EQ(im[n / 2], 0.0f);
    }
}

// The inverse of any half spectrum is the real signal whose full spectrum is that half and
// its mirror, divided by n; the imaginary parts at 0 and n / 2 play no part.
TEST(CSplitRadixFFT, InverseMatchesAnExactSynthesisAtEverySize)
{
    for (std::size_t n : AllSizes())
    {
        SCOPED_TRACE(n);
        CSplitRadixFFT fft;
        ASSERT_TRUE(fft.SetSize(n));
        const std::size_t bins = n / 2 + 1;
        std::vector<float> re = RandomSignal(bins, unsigned(n) + 3, 10.0f);
        std::vector<float> im = RandomSignal(bins, unsigned(n) + 5, 10.0f);
        std::vector<std::complex<double>> full(n);
        for (std::size_t k = 0; k < bins; ++k)
        {
            const bool end = k == 0 || k == n / 2;
            full[k] = std::complex<double>(re[k], end ? 0.0 : im[k]);
            // With n = 8, bin 3 is mirrored to bin 5. Bins 0 and 4 map onto themselves, where
            // conjugating a real value changes nothing; the modulo turns index 8 into 0 for k = 0.
            full[(n - k) % n] = std::conj(full[k]);
        }
        const std::vector<std::complex<double>> exact = ReferenceFFT(full, +1);
        // Planted only after the full spectrum was built, so the expected signal does not contain
        // them and an inverse that used them would miss the bound.
        im[0] = 1234.0f;
        im[n / 2] = -4321.0f;
        std::vector<float> output(n, 99.0f);
        fft.Inverse(re.data(), im.data(), output.data());
        double error = 0.0, energy = 0.0;
        for (std::size_t j = 0; j < n; ++j)
        {
            // The reference sums without scaling, while Inverse applies 1 / n itself, so the
            // expected value is divided here.
            const double expected = exact[j].real() / double(n);
            error += (output[j] - expected) * (output[j] - expected);
            energy += expected * expected;
        }
        EXPECT_LE(std::sqrt(error / energy), RelativeBound(n));
    }
}

TEST(CSplitRadixFFT, InverseOfForwardReturnsTheInput)
{
    for (std::size_t n : AllSizes())
    {
        SCOPED_TRACE(n);
        CSplitRadixFFT fft;
        ASSERT_TRUE(fft.SetSize(n));
        const std::vector<float> x = RandomSignal(n, unsigned(n));
        std::vector<float> re(n / 2 + 1), im(n / 2 + 1), back(n);
        fft.Forward(x.data(), re.data(), im.data());
        fft.Inverse(re.data(), im.data(), back.data());
        double worst = 0.0;
        for (std::size_t j = 0; j < n; ++j)
            worst = std::max(worst, std::fabs(double(back[j]) - x[j]));
        // Limits the worst single sample, with inputs no larger than 1 in magnitude: about 3.2e-5
        // at n = 65536.
        EXPECT_LT(worst, 2e-6 * std::log2(double(n) + 1.0));
    }
}

// Callers' arrays need no alignment, the inputs stay as they were, and the transforms
// allocate nothing (they run on the audio thread).
TEST(CSplitRadixFFT, AnyAlignmentGivesTheSameResultsWithoutTouchingInputsOrAllocating)
{
    struct Case
    {
        std::size_t n;
        std::size_t inputOffset;
        std::size_t outputOffset;
    };
    // Offsets count floats: in {8, 1, 3} the input starts 4 bytes into its buffer and the spectra
    // 12 bytes into theirs.
    const Case cases[] = {{8, 1, 3}, {32, 1, 2}, {64, 3, 1}, {1024, 2, 2}, {4096, 1, 0}, {16384, 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        CSplitRadixFFT fft;
        ASSERT_TRUE(fft.SetSize(c.n));
        const std::size_t bins = c.n / 2 + 1;
        const std::vector<float> x = RandomSignal(c.n, 21);
        std::vector<float> alignedRe(bins), alignedIm(bins), alignedBack(c.n);
        fft.Forward(x.data(), alignedRe.data(), alignedIm.data());
        fft.Inverse(alignedRe.data(), alignedIm.data(), alignedBack.data());

        // The 4 spare floats leave room for the largest offset, 3.
        std::vector<float> input(c.n + 4), re(bins + 4), im(bins + 4), back(c.n + 4);
        float* in = input.data() + c.inputOffset;
        std::memcpy(in, x.data(), c.n * sizeof(float));
        float* outRe = re.data() + c.outputOffset;
        float* outIm = im.data() + c.outputOffset;
        float* outBack = back.data() + c.inputOffset;
        std::size_t allocations = 0;
        {
            Corvel::Test::CAllocationCounter counter;
            fft.Forward(in, outRe, outIm);
            // Read inside the scope and before the checks below, so that allocations made by the
            // test framework stay out of the count.
            allocations += counter.GetCount();
        }
        EXPECT_EQ(std::memcmp(in, x.data(), c.n * sizeof(float)), 0);
        // Comparing bytes is stricter than ==, which would accept 0 in place of -0.
        EXPECT_EQ(std::memcmp(outRe, alignedRe.data(), bins * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(outIm, alignedIm.data(), bins * sizeof(float)), 0);
        {
            Corvel::Test::CAllocationCounter counter;
            fft.Inverse(outRe, outIm, outBack);
            allocations += counter.GetCount();
        }
        EXPECT_EQ(std::memcmp(outRe, alignedRe.data(), bins * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(outIm, alignedIm.data(), bins * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(outBack, alignedBack.data(), c.n * sizeof(float)), 0);
        EXPECT_EQ(allocations, 0u);
    }
}

// The input is read completely before an output is written, so the real parts may overwrite it.
TEST(CSplitRadixFFT, ForwardMayWriteTheRealPartsOverItsInput)
{
    for (std::size_t n : {std::size_t(2), std::size_t(8), std::size_t(64), std::size_t(2048)})
    {
        SCOPED_TRACE(n);
        CSplitRadixFFT fft;
        ASSERT_TRUE(fft.SetSize(n));
        const std::vector<float> x = RandomSignal(n, 9);
        std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
        fft.Forward(x.data(), re.data(), im.data());
        std::vector<float> shared(x);
        std::vector<float> sharedIm(n / 2 + 1);
        // Real parts land on the first n / 2 + 1 floats of the input: 5 of 8 at n = 8, and both of
        // them at n = 2. The imaginary parts keep an array of their own.
        fft.Forward(shared.data(), shared.data(), sharedIm.data());
        EXPECT_EQ(std::vector<float>(shared.begin(), shared.begin() + std::ptrdiff_t(n / 2 + 1)), re);
        EXPECT_EQ(sharedIm, im);
    }
}

// The convolver transforms into buffers that a resize may have moved: a new size must give
// the same results as a fresh object of that size.
TEST(CSplitRadixFFT, ResizingGivesTheSameResultsAsAFreshObject)
{
    CSplitRadixFFT reused;
    // The sizes shrink to the smallest and then grow again, so state left over from another size
    // would show as a difference.
    for (std::size_t n : {std::size_t(4096), std::size_t(16), std::size_t(2), std::size_t(256)})
    {
        SCOPED_TRACE(n);
        ASSERT_TRUE(reused.SetSize(n));
        CSplitRadixFFT fresh;
        ASSERT_TRUE(fresh.SetSize(n));
        const std::vector<float> x = RandomSignal(n, 5);
        std::vector<float> re1(n / 2 + 1), im1(n / 2 + 1), re2(n / 2 + 1), im2(n / 2 + 1);
        reused.Forward(x.data(), re1.data(), im1.data());
        fresh.Forward(x.data(), re2.data(), im2.data());
        EXPECT_EQ(re1, re2);
        EXPECT_EQ(im1, im2);
    }
}

TEST(CSplitRadixFFT, SizesOtherThanPowersOfTwoAreRefused)
{
    CSplitRadixFFT fft;
    // 1 is refused although it is a power of two, because the smallest transform has 2 samples;
    // the last entry lies above the size limit.
    for (std::size_t n : {std::size_t(1), std::size_t(3), std::size_t(12), std::size_t(1000),
                          CSplitRadixFFT::kMaxSize * 2})
    {
        EXPECT_FALSE(fft.SetSize(n)) << n;
        EXPECT_EQ(fft.GetSize(), 0u);
        // Without a size there are 0 bins, not the 1 that n / 2 + 1 would give for n = 0.
        EXPECT_EQ(fft.GetComplexSize(), 0u);
    }
    ASSERT_TRUE(fft.SetSize(8));
    // Asking again for the current size succeeds and keeps it.
    EXPECT_TRUE(fft.SetSize(8));
    EXPECT_EQ(fft.GetSize(), 8u);
    // Size 0 is a valid request that empties the object; only the return value tells it from a
    // refusal.
    EXPECT_TRUE(fft.SetSize(0));
    EXPECT_EQ(fft.GetSize(), 0u);
}

} // namespace
