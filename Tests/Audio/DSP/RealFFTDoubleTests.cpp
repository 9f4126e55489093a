#include "Audio/DSP/RealFFTDouble.h"

#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Support/ReferenceFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace Corvel::Audio::DSP::Algorithm {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr long double kPiLong = std::numbers::pi_v<long double>;

// Tables sized by the routine's own minimum, unbuilt.
struct CScratch
{
    explicit CScratch(std::int32_t n)
        : workArea(static_cast<std::size_t>(2 + std::ceil(std::sqrt(n / 2.0))), 0)
        , table(static_cast<std::size_t>(std::max(n / 2, 1)), 0.0)
    {
    }
    void Transform(std::vector<double>& a, std::int32_t direction)
    {
        RealFFTDouble(static_cast<std::int32_t>(a.size()), direction, a.data(), workArea.data(), table.data());
    }
    std::vector<std::int32_t> workArea;
    std::vector<double> table;
};

std::vector<double> Transformed(std::vector<double> a, std::int32_t direction)
{
    CScratch scratch(static_cast<std::int32_t>(a.size()));
    scratch.Transform(a, direction);
    return a;
}

std::vector<double> Forward(std::vector<double> a)
{
    return Transformed(std::move(a), 1);
}

using TestSupport::RandomSignal;

std::vector<std::int32_t> PowersOfTwo(std::int32_t from, std::int32_t to)
{
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = from; n <= to; n *= 2)
        sizes.push_back(n);
    return sizes;
}

using LongComplex = std::complex<long double>;

// The forward layout: R[0], R[n/2], then R[k], I[k] for 0 < k < n/2, with
// R[k] = sum a[j] cos(2 pi jk / n) and I[k] = sum a[j] sin(2 pi jk / n).
std::vector<long double> ReferenceForward(const std::vector<double>& a)
{
    const std::size_t n = a.size();
    const std::vector<LongComplex> spectrum = Test::ReferenceFFT(std::vector<LongComplex>(a.begin(), a.end()), -1);
    std::vector<long double> out(n);
    out[0] = spectrum[0].real();
    out[1] = spectrum[n / 2].real();
    for (std::size_t k = 1; k < n / 2; ++k)
    {
        out[2 * k] = spectrum[k].real();
        out[2 * k + 1] = -spectrum[k].imag(); // X[k] = R[k] - i I[k]
    }
    return out;
}

// What the backward direction makes of an array in the forward layout: n / 2 times the
// signal whose forward transform that array is.
std::vector<long double> ReferenceBackward(const std::vector<double>& a)
{
    const std::size_t n = a.size();
    std::vector<LongComplex> spectrum(n);
    spectrum[0] = a[0];
    spectrum[n / 2] += a[1];
    for (std::size_t k = 1; k < n / 2; ++k)
    {
        spectrum[k] = LongComplex(a[2 * k], -a[2 * k + 1]);
        spectrum[n - k] = std::conj(spectrum[k]);
    }
    const std::vector<LongComplex> signal = Test::ReferenceFFT(spectrum, +1);
    std::vector<long double> out(n);
    for (std::size_t j = 0; j < n; ++j)
        out[j] = signal[j].real() / 2.0L;
    return out;
}

// |got - want| / |want| over the whole array (Euclidean norms).
double RelativeError(const std::vector<double>& got, const std::vector<long double>& want)
{
    long double error = 0.0L;
    long double norm = 0.0L;
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        const long double difference = static_cast<long double>(got[i]) - want[i];
        error += difference * difference;
        norm += want[i] * want[i];
    }
    return static_cast<double>(std::sqrt(error / norm));
}

// A transform of n = 2^b points built from b stages of butterflies keeps its error in
// norm within a small multiple of b roundings of the norm.
double ErrorBound(std::int32_t n)
{
    return 2.0 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::log2(static_cast<double>(n)));
}

// The reference itself against the defining sums, so that it vouches for sign and layout.
TEST(RealFFTDoubleTest, ReferenceAgreesWithTheDefiningSums)
{
    for (std::int32_t n : PowersOfTwo(2, 64))
    {
        const std::vector<double> input = RandomSignal(n, 21u + static_cast<unsigned>(n));
        const std::vector<long double> reference = ReferenceForward(input);
        for (std::int32_t k = 0; k <= n / 2; ++k)
        {
            long double r = 0.0L;
            long double i = 0.0L;
            for (std::int32_t j = 0; j < n; ++j)
            {
                const long double angle = 2.0L * kPiLong * static_cast<long double>((j * k) % n) / n;
                r += input[j] * std::cos(angle);
                i += input[j] * std::sin(angle);
            }
            const long double gotR = k == 0 ? reference[0] : k == n / 2 ? reference[1] : reference[2 * k];
            ASSERT_NEAR(static_cast<double>(gotR), static_cast<double>(r), 1e-15) << n << " bin " << k;
            if (k != 0 && k != n / 2)
            {
                ASSERT_NEAR(static_cast<double>(reference[2 * k + 1]), static_cast<double>(i), 1e-15) << n << " bin " << k;
            }
        }
        // Backward of the forward layout is n / 2 times the input.
        std::vector<double> layout(reference.begin(), reference.end());
        const std::vector<long double> back = ReferenceBackward(layout);
        for (std::int32_t j = 0; j < n; ++j)
            ASSERT_NEAR(static_cast<double>(back[j]), input[j] * n / 2.0, 1e-13) << n << " sample " << j;
    }
}

