#include "DataModel/CParamTextControl.h"

#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamTextViewer.h"
#include "DataModel/CParamValueToText.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Controls {
namespace {

using Objects::CCaptureParam;
using Test::CEventLogger;

void DescribeTextParam(CCaptureParam& param, std::int32_t type, double maximum, const char* format)
{
    param.GetInfo().SetValueType(type);
    param.GetInfo().SetMaxValue(maximum);
    param.GetInfo().SetValueToText(new Objects::CParamValueToText(format, false), true);
}

TEST(ParamTextViewer, TextFollowsValueDescriptorAndTemplate)
{
    CCaptureParam param;
    DescribeTextParam(param, Objects::kParamReal, 10.0, "%.2f");
    param.GetInfo().SetUnit("dB");
    param.SetValue(2.5);
    CParamTextViewer viewer(&param);
    EXPECT_STREQ(viewer.GetValue(), "2.50 dB");

    std::string log;
    CEventLogger changed('t', log);
    viewer.GetValueChangedEvent().Connect(changed);
    param.SetValue(7.0);
    EXPECT_STREQ(viewer.GetValue(), "7.00 dB");
    param.GetInfo().SetUnit("Hz");
    EXPECT_STREQ(viewer.GetValue(), "7.00 Hz");
    param.GetInfo().SetComment("no visible change");
    viewer.GetDataToText().SetTemplate("{value}");
    EXPECT_STREQ(viewer.GetValue(), "7.0");
    EXPECT_EQ(log, "ttt");

    viewer.Connect(nullptr);
    param.SetValue(1.0);
    EXPECT_EQ(viewer.GetViewedObject(), nullptr);
    EXPECT_EQ(log, "ttt");
}

TEST(ParamTextViewer, SteppedObjectGivenAtConstructionDropsDecimals)
{
    CCaptureParam param;
    DescribeTextParam(param, Objects::kParamInteger, 10.0, "%.0f");
    param.SetValue(3.0);

    CParamTextViewer atConstruction(&param);
    atConstruction.GetDataToText().SetTemplate("{value}");
    EXPECT_STREQ(atConstruction.GetValue(), "3");

    // Only the object given to the constructor chooses the format.
    CParamTextViewer boundLater;
    EXPECT_STREQ(boundLater.GetValue(), "");
    boundLater.Connect(&param);
    boundLater.GetDataToText().SetTemplate("{value}");
    EXPECT_STREQ(boundLater.GetValue(), "3.0");
}

class ParamTextControlTest : public ::testing::Test
{
protected:
    ParamTextControlTest() : m_Changed('t', m_Log)
    {
        DescribeTextParam(m_Param, Objects::kParamInteger, 10.0, "%.0f");
        m_Param.SetValue(3.0);
        m_Control.Connect(&m_Param);
        m_Control.GetValueChangedEvent().Connect(m_Changed);
    }

    CCaptureParam m_Param;
    CParamTextControl m_Control;
    std::string m_Log;
    CEventLogger m_Changed;
};

TEST_F(ParamTextControlTest, TypedTextIsReplacedByTheValueTaken)
{
    struct Case
    {
        const char* typed;
        double value;
        const char* shown;
        const char* notifications;
    };
    const Case cases[] = {
        {"abc", 3.0, "3", "tt"},   // no number: typed text, then the old value's
        {"5", 5.0, "5", "t"},      // the rendering is what was typed
        {"50", 10.0, "10", "tt"},  // clamped to the maximum
        {"", 10.0, "10", "tt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        m_Log.clear();
        m_Control.SetValue(c.typed);
        EXPECT_EQ(m_Param.GetValue(), c.value);
        EXPECT_STREQ(m_Control.GetValue(), c.shown);
        EXPECT_EQ(m_Log, c.notifications);
    }
}

TEST_F(ParamTextControlTest, GestureFramesTheParametersGesture)
{
    std::string log;
    CEventLogger begun('b', log), ended('e', log), paramBegun('B', log), paramEnded('E', log);
    m_Control.GetCaptureBegunEvent().Connect(begun);
    m_Control.GetCaptureEndedEvent().Connect(ended);
    m_Param.GetCaptureBegunEvent().Connect(paramBegun);
    m_Param.GetCaptureEndedEvent().Connect(paramEnded);
    m_Control.BeginCapture();
    m_Control.BeginCapture();
    EXPECT_TRUE(m_Control.IsCaptured());
    EXPECT_TRUE(m_Param.IsCaptured());
    m_Control.EndCapture();
    m_Control.EndCapture();
    EXPECT_FALSE(m_Control.IsCaptured());
    EXPECT_EQ(log, "bBEe");
}

TEST_F(ParamTextControlTest, UnboundControlKeepsTheTypedText)
{
    m_Control.Disconnect();
    EXPECT_EQ(m_Control.GetControlledObject(), nullptr);
    m_Control.SetValue("7");
    EXPECT_STREQ(m_Control.GetValue(), "7");
    EXPECT_EQ(m_Param.GetValue(), 3.0);
    EXPECT_EQ(m_Log, "t");
    m_Control.BeginCapture();
    EXPECT_TRUE(m_Control.IsCaptured());
    EXPECT_FALSE(m_Param.IsCaptured());
}

} // namespace
} // namespace Corvel::DataModel::Controls
