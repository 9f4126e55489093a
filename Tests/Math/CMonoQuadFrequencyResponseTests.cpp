/*
 * Compares the gain and phase functions of a first-order filter section with its transfer function
 * computed independently in complex arithmetic. Make fills the coefficients that CMonoQuadGain and
 * CMonoQuadPhaseShift have in common, Response supplies the reference value, and SShelf derives
 * coefficients whose gain is known at both ends of the band. Phases are compared in turns and only
 * up to a whole turn, which is what TurnsApart is for. The remaining tests cover degenerate input,
 * the stored fields, cloning and round trips.
 */
#include "Math/CMonoQuadFrequencyResponse.h"

#include "Math/CMonoQuadGain.h"
#include "Math/CMonoQuadPhaseShift.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>

namespace
{

using namespace Corvel::Audio::DSP::Functions;
using Corvel::Test::CTestTreeStream;

constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.141592653589793;

// Works for either response class because both expose the same four public fields. The rate is
// passed as its inverse, which is the form the classes keep.
template <class C> C Make(double b0, double b1, double a1, double invSampleRate = 1.0 / kSampleRate)
{
    C response;
    response.inputCoeff0 = b0;
    response.inputCoeff1 = b1;
    response.outputCoeff1 = a1;
    response.invSampleRate = invSampleRate;
    return response;
}

// The section's transfer function (b0 + b1·z⁻¹) / (1 − a1·z⁻¹) on the unit circle.
std::complex<double> Response(double b0, double b1, double a1, double frequency)
{
    // This is z⁻¹ at w = 2π·f / sample rate: 1 at 0 Hz and −1 at half the sample rate.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / kSampleRate);
    // The minus sign fixes the convention for a1: it multiplies the previous output and is added
    // in the recursion, so a positive a1 is positive feedback.
    return (b0 + b1 * z1) / (1.0 - a1 * z1);
}

// Distance of a number of turns to the nearest whole turn.
double TurnsApart(double a, double b)
{
    const double d = a - b;
    // For −11/12 and 1/12 the difference is −1, which rounds to −1 and leaves a distance of 0.
    return std::fabs(d - std::round(d));
}

// A first-order shelf: gain 1 at 0 Hz and A at half the sample rate.
struct SShelf
{
    double v;
    double gainAtNyquist;
    // At 0 Hz the gain is (b0 + b1) / (1 − a1) = (2v / (v + 1)) / (2v / (v + 1)) = 1. At half the
    // sample rate z⁻¹ is −1, and (b0 − b1) / (1 + a1) = (2A / (v + 1)) / (2 / (v + 1)) = A. A
    // positive v keeps a1 between −1 and 1, so the section is stable.
    double b0() const { return (v + gainAtNyquist) / (v + 1.0); }
    double b1() const { return (v - gainAtNyquist) / (v + 1.0); }
    double a1() const { return (1.0 - v) / (1.0 + v); }
};

// v below 1 gives a positive a1, v above 1 a negative one, and v = 1 makes it 0, so that row has
// no feedback at all. The gains include boosts as well as cuts.
const SShelf kShelves[] = {{0.1, 4.0}, {1.0, 0.25}, {3.7, 2.0}, {0.02, 0.5}, {25.0, 10.0}};

TEST(CMonoQuadFrequencyResponseTests, ShelfGainIsOneAtZeroAndAAtNyquist)
{
    for (const SShelf& shelf : kShelves)
    {
        SCOPED_TRACE(testing::Message() << "v = " << shelf.v << ", A = " << shelf.gainAtNyquist);
        const auto gain = Make<CMonoQuadGain>(shelf.b0(), shelf.b1(), shelf.a1());
        EXPECT_NEAR(gain.Evaluate(0.0), 1.0, 1e-12);
        // The tolerance grows with the expected gain so that it stays relative for the shelf of
        // gain 10.
        EXPECT_NEAR(gain.Evaluate(kSampleRate / 2.0), shelf.gainAtNyquist, 1e-12 * shelf.gainAtNyquist);
        // Above half the sample rate, and for NaN, the value at half the sample rate.
        EXPECT_EQ(gain.Evaluate(0.75 * kSampleRate), gain.Evaluate(kSampleRate / 2.0));
        EXPECT_EQ(gain.Evaluate(std::numeric_limits<double>::quiet_NaN()), gain.Evaluate(kSampleRate / 2.0));
        for (const double f : {50.0, 1000.0, 7000.0, 20000.0})
            EXPECT_NEAR(gain.Evaluate(f), std::abs(Response(shelf.b0(), shelf.b1(), shelf.a1(), f)), 1e-12)
                << f;
    }
}

TEST(CMonoQuadFrequencyResponseTests, PhaseIsTheLagOfTheSectionUpToAWholeTurn)
{
    // The worked example: H = 1 / (1 − 0.5·z⁻¹) at w = π/3 lags by 1/12 turn,
    // which the difference of the two folded angles presents as 0 − 11/12.
    const auto onePole = Make<CMonoQuadPhaseShift>(1.0, 0.0, 0.5);
    // A sixth of the sample rate is w = 2π/6 = π/3. There the denominator is 0.75 + 0.433j, which
    // stands at 30 degrees, or 1/12 turn.
    EXPECT_NEAR(onePole.Evaluate(kSampleRate / 6.0), -11.0 / 12.0, 1e-12);

    struct SSection
    {
        double b0, b1, a1;
    };
    const SSection sections[] = {{1.0, 0.0, 0.5}, {1.0, 0.5, 0.0}, {0.3, -0.7, -0.4}, {2.0, 1.0, 0.9}};
    for (const SSection& s : sections)
    {
        const auto phase = Make<CMonoQuadPhaseShift>(s.b0, s.b1, s.a1);
        for (const double f : {10.0, 1000.0, 8000.0, 12000.0, 23999.0})
        {
            SCOPED_TRACE(testing::Message() << s.b0 << ", " << s.b1 << ", " << s.a1 << " at " << f << " Hz");
            // std::arg gives the lead in radians, so the sign is flipped and the result divided by
            // 2π to get a lag in turns.
            const double lag = -std::arg(Response(s.b0, s.b1, s.a1, f)) / (2.0 * kPi);
            const double value = phase.Evaluate(f);
            // A difference of two angles that are each folded into one turn stays strictly within
            // one turn either way.
            EXPECT_LT(std::fabs(value), 1.0);
            EXPECT_LT(TurnsApart(value, lag), 1e-9);
        }
    }
    for (const SShelf& shelf : kShelves)
    {
        const auto phase = Make<CMonoQuadPhaseShift>(shelf.b0(), shelf.b1(), shelf.a1());
        for (const double f : {100.0, 3000.0, 15000.0})
            EXPECT_LT(TurnsApart(phase.Evaluate(f),
                                 -std::arg(Response(shelf.b0(), shelf.b1(), shelf.a1(), f)) / (2.0 * kPi)),
                      1e-9);
    }
}

TEST(CMonoQuadFrequencyResponseTests, DegenerateSectionsAndFrequencies)
{
    // With b0 = 1 and the other two coefficients 0 the section passes its input through, so exact
    // comparison is justified at every frequency.
    const auto unityGain = Make<CMonoQuadGain>(1.0, 0.0, 0.0);
    const auto unityPhase = Make<CMonoQuadPhaseShift>(1.0, 0.0, 0.0);
    for (const double f : {0.0, 20.0, 1000.0, 12345.0, 24000.0})
    {
        EXPECT_EQ(unityGain.Evaluate(f), 1.0) << f;
        EXPECT_EQ(unityPhase.Evaluate(f), 0.0) << f;
    }

    // At half the sample rate the response is real, and for this shelf it equals 4, so it has no
    // phase. Higher frequencies and NaN must give that same 0.
    const auto shelf = Make<CMonoQuadPhaseShift>(kShelves[0].b0(), kShelves[0].b1(), kShelves[0].a1());
    EXPECT_EQ(shelf.Evaluate(0.75 * kSampleRate), 0.0);
    EXPECT_EQ(shelf.Evaluate(std::numeric_limits<double>::quiet_NaN()), 0.0);

    // Factory-made: every field 0, so the gain is 0 / 1 and the phase 0.
    const CMonoQuadGain zeroGain;
    const CMonoQuadPhaseShift zeroPhase;
    for (const double f : {0.0, 1000.0, 1e9})
    {
        EXPECT_EQ(zeroGain.Evaluate(f), 0.0);
        EXPECT_EQ(zeroPhase.Evaluate(f), 0.0);
    }
}

TEST(CMonoQuadFrequencyResponseTests, StoresTheFourCoefficients)
{
    const auto gain = Make<CMonoQuadGain>(0.5, -0.25, 0.75, 1.0 / 44100.0);
    CTestTreeStream stream;
    EXPECT_TRUE(gain.Serialize(stream));
    const char* const names[] = {"inputCoeff0", "inputCoeff1", "outputCoeff1", "invSampleRate"};
    const double values[] = {0.5, -0.25, 0.75, 1.0 / 44100.0};
    // Together with the four reads below this pins the format: exactly these names and nothing
    // besides.
    EXPECT_EQ(stream.GetSize(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        double value = 0.0;
        EXPECT_TRUE(stream.ReadDouble(names[i], value)) << names[i];
        EXPECT_EQ(value, values[i]) << names[i];
    }

    // A missing value resets to 0 only from a full stream.
    stream.Remove("outputCoeff1");
    // Written by the gain class and read by the phase class, which works because both store the
    // same fields. The 9s occur nowhere in the stream, so a field that was left alone is easy to
    // recognise.
    CMonoQuadPhaseShift fromFull = Make<CMonoQuadPhaseShift>(9.0, 9.0, 9.0, 9.0);
    // The missing field makes the read fail, but the three present ones are still taken over.
    EXPECT_FALSE(fromFull.DeSerialize(stream));
    EXPECT_EQ(fromFull.outputCoeff1, 0.0);
    EXPECT_EQ(fromFull.inputCoeff0, 0.5);
    EXPECT_EQ(fromFull.invSampleRate, 1.0 / 44100.0);
    // The same stream, now marked partial: absence means unchanged, so the 9 stays and the read
    // succeeds.
    stream.SetPartial(true);
    CMonoQuadPhaseShift fromPartial = Make<CMonoQuadPhaseShift>(9.0, 9.0, 9.0, 9.0);
    EXPECT_TRUE(fromPartial.DeSerialize(stream));
    EXPECT_EQ(fromPartial.outputCoeff1, 9.0);
    EXPECT_EQ(fromPartial.inputCoeff1, -0.25);
}

TEST(CMonoQuadFrequencyResponseTests, ClonesAndRoundTripsEvaluateAlike)
{
    const SShelf& shelf = kShelves[2];
    const auto gain = Make<CMonoQuadGain>(shelf.b0(), shelf.b1(), shelf.a1());
    const auto phase = Make<CMonoQuadPhaseShift>(shelf.b0(), shelf.b1(), shelf.a1());
    // The casts give both elements one type, without which the element type of the braced list
    // could not be deduced.
    for (const Corvel::Math::IFunction* response : {static_cast<const Corvel::Math::IFunction*>(&gain),
                                                    static_cast<const Corvel::Math::IFunction*>(&phase)})
    {
        SCOPED_TRACE(response->GetTypeID());
        std::unique_ptr<Corvel::Math::IFunction> clone(response->Clone());
        ASSERT_NE(clone, nullptr);
        // Evaluating alike is not enough, as a clone must also be of the same class as its source.
        EXPECT_STREQ(clone->GetTypeID(), response->GetTypeID());
        EXPECT_TRUE(Corvel::Test::EvaluatesAlike(*response, *clone, 0.0, kSampleRate));
        EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(*response, 0.0, kSampleRate));
    }
}

} // namespace