// Every size the transform has a code path for: the fixed small kernels, the first step
// on interleaved values, the steps on blocks, every shape of the final permutation.
TEST(RealFFTDoubleTest, BothDirectionsMatchTheLongDoubleReference)
{
    for (std::int32_t n : PowersOfTwo(2, 65536))
    {
        const std::vector<double> input = RandomSignal(n, 100u + static_cast<unsigned>(n));
        EXPECT_LE(RelativeError(Forward(input), ReferenceForward(input)), ErrorBound(n)) << "forward " << n;
        EXPECT_LE(RelativeError(Transformed(input, -1), ReferenceBackward(input)), ErrorBound(n)) << "backward " << n;
    }
}

TEST(RealFFTDoubleTest, ImpulseGivesOneInEveryRealPartAndZeroImaginaryParts)
{
    for (std::int32_t n : PowersOfTwo(2, 4096))
    {
        std::vector<double> a(static_cast<std::size_t>(n), 0.0);
        a[0] = 1.0;
        const std::vector<double> out = Forward(a);
        EXPECT_NEAR(out[0], 1.0, 1e-12) << n;
        EXPECT_NEAR(out[1], 1.0, 1e-12) << n;
        for (std::int32_t k = 1; k < n / 2; ++k)
        {
            ASSERT_NEAR(out[2 * k], 1.0, 1e-12) << n << " bin " << k;
            ASSERT_NEAR(out[2 * k + 1], 0.0, 1e-12) << n << " bin " << k;
        }
    }
}

TEST(RealFFTDoubleTest, ConstantGivesTheSumAtDcOnly)
{
    for (std::int32_t n : PowersOfTwo(2, 4096))
    {
        const std::vector<double> out = Forward(std::vector<double>(static_cast<std::size_t>(n), 1.0));
        EXPECT_NEAR(out[0], n, 1e-12 * n) << n;
        for (std::int32_t i = 1; i < n; ++i)
            ASSERT_NEAR(out[i], 0.0, 1e-12 * n) << n << " position " << i;
    }
}

TEST(RealFFTDoubleTest, CosineAndSineOfBinThreeLandOnPositionsSixAndSeven)
{
    for (std::int32_t n : PowersOfTwo(8, 4096))
    {
        std::vector<double> cosine(static_cast<std::size_t>(n));
        std::vector<double> sine(static_cast<std::size_t>(n));
        for (std::int32_t j = 0; j < n; ++j)
        {
            cosine[j] = std::cos(2.0 * kPi * 3.0 * j / n);
            sine[j] = std::sin(2.0 * kPi * 3.0 * j / n);
        }
        const std::vector<double> c = Forward(cosine);
        const std::vector<double> s = Forward(sine);
        for (std::int32_t i = 0; i < n; ++i)
        {
            ASSERT_NEAR(c[i], i == 6 ? n / 2.0 : 0.0, 1e-9) << n << " position " << i;
            // The sine sum carries the plus sign.
            ASSERT_NEAR(s[i], i == 7 ? n / 2.0 : 0.0, 1e-9) << n << " position " << i;
        }
    }
}

TEST(RealFFTDoubleTest, SizeTwoIsSumAndDifference)
{
    EXPECT_EQ(Forward({3.0, 5.0}), (std::vector<double>{8.0, -2.0}));
    EXPECT_EQ(Transformed({8.0, -2.0}, -1), (std::vector<double>{3.0, 5.0})); // n / 2 = 1 times the input
}

TEST(RealFFTDoubleTest, ForwardThenBackwardTimesTwoOverNRestoresTheInput)
{
    for (std::int32_t n : PowersOfTwo(2, 65536))
    {
        const std::vector<double> input = RandomSignal(n, static_cast<unsigned>(n));
        std::vector<double> a = input;
        CScratch scratch(n);
        scratch.Transform(a, 1);
        scratch.Transform(a, -1);
        double worst = 0.0;
        double largest = 0.0;
        for (std::int32_t j = 0; j < n; ++j)
        {
            worst = std::max(worst, std::abs(a[j] * 2.0 / n - input[j]));
            largest = std::max(largest, std::abs(input[j]));
        }
        EXPECT_LE(worst, 1e-12 * largest) << n;
    }
}

// Any value of direction's sign selects the direction.
TEST(RealFFTDoubleTest, DirectionIsTakenFromTheSignOnly)
{
    const std::vector<double> input = RandomSignal(64, 3u);
    std::vector<double> a = input;
    CScratch scratch(64);
    scratch.Transform(a, 0);
    EXPECT_EQ(a, Forward(input));
    std::vector<double> b = a;
    scratch.Transform(a, -1);
    scratch.Transform(b, -7);
    EXPECT_EQ(a, b);
}

// A smaller size reads the larger tables with a stride, in both directions.
TEST(RealFFTDoubleTest, TablesBuiltForALargerSizeServeSmallerSizes)
{
    CScratch shared(65536);
    std::vector<double> large = RandomSignal(65536, 1u);
    shared.Transform(large, 1);
    for (std::int32_t n : PowersOfTwo(2, 32768))
        for (std::int32_t direction : {1, -1})
        {
            const std::vector<double> input = RandomSignal(n, 11u);
            std::vector<double> a = input;
            shared.Transform(a, direction);
            EXPECT_EQ(a, Transformed(input, direction)) << n << " direction " << direction;
        }
}

} // namespace
} // namespace Corvel::Audio::DSP::Algorithm
