/*
 * Checks which mouse operations CNativeMouseTarget passes to the window procedure, by running the
 * shared call table against a recording procedure and comparing the native events received.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GUI/CNativeMouseTarget.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::Test;

TEST(CNativeMouseTarget, PressesReleasesClicksHoverAndDragsKeepThePlatformsHandling)
{
    // The right click, enter, move and exit have no handling of their own on the platform.
    const std::set<std::string> ignored = {"OnRightClick", "OnMouseEnter", "OnMouseMove", "OnMouseExit"};
    for (const CMouseTargetCall& c : kMouseTargetCalls) {
        // A new procedure for each row keeps one operation's event from being counted for the
        // next.
        CRecordingWindowProc proc;
        CNativeMouseTarget target(&proc);
        CFakeMouseEvent event;
        c.call(target, event);
        if (ignored.count(c.name) != 0) {
            EXPECT_TRUE(proc.received.empty()) << c.name;
        } else {
            ASSERT_EQ(proc.received.size(), 1u) << c.name;
            EXPECT_EQ(proc.received[0], event.GetNativeEvent()) << c.name;
        }
    }
    CRecordingWindowProc proc;
    CNativeMouseTarget target(&proc);
    CFakeWheelEvent wheel;
    target.OnMouseWheel(wheel);
    ASSERT_EQ(proc.received.size(), 1u);
    EXPECT_EQ(proc.received[0], wheel.GetNativeEvent());
}

TEST(CNativeMouseTarget, ADragPassedOnIsNotHandled)
{
    CRecordingWindowProc proc;
    CNativeMouseTarget target(&proc);
    CFakeMouseEvent event;
    // The event does reach the platform, yet the answer stays false, so forwarding a drag does not
    // claim it.
    EXPECT_FALSE(target.OnMouseDrag(event));
    EXPECT_EQ(proc.received.size(), 1u);
    // Without a window procedure a drag gives the same answer and must not crash.
    CNativeMouseTarget unbound(nullptr);
    EXPECT_FALSE(unbound.OnMouseDrag(event));
}
