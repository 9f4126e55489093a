#include "DataModel/CParamTextEnumValueBuilderString.h"

#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace DM = Corvel::DataModel::Objects;
using DM::CParamInfo;
using DM::CParamTextEnumValueBuilderString;
using Corvel::Test::TextOf;

namespace {

CParamInfo MakeTarget(double minimum)
{
    return CParamInfo(DM::kParamInteger, "Mode", nullptr, nullptr, nullptr, minimum, minimum, minimum);
}

TEST(CParamTextEnumValueBuilderString, BuildsTheTargetsEnumeration)
{
    CParamInfo target = MakeTarget(0.0);
    CParamTextEnumValueBuilderString builder(&target, new DM::CParamValueToText("%.1f", false));
    EXPECT_EQ(TextOf(*target.GetValueToText(), 1.0), "1.0");

    builder.SetValue("Off;On");
    EXPECT_EQ(target.GetMaxValue(), 1.0);
    EXPECT_EQ(TextOf(*target.GetValueToText(), 1.0), "On");
    double value = -1.0;
    EXPECT_TRUE(target.GetValueToText()->TextToValue("on", value));
    EXPECT_EQ(value, 1.0);

    builder.SetValue("Off;On;");
    EXPECT_EQ(target.GetMaxValue(), 2.0);

    builder.SetValue("Off;On");
    builder.SetValue("");
    EXPECT_EQ(TextOf(*target.GetValueToText(), 1.0), "1.0");
    EXPECT_EQ(target.GetMaxValue(), 1.0);
}

TEST(CParamTextEnumValueBuilderString, FollowsTheTargetsMinimum)
{
    CParamInfo target = MakeTarget(1.0);
    CParamTextEnumValueBuilderString builder(&target, nullptr);
    builder.SetValue("A;B;C");
    EXPECT_EQ(target.GetMaxValue(), 3.0);
    EXPECT_EQ(TextOf(*target.GetValueToText(), 1.0), "A");

    target.SetMinValue(5.0);
    EXPECT_EQ(TextOf(*target.GetValueToText(), 6.0), "B");
    EXPECT_EQ(target.GetMaxValue(), 3.0);

    builder.SetOutOfBoundsText("none");
    EXPECT_EQ(TextOf(*target.GetValueToText(), 1.0), "none");
    EXPECT_EQ(target.GetMaxValue(), 7.0);

    builder.SetCaseSensitive(true);
    double value = 0.0;
    EXPECT_FALSE(target.GetValueToText()->TextToValue("b", value));
}

TEST(CParamTextEnumValueBuilderString, TargetKeepsAWorkingConverterAfterTheBuilderGoes)
{
    CParamInfo target = MakeTarget(0.0);
    {
        CParamTextEnumValueBuilderString builder(&target, nullptr);
        builder.SetValue("Clean;Crunch");
    }
    EXPECT_EQ(TextOf(*target.GetValueToText(), 1.0), "Crunch");

    CParamInfo fallbackTarget = MakeTarget(0.0);
    {
        CParamTextEnumValueBuilderString builder(&fallbackTarget, new DM::CParamValueToText("%.1f", false));
        builder.Disconnect();
        builder.SetValue("X;Y");
    }
    EXPECT_EQ(TextOf(*fallbackTarget.GetValueToText(), 1.0), "1.0");
    EXPECT_EQ(fallbackTarget.GetMaxValue(), 0.0);
}

} // namespace
