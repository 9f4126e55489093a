/*
 * Checks a Butterworth cascade whose order may be fractional, both in its coefficients and in the
 * signal it produces. A design call sets the second-order sections, a first-order section and two
 * blend weights; ProcessSample then runs a sample through them using one channel's state. Expected
 * sections come from separately written formulas, and CascadeResponse turns the designed fields
 * into a complex response to compare with. The constructor or Prepare fixes the largest order, and
 * later designs must stay within that storage without allocating.
 */
#include "Audio/DSP/Filters/ButterworthFilterProc.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

namespace Corvel::Audio::DSP::Algorithm {
namespace {

using CProc = ButterworthFilterProc<double>;
using CComplex = std::complex<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kCutoff = kPi / 24.0; // 1 kHz at 48 kHz

// The cookbook second-order low-pass or high-pass at angle w with quality q.
CProc::CSection CookbookSection(double w, double q, bool highPass)
{
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    CProc::CSection s;
    // Both forms have unit gain in the passband: the low-pass at angle 0, the high-pass at pi.
    s.inputCoeff0 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
    s.inputCoeff1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
    s.inputCoeff2 = s.inputCoeff0;
    // Feedback coefficients are stored with the sign they have when added to the output, the
    // negative of the usual denominator terms. SectionResponse therefore subtracts them from 1.
    s.outputCoeff1 = 2.0 * c / a0;
    s.outputCoeff2 = -(1.0 - alpha) / a0;
    return s;
}

void ExpectSection(const CProc::CSection& actual, const CProc::CSection& expected)
{
    EXPECT_NEAR(actual.inputCoeff0, expected.inputCoeff0, 1e-12);
    EXPECT_NEAR(actual.inputCoeff1, expected.inputCoeff1, 1e-12);
    EXPECT_NEAR(actual.inputCoeff2, expected.inputCoeff2, 1e-12);
    EXPECT_NEAR(actual.outputCoeff1, expected.outputCoeff1, 1e-12);
    EXPECT_NEAR(actual.outputCoeff2, expected.outputCoeff2, 1e-12);
}

CComplex SectionResponse(const CProc::CSection& s, double w)
{
    const CComplex z1 = std::polar(1.0, -w);
    const CComplex z2 = z1 * z1;
    return (s.inputCoeff0 + s.inputCoeff1 * z1 + s.inputCoeff2 * z2) /
           (1.0 - s.outputCoeff1 * z1 - s.outputCoeff2 * z2);
}

// The response of the cascade as it processes, weights included.
CComplex CascadeResponse(const CProc& proc, double w)
{
    CComplex h(1.0, 0.0);
    const std::size_t count = proc.sections.size();
    // A last weight of 0 means that nothing is fading, and the last section counts in full; it
    // does not switch the section off. Order 3 relies on this, with one full section and a last
    // weight of 0. The first-order weight differs: 0 there leaves the section out.
    const bool fadeLast = count > 0 && proc.lastSectionWeight != 0.0;
    for (std::size_t j = 0; j < count; ++j)
    {
        const CComplex section = SectionResponse(proc.sections[j], w);
        if (fadeLast && j + 1 == count)
            h *= proc.lastSectionWeight * section + (1.0 - proc.lastSectionWeight);
        else
            h *= section;
    }
    if (proc.firstOrderWeight != 0.0)
    {
        const CComplex z1 = std::polar(1.0, -w);
        const auto& f = proc.firstOrder;
        const CComplex first = (f.inputCoeff0 + f.inputCoeff1 * z1) / (1.0 - f.outputCoeff1 * z1);
        h *= proc.firstOrderWeight * first + (1.0 - proc.firstOrderWeight);
    }
    return h;
}

// Order 7 splits into three second-order sections and one first-order section. The coefficients
// stay zero until a design call.
TEST(ButterworthFilterProc, StartsWithZeroSectionsForItsOrder)
{
    const CProc proc(2, 7);
    EXPECT_EQ(proc.sections.size(), 3u);
    EXPECT_TRUE(proc.odd);
    EXPECT_EQ(proc.lastSectionWeight, 0.0);
    EXPECT_EQ(proc.firstOrderWeight, 0.0);
    EXPECT_DOUBLE_EQ(proc.angleStep, kPi / 7.0);
    EXPECT_EQ(proc.sections[2].inputCoeff0, 0.0);
    ASSERT_EQ(proc.channelStates.size(), 2u);
    EXPECT_EQ(proc.channelStates[1].sections.size(), 3u);
    EXPECT_EQ(proc.channelStates[1].order, 7);
    EXPECT_EQ(proc.GetMaxOrder(), 7);
}

TEST(ButterworthFilterProc, IntegerOrdersAreButterworthSections)
{
    CProc proc(1, 20);
    // Order 2: one section of Q 1/sqrt(2), no first-order section.
    proc.DesignLowPass(kCutoff, 2.0);
    ASSERT_EQ(proc.sections.size(), 1u);
    EXPECT_FALSE(proc.odd);
    EXPECT_EQ(proc.lastSectionWeight, 1.0);
    EXPECT_EQ(proc.firstOrderWeight, 0.0);
    // The quality follows 1 / (2 sin(pi / (2n))): order 2 gives 1 / (2 sin 45°) = 0.7071, and
    // order 3 below gives 1 / (2 sin 30°) = 1.
    ExpectSection(proc.sections[0], CookbookSection(kCutoff, 1.0 / std::sqrt(2.0), false));

    // Order 3: one section of Q 1 and the first-order section at full weight.
    proc.DesignHighPass(kCutoff, 3.0);
    ASSERT_EQ(proc.sections.size(), 1u);
    EXPECT_TRUE(proc.odd);
    EXPECT_EQ(proc.lastSectionWeight, 0.0);
    EXPECT_EQ(proc.firstOrderWeight, 1.0);
    ExpectSection(proc.sections[0], CookbookSection(kCutoff, 1.0, true));
    const double k = std::tan(kCutoff / 2.0);
    EXPECT_NEAR(proc.firstOrder.inputCoeff0, 1.0 / (1.0 + k), 1e-12);
    EXPECT_NEAR(proc.firstOrder.inputCoeff1, -1.0 / (1.0 + k), 1e-12);
    EXPECT_NEAR(proc.firstOrder.outputCoeff1, (1.0 - k) / (1.0 + k), 1e-12);

    // Order 0 passes the signal.
    proc.DesignLowPass(kCutoff, 0.0);
    EXPECT_TRUE(proc.sections.empty());
    EXPECT_EQ(proc.firstOrderWeight, 0.0);
    double sample = 0.7;
    proc.ProcessSample(proc.channelStates[0], sample);
    // Exact equality holds because no section touches the sample.
    EXPECT_EQ(sample, 0.7);
}

TEST(ButterworthFilterProc, FractionalOrdersCrossFadeTheNeighbours)
{
    CProc proc(1, 20);
    // Between 2 and 3 the first-order section fades in.
    proc.DesignLowPass(kCutoff, 2.25);
    ASSERT_EQ(proc.sections.size(), 1u);
    EXPECT_TRUE(proc.odd);
    EXPECT_DOUBLE_EQ(proc.firstOrderWeight, 0.25);
    EXPECT_EQ(proc.lastSectionWeight, 0.0);
    EXPECT_DOUBLE_EQ(proc.angleStep, kPi / 2.25);
    // The pole angle uses the fractional order itself, not a neighbouring integer: pi / 4.5 is
    // 40°, which gives a quality of about 0.78.
    ExpectSection(proc.sections[0], CookbookSection(kCutoff, 1.0 / (2.0 * std::sin(kPi / (2.0 * 2.25))), false));

    // Between 3 and 4 the second section fades in while the first-order one fades out.
    proc.DesignLowPass(kCutoff, 3.4);
    ASSERT_EQ(proc.sections.size(), 2u);
    EXPECT_FALSE(proc.odd);
    // 3.4 has no exact binary form, so subtracting 3 gives 0.4 only up to rounding.
    EXPECT_NEAR(proc.lastSectionWeight, 0.4, 1e-15);
    EXPECT_NEAR(proc.firstOrderWeight, 0.6, 1e-15);
    for (std::size_t j = 0; j < 2; ++j)
        ExpectSection(proc.sections[j],
                      CookbookSection(kCutoff, 1.0 / (2.0 * std::sin((2.0 * j + 1.0) * kPi / 6.8)), false));
    EXPECT_EQ(proc.channelStates[0].sections.size(), 2u);

    // What ProcessSample does is the weighted cascade: compare its impulse response.
    std::vector<double> impulse(4096);
    for (std::size_t n = 0; n < impulse.size(); ++n)
    {
        double sample = n == 0 ? 1.0 : 0.0;
        proc.ProcessSample(proc.channelStates[0], sample);
        impulse[n] = sample;
    }
    for (double w : {0.02, kCutoff, 0.3, 1.0})
    {
        CComplex measured(0.0, 0.0);
        for (std::size_t n = 0; n < impulse.size(); ++n)
            measured += impulse[n] * std::polar(1.0, -w * static_cast<double>(n));
        EXPECT_NEAR(std::abs(measured - CascadeResponse(proc, w)), 0.0, 1e-9) << w;
    }

    // Back at 3 the cascade is exactly the order-3 design.
    proc.DesignLowPass(kCutoff, 3.0);
    CProc fresh(1, 20);
    fresh.DesignLowPass(kCutoff, 3.0);
    ASSERT_EQ(proc.sections.size(), 1u);
    ExpectSection(proc.sections[0], fresh.sections[0]);
    EXPECT_EQ(proc.firstOrderWeight, 1.0);
    EXPECT_EQ(proc.lastSectionWeight, 0.0);
}

TEST(ButterworthFilterProc, ResponseMovesContinuouslyWithTheOrder)
{
    // A step of 1/1000 in order moves the response by little, across integer orders too.
    for (bool highPass : {false, true})
    {
        for (double w : {kCutoff * 0.5, kCutoff, kCutoff * 2.0})
        {
            CProc proc(1, 20);
            // Order 0 passes the signal, so the walk starts from a response of exactly 1.
            proc.DesignLowPass(kCutoff, 0.0);
            CComplex previous = CascadeResponse(proc, w);
            double largest = 0.0;
            for (std::int32_t step = 1; step <= 20000; ++step)
            {
                // Computing the order from the step number avoids the rounding drift of repeated
                // addition, so the integer orders are met closely.
                const double order = step * 0.001;
                if (highPass)
                    proc.DesignHighPass(kCutoff, order);
                else
                    proc.DesignLowPass(kCutoff, order);
                const CComplex current = CascadeResponse(proc, w);
                largest = std::max(largest, std::abs(current - previous));
                previous = current;
            }
            EXPECT_LT(largest, 0.01) << "high-pass " << highPass << " at " << w;
        }
    }
}

TEST(ButterworthFilterProc, KeepsHostileOrdersWithinItsCapacity)
{
    CProc proc(2, 20);
    const double orders[] = {25.0, 1e12, -3.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 19.5};
    // Orders above 20 are held at 20, which makes ten sections; negative and NaN orders become 0.
    // 19.5 also needs ten, since the tenth is already fading in.
    const std::size_t expectedSections[] = {10, 10, 0, 0, 10, 10};
    // Counting starts after the construction, which is allowed to allocate.
    Corvel::Test::CAllocationCounter counter;
    for (std::size_t i = 0; i < std::size(orders); ++i)
    {
        proc.DesignLowPass(kCutoff, orders[i]);
        EXPECT_EQ(proc.sections.size(), expectedSections[i]) << orders[i];
        double sample = 1.0;
        proc.ProcessSample(proc.channelStates[0], sample);
        EXPECT_TRUE(std::isfinite(sample)) << orders[i];
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

// Copying a vector normally reserves room for its current size, here one section. The copy must
// instead keep room for ten, both in the shared sections and in each channel's state, or the
// order-20 design would allocate.
TEST(ButterworthFilterProc, CopyDesignsUpToTheSourceOrderWithoutAllocating)
{
    CProc source(2, 20);
    source.DesignHighPass(kCutoff, 2.0);
    CProc copy(source);
    ASSERT_EQ(copy.sections.size(), 1u);
    ExpectSection(copy.sections[0], source.sections[0]);
    Corvel::Test::CAllocationCounter counter;
    copy.DesignHighPass(kCutoff, 20.0);
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(copy.sections.size(), 10u);
    EXPECT_EQ(copy.channelStates[1].sections.size(), 10u);
}

TEST(ButterworthFilterProc, PrepareResizesAndClearStatesZeroes)
{
    CProc proc(1, 4);
    proc.DesignLowPass(kCutoff, 3.0);
    double sample = 1.0;
    proc.ProcessSample(proc.channelStates[0], sample);
    // This shows that the sample reached the state, so the zero check after ClearStates means
    // something.
    EXPECT_NE(proc.channelStates[0].firstOrder.y1, 0.0);
    proc.ClearStates();
    EXPECT_EQ(proc.channelStates[0].firstOrder.y1, 0.0);
    EXPECT_EQ(proc.channelStates[0].sections[0].y1, 0.0);

    // Prepare sizes for order 8 over three channels; the odd design keeps its flag.
    ASSERT_TRUE(proc.Prepare(3, 8));
    EXPECT_EQ(proc.GetMaxOrder(), 8);
    EXPECT_EQ(proc.sections.size(), 4u);
    EXPECT_EQ(proc.sections[3].inputCoeff0, 0.0);
    ASSERT_EQ(proc.channelStates.size(), 3u);
    // Four second-order sections account for 8, and the odd flag kept from the order-3 design adds
    // 1, so the state reports 9 although the maximum order is 8.
    EXPECT_EQ(proc.channelStates[2].order, 9);
    EXPECT_EQ(proc.channelStates[2].sections.size(), 4u);
}

} // namespace
} // namespace Corvel::Audio::DSP::Algorithm
