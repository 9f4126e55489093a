/*
 * Tests the planes that turn a position in two dimensions into a vector of normalised pickup
 * parameters. A plane holds its stock points followed by four box corners, joined into triangles;
 * inside the box a position from 0 to 100 on each axis blends the three points around it, and
 * outside it the mean plus two principal axes takes over. The planes are static data shared by all
 * tests, so Build has to succeed before anything is read, and the fixture sees to that.
 */
#include "PluginsFilters/CCustomPickupPlanes.h"

#include "DataModel/CParamsValues.h"
#include "PluginsFilters/StockPickupModels.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

using namespace PluginsFilters;
using Planes = CCustomPickupPlanes;
constexpr std::int32_t kN = Planes::kValueCount;

class CustomPickupPlanes : public ::testing::Test
{
protected:
    // This runs before every test, so Build is called again and again in a run of the whole suite
    // and must keep returning true.
    void SetUp() override { ASSERT_TRUE(Planes::Build()); }
};

// Reads a stock model into the layout the planes use. The vector leaves out parameter 0, so
// parameter k + 1 lands in values[k]; the same shift explains the "- 1" wherever a parameter
// constant indexes a vector. The array must have room for kN values.
void ReadNormalizedModel(std::int32_t model, double* values)
{
    Corvel::Audio::DSP::CParamsValues plain(kPickupParamCount);
    ASSERT_TRUE(ReadStockPickupModel(model, plain));
    for (std::int32_t k = 0; k < kN; ++k)
        values[k] = NormalizePickupValue(k + 1, plain.GetValue(k + 1));
}

TEST_F(CustomPickupPlanes, BuildingFromManyThreadsGivesOneTriangulation)
{
    bool results[4] = {};
    std::thread threads[4];
    // Every thread writes an element of its own, and the joins come before the results are read,
    // so the array needs no lock.
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&results, i] { results[i] = Planes::Build(); });
    for (auto& t : threads)
        t.join();
    for (bool r : results)
        EXPECT_TRUE(r);
    // The counts fit the rule for triangulations, 2n - 2 - b triangles for n points with b of them
    // on the boundary. With b = 8 the 20 points give 40 - 2 - 8 = 30 triangles, and the 12 points
    // give 24 - 2 - 8 = 14.
    EXPECT_EQ(Planes::GetPointCount(Planes::kElectric), 20);
    EXPECT_EQ(Planes::GetTriangleCount(Planes::kElectric), 30);
    EXPECT_EQ(Planes::GetPointCount(Planes::kAcoustic), 12);
    EXPECT_EQ(Planes::GetTriangleCount(Planes::kAcoustic), 14);
}

TEST_F(CustomPickupPlanes, CornersSitOnTheBoxCorners)
{
    struct SCase
    {
        Planes::EPlane plane;
        std::int32_t first;
        double minX, maxX, minY, maxY;
    };
    const SCase cases[] = {
        {Planes::kElectric, 16, 0.091114, 1.251522, 0.755563, 1.355988},
        {Planes::kAcoustic, 8, -0.700687, -0.061607, -1.213941, -0.772752},
    };
    for (const SCase& c : cases)
    {
        // Corners are stored with x changing fastest: low x and low y first, then high x, then the
        // same pair at high y. They follow the stock points, hence the first indices 16 and 8.
        const double xs[4] = {c.minX, c.maxX, c.minX, c.maxX};
        const double ys[4] = {c.minY, c.minY, c.maxY, c.maxY};
        for (std::int32_t i = 0; i < 4; ++i)
        {
            double values[kN];
            double x = 0.0, y = 0.0;
            ASSERT_TRUE(Planes::GetPoint(c.plane, c.first + i, values, x, y));
            EXPECT_EQ(x, xs[i]);
            EXPECT_EQ(y, ys[i]);
        }
    }
}

