/*
 * Checks an in-place real transform of floats against closed forms, a directly evaluated sum and a
 * double-precision reference. A call with +1 replaces n samples by their packed spectrum: data[0]
 * holds bin 0, data[1] holds bin n / 2, and the pairs between hold a real part and a negated
 * imaginary part. A call with -1 takes that layout and leaves n / 2 times the signal, so the round
 * trips rescale before comparing. PackedBin undoes the packing for the reference comparison, and
 * ErrorBound sets how far the result may stray.
 */
#include "Audio/DSP/Filters/RealFFTFloat.h"

#include "Tests/Audio/DSP/Filters/ConvolutionTestSupport.h"
#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/Support/ReferenceFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

using Corvel::Audio::DSP::Algorithm::RealFFTFloat;

using Corvel::Audio::DSP::TestSupport::kTwoPi;
using Corvel::Test::Convolution::RandomSignal;

using Complex = std::complex<double>;

// Double-precision reference transform, kernel e^(sign 2 pi i j k / n), in place.
void ReferenceFFT(std::vector<Complex>& a, int sign)
{
    // The sign is that of the exponent, so -1 here pairs with +1 in RealFFTFloat, and +1 here with
    // -1 there.
    a = Corvel::Test::ReferenceFFT(std::move(a), sign);
}

// Bins 0 .. n / 2 of the packed layout.
Complex PackedBin(const float* data, int n, int k)
{
    // For a real signal bins 0 and n / 2 have no imaginary part, which is why the two can share
    // the first pair.
    if (k == 0)
        return data[0];
    if (k == n / 2)
        return data[1];
    // The second value of a pair is the sine sum, so it is negated to give the imaginary part.
    // With n = 8, bin 3 comes from data[6] and data[7].
    return {data[2 * k], -double(data[2 * k + 1])};
}

// The vector must not be empty, because the mean divides by its size.
double RootMeanSquare(const std::vector<Complex>& values)
{
    double sum = 0.0;
    for (const Complex& value : values)
        sum += std::norm(value);
    return std::sqrt(sum / double(values.size()));
}

// Rounding error of a float transform grows with the number of stages: a few units of the
// last float place per stage, relative to the size of the output.
double ErrorBound(int n, double outputRms)
{
    // 2^-24 is half the spacing of floats just above 1, the largest relative error of one
    // rounding.
    const double unit = std::ldexp(1.0, -24);
    // For n = 1024 there are 10 stages, so the bound is 100 * 2^-24, about 6e-6 of the output's
    // RMS level.
    return 10.0 * unit * std::log2(double(n)) * outputRms;
}

// 3 + 5 = 8 is bin 0 and 3 - 5 = -2 is bin n / 2. Such small integers are exact in float, so the
// test needs no tolerance.
TEST(RealFFTFloat, TwoPointsGiveSumAndDifference)
{
    float data[2] = {3.0f, 5.0f};
    RealFFTFloat(2, +1, data);
    EXPECT_EQ(data[0], 8.0f);
    EXPECT_EQ(data[1], -2.0f);
}

TEST(RealFFTFloat, UnitImpulseGivesAFlatRealSpectrum)
{
    for (int n : {4, 8, 64, 1024})
    {
        SCOPED_TRACE(n);
        std::vector<float> data(n, 0.0f);
        data[0] = 1.0f;
        RealFFTFloat(n, +1, data.data());
        EXPECT_NEAR(data[0], 1.0f, 1e-6);
        EXPECT_NEAR(data[1], 1.0f, 1e-6);
        // Pair 0 is left out because data[1] is bin n / 2, which is 1 here, and not a sine sum.
        for (int k = 1; k < n / 2; ++k)
        {
            EXPECT_NEAR(data[2 * k], 1.0f, 1e-6) << k;
            EXPECT_NEAR(data[2 * k + 1], 0.0f, 1e-6) << k;
        }
    }
}

TEST(RealFFTFloat, ForwardMatchesTheDefiningSumAndBackwardUndoesIt)
{
    for (int n : {8, 32, 256, 4096})
    {
        SCOPED_TRACE(n);
        // Seeding with the size makes a failure at one size repeatable without running the others.
        std::mt19937 generator{unsigned(n)};
        std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
        std::vector<float> x(n);
        for (float& sample : x)
            sample = distribution(generator);
        std::vector<float> data = x;
        RealFFTFloat(n, +1, data.data());
        // The spectrum of random samples grows with sqrt(n) and the rounding error with the stage
        // count. For n = 4096 this allows 2e-5 * 64 * 12, about 0.015.
        const double tolerance = 2e-5 * std::sqrt(double(n)) * std::log2(double(n));
        for (int k = 0; k <= n / 2; ++k)
        {
            double sumRe = 0.0, sumSin = 0.0;
            for (int j = 0; j < n; ++j)
            {
                const double angle = kTwoPi * double(j) * double(k) / double(n);
                sumRe += x[j] * std::cos(angle);
                sumSin += x[j] * std::sin(angle);
            }
            if (k == 0)
                EXPECT_NEAR(data[0], sumRe, tolerance);
            else if (k == n / 2)
                EXPECT_NEAR(data[1], sumRe, tolerance);
            else
            {
                EXPECT_NEAR(data[2 * k], sumRe, tolerance) << k;
                // Stored as R - iI = X, so I is the sine sum (the sign the display ignores).
                EXPECT_NEAR(data[2 * k + 1], sumSin, tolerance) << k;
            }
        }
        RealFFTFloat(n, -1, data.data());
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(data[j] * 2.0f / float(n), x[j], 1e-5) << j;
    }
}

