/*
 * Checks a surface descriptor made of three axis descriptors and a default function of x and y.
 * Until a function is set explicitly, the default is a constant that follows the z axis's default
 * value. Changes to an axis, whether by replacing it or through its writable view, reach listeners
 * of the surface descriptor. Copying turns the source's current default into an explicit one,
 * which cuts its tie to the z axis.
 */
#include "DataModel/CSurfaceInfo.h"

#include "Math/TBinaryFunction.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/FakeMetadata.h"

#include <gtest/gtest.h>

using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::CSurfaceInfo;
using Corvel::DataModel::Objects::IConstSurfaceInfo;
using Corvel::DataModel::Objects::kParamReal;
using Corvel::Math::GetProductFunction;
using Corvel::Test::CFakeMetadata;
using Corvel::Test::CNotificationCounter;

namespace {

// The range of -100 to 100 contains the defaults used below, from -30 to 9.
CParamInfo MakeAxis(const char* name, const char* unit, double defaultValue)
{
    return CParamInfo(kParamReal, name, unit, nullptr, nullptr, -100.0, 100.0, defaultValue);
}

TEST(CSurfaceInfo, NewDescriptorHasThreeEmptyRealAxesAndAConstantZeroDefault)
{
    const CSurfaceInfo info("Spectrogram", "Level over time and frequency");
    EXPECT_STREQ(info.GetName(), "Spectrogram");
    for (const auto* axis : {&info.GetXAxisInfo(), &info.GetYAxisInfo(), &info.GetZAxisInfo()})
    {
        EXPECT_EQ(axis->GetValueType(), kParamReal);
        EXPECT_STREQ(axis->GetName(), "");
        EXPECT_EQ(axis->GetMinValue(), 0.0);
        EXPECT_EQ(axis->GetMaxValue(), 0.0);
        EXPECT_EQ(axis->GetDefaultValue(), 0.0);
        // An axis without a unit still has a usable text converter, with two decimals here.
        EXPECT_EQ(Corvel::Test::TextOf(*axis->GetValueToText(), 2.5), "2.50");
    }
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(3.0, -4.0), 0.0);
}

TEST(CSurfaceInfo, TheZAxisDecidesTheDefaultUntilAnExplicitOneIsSet)
{
    CSurfaceInfo info;
    CNotificationCounter changes(info.GetEventProvider());
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(1.0, 1.0), 0.0);

    info.SetZAxisInfo(MakeAxis("Level", "dB", 2.0));
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(1.0, 1.0), 2.0);

    // Changes through the writable axis views reach the same listener.
    info.GetZAxisInfo().SetDefaultValue(-1.0);
    info.GetXAxisInfo().SetUnit("s");
    info.GetYAxisInfo().SetUnit("Hz");
    // Take restarts the count, so these are just the three axis edits since the last call.
    EXPECT_EQ(changes.Take(), 3);
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(1.0, 1.0), -1.0);

    info.SetDefaultFunction(GetProductFunction());
    EXPECT_EQ(changes.Take(), 1);
    // The z default of 9 no longer matters: the explicit product gives 3 * 4 = 12.
    info.SetZAxisInfo(MakeAxis("Level", "dB", 9.0));
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(3.0, 4.0), 12.0);

    // Its own default handed back to it stays usable.
    info.SetDefaultFunction(info.GetDefaultFunction());
    EXPECT_EQ(info.GetDefaultFunction().Evaluate(3.0, 4.0), 12.0);
}

TEST(CSurfaceInfo, CopiesTakeTheSourcesDefaultAsExplicitAndNotifyOnce)
{
    CFakeMetadata metadata;
    {
        CSurfaceInfo source("Source", "Comment");
        source.SetMetadata(&metadata);
        source.SetXAxisInfo(MakeAxis("time", "s", 0.0));
        source.SetYAxisInfo(MakeAxis("frequency", "Hz", 0.0));
        source.SetZAxisInfo(MakeAxis("level", "dB", -30.0));

        CSurfaceInfo copy;
        CNotificationCounter changes(copy.GetEventProvider());
        copy.CopyFrom(source);
        // Texts, metadata, three axes and the default are copied, yet listeners hear a single
        // change.
        EXPECT_EQ(changes.Take(), 1);
        EXPECT_STREQ(copy.GetName(), "Source");
        EXPECT_NE(copy.GetMetadata(), nullptr);
        EXPECT_STREQ(copy.GetXAxisInfo().GetUnit(), "s");
        EXPECT_STREQ(copy.GetYAxisInfo().GetUnit(), "Hz");
        EXPECT_STREQ(copy.GetZAxisInfo().GetUnit(), "dB");
        EXPECT_EQ(copy.GetDefaultFunction().Evaluate(5.0, 5.0), source.GetDefaultFunction().Evaluate(5.0, 5.0));

        copy.GetZAxisInfo().SetDefaultValue(6.0);
        EXPECT_EQ(changes.Take(), 1);
        // The copied default is explicit, so the new z value of 6 notifies but leaves the surface
        // at -30.
        EXPECT_EQ(copy.GetDefaultFunction().Evaluate(5.0, 5.0), -30.0);

        // The cast selects construction from the interface instead of the copy constructor.
        const CSurfaceInfo fromInterface(static_cast<const IConstSurfaceInfo&>(source));
        EXPECT_STREQ(fromInterface.GetComment(), "Comment");
        EXPECT_STREQ(fromInterface.GetZAxisInfo().GetName(), "level");
        EXPECT_EQ(fromInterface.GetDefaultFunction().Evaluate(0.0, 0.0), -30.0);

        CSurfaceInfo assigned;
        assigned = source;
        EXPECT_STREQ(assigned.GetYAxisInfo().GetName(), "frequency");

        // Copying from itself still notifies once and has to leave the default function intact.
        copy.CopyFrom(copy);
        EXPECT_EQ(changes.Take(), 1);
        EXPECT_EQ(copy.GetDefaultFunction().Evaluate(5.0, 5.0), -30.0);
    }
    EXPECT_EQ(CFakeMetadata::Alive(), 1);
}

} // namespace