TEST_F(CustomPickupPlanes, StockPointsKeepTheirModelsExceptTheElectricVintage)
{
    double expected[kN];
    double values[kN];
    double x = 0.0, y = 0.0;
    ReadNormalizedModel(4, expected); // Single Tele
    ASSERT_TRUE(Planes::GetPoint(Planes::kElectric, 4, values, x, y));
    for (std::int32_t k = 0; k < kN; ++k)
        EXPECT_DOUBLE_EQ(values[k], expected[k]) << k;

    ReadNormalizedModel(1, expected); // Single Vintage
    ASSERT_TRUE(Planes::GetPoint(Planes::kElectric, 1, values, x, y));
    // Five values of this point are checked against fixed settings in plain units rather than
    // against the stock model. From kPickupP3Frequency on the vector must equal the model again.
    EXPECT_NEAR(PickupValueFromPosition(kPickupP1Frequency, values[kPickupP1Frequency - 1]), 450.0, 1e-9);
    EXPECT_NEAR(PickupValueFromPosition(kPickupP1Gain, values[kPickupP1Gain - 1]), 1.0, 1e-9);
    EXPECT_NEAR(PickupValueFromPosition(kPickupP2Frequency, values[kPickupP2Frequency - 1]), 8744.58, 1e-6);
    EXPECT_NEAR(PickupValueFromPosition(kPickupP2Bandwidth, values[kPickupP2Bandwidth - 1]), 2.31013, 1e-9);
    EXPECT_NEAR(PickupValueFromPosition(kPickupP2Gain, values[kPickupP2Gain - 1]), 12.0, 1e-9);
    for (std::int32_t k = kPickupP3Frequency - 1; k < kN; ++k)
        EXPECT_DOUBLE_EQ(values[k], expected[k]) << k;
}

TEST_F(CustomPickupPlanes, StockPositionsAreProjectionsOnThePrincipalAxes)
{
    // Catches a mistyped model value or a wrong normalization: each stored position
    // is the point's normalized vector projected on the plane's axes.
    const double electric1[kN] = {0.025089, -0.036022, 0.000035, -0.010879, -0.599872, 0.22297,
        0.106078, -0.427696, 0.348031, -0.073921, 0.226973, 0.150557, 0.180616, 0.347548, 0.08364,
        0.125961, -0.130957, 0.004432, 0, 0, 0};
    const double electric2[kN] = {-0.094858, -0.03737, -0.054752, 0.008719, -0.103518, 0.116695,
        0.07109, 0.495584, 0.214812, 0.539195, -0.309746, 0.121579, -0.111573, 0.258682, -0.013246,
        0.337692, -0.184726, -0.190373, 0, 0, 0};
    const double acoustic1[kN] = {0, 0.06803, 0.271153, -0.457119, 0.044875, 0.122638, -0.113856,
        0.105256, 0.088306, -0.212022, 0.190491, 0.122667, -0.626895, 0.247596, -0.096253, -0.063386,
        0, 0.316427, 0, 0, 0};
    const double acoustic2[kN] = {0, -0.09041, -0.612095, -0.113364, -0.066071, -0.238801,
        0.064534, -0.11658, -0.327039, 0.04994, 0.039757, 0.079953, -0.225928, -0.191036, -0.535426,
        0.073596, 0, 0.167664, 0, 0, 0};
    struct SCase
    {
        Planes::EPlane plane;
        std::int32_t stockCount;
        const double* a1;
        const double* a2;
    };
    const SCase cases[] = {{Planes::kElectric, 16, electric1, electric2}, {Planes::kAcoustic, 8, acoustic1, acoustic2}};
    for (const SCase& c : cases)
        for (std::int32_t i = 0; i < c.stockCount; ++i)
        {
            double v[kN];
            double x = 0.0, y = 0.0;
            ASSERT_TRUE(Planes::GetPoint(c.plane, i, v, x, y));
            double px = 0.0, py = 0.0;
            for (std::int32_t k = 0; k < kN; ++k)
            {
                // The vector is projected as it stands, without taking the mean off, so the
                // positions are not centred on zero. That is why the test beyond the box subtracts
                // 0.615168 and 0.990283 before it applies the axes.
                px += v[k] * c.a1[k];
                py += v[k] * c.a2[k];
            }
            // The tolerance leaves room for axis components given to only six decimals, whose
            // rounding errors add up over 21 products.
            EXPECT_NEAR(px, x, 2e-5) << c.plane << " point " << i;
            EXPECT_NEAR(py, y, 2e-5) << c.plane << " point " << i;
        }
}

