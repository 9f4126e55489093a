#include "DataModel/CCaptureParam.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CMTCaptureParam.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::CEventLogger;

// Both parameter objects behave alike wherever they are set through the writable
// interface; the thread-safe one only adds locks.
template <class Param>
class CaptureParamTest : public ::testing::Test
{
protected:
    CaptureParamTest()
        : m_Changed('c', m_Log), m_Set('s', m_Log), m_Begun('b', m_Log), m_Ended('e', m_Log)
    {
        m_Param.GetValueChangedEvent().Connect(m_Changed);
        m_Param.GetValueSetEvent().Connect(m_Set);
        m_Param.GetCaptureBegunEvent().Connect(m_Begun);
        m_Param.GetCaptureEndedEvent().Connect(m_Ended);
    }

    void SetRange(double minimum, double maximum)
    {
        m_Param.GetInfo().SetMinValue(minimum);
        m_Param.GetInfo().SetMaxValue(maximum);
    }

    // Returns the log so far and clears it.
    std::string TakeLog()
    {
        std::string log;
        log.swap(m_Log);
        return log;
    }

    Param m_Param;
    std::string m_Log;
    CEventLogger m_Changed;
    CEventLogger m_Set;
    CEventLogger m_Begun;
    CEventLogger m_Ended;
};

using ParamTypes = ::testing::Types<CCaptureParam, CMTCaptureParam>;
TYPED_TEST_SUITE(CaptureParamTest, ParamTypes);

TYPED_TEST(CaptureParamTest, NewParameterIsRealZeroAndClampsToItsEmptyRange)
{
    EXPECT_EQ(this->m_Param.GetValue(), 0.0);
    EXPECT_EQ(this->m_Param.GetInfo().GetValueType(), kParamReal);
    this->m_Param.SetValue(0.7);
    EXPECT_EQ(this->m_Param.GetValue(), 0.0);
    EXPECT_EQ(this->TakeLog(), "s");
}

TYPED_TEST(CaptureParamTest, SetValueClampsThenNotifiesChangedOnlyOnRealChangeAndSetAlways)
{
    this->SetRange(0.0, 1.0);
    struct Step
    {
        double value;
        double stored;
        const char* events;
    };
    const Step steps[] = {
        {5.0, 1.0, "cs"},
        {5.0, 1.0, "s"},
        {1.0, 1.0, "s"},
        {std::nan(""), 1.0, "s"},
        {-3.0, 0.0, "cs"},
        {0.25, 0.25, "cs"},
        {std::nan(""), 0.25, "s"},
    };
    for (const Step& step : steps)
    {
        this->m_Param.SetValue(step.value);
        EXPECT_EQ(this->m_Param.GetValue(), step.stored) << "after " << step.value;
        EXPECT_EQ(this->TakeLog(), step.events) << "after " << step.value;
    }
}

TYPED_TEST(CaptureParamTest, MinimumAboveMaximumYieldsTheMaximum)
{
    this->SetRange(1.0, 0.0);
    for (const double value : {-5.0, 0.5, 5.0})
    {
        this->m_Param.SetValue(value);
        EXPECT_EQ(this->m_Param.GetValue(), 0.0) << value;
    }
}

TYPED_TEST(CaptureParamTest, StoreAndAssignPublishUnclampedWithoutTheSetEvent)
{
    this->SetRange(0.0, 1.0);
    this->m_Param.StoreValue(5.0);
    EXPECT_EQ(this->m_Param.GetValue(), 5.0);
    EXPECT_EQ(this->TakeLog(), "c");
    this->m_Param.AssignValue(5.0);
    EXPECT_EQ(this->TakeLog(), "");
    this->m_Param.AssignValue(-2.0);
    EXPECT_EQ(this->m_Param.GetValue(), -2.0);
    EXPECT_EQ(this->TakeLog(), "c");
}

TYPED_TEST(CaptureParamTest, CaptureGesturesDoNotNest)
{
    EXPECT_FALSE(this->m_Param.IsCaptured());
    this->m_Param.EndCapture();
    this->m_Param.BeginCapture();
    this->m_Param.BeginCapture();
    EXPECT_TRUE(this->m_Param.IsCaptured());
    this->m_Param.EndCapture();
    EXPECT_FALSE(this->m_Param.IsCaptured());
    this->m_Param.EndCapture();
    EXPECT_EQ(this->TakeLog(), "be");
}

TYPED_TEST(CaptureParamTest, ValueTextUsesTheConverterAndTheUnit)
{
    this->SetRange(-10.0, 10.0);
    this->m_Param.SetValue(0.5);
    std::unique_ptr<char[]> text(this->m_Param.GetValueAsText());
    EXPECT_STREQ(text.get(), "0.50");
    this->m_Param.GetInfo().SetUnit("dB");
    text.reset(this->m_Param.GetValueText());
    EXPECT_STREQ(text.get(), "0.50 dB");
}

TYPED_TEST(CaptureParamTest, SetValueFromTextParsesClampsAndRefusesGarbage)
{
    this->SetRange(0.0, 1.0);
    struct Case
    {
        const char* text;
        bool understood;
        double stored;
        const char* events;
    };
    const Case cases[] = {
        {"0.5", true, 0.5, "cs"},
        {"7", true, 1.0, "cs"},
        {"-7", true, 0.0, "cs"},
        {"0", true, 0.0, "s"},
        {"volume", false, 0.0, ""},
        {"", false, 0.0, ""},
        {nullptr, false, 0.0, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(this->m_Param.SetValueFromText(c.text), c.understood) << (c.text ? c.text : "null");
        EXPECT_EQ(this->m_Param.GetValue(), c.stored) << (c.text ? c.text : "null");
        EXPECT_EQ(this->TakeLog(), c.events) << (c.text ? c.text : "null");
    }
}

TEST(CCaptureParam, ARangeChangeNeitherReclampsNorNotifies)
{
    CCaptureParam param;
    param.GetInfo().SetMaxValue(10.0);
    param.SetValue(8.0);
    std::string log;
    CEventLogger changed('c', log);
    param.GetValueChangedEvent().Connect(changed);
    param.GetInfo().SetMaxValue(2.0);
    EXPECT_EQ(param.GetValue(), 8.0);
    EXPECT_EQ(log, "");
}

} // namespace
} // namespace Corvel::DataModel::Objects
