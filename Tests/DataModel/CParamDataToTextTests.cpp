#include "DataModel/CParamDataToText.h"

#include "DataModel/CCaptureParam.h"
#include "DataModel/CEnumToText.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/FakeMetadata.h"

#include <gtest/gtest.h>

#include <string>

namespace DM = Corvel::DataModel::Objects;
using DM::CParamDataToText;
using Corvel::Test::CFakeMetadata;
using Corvel::Test::CNotificationCounter;

namespace {

std::string Render(const CParamDataToText& converter, const DM::CCaptureParam& param)
{
    char* text = nullptr;
    converter.Convert(param, text);
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

class CParamDataToTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DM::CParamInfo& info = m_Param.GetInfo();
        info.SetName("Drive");
        info.SetComment("Input gain");
        info.SetUnit("dB");
        info.SetMinValue(-12.0);
        info.SetMaxValue(1500.0);
        info.SetDefaultValue(0.5);
        m_Param.SetValue(1200.0);
    }

    DM::CCaptureParam m_Param;
};

TEST_F(CParamDataToTextTest, ReplacesEveryToken)
{
    struct Case
    {
        const char* textTemplate;
        const char* text;
    };
    const Case cases[] = {
        {"{value}", "1.20k"},
        {"{min}|{max}|{default}", "-12.00|1.50k|0.50"},
        {"{name} ({comment}): {value} {unit}", "Drive (Input gain): 1.20k dB"},
        {"{display_name}", "Drive"},
        {"{text_value}", "1200.00"},
        {"{as_string}", "1200.00 dB"},
        {"{{name} {other} {value", "{name} {other} {value"},
    };
    for (const Case& c : cases)
    {
        const CParamDataToText converter("%.2f", true, c.textTemplate);
        EXPECT_EQ(Render(converter, m_Param), c.text) << c.textTemplate;
    }
}

TEST_F(CParamDataToTextTest, DisplayNameComesFromMetadataAndIsGivenBack)
{
    {
        CFakeMetadata metadata("Overdrive");
        m_Param.GetInfo().SetMetadata(&metadata);
    }
    const CParamDataToText converter("%.1f", false, "{display_name}: {text_value}");
    m_Param.GetInfo().SetValueToText(new DM::CEnumToText("Off;On", 1199), true);
    EXPECT_EQ(Render(converter, m_Param), "Overdrive: On");
    EXPECT_EQ(CFakeMetadata::Outstanding(), 0);

    CFakeMetadata silent;
    m_Param.GetInfo().SetMetadata(&silent);
    EXPECT_EQ(Render(converter, m_Param), "Drive: On");
}

TEST_F(CParamDataToTextTest, NotifiesOnTemplateAndFormatChanges)
{
    CParamDataToText converter("%.2f", false, "{value}");
    CNotificationCounter changes(converter.GetEventProvider());
    converter.SetTemplate("{value}");
    EXPECT_EQ(changes.Take(), 0);
    converter.SetTemplate("{value} {unit}");
    EXPECT_EQ(changes.Take(), 1);
    converter.GetValueToText().SetFormatSpec(".0");
    converter.GetValueToText().SetRemoveTrailingZeros(true);
    EXPECT_EQ(changes.Take(), 2);
    EXPECT_EQ(Render(converter, m_Param), "1200 dB");
}

} // namespace
