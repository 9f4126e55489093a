/*
 * Checks a selector that acts as whichever of its targets the current index picks. Reads, writes,
 * text and gestures go to that target, and the target's events come back out through the
 * selector's own events. With an index that picks nothing, writes vanish without an event. The
 * tests add targets, select one, then compare the state of the real targets with the log gathered
 * by CObjectEvents, whose letters show which events came and in what order.
 */
#include "DataModel/TCaptureObjectSelector.h"

#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvel::DataModel
{
namespace
{

using Objects::CCaptureParam;
using Objects::CCaptureString;
using Objects::CParamInfo;
using Objects::IConstParamInfo;
using Objects::IConstStringInfo;
using IParam = TICaptureObject<double, IConstParamInfo>;
using IConstParam = TIConstCaptureObject<double, IConstParamInfo>;
using IString = TICaptureObject<const char*, IConstStringInfo>;
using IConstString = TIConstCaptureObject<const char*, IConstStringInfo>;
using CParamSelector = TCaptureObjectSelector<IParam, IConstParam, CParamInfo>;
using CStringSelector = TCaptureObjectSelector<IString, IConstString, Objects::CStringInfo>;
using CPropertySelector =
    TCaptureObjectSelector<Objects::ICaptureCustomProperty, Objects::IConstCaptureCustomProperty,
                           Objects::CCustomPropertyInfo>;
using Corvel::Test::CEventLogger;

// Listens to every event of an object: V value changed, B capture begun, E ended.
class CObjectEvents
{
public:
    // All three loggers append to one string, so the log keeps the order between different events
    // and not just their number.
    explicit CObjectEvents(const Core::IConstCapture& capture, Core::IEventProvider& changed)
        : m_Capture(capture), m_Changed(changed)
    {
        m_Changed.Connect(m_ChangedLogger);
        m_Capture.GetCaptureBegunEvent().Connect(m_BegunLogger);
        m_Capture.GetCaptureEndedEvent().Connect(m_EndedLogger);
    }
    // The loggers are members and the observed object outlives them in these tests, so they must
    // be disconnected before they are destroyed.
    ~CObjectEvents()
    {
        m_Changed.DisconnectAll(&m_ChangedLogger);
        m_Capture.GetCaptureBegunEvent().DisconnectAll(&m_BegunLogger);
        m_Capture.GetCaptureEndedEvent().DisconnectAll(&m_EndedLogger);
    }
    // Events are connected to the loggers of this very object; a copy's loggers would be connected
    // to nothing.
    CObjectEvents(const CObjectEvents&) = delete;
    CObjectEvents& operator=(const CObjectEvents&) = delete;

    // Returns the log and empties it, so each check sees only what happened since the previous
    // call.
    std::string Take() { return std::exchange(m_Log, std::string()); }

private:
    const Core::IConstCapture& m_Capture;
    Core::IEventProvider& m_Changed;
    // Must stay above the loggers: their initialisers take it by reference, and members are built
    // in order of declaration.
    std::string m_Log;
    CEventLogger m_ChangedLogger{'V', m_Log};
    CEventLogger m_BegunLogger{'B', m_Log};
    CEventLogger m_EndedLogger{'E', m_Log};
};

TEST(TCaptureObjectSelector, WritesWithoutATargetAreDroppedSilently)
{
    CCaptureParam param;
    param.GetInfo().SetMaxValue(10.0);
    CParamSelector params;
    params.AddTarget(&param);
    CCaptureString string("kept");
    CStringSelector strings;
    strings.AddTarget(&string);
    CObjectEvents paramEvents(params, params.GetValueChangedEvent());
    CObjectEvents stringEvents(strings, strings.GetValueChangedEvent());

    // Index -1 and index one past the end both select nothing.
    for (const int index : {-1, 1})
    {
        SCOPED_TRACE(index);
        params.SetSelectedIndex(index);
        strings.SetSelectedIndex(index);
        // Drops whatever the change of index itself raised, so that the checks below cover the
        // writes alone.
        paramEvents.Take();
        stringEvents.Take();

        params.SetValue(5.0);
        // "6" is a valid number within the range of 0 to 10; the result is false only because
        // there is no target to take it.
        EXPECT_FALSE(params.SetValueFromText("6"));
        params.BeginCapture();
        params.EndCapture();
        strings.SetValue("lost");
        EXPECT_FALSE(strings.SetValueFromText("lost too"));
        EXPECT_EQ(paramEvents.Take(), "");
        EXPECT_EQ(stringEvents.Take(), "");
        EXPECT_EQ(param.GetValue(), 0.0);
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_STREQ(string.GetValue(), "kept");
    }
}

TEST(TCaptureObjectSelector, WritesAndGesturesReachOnlyTheSelectedTarget)
{
    CCaptureParam first;
    CCaptureParam second;
    for (CCaptureParam* param : {&first, &second})
        param->GetInfo().SetMaxValue(10.0);
    CParamSelector selector;
    selector.AddTarget(&first);
    selector.AddTarget(&second);
    // Indices follow the order of AddTarget, so 1 picks the second object.
    selector.SetSelectedIndex(1);
    CObjectEvents events(selector, selector.GetValueChangedEvent());

    selector.BeginCapture();
    EXPECT_TRUE(second.IsCaptured());
    EXPECT_TRUE(selector.IsCaptured());
    selector.SetValue(4.0);
    EXPECT_TRUE(selector.SetValueFromText("7"));
    selector.EndCapture();
    // One letter per call: B for the begin, V for 4, V for 7, E for the end. An event both relayed
    // and raised by the selector itself would show up as an extra letter.
    EXPECT_EQ(events.Take(), "BVVE") << "the target's own events, relayed";
    EXPECT_EQ(second.GetValue(), 7.0);
    EXPECT_EQ(first.GetValue(), 0.0);
    EXPECT_FALSE(second.IsCaptured());

    // The target's range applies: its own clamping, not the selector's.
    selector.SetValue(25.0);
    EXPECT_EQ(second.GetValue(), 10.0);
    // Text that does not parse reports failure and leaves the clamped 10 in place.
    EXPECT_FALSE(selector.SetValueFromText("not a number"));
    EXPECT_EQ(second.GetValue(), 10.0);
}

TEST(TCaptureObjectSelector, StringAndPropertySelectorsPassValuesOn)
{
    CCaptureString a("a");
    CCaptureString b("b");
    CStringSelector strings;
    strings.AddTarget(&a);
    strings.AddTarget(&b);
    strings.SetSelectedIndex(0);
    strings.SetValue("first");
    // Moving the selection on leaves the earlier target with what was written to it, so the first
    // string still reads "first" at the end.
    strings.SetSelectedIndex(1);
    EXPECT_TRUE(strings.SetValueFromText("second"));
    EXPECT_STREQ(a.GetValue(), "first");
    EXPECT_STREQ(b.GetValue(), "second");
    EXPECT_STREQ(strings.GetValue(), "second");

    Objects::CCaptureCustomProperty property;
    CPropertySelector properties;
    properties.AddTarget(&property);
    // Adding a target does not select it, so this write is dropped although the selector has a
    // target. The same kind of write gets through once index 0 is set.
    properties.SetValue(Corvel::Test::CTestPropertyValue(1, 2));
    EXPECT_FALSE(property.GetValue().Equals(Corvel::Test::CTestPropertyValue(1, 2)));
    properties.SetSelectedIndex(0);
    properties.SetValue(Corvel::Test::CTestPropertyValue(3, 4));
    EXPECT_TRUE(property.GetValue().Equals(Corvel::Test::CTestPropertyValue(3, 4)));
    EXPECT_TRUE(properties.GetValue().Equals(Corvel::Test::CTestPropertyValue(3, 4)));
}

} // namespace
} // namespace Corvel::DataModel
