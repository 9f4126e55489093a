/*
 * Checks that the widget event operations of CNativeWidgetEventsHandler forward nothing to the
 * window procedure, while a direct CallNative does.
 */
#include <gtest/gtest.h>

#include "GUI/CNativeWidgetEventsHandler.h"
#include "GUI/COSXPositionEvent.h"
#include "GUI/COSXSizeEvent.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::Test;


TEST(CNativeWidgetEventsHandler, CreationCompletesAndOnlyItsOwnOperationReachesThePlatform)
{
    CRecordingWindowProc proc;
    CNativeWidgetEventsHandler handler(&proc);
    // The operations are called through the interface, as a widget's event source would reach
    // them.
    IWidgetEventsTarget& target = handler;
    CFakePlainEvent event;
    Private::COSXSizeEvent size(Core::C2DSize(10, 20));
    Private::COSXPositionEvent position(1, 2);
    CFakeEnableEvent enable;
    // OnCreate has to answer true although nothing was forwarded.
    EXPECT_TRUE(target.OnCreate(event));
    target.OnSize(size);
    target.OnMove(position);
    target.OnEnable(enable);
    target.OnOtherEvent(event);
    target.OnDestroy(event);
    target.OnNativeWindowChanged(event);
    EXPECT_TRUE(proc.received.empty());

    handler.CallNative(event);
    EXPECT_EQ(proc.received, std::vector<INativeEvent*>{event.GetNativeEvent()});
}
