/*
 * Checks that a filter cascade's gain is the product of its second-order sections and an optional
 * first-order stage, that a new sample rate reaches those stages, and that the cascade survives a
 * trip through a tree stream, including damaged ones. FillThreeStages supplies the reference
 * setup, and SameCascade compares two cascades after reading or cloning. The damage test
 * serializes the reference, spoils one entry, then reads the same stream twice: first strictly,
 * then in partial mode.
 */
#include "Audio/DSP/Filters/CFilterCascadeGainResponse.h"

#include "Tests/Audio/DSP/Filters/BiquadSectionSupport.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <memory>

namespace Corvel::Audio::DSP::Functions {
namespace {

using TestSupport::kFs;
using TestSupport::Section;

// Two low-pass sections and a first-order low-pass, all stable.
void FillThreeStages(CFilterCascadeGainResponse& cascade)
{
    // SetSize fixes the count whatever it was before, so a cascade whose list was emptied can be
    // filled again.
    cascade.biquads.SetSize(2);
    cascade.biquads[0] = Section<CBiquadGain>(0.1, 0.2, 0.1, 1.2, -0.5);
    cascade.biquads[1] = Section<CBiquadGain>(0.05, 0.1, 0.05, 1.5, -0.7);
    cascade.useOddStage = true;
    cascade.oddFilter.inputCoeff0 = 0.3;
    cascade.oddFilter.inputCoeff1 = 0.3;
    cascade.oddFilter.outputCoeff1 = 0.4;
    cascade.oddFilter.invSampleRate = 1.0 / kFs;
}

::testing::AssertionResult SameCascade(const CFilterCascadeGainResponse& a, const CFilterCascadeGainResponse& b)
{
    // Counts are compared first, so the loop below can index both lists with the same i.
    if (a.biquads.GetCount() != b.biquads.GetCount())
        return ::testing::AssertionFailure() << "section counts " << a.biquads.GetCount() << " and "
                                             << b.biquads.GetCount();
    for (std::int32_t i = 0; i < a.biquads.GetCount(); ++i)
        if (!a.biquads[i].HasSameValues(b.biquads[i]))
            return ::testing::AssertionFailure() << "section " << i << " differs";
    if (a.useOddStage != b.useOddStage)
        return ::testing::AssertionFailure() << "useOddStage differs";
    // Exact comparison is intended, since a stored double must come back unchanged. The stage is
    // compared even when both flags are off.
    if (a.oddFilter.inputCoeff0 != b.oddFilter.inputCoeff0 || a.oddFilter.inputCoeff1 != b.oddFilter.inputCoeff1 ||
        a.oddFilter.outputCoeff1 != b.oddFilter.outputCoeff1 || a.oddFilter.invSampleRate != b.oddFilter.invSampleRate)
        return ::testing::AssertionFailure() << "first-order stage differs";
    return ::testing::AssertionSuccess();
}

TEST(CFilterCascadeGainResponse, MultipliesTheStagesItUses)
{
    CFilterCascadeGainResponse cascade;
    // With no sections and the first-order stage off, no factor applies and the gain is exactly 1.
    EXPECT_EQ(cascade.Evaluate(1000.0), 1.0);

    FillThreeStages(cascade);
    cascade.biquads.SetSize(0);
    // Only the first-order factor is left, so the result can be compared exactly.
    EXPECT_EQ(cascade.Evaluate(1000.0), cascade.oddFilter.Evaluate(1000.0));

    FillThreeStages(cascade);
    for (const double f : {20.0, 1000.0, 15000.0})
    {
        // The order of multiplication here may round differently from the cascade's own, hence the
        // comparison within a few units in the last place.
        const double expected =
            cascade.oddFilter.Evaluate(f) * cascade.biquads[0].Evaluate(f) * cascade.biquads[1].Evaluate(f);
        EXPECT_DOUBLE_EQ(cascade.Evaluate(f), expected) << f;
    }
    // Clearing the flag drops the factor although the stage's coefficients stay set.
    cascade.useOddStage = false;
    EXPECT_DOUBLE_EQ(cascade.Evaluate(1000.0), cascade.biquads[0].Evaluate(1000.0) * cascade.biquads[1].Evaluate(1000.0));
}

TEST(CFilterCascadeGainResponse, SetSampleRateReachesEveryStage)
{
    CFilterCascadeGainResponse cascade;
    FillThreeStages(cascade);
    cascade.SetSampleRate(44100.0);
    EXPECT_EQ(cascade.oddFilter.invSampleRate, 1.0 / 44100.0);
    EXPECT_EQ(cascade.biquads[0].invSampleRate, 1.0 / 44100.0);
    EXPECT_EQ(cascade.biquads[1].invSampleRate, 1.0 / 44100.0);
    // A zero rate must give an inverse of 0, not the infinity that a plain division would yield.
    cascade.SetSampleRate(0.0);
    EXPECT_EQ(cascade.oddFilter.invSampleRate, 0.0);
    EXPECT_EQ(cascade.biquads[1].invSampleRate, 0.0);
}

TEST(CFilterCascadeGainResponse, WritesNamedListAndReadsBackEqual)
{
    CFilterCascadeGainResponse cascade;
    FillThreeStages(cascade);
    Corvel::Test::CTestTreeStream stream;
    ASSERT_TRUE(cascade.Serialize(stream));

    const Corvel::Test::CTestTreeStream* list = stream.GetChild("biquads");
    ASSERT_NE(list, nullptr);
    std::int32_t count = 0;
    EXPECT_TRUE(list->ReadInt32("filterCount", count));
    EXPECT_EQ(count, 2);
    EXPECT_NE(list->GetChild("filter0"), nullptr);
    EXPECT_NE(list->GetChild("filter1"), nullptr);
    // Three entries: the count and the two sections.
    EXPECT_EQ(list->GetSize(), 3u);
    bool odd = false;
    EXPECT_TRUE(stream.ReadBool("useOddStage", odd));
    EXPECT_TRUE(odd);
    EXPECT_NE(stream.GetChild("oddFilter"), nullptr);

    CFilterCascadeGainResponse back;
    EXPECT_TRUE(back.DeSerialize(stream));
    EXPECT_TRUE(SameCascade(back, cascade));

    // A longer list shrinks to the stored count.
    CFilterCascadeGainResponse longer;
    // Starting with five sections shows that reading replaces the list: two remain, and both match
    // the source.
    longer.biquads.SetSize(5);
    EXPECT_TRUE(longer.DeSerialize(stream));
    EXPECT_TRUE(SameCascade(longer, cascade));

    EXPECT_STREQ(cascade.GetTypeID(), "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}");
    // The caller owns the clone, so it goes straight into a unique_ptr. The reference cast below
    // throws if the clone has another type.
    const std::unique_ptr<Math::IFunction> clone(cascade.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(SameCascade(dynamic_cast<const CFilterCascadeGainResponse&>(*clone), cascade));
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(static_cast<const Math::IFunction&>(cascade), 0.0, 30000.0));
}

TEST(CFilterCascadeGainResponse, HostileOrIncompleteStreams)
{
    // One way to damage a valid stream, with the outcome expected from a strict read.
    struct SCase
    {
        const char* what;
        // Runs on a freshly written stream, so the children it dereferences exist.
        std::function<void(Corvel::Test::CTestTreeStream&)> spoil;
        bool strictResult;
        std::int32_t strictSections; // -1: not checked
    };
    // The section counts show how far a strict read gets. A count of 0x7FFFFFFF with two stored
    // sections still ends at 2, and losing filter1 leaves 1. An incomplete filter0 still counts,
    // giving 2, and a failure outside the list does not discard the sections.
    const SCase cases[] = {
        {"negative count", [](Corvel::Test::CTestTreeStream& s) { s.GetChild("biquads")->WriteInt32("filterCount", -3); },
         false, -1},
        {"forged huge count",
         [](Corvel::Test::CTestTreeStream& s) { s.GetChild("biquads")->WriteInt32("filterCount", 0x7FFFFFFF); }, false, 2},
        {"count of another kind",
         [](Corvel::Test::CTestTreeStream& s) { s.GetChild("biquads")->WriteString("filterCount", "2"); }, false, -1},
        {"list not an object", [](Corvel::Test::CTestTreeStream& s) { s.WriteDouble("biquads", 1.0); }, false, -1},
        {"section missing", [](Corvel::Test::CTestTreeStream& s) { s.GetChild("biquads")->Remove("filter1"); }, false, 1},
        {"section not an object",
         [](Corvel::Test::CTestTreeStream& s) { s.GetChild("biquads")->WriteInt32("filter0", 7); }, false, -1},
        {"flag missing", [](Corvel::Test::CTestTreeStream& s) { s.Remove("useOddStage"); }, false, 2},
        {"first-order stage missing", [](Corvel::Test::CTestTreeStream& s) { s.Remove("oddFilter"); }, false, 2},
        {"coefficient missing in a section",
         [](Corvel::Test::CTestTreeStream& s) { s.GetChild("biquads")->GetChild("filter0")->Remove("outputCoeff2"); }, false,
         2},
    };
    CFilterCascadeGainResponse source;
    FillThreeStages(source);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new stream for each case keeps one case's damage out of the next.
        Corvel::Test::CTestTreeStream stream;
        ASSERT_TRUE(source.Serialize(stream));
        c.spoil(stream);

        CFilterCascadeGainResponse strict;
        EXPECT_EQ(strict.DeSerialize(stream), c.strictResult);
        if (c.strictSections >= 0)
        {
            EXPECT_EQ(strict.biquads.GetCount(), c.strictSections);
        }
        // Also covers the rows marked -1: a bad count must never grow the list beyond what was
        // stored.
        EXPECT_LE(strict.biquads.GetCount(), 2);
        // Comparing std::string compares the text; == on two char pointers would compare
        // addresses.
        const std::string what = c.what;
        if (what == "flag missing")
        {
            // The source had the flag on, so false here means the default stayed in place.
            EXPECT_FALSE(strict.useOddStage);
        }

        // Partial mode must accept the same damage that the strict read rejected.
        stream.SetPartial(true);
        CFilterCascadeGainResponse tolerant;
        // Filled beforehand with the source's values, so an entry absent from the stream shows up
        // as a value left alone.
        FillThreeStages(tolerant);
        EXPECT_TRUE(tolerant.DeSerialize(stream));
        EXPECT_LE(tolerant.biquads.GetCount(), 2);
        // In these two cases only a single value is absent, and the prefilled one stands in for
        // it, so the result equals the source in full. The other cases check just the return value
        // and the section limit.
        if (what == "flag missing" || what == "coefficient missing in a section")
        {
            EXPECT_TRUE(SameCascade(tolerant, source));
        }
    }
}

} // namespace
} // namespace Corvel::Audio::DSP::Functions