// Every size, at an aligned and at an odd float offset (the transform assumes no alignment).
TEST(RealFFTFloat, BothDirectionsMatchADoubleReferenceAtEverySize)
{
    for (int n = 2; n <= 65536; n *= 2)
        for (int offset : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "n " << n << ", offset " << offset);
            const std::vector<float> x = RandomSignal(n, unsigned(n + offset));
            // The spare float leaves room for n samples when data starts at offset 1.
            std::vector<float> buffer(std::size_t(n) + 1, 0.0f);
            float* data = buffer.data() + offset;

            std::vector<Complex> spectrum(x.begin(), x.end());
            ReferenceFFT(spectrum, -1);
            std::copy(x.begin(), x.end(), data);
            RealFFTFloat(n, +1, data);
            const double forwardBound = ErrorBound(n, RootMeanSquare(spectrum));
            double forwardError = 0.0;
            for (int k = 0; k <= n / 2; ++k)
                forwardError = std::max(forwardError, std::abs(PackedBin(data, n, k) - spectrum[k]));
            EXPECT_LE(forwardError, forwardBound);

            // The backward input is the float spectrum just made; its reference is the exact
            // unscaled inverse of that spectrum, n / 2 times the signal it stands for.
            std::vector<Complex> full(static_cast<std::size_t>(n));
            // The reference needs the whole spectrum, so the upper half is filled with conjugates:
            // for n = 8, bin 3 also gives bin 5. Bins 0 and 4 are their own mirrors and are set
            // just once.
            for (int k = 0; k <= n / 2; ++k)
            {
                full[k] = PackedBin(data, n, k);
                if (k > 0 && k < n / 2)
                    full[n - k] = std::conj(full[k]);
            }
            ReferenceFFT(full, +1);
            RealFFTFloat(n, -1, data);
            std::vector<Complex> expected(static_cast<std::size_t>(n));
            // The unscaled reference inverse gives n times the signal, twice what the backward
            // transform leaves.
            for (int j = 0; j < n; ++j)
                expected[j] = 0.5 * full[j];
            const double backwardBound = ErrorBound(n, RootMeanSquare(expected));
            double backwardError = 0.0;
            // The spectrum is conjugate symmetric, so the expected values are real up to rounding
            // and the real part is enough.
            for (int j = 0; j < n; ++j)
                backwardError = std::max(backwardError, std::abs(double(data[j]) - expected[j].real()));
            EXPECT_LE(backwardError, backwardBound);
        }
}

TEST(RealFFTFloat, PureTonesLandInTheirBinWithTheLayoutsSigns)
{
    struct Case
    {
        int n, bin;
        double phase;
    };
    // The bins include the lowest one, 1, and the last one before n / 2, 127 of 256, where an
    // index slip in the packing would show.
    const Case cases[] = {{4, 1, 0.3}, {16, 5, -1.1}, {64, 16, 0.7}, {256, 1, 2.0}, {256, 127, -0.4}, {4096, 1000, 1.3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", bin " << c.bin);
        std::vector<float> data(static_cast<std::size_t>(c.n));
        for (int j = 0; j < c.n; ++j)
            data[j] = float(std::cos(kTwoPi * c.bin * j / c.n + c.phase));
        RealFFTFloat(c.n, +1, data.data());
        // cos(theta j + phase) has X[bin] = n / 2 e^(i phase), stored as R - i I = X.
        const double tolerance = 1e-5 * c.n;
        for (int k = 1; k < c.n / 2; ++k)
        {
            const double re = k == c.bin ? 0.5 * c.n * std::cos(c.phase) : 0.0;
            // For n = 4, bin 1 and phase 0.3 the pair is 2 cos 0.3 = 1.911 and -2 sin 0.3 =
            // -0.591.
            const double im = k == c.bin ? -0.5 * c.n * std::sin(c.phase) : 0.0;
            EXPECT_NEAR(data[2 * k], re, tolerance) << k;
            EXPECT_NEAR(data[2 * k + 1], im, tolerance) << k;
        }
        EXPECT_NEAR(data[0], 0.0, tolerance);
        EXPECT_NEAR(data[1], 0.0, tolerance);
    }
}

TEST(RealFFTFloat, AllocatesNothing)
{
    for (int n : {2, 16, 64, 4096, 65536})
    {
        std::vector<float> data = RandomSignal(n, 7u);
        // The counter starts after the vector has its memory, so only the two transforms are
        // measured.
        Corvel::Test::CAllocationCounter counter;
        RealFFTFloat(n, +1, data.data());
        RealFFTFloat(n, -1, data.data());
        EXPECT_EQ(counter.GetCount(), 0u) << n;
        EXPECT_EQ(counter.GetPeakBytes(), 0u) << n;
    }
}

// Accepted sizes are powers of two from 2 upwards. 1 is too small, 3 and 6 are no powers of two,
// and 0 and -8 must not reach any indexing.
TEST(RealFFTFloat, InvalidSizesLeaveDataUntouched)
{
    for (int n : {0, 1, 3, 6, -8})
    {
        float data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        RealFFTFloat(n, +1, data);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(data[j], float(j + 1)) << n;
    }
}

} // namespace
