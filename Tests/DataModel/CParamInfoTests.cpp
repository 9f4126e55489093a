#include "DataModel/CParamInfo.h"

#include "DataModel/CEnumToText.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamValueToText.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/FakeMetadata.h"
#include "Tests/Support/NonFiniteValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace DM = Corvel::DataModel::Objects;
using DM::CParamInfo;
using Corvel::Test::CFakeMetadata;
using Corvel::Test::CNotificationCounter;
using Corvel::Test::TextOf;

namespace {

using Corvel::Test::kNaN;

TEST(CParamInfo, DefaultConverterFollowsTheValueType)
{
    const CParamInfo real(DM::kParamReal, "Gain", "dB");
    EXPECT_EQ(TextOf(*real.GetValueToText(), 2.5), "2.50");
    const CParamInfo integer(DM::kParamInteger);
    EXPECT_EQ(TextOf(*integer.GetValueToText(), 2.0), "2");
    const CParamInfo other(7);
    EXPECT_EQ(TextOf(*other.GetValueToText(), 2.0), "2.00");
    const CParamInfo boolean(DM::kParamBoolean);
    EXPECT_EQ(TextOf(*boolean.GetValueToText(), 1.0), "1");

    const CParamInfo built;
    EXPECT_EQ(built.GetValueType(), DM::kParamReal);
    EXPECT_STREQ(built.GetUnit(), "");
    EXPECT_EQ(built.GetMinValue(), 0.0);
    EXPECT_EQ(built.GetMaxValue(), 0.0);
    EXPECT_EQ(built.GetDefaultValue(), 0.0);
    EXPECT_NE(built.GetPositionMapper(), nullptr);
}

TEST(CParamInfo, NumberSettersNotifyOnlyOnChange)
{
    CParamInfo info(DM::kParamReal, "p", nullptr, nullptr, nullptr, 0.0, 1.0, 0.5);
    CNotificationCounter changes(info.GetEventProvider());
    info.SetMinValue(-1.0);
    info.SetMinValue(-1.0);
    info.SetMaxValue(2.0);
    info.SetMaxValue(2.0);
    info.SetDefaultValue(0.0);
    info.SetDefaultValue(0.0);
    info.SetValueType(DM::kParamInteger);
    info.SetValueType(DM::kParamInteger);
    EXPECT_EQ(changes.Take(), 4);

    info.SetMinValue(kNaN);
    info.SetMaxValue(kNaN);
    info.SetDefaultValue(kNaN);
    EXPECT_EQ(changes.Take(), 0);
    EXPECT_EQ(info.GetMinValue(), -1.0);
    EXPECT_EQ(info.GetMaxValue(), 2.0);
    EXPECT_EQ(info.GetDefaultValue(), 0.0);

    info.SetUnit("Hz");
    info.SetUnit("Hz");
    info.SetName("n");
    info.SetName("n");
    EXPECT_EQ(changes.Take(), 4);
    info.SetUnit(nullptr);
    EXPECT_STREQ(info.GetUnit(), "");
}

TEST(CParamInfo, BuiltInMapperFollowsTheRangeUntilReplaced)
{
    CParamInfo info(DM::kParamReal, nullptr, nullptr, nullptr, nullptr, 0.0, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(5.0), 0.5);
    info.SetMinValue(5.0);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(7.5), 0.5);
    info.SetValueType(DM::kParamInteger);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper()->PositionToValue(0.25), 6.0);

    CParamInfo copy;
    copy.CopyFrom(info);
    copy.SetMinValue(0.0);
    EXPECT_DOUBLE_EQ(copy.GetPositionMapper()->ValueToPosition(7.5), 0.6);

    CParamInfo copied(info);
    copied.SetMaxValue(20.0);
    EXPECT_DOUBLE_EQ(copied.GetPositionMapper()->ValueToPosition(7.5), 0.6);

    info.SetPositionMapper(new DM::CLogPositionMapper(DM::kParamReal, 1.0, 100.0), true);
    EXPECT_NEAR(info.GetPositionMapper()->ValueToPosition(10.0), 0.5, 1e-12);
    info.SetMaxValue(1000.0);
    EXPECT_NEAR(info.GetPositionMapper()->ValueToPosition(10.0), 0.5, 1e-12);
}

