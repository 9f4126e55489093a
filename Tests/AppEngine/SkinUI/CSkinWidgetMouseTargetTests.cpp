/*
 * Checks a mouse target that wraps another one and holds a right-click action. Each test sends it
 * events and then looks at two records: the names written down by the wrapped target and the runs
 * counted, or events kept, by the action. The second argument of SetRightClickAction settles
 * ownership: with 1 the target destroys the action, with 0 the action stays the caller's.
 */
#include "AppEngine/SkinUI/CSkinWidgetMouseTarget.h"

#include "DataModel/CAction.h"
#include "Tests/AppEngine/SkinUI/CClickEvent.h"
#include "Tests/GUI/FakeInputEvents.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvel;
namespace CT = Corvel::Test;
using Corvel::AppEngine::CSkinWidgetMouseTarget;

namespace {

// Writes down the name of each method called. The names must match those in the shared table of
// mouse calls, as a test compares the two.
class CNamesTarget : public GUI::IMouseTarget
{
public:
    void OnLeftButtonDown(const GUI::IMouseEvent&) override { calls.push_back("OnLeftButtonDown"); }
    void OnLeftButtonUp(const GUI::IMouseEvent&) override { calls.push_back("OnLeftButtonUp"); }
    void OnLeftClick(const GUI::IMouseEvent&) override { calls.push_back("OnLeftClick"); }
    void OnLeftDoubleClick(const GUI::IMouseEvent&) override { calls.push_back("OnLeftDoubleClick"); }
    void OnRightButtonDown(const GUI::IMouseEvent&) override { calls.push_back("OnRightButtonDown"); }
    void OnRightButtonUp(const GUI::IMouseEvent&) override { calls.push_back("OnRightButtonUp"); }
    void OnRightClick(const GUI::IMouseEvent&) override { calls.push_back("OnRightClick"); }
    void OnRightDoubleClick(const GUI::IMouseEvent&) override { calls.push_back("OnRightDoubleClick"); }
    void OnMouseEnter(const GUI::IMouseEvent&) override { calls.push_back("OnMouseEnter"); }
    void OnMouseMove(const GUI::IMouseEvent&) override { calls.push_back("OnMouseMove"); }
    void OnMouseHover(const GUI::IMouseEvent&) override { calls.push_back("OnMouseHover"); }
    void OnMouseExit(const GUI::IMouseEvent&) override { calls.push_back("OnMouseExit"); }
    bool OnMouseDrag(const GUI::IMouseEvent&) override
    {
        calls.push_back("OnMouseDrag");
        return true;
    }
    void OnMouseWheel(const GUI::IMouseWheelEvent&) override { calls.push_back("OnMouseWheel"); }

    std::vector<std::string> calls;
};

// An action that counts its runs and tells when it goes.
class CCountedAction : public DataModel::Objects::CAction
{
public:
    // The counter is held by reference and must exist whenever the action runs. The second counter
    // may be null, in which case the destruction goes uncounted.
    CCountedAction(int& runs, int* destroyed = nullptr)
        : CAction(new CT::CLambdaCommand([&runs] { ++runs; }), 1), m_Destroyed(destroyed)
    {
    }
    ~CCountedAction() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }

private:
    int* m_Destroyed;
};

// An action that wants the click itself.
class CEventAction : public DataModel::Objects::CAction, public Core::TIArgCommand<const GUI::IMouseEvent&>
{
public:
    // Keeps only the address, which is enough to tell whether the very same event arrived. The
    // using declaration below keeps the base class's Execute overloads reachable, which this one
    // would otherwise hide.
    void Execute(const GUI::IMouseEvent& event) override { received.push_back(&event); }
    using CAction::Execute;

    std::vector<const GUI::IMouseEvent*> received;
};

} // namespace

