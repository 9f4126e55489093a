#include "Audio/DSP/Filters/RealFFTFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

using Corvel::Audio::DSP::Algorithm::RealFFTFloat;

constexpr double kTwoPi = 6.283185307179586;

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
        std::mt19937 generator{unsigned(n)};
        std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
        std::vector<float> x(n);
        for (float& sample : x)
            sample = distribution(generator);
        std::vector<float> data = x;
        RealFFTFloat(n, +1, data.data());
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
