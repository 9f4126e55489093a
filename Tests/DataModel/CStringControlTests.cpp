/*
 * Checks a read-only string viewer and the control that adds writing and capture gestures. Both
 * are bound to a capture string, whose value and events they pass on, and can be rebound or
 * disconnected at run time. Loggers append a letter per event to one string, which shows order as
 * well as number.
 */
#include "DataModel/CStringControl.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureString.h"
#include "DataModel/CStringViewer.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Controls {
namespace {

using Objects::CCaptureString;
using Test::CEventLogger;

TEST(StringViewer, SwitchingObjectsNotifiesOnlyForADifferentText)
{
    CCaptureString first("A");
    CCaptureString same("A");
    CCaptureString other("B");
    CStringViewer viewer;
    std::string log;
    CEventLogger changed('v', log);
    viewer.GetValueChangedEvent().Connect(changed);

    viewer.Connect(&first); // from nothing (empty) to "A"
    EXPECT_EQ(log, "v");
    // Texts are compared by content, so a different object holding the same "A" is no change.
    viewer.Connect(&same);
    EXPECT_EQ(log, "v");
    viewer.Connect(&other);
    EXPECT_EQ(log, "vv");
    EXPECT_STREQ(viewer.GetValue(), "B");
    // Disconnecting is silent, although the value goes from "B" to null.
    viewer.Disconnect();
    EXPECT_EQ(log, "vv");
    EXPECT_EQ(viewer.GetValue(), nullptr);
}

TEST(StringViewer, RepeatsTheViewedObjectsChangesOnly)
{
    CCaptureString first("A");
    CCaptureString second("A");
    CStringViewer viewer(&first);
    std::string log;
    CEventLogger changed('v', log);
    viewer.GetValueChangedEvent().Connect(changed);

    first.SetValue("C");
    EXPECT_STREQ(viewer.GetValue(), "C");
    // The caller owns the returned array and must free it with delete[], which the unique_ptr
    // does.
    std::unique_ptr<char[]> text(viewer.GetValueText());
    EXPECT_STREQ(text.get(), "C");
    EXPECT_EQ(log, "v");
    viewer.Connect(&second);
    first.SetValue("D");
    EXPECT_EQ(log, "vv"); // "C" to "A" on switching; nothing from the former object
    EXPECT_EQ(&viewer.GetInfo(), &second.GetInfo());
}

TEST(StringViewer, UnboundViewerAnswersItsOwnEmptyDescriptor)
{
    CStringViewer viewer;
    EXPECT_EQ(viewer.GetValue(), nullptr);
    EXPECT_EQ(viewer.GetValueText(), nullptr);
    // An unbound viewer still returns a reference from GetInfo, so it needs a descriptor of its
    // own to refer to.
    EXPECT_STREQ(viewer.GetInfo().GetDefaultText(), "");
    EXPECT_STREQ(viewer.GetInfo().GetName(), "");
    EXPECT_STREQ(viewer.GetObjectInfo().GetComment(), "");
    EXPECT_FALSE(viewer.IsCaptured());
}

TEST(StringControl, WritesAndGesturesReachTheControlledObject)
{
    CCaptureString text("A");
    CStringControl control(&text);
    std::string log;
    CEventLogger begun('b', log), ended('e', log), objectBegun('B', log), objectEnded('E', log), changed('v', log);
    control.GetCaptureBegunEvent().Connect(begun);
    control.GetCaptureEndedEvent().Connect(ended);
    control.GetValueChangedEvent().Connect(changed);
    text.GetCaptureBegunEvent().Connect(objectBegun);
    text.GetCaptureEndedEvent().Connect(objectEnded);

    control.BeginCapture();
    // Repeating the begin or the end adds no second event.
    control.BeginCapture();
    control.SetValue("drive");
    EXPECT_TRUE(control.SetValueFromText("tone"));
    control.EndCapture();
    control.EndCapture();
    EXPECT_STREQ(text.GetValue(), "tone");
    EXPECT_STREQ(control.GetValue(), "tone");
    // The control announces the begin before the object does, and the end after it, so its gesture
    // encloses the object's.
    EXPECT_EQ(log, "bBvvEe");
}

TEST(StringControl, UnboundControlStillTracksItsOwnGesture)
{
    CCaptureString text("A");
    CStringControl control(&text);
    control.Disconnect();
    EXPECT_EQ(control.GetControlledObject(), nullptr);

    std::string log;
    CEventLogger begun('b', log), ended('e', log);
    control.GetCaptureBegunEvent().Connect(begun);
    control.GetCaptureEndedEvent().Connect(ended);
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_FALSE(text.IsCaptured());
    control.SetValue("B");
    // With no object bound, SetValue has no effect on the former one and the text variant reports
    // failure, but the gesture is still tracked and announced by the control.
    EXPECT_FALSE(control.SetValueFromText("B"));
    EXPECT_STREQ(text.GetValue(), "A");
    control.EndCapture();
    EXPECT_EQ(log, "be");
}

} // namespace
} // namespace Corvel::DataModel::Controls