TEST(CSkinWidgetMouseTarget, ARightClickOrAControlClickRunsTheActionAndGoesNoFurther)
{
    struct Case
    {
        const char* name;
        bool right;
        bool control;
        bool withAction;
        int runs;
    };
    // Control with the left button counts as a right click. A plain left click runs nothing, and a
    // missing action is simply no run.
    const Case cases[] = {
        {"right click", true, false, true, 1},      {"control right click", true, true, true, 1},
        {"control click", false, true, true, 1},    {"plain click", false, false, true, 0},
        {"right click, no action", true, false, false, 0},
        {"control click, no action", false, true, false, 0},
    };
    for (const Case& c : cases)
    {
        CNamesTarget wrapped;
        CSkinWidgetMouseTarget target(&wrapped);
        // Declared after the target and so gone before it. That does no harm, because the action
        // touches the counter only when it runs and not when the target destroys it.
        int runs = 0;
        if (c.withAction)
            target.SetRightClickAction(new CCountedAction(runs), 1);
        CT::CClickEvent event(c.control);
        if (c.right)
            target.OnRightClick(event);
        else
            target.OnLeftClick(event);
        EXPECT_EQ(runs, c.runs) << c.name;
        // Holds for all six cases: even a plain left click, or a click with no action set, is not
        // passed on.
        EXPECT_TRUE(wrapped.calls.empty()) << c.name;
    }
}

TEST(CSkinWidgetMouseTarget, EveryOtherEventReachesTheWrappedTarget)
{
    for (const CT::CMouseTargetCall& c : CT::kMouseTargetCalls)
    {
        const std::string name = c.name;
        // These two are handled by the target itself and are covered by the test above.
        if (name == "OnLeftClick" || name == "OnRightClick")
            continue;
        CNamesTarget wrapped;
        CSkinWidgetMouseTarget target(&wrapped);
        int runs = 0;
        target.SetRightClickAction(new CCountedAction(runs), 1);
        // Control is held down and an action is set, so an event that was wrongly taken for a
        // click would show up in the run count.
        CT::CClickEvent event(true);
        c.call(target, event);
        EXPECT_EQ(wrapped.calls, std::vector<std::string>{name});
        EXPECT_EQ(runs, 0) << name;
    }
    CNamesTarget wrapped;
    CSkinWidgetMouseTarget target(&wrapped);
    // The wheel has an event type of its own and so is tested apart from the calls in the table.
    CT::CFakeWheelEvent wheel;
    target.OnMouseWheel(wheel);
    EXPECT_EQ(wrapped.calls, std::vector<std::string>{"OnMouseWheel"});
}

TEST(CSkinWidgetMouseTarget, AnActionThatTakesTheClickReceivesIt)
{
    // There is no wrapped target here; the action alone receives the click.
    CSkinWidgetMouseTarget target(nullptr);
    CEventAction action;
    target.SetRightClickAction(&action, 0);
    CT::CClickEvent event(true);
    target.OnLeftClick(event);
    // Stops the test if nothing arrived, since the next line reads the first element.
    ASSERT_EQ(action.received.size(), 1u);
    EXPECT_EQ(action.received[0], &event);
}

TEST(CSkinWidgetMouseTarget, ADisabledActionDoesNotRun)
{
    CSkinWidgetMouseTarget target(nullptr);
    int runs = 0;
    CCountedAction action(runs);
    action.SetEnabled(false);
    target.SetRightClickAction(&action, 0);
    CT::CClickEvent event(false);
    target.OnRightClick(event);
    EXPECT_EQ(runs, 0);
    // The borrowed action is declared after the target and is destroyed before it, so the target
    // gives up its pointer here.
    target.SetRightClickAction(nullptr, 0);
}

TEST(CSkinWidgetMouseTarget, OnlyAnOwnedActionIsDestroyedWhenReplacedOrAtTheEnd)
{
    int runs = 0;
    int destroyed = 0;
    // A bare pointer, because the target takes ownership below and the test must still be able to
    // compare the address.
    auto* owned = new CCountedAction(runs, &destroyed);
    CCountedAction borrowed(runs, &destroyed);
    {
        CSkinWidgetMouseTarget target(nullptr);
        target.SetRightClickAction(owned, 1);
        target.SetRightClickAction(owned, 1); // the same one again: kept
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(target.GetRightClickAction(), owned);
        // Replacing an owned action destroys it, so the count becomes 1. Replacing the borrowed
        // one next leaves the count at 1.
        target.SetRightClickAction(&borrowed, 0);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(target.GetRightClickAction(), &borrowed);
        target.SetRightClickAction(new CCountedAction(runs, &destroyed), 1);
        EXPECT_EQ(destroyed, 1);
    }
    // The borrowed action raises the same counter too, but only when the test body ends, after
    // this last check.
    EXPECT_EQ(destroyed, 2); // the last owned one; the borrowed one lives on
}
