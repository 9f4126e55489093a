#include "Audio/DSP/RealFFTDouble.h"
#include "Audio/DSP/TFFT.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace Corvel::Audio::DSP::Algorithm {
namespace {

constexpr double kPi = std::numbers::pi;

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

std::vector<double> Forward(std::vector<double> a)
{
    CScratch scratch(static_cast<std::int32_t>(a.size()));
    scratch.Transform(a, 1);
    return a;
}

std::vector<double> RandomSignal(std::int32_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n));
    for (double& value : a)
        value = uniform(generator);
    return a;
}

std::vector<std::int32_t> PowersOfTwo(std::int32_t from, std::int32_t to)
{
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = from; n <= to; n *= 2)
        sizes.push_back(n);
    return sizes;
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
    std::vector<double> a{8.0, -2.0};
    CScratch scratch(2);
    scratch.Transform(a, -1);
    EXPECT_EQ(a, (std::vector<double>{3.0, 5.0})); // n / 2 = 1 times the input
}

// Every bin of a random signal against the defining sums, evaluated in long double.
TEST(RealFFTDoubleTest, MatchesTheDefiningSumsInEveryBin)
{
    for (std::int32_t n : PowersOfTwo(2, 2048))
    {
        const std::vector<double> input = RandomSignal(n, 7u + static_cast<unsigned>(n));
        const std::vector<double> out = Forward(input);
        double worst = 0.0;
        for (std::int32_t k = 0; k <= n / 2; ++k)
        {
            long double r = 0.0L;
            long double i = 0.0L;
            for (std::int32_t j = 0; j < n; ++j)
            {
                const long double angle = 2.0L * std::numbers::pi_v<long double> *
                                          static_cast<long double>((static_cast<std::int64_t>(j) * k) % n) / n;
                r += input[j] * std::cos(angle);
                i += input[j] * std::sin(angle);
            }
            const double gotR = k == 0 ? out[0] : k == n / 2 ? out[1] : out[2 * k];
            const double gotI = k == 0 || k == n / 2 ? 0.0 : out[2 * k + 1];
            const double wantI = k == 0 || k == n / 2 ? 0.0 : static_cast<double>(i);
            worst = std::max({worst, std::abs(gotR - static_cast<double>(r)), std::abs(gotI - wantI)});
        }
        EXPECT_LT(worst, 1e-12 * n) << n;
    }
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

TEST(RealFFTDoubleTest, TablesBuiltForALargerSizeServeSmallerSizes)
{
    CScratch shared(8192);
    std::vector<double> large = RandomSignal(8192, 1u);
    shared.Transform(large, 1);
    for (std::int32_t n : PowersOfTwo(2, 4096))
    {
        const std::vector<double> input = RandomSignal(n, 11u);
        std::vector<double> a = input;
        shared.Transform(a, 1);
        EXPECT_EQ(a, Forward(input)) << n;
    }
}

TEST(TFFTTest, SetSizeRebuildsForANewSizeAndMatchesAFreshObject)
{
    TFFT<double> reused;
    reused.SetSize(4096);
    std::vector<double> warmUp = RandomSignal(4096, 5u);
    reused.Forward(warmUp.data());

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
