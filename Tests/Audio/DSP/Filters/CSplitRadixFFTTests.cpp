#include "Platform/RealFFT/CSplitRadixFFT.h"

#include "Tests/Audio/DSP/Filters/ConvolutionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{

using realfft::CSplitRadixFFT;

constexpr double kTwoPi = 6.283185307179586;

using Corvel::Test::Convolution::RandomSignal;

TEST(CSplitRadixFFT, ForwardMatchesTheDefiningSumWithRealEndBins)
{
    for (std::size_t n : {2u, 4u, 8u, 16u, 64u, 512u})
    {
        SCOPED_TRACE(n);
        CSplitRadixFFT fft;
        ASSERT_TRUE(fft.SetSize(n));
        ASSERT_EQ(fft.GetComplexSize(), n / 2 + 1);
        const std::vector<float> x = RandomSignal(n, 7);
        std::vector<float> re(n / 2 + 1, 99.0f), im(n / 2 + 1, 99.0f);
        fft.Forward(x.data(), re.data(), im.data());
        for (std::size_t k = 0; k <= n / 2; ++k)
        {
            double sumRe = 0.0, sumIm = 0.0;
            for (std::size_t j = 0; j < n; ++j)
            {
                const double angle = -kTwoPi * double(j) * double(k) / double(n);
                sumRe += x[j] * std::cos(angle);
                sumIm += x[j] * std::sin(angle);
            }
            const double tolerance = 1e-5 * std::sqrt(double(n)) * std::log2(double(n) + 1.0);
            EXPECT_NEAR(re[k], sumRe, tolerance) << "bin " << k;
            EXPECT_NEAR(im[k], sumIm, tolerance) << "bin " << k;
        }
        EXPECT_EQ(im[0], 0.0f);
        EXPECT_EQ(im[n / 2], 0.0f);
    }
}

TEST(CSplitRadixFFT, InverseOfForwardReturnsTheInput)
{
    for (std::size_t n = 2; n <= 65536; n *= 2)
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
        EXPECT_LT(worst, 2e-6 * std::log2(double(n) + 1.0));
    }
}

TEST(CSplitRadixFFT, SizesOtherThanPowersOfTwoAreRefused)
{
    CSplitRadixFFT fft;
    for (std::size_t n : {std::size_t(1), std::size_t(3), std::size_t(12), std::size_t(1000),
                          CSplitRadixFFT::kMaxSize * 2})
    {
        EXPECT_FALSE(fft.SetSize(n)) << n;
        EXPECT_EQ(fft.GetSize(), 0u);
        EXPECT_EQ(fft.GetComplexSize(), 0u);
    }
    ASSERT_TRUE(fft.SetSize(8));
    EXPECT_TRUE(fft.SetSize(8));
    EXPECT_EQ(fft.GetSize(), 8u);
    EXPECT_TRUE(fft.SetSize(0));
    EXPECT_EQ(fft.GetSize(), 0u);
}

} // namespace
