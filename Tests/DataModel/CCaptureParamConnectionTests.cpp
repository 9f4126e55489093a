#include "DataModel/CCaptureParamConnection.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CCapture.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ResponseCurves.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::CEventLogger;
using Test::SetRange;

class CaptureParamConnectionTest : public ::testing::Test
{
protected:
    CaptureParamConnectionTest() : m_FirstChanged('1', m_Log), m_SecondChanged('2', m_Log)
    {
        SetRange(m_First, 0.0, 1.0);
        SetRange(m_Second, 0.0, 1.0);
        m_First.GetValueChangedEvent().Connect(m_FirstChanged);
        m_Second.GetValueChangedEvent().Connect(m_SecondChanged);
    }

    ~CaptureParamConnectionTest() override
    {
        m_First.GetValueChangedEvent().DisconnectAll(&m_FirstChanged);
        m_Second.GetValueChangedEvent().DisconnectAll(&m_SecondChanged);
    }

    std::string TakeLog()
    {
        std::string log;
        log.swap(m_Log);
        return log;
    }

    CCaptureParam m_First;
    CCaptureParam m_Second;
    std::string m_Log;
    CEventLogger m_FirstChanged;
    CEventLogger m_SecondChanged;
    CCaptureParamConnection m_Connection{&m_Second, &m_First};
};

TEST_F(CaptureParamConnectionTest, EnablingCopiesTheFirstIntoTheSecond)
{
    m_First.SetValue(0.3);
    m_Second.SetValue(0.8);
    TakeLog();
    m_Connection.SetEnabled(true);
    EXPECT_EQ(m_First.GetValue(), 0.3);
    EXPECT_EQ(m_Second.GetValue(), 0.3);
    EXPECT_EQ(TakeLog(), "2");
}

TEST_F(CaptureParamConnectionTest, LinearAbsoluteMovesEitherEndOnceWithoutEcho)
{
    m_Connection.SetEnabled(true);
    TakeLog();
    m_First.SetValue(0.4);
    EXPECT_EQ(m_Second.GetValue(), 0.4);
    EXPECT_EQ(TakeLog(), "12");
    m_Second.SetValue(0.7);
    EXPECT_EQ(m_First.GetValue(), 0.7);
    EXPECT_EQ(TakeLog(), "21");
}

TEST_F(CaptureParamConnectionTest, ConstraintPushesTheRefusedValueBack)
{
    SetRange(m_First, 0.0, 10.0);
    struct Case
    {
        bool constraint;
        double first, second;
    };
    for (const Case c : {Case{true, 1.0, 1.0}, Case{false, 5.0, 1.0}})
    {
        SCOPED_TRACE(c.constraint);
        m_Connection.SetEnabled(false);
        m_First.SetValue(0.0);
        m_Connection.SetConstraint(c.constraint);
        m_Connection.SetEnabled(true);
        m_First.SetValue(5.0);
        EXPECT_EQ(m_Second.GetValue(), c.second);
        EXPECT_EQ(m_First.GetValue(), c.first);
    }
}

TEST_F(CaptureParamConnectionTest, RelativeMovesTheOtherEndByTheChangeInsideItsRange)
{
    m_First.SetValue(0.2);
    m_Connection.SetRelative(true);
    // Enabling takes both values as the references: nothing moves.
    m_Connection.SetEnabled(true);
    EXPECT_EQ(m_Second.GetValue(), 0.0);

    m_Second.SetValue(0.5);
    EXPECT_NEAR(m_First.GetValue(), 0.7, 1e-12);
    m_First.SetValue(0.8);
    EXPECT_NEAR(m_Second.GetValue(), 0.6, 1e-12);
    m_First.SetValue(0.5);
    EXPECT_NEAR(m_Second.GetValue(), 0.3, 1e-12);
    m_Second.SetValue(0.9);
    EXPECT_EQ(m_First.GetValue(), 1.0);
}

TEST_F(CaptureParamConnectionTest, MirrorsGesturesAndDisablingEndsOnlyTheMirroredOne)
{
    m_Connection.SetEnabled(true);
    m_First.BeginCapture();
    EXPECT_TRUE(m_Second.IsCaptured());
    m_First.EndCapture();
    EXPECT_FALSE(m_Second.IsCaptured());

    m_Second.BeginCapture();
    EXPECT_TRUE(m_First.IsCaptured());

    m_Connection.SetEnabled(false);
    // The user still holds the second; the connection gives up the first.
    EXPECT_FALSE(m_First.IsCaptured());
    EXPECT_TRUE(m_Second.IsCaptured());
}

