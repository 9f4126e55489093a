/*
 * Checks a curve descriptor made of two axis descriptors and a default function. Without an
 * explicit default, the function is a constant taken from the y axis default, cached on reading
 * and dropped when the axis changes; an explicit function wins over the axes. The tests follow
 * that rule through setters, self-assignment and copies, and count notifications to prove that one
 * change is announced once. CopyFrom and copy construction differ: the former turns the source's
 * axis-based default into an explicit one, the latter leaves it tied to the new object's axis.
 */
#include "DataModel/CCurveInfo.h"

#include "Math/CConstantFunction.h"
#include "Math/DefaultFunctions.h"
#include "Math/TFunction.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/FakeMetadata.h"

#include <gtest/gtest.h>

using Corvel::DataModel::Objects::CCurveInfo;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;
using Corvel::Math::CConstantFunction;
using Corvel::Math::GetIdentityFunction;
using Corvel::Math::GetSquareFunction;
using Corvel::Test::CFakeMetadata;
using Corvel::Test::CNotificationCounter;

namespace {

CParamInfo MakeAxis(const char* name, const char* unit, double minimum, double maximum, double defaultValue)
{
    return CParamInfo(kParamReal, name, unit, nullptr, nullptr, minimum, maximum, defaultValue);
}

TEST(CCurveInfo, NewDescriptorHasEmptyRealAxesAndAConstantZeroDefault)
{
    const CCurveInfo info("Response", "Gain over frequency");
    EXPECT_STREQ(info.GetName(), "Response");
    EXPECT_STREQ(info.GetComment(), "Gain over frequency");
    for (const auto* axis : {&info.GetXAxisInfo(), &info.GetYAxisInfo()})
    {
        EXPECT_EQ(axis->GetValueType(), kParamReal);
        EXPECT_STREQ(axis->GetName(), "");
        EXPECT_STREQ(axis->GetUnit(), "");
        EXPECT_EQ(axis->GetMinValue(), 0.0);
        EXPECT_EQ(axis->GetMaxValue(), 0.0);
        EXPECT_EQ(axis->GetDefaultValue(), 0.0);
        // A new axis already converts values to text, with two decimals.
        EXPECT_EQ(Corvel::Test::TextOf(*axis->GetValueToText(), 2.5), "2.50");
    }
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(-3.0), 0.0);
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(7.0), 0.0);
}

// The cached constant follows the y axis; both the setter and the writable axis view
// reach the descriptor's listeners, once per change.
TEST(CCurveInfo, AxisChangesDropTheCachedDefaultAndNotifyOnce)
{
    CCurveInfo info("Curve", nullptr);
    CNotificationCounter changes(info.GetEventProvider());
    // This read fills the cache. Without it, the next check could not tell whether the axis change
    // really drops the cached constant.
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(1.0), 0.0);

    info.SetYAxisInfo(MakeAxis("Gain", "dB", -24.0, 24.0, 5.0));
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(1.0), 5.0);
    EXPECT_STREQ(info.GetYAxisInfo().GetUnit(), "dB");

    // The change is made on the axis object itself, yet it has to reach the listeners of the whole
    // descriptor.
    info.GetYAxisInfo().SetDefaultValue(-6.0);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(1.0), -6.0);

    info.SetXAxisInfo(MakeAxis("Frequency", "Hz", 20.0, 20000.0, 1000.0));
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_STREQ(info.GetXAxisInfo().GetName(), "Frequency");
    // The x axis default of 1000 plays no part; the constant comes from the y axis.
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(1.0), -6.0);

    info.SetName("Renamed");
    EXPECT_EQ(changes.Take(), 1);
}

TEST(CCurveInfo, AnExplicitDefaultWinsOverTheAxes)
{
    CCurveInfo info;
    CNotificationCounter changes(info.GetEventProvider());
    info.SetDefaultFunction(GetSquareFunction());
    EXPECT_EQ(changes.Take(), 1);
    // The descriptor holds a clone, not the shared square function passed in.
    EXPECT_NE(&info.GetDefaultFunction(), &GetSquareFunction());
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(3.0), 9.0);

    info.GetYAxisInfo().SetDefaultValue(4.0);
    EXPECT_EQ(changes.Take(), 1);
    // The axis change is announced but leaves the explicit function alone: still 3 * 3 = 9, not 4.
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(3.0), 9.0);
}

// The descriptor's own default handed back to it (explicit or cached) must be cloned
// before the old one goes.
TEST(CCurveInfo, SettingItsOwnDefaultOrCopyingItselfKeepsAWorkingDefault)
{
    CCurveInfo info("Self", nullptr);
    info.GetYAxisInfo().SetDefaultValue(3.0);
    // Here the argument is the cached constant built from the y axis. The second call below passes
    // the explicit clone that this one stored.
    info.SetDefaultFunction(info.GetDefaultFunction());
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(0.0), 3.0);
    info.SetDefaultFunction(info.GetDefaultFunction());
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(0.0), 3.0);

    CNotificationCounter changes(info.GetEventProvider());
    info.CopyFrom(info);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_STREQ(info.GetName(), "Self");
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(0.0), 3.0);
}

