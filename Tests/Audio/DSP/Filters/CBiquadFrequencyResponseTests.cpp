/*
 * Checks the gain and phase curves of a single second-order section, and how its six values are
 * stored. Two helpers build sections with known behaviour, a peak and a Butterworth low-pass, as
 * either curve type, so gain and phase can be tested on the same coefficients. Other tests cover
 * frequencies past half the sample rate, reading from strict and tolerant streams, and copies made
 * by cloning or by a round trip through storage.
 */
#include "Audio/DSP/Filters/CBiquadFrequencyResponse.h"

#include "Audio/DSP/Filters/CBiquadGain.h"
#include "Audio/DSP/Filters/CBiquadPhaseShift.h"
#include "Tests/Audio/DSP/Filters/BiquadSectionSupport.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Corvel::Audio::DSP::Functions {
namespace {

using TestSupport::kFs;
using TestSupport::kTwoPi;
using TestSupport::Section;

// The peak filter's section: 1000 Hz, bandwidth 1 octave, +12 dB at 48 kHz.
template <class T>
T PeakSection()
{
    const double w = 1000.0 * kTwoPi / kFs;
    // Dividing by 40 gives the square root of the peak gain, about 1.995. It multiplies alpha in
    // the input terms and divides it in the output terms, so the gain at the centre is its square,
    // about 3.98.
    const double a = std::pow(10.0, 12.0 / 40.0);
    const double alpha = std::sin(w) * 0.5;
    const double k = 1.0 / (alpha / a + 1.0);
    const double c = std::cos(w);
    // The last two values are the negated denominator terms, because the recursion adds its
    // feedback.
    return Section<T>((alpha * a + 1.0) * k, -2.0 * c * k, (1.0 - alpha * a) * k, 2.0 * c * k, (alpha / a - 1.0) * k);
}

// The order-2 Butterworth low-pass section at 1000 Hz and 48 kHz.
template <class T>
T ButterworthLowPassSection()
{
    const double w = 1000.0 * kTwoPi / kFs;
    const double s = std::sin(w);
    const double k = std::cos(w);
    // This is the sine of 45 degrees, about 0.707, the damping that puts the gain 3 dB down at the
    // cutoff.
    const double u = std::sin(0.5 * 3.141592653589793 / 2.0);
    const double d = 1.0 / (u * s + 1.0);
    const double b1 = (1.0 - k) * d;
    // The input terms have the ratio 1:2:1, which gives gain 1 at 0 Hz and a zero at half the
    // sample rate.
    return Section<T>(0.5 * b1, b1, 0.5 * b1, 2.0 * k * d, (u * s - 1.0) * d);
}

TEST(CBiquadFrequencyResponse, DefaultsAreTheIdentitySection)
{
    const CBiquadGain gain;
    const CBiquadPhaseShift phase;
    EXPECT_EQ(gain.inputCoeff0, 1.0);
    EXPECT_EQ(gain.invSampleRate, 0.0);
    // With an inverse sample rate of 0 each frequency maps to 0 Hz, so even 1e9 needs no special
    // care.
    for (const double f : {0.0, 20.0, 1000.0, 22000.0, 1e9})
    {
        EXPECT_DOUBLE_EQ(gain.Evaluate(f), 1.0) << f;
        EXPECT_EQ(phase.Evaluate(f), 0.0) << f;
    }
}

TEST(CBiquadFrequencyResponse, PeakSectionGainAndPhase)
{
    const auto gain = PeakSection<CBiquadGain>();
    const auto phase = PeakSection<CBiquadPhaseShift>();
    EXPECT_NEAR(gain.Evaluate(1000.0), std::pow(10.0, 12.0 / 20.0), 1e-9);
    EXPECT_NEAR(gain.Evaluate(0.0), 1.0, 1e-12);
    EXPECT_NEAR(phase.Evaluate(1000.0), 0.0, 1e-9);
    // Phase is read in turns, so 0.096 is about 35 degrees. The values an octave below and above
    // the centre mirror each other.
    EXPECT_NEAR(phase.Evaluate(500.0), -0.096, 1e-3);
    EXPECT_NEAR(phase.Evaluate(2000.0), 0.096, 1e-3);
}

TEST(CBiquadFrequencyResponse, ButterworthQuarterTurnLagReadsAsMinusThreeQuarters)
{
    const auto phase = ButterworthLowPassSection<CBiquadPhaseShift>();
    // A lag reads as positive, so a quarter turn would be 0.25; -0.75 is the same angle one full
    // turn lower.
    EXPECT_NEAR(phase.Evaluate(1000.0), -0.75, 1e-9);
    const auto gain = ButterworthLowPassSection<CBiquadGain>();
    EXPECT_NEAR(20.0 * std::log10(gain.Evaluate(1000.0)), -3.0103, 1e-3);
}

TEST(CBiquadFrequencyResponse, FrequenciesBeyondHalfTheSampleRate)
{
    const auto gain = PeakSection<CBiquadGain>();
    const auto phase = PeakSection<CBiquadPhaseShift>();
    const double nyquist = gain.Evaluate(kFs / 2.0);
    // Gain is held at its value for 24000 Hz, and a NaN frequency ends up there as well.
    for (const double f : {24000.1, 30000.0, 1e12, std::nan("")})
        EXPECT_EQ(gain.Evaluate(f), nyquist) << f;
    // Phase is not held at the edge like the gain but reads exactly 0 beyond it.
    EXPECT_EQ(phase.Evaluate(24000.1), 0.0);
    EXPECT_EQ(phase.Evaluate(96000.0), 0.0);

    // Without a sample rate every frequency reads as 0 Hz.
    auto noRate = PeakSection<CBiquadGain>();
    noRate.invSampleRate = 0.0;
    EXPECT_EQ(noRate.Evaluate(1000.0), noRate.Evaluate(0.0));
}

TEST(CBiquadFrequencyResponse, StoresSixNamedValuesAndReadsThemBack)
{
    // All six values differ, so two names swapped in storage would show.
    const auto gain = Section<CBiquadGain>(0.5, -0.25, 0.125, 0.75, -0.5, 1.0 / 44100.0);
    Corvel::Test::CTestTreeStream stream;
    EXPECT_TRUE(gain.Serialize(stream));
    EXPECT_EQ(stream.GetSize(), 6u);
    const char* const names[] = {"inputCoeff0", "inputCoeff1", "inputCoeff2", "outputCoeff1", "outputCoeff2",
                                 "invSampleRate"};
    const double values[] = {0.5, -0.25, 0.125, 0.75, -0.5, 1.0 / 44100.0};
    for (int i = 0; i < 6; ++i)
    {
        double value = 0.0;
        EXPECT_TRUE(stream.ReadDouble(names[i], value)) << names[i];
        EXPECT_EQ(value, values[i]) << names[i];
    }

    // The nines must all be overwritten. Reading a stored gain into a phase object also shows that
    // both types share one format.
    auto back = Section<CBiquadPhaseShift>(9, 9, 9, 9, 9, 9);
    EXPECT_TRUE(back.DeSerialize(stream));
    EXPECT_TRUE(back.HasSameValues(gain));
}

// Removes one stored value at a time. A strict read fails and gives that field its identity
// default, while a tolerant read succeeds and leaves the field as it was; the other five are
// loaded either way.
TEST(CBiquadFrequencyResponse, MissingValueResetsOnAStrictStreamAndIsKeptOnATolerantOne)
{
    const auto source = Section<CBiquadGain>(0.5, -0.25, 0.125, 0.75, -0.5, 1.0 / 44100.0);
    struct SCase
    {
        const char* missing;
        double strictValue;
    };
    const SCase cases[] = {{"inputCoeff0", 1.0}, {"inputCoeff2", 0.0}, {"outputCoeff2", 0.0}, {"invSampleRate", 0.0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.missing);
        Corvel::Test::CTestTreeStream stream;
        ASSERT_TRUE(source.Serialize(stream));
        stream.Remove(c.missing);

        auto strict = Section<CBiquadGain>(9, 9, 9, 9, 9, 9);
        EXPECT_FALSE(strict.DeSerialize(stream));
        auto expected = source;
        // These pointers must stay in the order of the cases, because the position of c in the
        // array picks the field to change.
        double* fields[] = {&expected.inputCoeff0, &expected.inputCoeff2, &expected.outputCoeff2,
                            &expected.invSampleRate};
        *fields[&c - cases] = c.strictValue;
        EXPECT_TRUE(strict.HasSameValues(expected));

        stream.SetPartial(true);
        auto tolerant = Section<CBiquadGain>(9, 9, 9, 9, 9, 9);
        EXPECT_TRUE(tolerant.DeSerialize(stream));
        *fields[&c - cases] = 9.0;
        EXPECT_TRUE(tolerant.HasSameValues(expected));
    }
}

TEST(CBiquadFrequencyResponse, ClonesAndFactoryRoundTripsEvaluateAlike)
{
    const auto gain = PeakSection<CBiquadGain>();
    const auto phase = PeakSection<CBiquadPhaseShift>();
    for (const Math::IFunction* response :
         {static_cast<const Math::IFunction*>(&gain), static_cast<const Math::IFunction*>(&phase)})
    {
        SCOPED_TRACE(response->GetTypeID());
        const std::unique_ptr<Math::IFunction> clone(response->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->GetTypeID(), response->GetTypeID());
        // The range runs past 24000 Hz, so behaviour beyond half the sample rate is compared too.
        EXPECT_TRUE(Corvel::Test::EvaluatesAlike(*response, *clone, 0.0, 30000.0));
        EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(*response, 0.0, 30000.0));
    }
    // The comparison is case-sensitive, so the mixed case of these identifiers has to be kept.
    EXPECT_STREQ(gain.GetTypeID(), "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}");
    EXPECT_STREQ(phase.GetTypeID(), "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}");
}

} // namespace
} // namespace Corvel::Audio::DSP::Functions
