/*
 * Checks a link that writes a parameter's display text into a string object. Value changes flow
 * through while the link is enabled, whereas changes of the descriptor or the converter's template
 * rebuild the text even when it is disabled. A separate mode restricts writing to value changes.
 */
#include "DataModel/CCaptureParamToStringLink.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"

namespace Corvel::DataModel::Objects {
namespace {

std::string DisplayText(const CCaptureParam& param)
{
    // The text is an array owned by the caller; it is copied into the result before the pointer
    // frees it.
    std::unique_ptr<char[]> text(param.GetValueAsText());
    return text.get();
}

class CaptureParamToStringLinkTest : public ::testing::Test
{
protected:
    CaptureParamToStringLinkTest()
    {
        m_Param.GetInfo().SetMaxValue(10.0);
        m_Param.GetInfo().SetUnit("dB");
        m_Param.SetValue(2.5);
    }

    CCaptureParam m_Param;
    CCaptureString m_String{"untouched"};
};

TEST_F(CaptureParamToStringLinkTest, FollowsTheDisplayTextOfValueDescriptorAndConverter)
{
    CCaptureParamToStringLink link(&m_Param, &m_String);
    link.SetEnabled(true);
    EXPECT_EQ(std::string(m_String.GetValue()), DisplayText(m_Param));
    EXPECT_EQ(std::string(m_String.GetValue()), "2.50 dB");

    m_Param.SetValue(7.3);
    EXPECT_STREQ(m_String.GetValue(), "7.30 dB");

    m_Param.GetInfo().SetUnit("Hz");
    EXPECT_STREQ(m_String.GetValue(), "7.30 Hz");

    // The {value} field gives the bare number, "7.3", whereas the default text had two decimals
    // and the unit.
    link.GetConverter().SetTemplate("{name}={value}");
    m_Param.GetInfo().SetName("Gain");
    EXPECT_STREQ(m_String.GetValue(), "Gain=7.3");
}

TEST_F(CaptureParamToStringLinkTest, DescriptorAndConverterChangesRebuildEvenWhileDisabled)
{
    CCaptureParamToStringLink link(&m_Param, &m_String);
    m_Param.SetValue(3.0);
    // The unit change triggers the rebuild, which reads the current value and so also picks up the
    // 3.0 set while disabled.
    m_Param.GetInfo().SetUnit("ms");
    EXPECT_STREQ(m_String.GetValue(), "3.00 ms");
    link.GetConverter().SetTemplate("[{as_string}]");
    EXPECT_STREQ(m_String.GetValue(), "[3.00 ms]");
}

TEST_F(CaptureParamToStringLinkTest, OnModificationOnlyFollowsOnlyValueChanges)
{
    CCaptureParamToStringLink link(nullptr, &m_String);
    // The mode is set before the source is attached, so that neither attaching nor enabling writes
    // the initial text.
    link.SetOnModificationOnly(true);
    link.SetSource(&m_Param);
    link.SetEnabled(true);
    EXPECT_STREQ(m_String.GetValue(), "untouched");
    m_Param.GetInfo().SetUnit("ms");
    link.GetConverter().SetTemplate("{value}");
    EXPECT_STREQ(m_String.GetValue(), "untouched");
    m_Param.SetValue(4.0);
    EXPECT_STREQ(m_String.GetValue(), "4.0");
}

TEST_F(CaptureParamToStringLinkTest, ADestroyedLinkLeavesParameterAndDescriptorClean)
{
    {
        CCaptureParamToStringLink link(&m_Param, &m_String);
        link.SetEnabled(true);
    }
    const std::string before = m_String.GetValue();
    m_Param.SetValue(9.0);
    m_Param.GetInfo().SetUnit("s");
    EXPECT_EQ(std::string(m_String.GetValue()), before);
}

} // namespace
} // namespace Corvel::DataModel::Objects