TEST(CCurveInfo, CopyFromMakesTheSourcesDefaultExplicitAndNotifiesOnce)
{
    // Lives outside the block so that it is the one object left in the final count; a clone leaked
    // by a descriptor would raise that count above 1.
    CFakeMetadata metadata;
    {
        CCurveInfo source("Source", "Comment");
        source.SetMetadata(&metadata);
        source.SetXAxisInfo(MakeAxis("x", "s", -10.0, 0.0, 0.0));
        source.SetYAxisInfo(MakeAxis("y", "dB", -60.0, 0.0, -12.0));

        CCurveInfo copy;
        CNotificationCounter changes(copy.GetEventProvider());
        copy.CopyFrom(source);
        // Name, comment, metadata, both axes and the default all change, and listeners hear of it
        // once.
        EXPECT_EQ(changes.Take(), 1);
        EXPECT_STREQ(copy.GetName(), "Source");
        EXPECT_STREQ(copy.GetComment(), "Comment");
        EXPECT_NE(copy.GetMetadata(), nullptr);
        // The copy owns separate metadata, so either descriptor can go first.
        EXPECT_NE(copy.GetMetadata(), source.GetMetadata());
        EXPECT_STREQ(copy.GetXAxisInfo().GetUnit(), "s");
        EXPECT_EQ(copy.GetXAxisInfo().GetMinValue(), -10.0);
        EXPECT_STREQ(copy.GetYAxisInfo().GetUnit(), "dB");
        // The source never had an explicit default; this -12 was derived from its y axis when it
        // was copied.
        EXPECT_EQ(copy.GetDefaultFunction().Evaluate(0.0), -12.0);

        // Explicit now: the copy's own axes no longer decide its default.
        copy.GetYAxisInfo().SetDefaultValue(-3.0);
        EXPECT_EQ(changes.Take(), 1);
        EXPECT_EQ(copy.GetDefaultFunction().Evaluate(0.0), -12.0);

        // Its axes still reach its listeners after the copy reconnected them.
        copy.GetXAxisInfo().SetUnit("ms");
        EXPECT_EQ(changes.Take(), 1);

        CCurveInfo assigned;
        assigned = copy;
        EXPECT_STREQ(assigned.GetYAxisInfo().GetUnit(), "dB");
        // The explicit -12 travels with the assignment, although the y axis default of the copied
        // object is -3 by now.
        EXPECT_EQ(assigned.GetDefaultFunction().Evaluate(0.0), -12.0);
    }
    EXPECT_EQ(CFakeMetadata::Alive(), 1);
}

TEST(CCurveInfo, CopyConstructionClonesOnlyAnExplicitDefault)
{
    CCurveInfo cachedOnly;
    cachedOnly.GetYAxisInfo().SetDefaultValue(2.0);
    // Reading the default puts a constant 2 in the cache before the copy is made.
    EXPECT_EQ(cachedOnly.GetDefaultFunction().Evaluate(0.0), 2.0);
    CCurveInfo followsItsAxis(cachedOnly);
    followsItsAxis.GetYAxisInfo().SetDefaultValue(7.0);
    // Had the cached constant been cloned as an explicit default, this would still be 2.
    EXPECT_EQ(followsItsAxis.GetDefaultFunction().Evaluate(0.0), 7.0);
    EXPECT_EQ(cachedOnly.GetDefaultFunction().Evaluate(0.0), 2.0);

    CCurveInfo withExplicit("Explicit", nullptr, MakeAxis("x", "Hz", 0.0, 1.0, 0.0),
                            MakeAxis("y", "dB", 0.0, 1.0, 0.5), &GetIdentityFunction());
    EXPECT_STREQ(withExplicit.GetXAxisInfo().GetUnit(), "Hz");
    EXPECT_EQ(withExplicit.GetYAxisInfo().GetDefaultValue(), 0.5);
    // The explicit identity function gives 4 at 4; the y axis default of 0.5 is not used.
    EXPECT_EQ(withExplicit.GetDefaultFunction().Evaluate(4.0), 4.0);

    CCurveInfo copy(withExplicit);
    EXPECT_NE(&copy.GetDefaultFunction(), &withExplicit.GetDefaultFunction());
    EXPECT_EQ(copy.GetDefaultFunction().Evaluate(4.0), 4.0);
    CNotificationCounter changes(copy.GetEventProvider());
    copy.GetYAxisInfo().SetValueType(kParamInteger);
    // The axes of a copy-constructed descriptor report to that descriptor's own listeners.
    EXPECT_EQ(changes.Take(), 1);

    const CCurveInfo noDefault("Axes only", nullptr, MakeAxis("x", "", 0.0, 1.0, 0.0),
                               MakeAxis("y", "", 0.0, 1.0, 0.25), nullptr);
    // A null function means no explicit default, so the y axis supplies the constant 0.25 at every
    // x.
    EXPECT_EQ(noDefault.GetDefaultFunction().Evaluate(4.0), 0.25);
}

} // namespace