TEST_F(CaptureParamConnectionTest, PausedConnectionPassesNoValuesAndResumingResynchronises)
{
    std::string enableLog;
    CEventLogger enable('E', enableLog);
    m_Connection.GetEnableChangedEvent().Connect(enable);
    m_Connection.SetEnabled(true);
    m_Connection.Pause(true);
    m_First.SetValue(0.6);
    EXPECT_EQ(m_Second.GetValue(), 0.0);
    // Gestures are mirrored while paused.
    m_First.BeginCapture();
    EXPECT_TRUE(m_Second.IsCaptured());
    m_First.EndCapture();

    m_Connection.Pause(false);
    EXPECT_EQ(m_Second.GetValue(), 0.6);
    EXPECT_EQ(enableLog, "EEE");
    m_Connection.GetEnableChangedEvent().DisconnectAll(&enable);
}

TEST_F(CaptureParamConnectionTest, DisconnectKeepsTheFlagAndStopsPropagation)
{
    m_Connection.SetEnabled(true);
    m_Connection.Disconnect();
    EXPECT_TRUE(m_Connection.IsEnabled());
    EXPECT_EQ(m_Connection.GetFirst(), nullptr);
    m_First.SetValue(0.9);
    EXPECT_EQ(m_Second.GetValue(), 0.0);

    // Both ends back: the enabled connection synchronises at once.
    m_Connection.SetFirst(&m_First);
    m_Connection.SetSecond(&m_Second);
    EXPECT_EQ(m_Second.GetValue(), 0.9);
}

TEST_F(CaptureParamConnectionTest, ReversalPropagatesWhenEnabled)
{
    m_First.SetValue(0.2);
    m_Connection.SetEnabled(true);
    m_Connection.SetReverse(true);
    EXPECT_NEAR(m_Second.GetValue(), 0.8, 1e-12);
}

// The second-to-first direction goes through the inverse curve and undoes the
// mirror in the second's own range, so it gives back the first value that maps
// onto the second's.
TEST_F(CaptureParamConnectionTest, SecondToFirstUndoesFirstToSecond)
{
    struct Case
    {
        const char* curve;
        bool normalised, reverse;
        double firstMin, firstMax, secondMin, secondMax;
    };
    const Case cases[] = {
        {"square", false, false, 0, 1, 0, 1},     {"square", false, true, 0, 1, 0, 1},
        {"log3", true, false, 0, 10, 0, 1},       {"exp1", true, true, -5, 5, 100, 200},
        {"square_root", false, true, 0, 1, 0, 1}, {"log", true, true, 0, 1, 0, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.curve) + (c.normalised ? " normalised" : "") + (c.reverse ? " reversed" : ""));
        CCaptureParam first;
        CCaptureParam second;
        SetRange(first, c.firstMin, c.firstMax);
        SetRange(second, c.secondMin, c.secondMax);
        CCaptureParamConnection connection(&second, &first);
        connection.SetResponseCurve(GetResponseCurveIndex(c.curve));
        connection.SetNormalised(c.normalised);
        connection.SetReverse(c.reverse);
        connection.SetEnabled(true);
        for (double fraction : {0.1, 0.5, 0.81})
        {
            const double target = c.secondMin + fraction * (c.secondMax - c.secondMin);
            second.SetValue(target);
            EXPECT_NEAR(connection.MapFirstToSecond(first.GetValue()), target, 1e-9) << fraction;
            EXPECT_NEAR(second.GetValue(), target, 1e-12) << fraction;
        }
    }

    // The figure: a square curve gives the square forward and the root back.
    CCaptureParamConnection connection(&m_Second, &m_First);
    connection.SetResponseCurve(GetResponseCurveIndex("square"));
    connection.SetEnabled(true);
    m_First.SetValue(0.5);
    EXPECT_DOUBLE_EQ(m_Second.GetValue(), 0.25);
    m_Second.SetValue(0.81);
    EXPECT_DOUBLE_EQ(m_First.GetValue(), 0.9);
    connection.Disconnect();
}