TEST_F(CustomPickupPlanes, MiddleOfTheElectricPlaneBlendsTeleP90AndModernbucker)
{
    double values[kN];
    ASSERT_TRUE(Planes::ComputeCustomVector(Planes::kElectric, 50.0, 50.0, values));
    double tele[kN], p90[kN], modern[kN];
    ReadNormalizedModel(4, tele);
    ReadNormalizedModel(7, p90);
    ReadNormalizedModel(12, modern);
    for (std::int32_t k = 0; k < kN; ++k)
        EXPECT_NEAR(values[k], 0.5066 * tele[k] + 0.2968 * p90[k] + 0.1967 * modern[k], 2e-4) << k;
    auto plain = [&values](std::int32_t param) { return PickupValueFromPosition(param, values[param - 1]); };
    EXPECT_NEAR(plain(kPickupP1Frequency), 170.2, 0.05);
    EXPECT_NEAR(plain(kPickupP2Gain), 7.39, 0.005);
    EXPECT_NEAR(plain(kPickupHSGain), 3.31, 0.005);
    EXPECT_NEAR(plain(kPickupGain), -5.61, 0.005);
}

TEST_F(CustomPickupPlanes, MiddleOfTheAcousticPlaneBlendsSim2ModernDreadAndMiniJumbo)
{
    double values[kN];
    ASSERT_TRUE(Planes::ComputeCustomVector(Planes::kAcoustic, 50.0, 50.0, values));
    double sim2[kN], dread[kN], jumbo[kN];
    ReadNormalizedModel(20, sim2);
    ReadNormalizedModel(22, dread);
    ReadNormalizedModel(24, jumbo);
    // Here the rounded weights 0.0747, 0.3835 and 0.5418 add up to exactly 1.
    for (std::int32_t k = 0; k < kN; ++k)
        EXPECT_NEAR(values[k], 0.0747 * sim2[k] + 0.3835 * dread[k] + 0.5418 * jumbo[k], 2e-4) << k;
}

TEST_F(CustomPickupPlanes, OutsideEveryTriangleTheAxesCarryTheMean)
{
    // Beyond the box: mean + offsets along the principal axes, before the clamp.
    double inside[kN];
    double outside[kN];
    ASSERT_TRUE(Planes::ComputeCustomVector(Planes::kElectric, 50.0, 50.0, inside));
    // A coordinate of 400 is four box heights above the lower edge, so no triangle contains the
    // position.
    ASSERT_TRUE(Planes::ComputeCustomVector(Planes::kElectric, 50.0, 400.0, outside));
    double stock[kN], mean[kN] = {};
    double x = 0.0, y = 0.0;
    for (std::int32_t i = 0; i < 16; ++i)
    {
        ASSERT_TRUE(Planes::GetPoint(Planes::kElectric, i, stock, x, y));
        for (std::int32_t k = 0; k < kN; ++k)
            mean[k] += stock[k] / 16.0;
    }
    // Parameters 19 to 21 lie off both axes, so they stay at the mean.
    for (std::int32_t k = 18; k < kN; ++k)
        EXPECT_NEAR(outside[k], std::clamp(mean[k], 0.0, 1.0), 1e-12) << k;
    // Converts the position to plane units: one step is a hundredth of the box side, (1.355988 -
    // 0.755563) / 100 = 0.00600425. Y becomes 3.157263, far above the upper edge at 1.355988, and
    // X becomes 0.671318. The low shelf value then moves from its mean by about -0.0006 along the
    // first axis and 0.0189 along the second.
    const double Y = 400.0 * 0.00600425 + 0.755563;
    const double X = 50.0 * 0.01160408 + 0.091114;
    const double a1LSGain = -0.010879, a2LSGain = 0.008719; // small components stay in range
    EXPECT_NEAR(outside[kPickupLSGain - 1],
        std::clamp(mean[kPickupLSGain - 1] + (X - 0.615168) * a1LSGain + (Y - 0.990283) * a2LSGain, 0.0, 1.0), 1e-5);
}

