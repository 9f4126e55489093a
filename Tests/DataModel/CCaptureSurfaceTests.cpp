/*
 * Checks how capture objects announce gestures and value changes. RunGestures plays a short script
 * on either a curve or a surface, mixing event letters and state digits in one log, so the same
 * expected string proves that both types behave alike. The second test separates the changed event
 * from the set event on a surface.
 */
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureSurface.h"

#include "Math/CConstantBinaryFunction.h"
#include "Math/TBinaryFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvel::DataModel::Objects;
using Corvel::Test::CEventLogger;

namespace
{

// One gesture script run on a curve and on a surface: repeated begins and unmatched
// ends are no events.
template <class Object> std::string RunGestures(Object& object, const char* script)
{
    std::string log;
    CEventLogger begun('b', log);
    CEventLogger ended('e', log);
    object.GetCaptureBegunEvent().Connect(begun);
    object.GetCaptureEndedEvent().Connect(ended);
    for (const char* step = script; *step != '\0'; ++step)
    {
        // 'B' begins a gesture; any other character ends one.
        if (*step == 'B')
            object.BeginCapture();
        else
            object.EndCapture();
        // The digit follows whatever the step logged. For "BEE" the begin gives "b1", the first
        // end "e0" and the unmatched end just "0", hence "b1e00".
        log.push_back(object.IsCaptured() ? '1' : '0');
    }
    // The loggers are locals while the object belongs to the caller, so they must be disconnected
    // before returning.
    object.GetCaptureBegunEvent().DisconnectAll(&begun);
    object.GetCaptureEndedEvent().DisconnectAll(&ended);
    return log;
}

TEST(CCaptureSurface, GesturesNotifyOnlyRealTransitionsOnCurvesAndSurfaces)
{
    struct Case
    {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"BB", "b11"},
        {"E", "0"},
        {"BEE", "b1e00"},
        {"BEB", "b1e0b1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        CCaptureCurve curve;
        CCaptureSurface surface;
        EXPECT_EQ(RunGestures(curve, c.script), c.expected);
        EXPECT_EQ(RunGestures(surface, c.script), c.expected);
    }
}

// A value can be set during a gesture; the set event follows every SetValue.
TEST(CCaptureSurface, ValuesChangeInsideAGestureAndEverySetIsAnnounced)
{
    CCaptureSurface surface;
    std::string log;
    CEventLogger changed('c', log);
    CEventLogger set('s', log);
    surface.GetValueChangedEvent().Connect(changed);
    surface.GetValueSetEvent().Connect(set);

    surface.BeginCapture();
    const Corvel::Math::CConstantBinaryFunction two(2.0);
    surface.SetValue(two);
    // The changed event comes before the set event.
    EXPECT_EQ(log, "cs");
    EXPECT_NE(&surface.GetValue(), &two); // a clone, the caller keeps its own
    EXPECT_EQ(surface.GetValue().Evaluate(-1.0, 5.0), 2.0);
    // Setting the surface's own function is no change, so 's' is added without a 'c'.
    surface.SetValue(surface.GetValue());
    EXPECT_EQ(log, "css");
    // StoreValue is the reverse case: it adds 'c' without 's'. The product function then gives -1
    // * 5 = -5.
    surface.StoreValue(Corvel::Math::GetProductFunction());
    EXPECT_EQ(log, "cssc");
    EXPECT_EQ(surface.GetValue().Evaluate(-1.0, 5.0), -5.0);
    EXPECT_TRUE(surface.IsCaptured());
    surface.EndCapture();

    surface.GetValueChangedEvent().DisconnectAll(&changed);
    surface.GetValueSetEvent().DisconnectAll(&set);
}

} // namespace