// Ranges that refuse each other's values settle, with both ends consistent.
TEST_F(CaptureParamConnectionTest, PathologicalRangesSettleUnderTheConstraint)
{
    struct Case
    {
        const char* name;
        double firstMin, firstMax, secondMin, secondMax;
        bool reverse;
    };
    const Case cases[] = {
        {"disjoint", 0, 1, 5, 6, false},
        {"disjoint reversed", 0, 1, 5, 6, true},
        {"inverted first range", 10, 0, 0, 1, false},
        {"inverted second range", 0, 1, 1, 0, true},
        {"empty second range", 0, 10, 3, 3, false},
        {"narrow second range", -100, 100, 0, 1e-9, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCaptureParam first;
        CCaptureParam second;
        SetRange(first, c.firstMin, c.firstMax);
        SetRange(second, c.secondMin, c.secondMax);
        CCaptureParamConnection connection(&second, &first);
        connection.SetConstraint(true);
        connection.SetReverse(c.reverse);
        connection.SetEnabled(true);
        for (double value : {-7.0, 0.5, 42.0})
        {
            first.SetValue(value);
            const IConstParamInfo& info = second.GetInfo();
            // The parameter's clamp: lower bound first.
            const double expected = std::min(info.GetMaxValue(),
                                             std::max(info.GetMinValue(), connection.MapFirstToSecond(first.GetValue())));
            EXPECT_EQ(second.GetValue(), expected) << value;
            second.SetValue(value);
        }
    }
}

// A parameter that never takes the value it is given (it drifts by one) and
// whose change event calls every listener at every nesting depth: the
// constraint's echo between two of them would never settle.
class CDriftingParam : public TICaptureObject<double, IConstParamInfo>
{
public:
    class CEchoEvent : public Core::IEventProvider
    {
    public:
        void Connect(Core::ICommand* command) override { m_Listeners.push_back(command); }
        void Connect(Core::ICommand& command) override { m_Listeners.push_back(&command); }
        void Disconnect(Core::ICommand*& command, bool destroy) override
        {
            DisconnectAll(command);
            if (destroy)
            {
                delete command;
                command = nullptr;
            }
        }
        void DisconnectAll(Core::ICommand* command) override { std::erase(m_Listeners, command); }
        void Notify()
        {
            const std::vector<Core::ICommand*> listeners = m_Listeners;
            for (Core::ICommand* listener : listeners)
                listener->Execute();
        }
        std::size_t GetCount() const { return m_Listeners.size(); }

    private:
        std::vector<Core::ICommand*> m_Listeners;
    };

    Core::IEventProvider& GetValueChangedEvent() const override { return m_Changed; }
    double GetValue() const override { return m_Value; }
    const IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const IConstParamInfo& GetInfo() const override { return m_Info; }
    char* GetValueAsText() const override { return nullptr; }
    bool SetValueFromText(const char*) override { return false; }
    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_Capture.GetCaptureBegunEvent(); }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_Capture.GetCaptureEndedEvent(); }
    bool IsCaptured() const override { return m_Capture.IsCaptured(); }
    void BeginCapture() override { m_Capture.BeginCapture(); }
    void EndCapture() override { m_Capture.EndCapture(); }
    void SetValue(double value) override
    {
        ++m_SetCount;
        m_Value = value + 1.0;
        m_Changed.Notify();
    }

    int m_SetCount = 0;
    mutable CEchoEvent m_Changed;

private:
    double m_Value = 0.0;
    CParamInfo m_Info;
    mutable Core::CCapture m_Capture;
};

TEST(CaptureParamConnectionEchoTest, EchoBetweenEndsThatNeverSettleIsBounded)
{
    CDriftingParam first;
    CDriftingParam second;
    {
        CCaptureParamConnection connection(&second, &first);
        connection.SetConstraint(true);
        connection.SetEnabled(true);
        first.m_SetCount = 0;
        second.m_SetCount = 0;
        first.SetValue(10.0);
        const int writes = first.m_SetCount + second.m_SetCount;
        EXPECT_GT(writes, 2) << writes;
        EXPECT_LE(writes, 64);
    }
    // Its commands went with it.
    EXPECT_EQ(first.m_Changed.GetCount(), 0u);
    EXPECT_EQ(second.m_Changed.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::DataModel::Objects