TEST_F(CustomPickupPlanes, ResultsStayWithinTheEqualisersRange)
{
    // Corner points leave 0 to 1 (a cut slope below 0, a frequency past the top);
    // the equaliser must get the nearest valid setting, not the raw blend.
    bool sawOutOfRange = false;
    const double edges[] = {0.0, 100.0};
    for (Planes::EPlane plane : {Planes::kElectric, Planes::kAcoustic})
    {
        const std::int32_t firstCorner = Planes::GetPointCount(plane) - 4;
        for (std::int32_t i = 0; i < 4; ++i)
        {
            double corner[kN], values[kN];
            double x = 0.0, y = 0.0;
            ASSERT_TRUE(Planes::GetPoint(plane, firstCorner + i, corner, x, y));
            // i % 2 picks the x edge and i / 2 the y edge, in the order the corners are stored: i
            // = 1 is (100, 0) and i = 2 is (0, 100). The position therefore falls on the very
            // corner read above.
            ASSERT_TRUE(Planes::ComputeCustomVector(plane, edges[i % 2], edges[i / 2], values));
            for (std::int32_t k = 0; k < kN; ++k)
            {
                sawOutOfRange = sawOutOfRange || corner[k] < 0.0 || corner[k] > 1.0;
                EXPECT_GE(values[k], 0.0) << plane << " corner " << i << " value " << k;
                EXPECT_LE(values[k], 1.0) << plane << " corner " << i << " value " << k;
            }
        }
    }
    // If no stored corner left the range, the bounds above would hold even without a clamp and
    // prove nothing.
    EXPECT_TRUE(sawOutOfRange);

    double values[kN];
    // Steps of 12.5 are exact in binary, so both loops do reach 100 and cover 9 x 9 positions on
    // each plane.
    for (double cx = 0.0; cx <= 100.0; cx += 12.5)
        for (double cy = 0.0; cy <= 100.0; cy += 12.5)
            for (Planes::EPlane plane : {Planes::kElectric, Planes::kAcoustic})
            {
                ASSERT_TRUE(Planes::ComputeCustomVector(plane, cx, cy, values));
                EXPECT_GE(PickupValueFromPosition(kPickupLCSlope, values[kPickupLCSlope - 1]), 0.0);
                EXPECT_GE(PickupValueFromPosition(kPickupHCSlope, values[kPickupHCSlope - 1]), 0.0);
                EXPECT_LE(PickupValueFromPosition(kPickupHCFrequency, values[kPickupHCFrequency - 1]), 22000.0 + 1e-9);
            }
}

TEST_F(CustomPickupPlanes, HostileInputsGiveFiniteValuesInRange)
{
    const double inputs[][2] = {{NAN, 50.0}, {50.0, NAN}, {INFINITY, 0.0}, {-INFINITY, 1e300}, {-1e308, 1e308}};
    for (const auto& in : inputs)
    {
        double values[kN];
        // The return value is left unchecked. Accepted or not, the call must fill the whole array,
        // which starts uninitialised, with finite values from 0 to 1.
        Planes::ComputeCustomVector(Planes::kAcoustic, in[0], in[1], values);
        for (double v : values)
            EXPECT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 1.0) << in[0] << ", " << in[1];
    }
    double values[kN];
    // A plane value that is neither of the two known ones is refused.
    EXPECT_FALSE(Planes::ComputeCustomVector(static_cast<Planes::EPlane>(2), 50.0, 50.0, values));
}

TEST_F(CustomPickupPlanes, ComputingAllocatesNothing)
{
    double values[kN];
    // The fixture has already built the planes, so the memory taken by Build is not counted. The
    // loop walks a diagonal of each plane in 21 steps.
    Corvel::Test::CAllocationCounter counter;
    for (double c = 0.0; c <= 100.0; c += 5.0)
    {
        Planes::ComputeCustomVector(Planes::kElectric, c, 100.0 - c, values);
        Planes::ComputeCustomVector(Planes::kAcoustic, 100.0 - c, c, values);
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
