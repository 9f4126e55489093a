/*
 * Checks that CMouseTarget hands mouse events on to the delegate given to its constructor and
 * copes with having none. A recording delegate notes the name of the operation and the address of
 * the event, so a test can tell that the same operation was reached with the very same object. The
 * calls come from the shared table kMouseTargetCalls, which pairs an operation's name with a
 * function that invokes it; the wheel has its own event type and is tested apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/CMouseTarget.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CFakeMouseEvent;
using Corvel::Test::CFakeWheelEvent;

namespace {

// Records which operation received which event; answers drags with a set value.
class CRecordingMouseTarget : public IMouseTarget
{
public:
    void OnLeftButtonDown(const IMouseEvent& e) override { Record("OnLeftButtonDown", e); }
    void OnLeftButtonUp(const IMouseEvent& e) override { Record("OnLeftButtonUp", e); }
    void OnLeftClick(const IMouseEvent& e) override { Record("OnLeftClick", e); }
    void OnLeftDoubleClick(const IMouseEvent& e) override { Record("OnLeftDoubleClick", e); }
    void OnRightButtonDown(const IMouseEvent& e) override { Record("OnRightButtonDown", e); }
    void OnRightButtonUp(const IMouseEvent& e) override { Record("OnRightButtonUp", e); }
    void OnRightClick(const IMouseEvent& e) override { Record("OnRightClick", e); }
    void OnRightDoubleClick(const IMouseEvent& e) override { Record("OnRightDoubleClick", e); }
    void OnMouseEnter(const IMouseEvent& e) override { Record("OnMouseEnter", e); }
    void OnMouseMove(const IMouseEvent& e) override { Record("OnMouseMove", e); }
    void OnMouseHover(const IMouseEvent& e) override { Record("OnMouseHover", e); }
    void OnMouseExit(const IMouseEvent& e) override { Record("OnMouseExit", e); }
    bool OnMouseDrag(const IMouseEvent& e) override
    {
        Record("OnMouseDrag", e);
        return dragAnswer;
    }
    // Wheel events have a different type from mouse events, so they are noted here instead of
    // through Record.
    void OnMouseWheel(const IMouseWheelEvent& e) override
    {
        calls.push_back("OnMouseWheel");
        events.push_back(&e);
    }

    void Record(const char* name, const IMouseEvent& e)
    {
        calls.push_back(name);
        events.push_back(&e);
    }

    std::vector<std::string> calls;
    // Addresses are kept as untyped pointers because mouse and wheel events share this list. They
    // are compared, not dereferenced.
    std::vector<const void*> events;
    bool dragAnswer = false;
};

} // namespace

TEST(CMouseTarget, EveryEventReachesTheSameOperationOfTheDelegate)
{
    for (const Corvel::Test::CMouseTargetCall& c : Corvel::Test::kMouseTargetCalls) {
        // A new delegate for each row makes a count of one prove that nothing else was called
        // along with the expected operation.
        CRecordingMouseTarget delegate;
        CMouseTarget target(&delegate);
        CFakeMouseEvent event;
        c.call(target, event);
        // This must stop the test on failure, since the next lines index the first entry.
        ASSERT_EQ(delegate.calls.size(), 1u) << c.name;
        EXPECT_EQ(delegate.calls[0], c.name);
        EXPECT_EQ(delegate.events[0], &event) << c.name;
    }
    CRecordingMouseTarget delegate;
    CMouseTarget target(&delegate);
    CFakeWheelEvent wheel;
    target.OnMouseWheel(wheel);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"OnMouseWheel"});
    EXPECT_EQ(delegate.events[0], &wheel);
}

TEST(CMouseTarget, ADragIsHandledAsTheDelegateAnswersAndNeverWithoutOne)
{
    CFakeMouseEvent event;
    // Trying both answers rules out a fixed result.
    for (bool answer : {false, true}) {
        CRecordingMouseTarget delegate;
        delegate.dragAnswer = answer;
        CMouseTarget target(&delegate);
        EXPECT_EQ(target.OnMouseDrag(event), answer);
    }
    // Without a delegate a drag counts as not handled, and the remaining operations must simply
    // return.
    CMouseTarget alone(nullptr);
    EXPECT_FALSE(alone.OnMouseDrag(event));
    for (const Corvel::Test::CMouseTargetCall& c : Corvel::Test::kMouseTargetCalls)
        c.call(alone, event);  // ignored, nothing to reach
    CFakeWheelEvent wheel;
    alone.OnMouseWheel(wheel);
}