TEST(CParamInfo, NullConverterOrMapperIsRefused)
{
    CParamInfo info(DM::kParamReal, nullptr, nullptr, nullptr, nullptr, 0.0, 10.0, 0.0);
    const auto* converter = info.GetValueToText();
    const auto* mapper = info.GetPositionMapper();
    CNotificationCounter changes(info.GetEventProvider());
    info.SetValueToText(nullptr, true);
    info.SetPositionMapper(nullptr, true);
    EXPECT_EQ(info.GetValueToText(), converter);
    EXPECT_EQ(info.GetPositionMapper(), mapper);
    EXPECT_EQ(changes.GetCount(), 0);
}

TEST(CParamInfo, ConverterOwnershipAndNotifications)
{
    DM::CEnumToText borrowed("Off;On", 0);
    {
        CParamInfo info(DM::kParamBoolean);
        CNotificationCounter changes(info.GetEventProvider());
        info.SetValueToText(&borrowed, false);
        info.SetValueToText(&borrowed, false);
        EXPECT_EQ(changes.Take(), 2);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 1.0), "On");
        info.SetValueToText(new DM::CEnumToText("No;Yes", 0), true);
        EXPECT_EQ(TextOf(*info.GetValueToText(), 1.0), "Yes");
    }
    EXPECT_EQ(TextOf(borrowed, 0.0), "Off");
}

TEST(CParamInfo, CopyFromCopiesEverythingAndNotifiesOnce)
{
    CFakeMetadata metadata("Shown");
    {
        auto* converter = new DM::CParamValueToText("%.1f", true, "{value}");
        const CParamInfo source(DM::kParamInteger, "Freq", "Hz", "Cutoff", converter, 20.0, 20000.0, 1000.0,
                                new DM::CLogPositionMapper(DM::kParamInteger, 20.0, 20000.0), &metadata);
        CParamInfo target;
        CNotificationCounter changes(target.GetEventProvider());
        target.CopyFrom(source);
        EXPECT_EQ(changes.Take(), 1);
        EXPECT_STREQ(target.GetName(), "Freq");
        EXPECT_STREQ(target.GetComment(), "Cutoff");
        EXPECT_STREQ(target.GetUnit(), "Hz");
        EXPECT_EQ(target.GetValueType(), DM::kParamInteger);
        EXPECT_EQ(target.GetMinValue(), 20.0);
        EXPECT_EQ(target.GetMaxValue(), 20000.0);
        EXPECT_EQ(target.GetDefaultValue(), 1000.0);
        EXPECT_NE(target.GetValueToText(), source.GetValueToText());
        EXPECT_EQ(TextOf(*target.GetValueToText(), 1500.0), "1.5k");
        EXPECT_NEAR(target.GetPositionMapper()->ValueToPosition(632.0), 0.5, 1e-3);
        EXPECT_NE(target.GetMetadata(), nullptr);
        EXPECT_NE(target.GetMetadata(), source.GetMetadata());

        CParamInfo properties;
        properties.CopyPropertiesFrom(source);
        EXPECT_EQ(properties.GetMetadata(), nullptr);
        EXPECT_STREQ(properties.GetName(), "Freq");
        EXPECT_EQ(properties.GetMaxValue(), 20000.0);

        // Assignment and self-assignment run the full copy.
        CParamInfo assigned;
        assigned = source;
        assigned = assigned;
        EXPECT_EQ(TextOf(*assigned.GetValueToText(), 1500.0), "1.5k");
        EXPECT_STREQ(assigned.GetUnit(), "Hz");
        const DM::IConstParamInfo& view = source;
        CParamInfo fromInterface(view);
        EXPECT_EQ(fromInterface.GetDefaultValue(), 1000.0);
        EXPECT_NE(fromInterface.GetMetadata(), nullptr);
    }
    EXPECT_EQ(CFakeMetadata::Alive(), 1);
}

TEST(CParamInfo, VectorsOfDescriptorsAssignElementByElement)
{
    std::vector<CParamInfo> infos(3);
    const CParamInfo source(DM::kParamReal, "Mix", "%", nullptr, nullptr, 0.0, 100.0, 50.0);
    for (CParamInfo& info : infos)
        info = source;
    std::vector<CParamInfo> copies = infos;
    for (const CParamInfo& info : copies)
    {
        EXPECT_STREQ(info.GetName(), "Mix");
        EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(25.0), 0.25);
    }
}

} // namespace
