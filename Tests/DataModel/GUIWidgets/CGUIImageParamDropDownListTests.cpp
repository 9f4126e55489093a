/*
 * Opens the drop-down menu of a parameter through the native menu code, with a hook that answers
 * in place of a user. The hook notes the item titles and then chooses an item or cancels, and the
 * parameter's log shows what was written. It has to be set before the click that opens the menu.
 * The wheel and the keys step the same parameter without a menu, and a timer on a manual clock
 * joins quick wheel notches into one gesture.
 */
#include "DataModel/GUIWidgets/CGUIImageParamDropDownList.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CGUIInvisibleParamDropDownList.h"
#include "GUI/EKeyCode.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/DataModel/GUIWidgets/ButtonPointer.h"
#include "Tests/DataModel/GUIWidgets/ClockTimers.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

namespace CT = Corvel::Test;
namespace NUI = NativeUI;

// What the opened menu showed: its items' titles, the checked ones marked "*".
struct CShownMenu : public NUI::INativeMenuTrackingHook
{
    // The answer chooses an index, or -1 to dismiss.
    explicit CShownMenu(long answer) : choice(answer) { NUI::NativeUISetMenuTrackingHook(this); }
    // Clears the hook, so that a menu opened later does not call an object that is gone.
    ~CShownMenu() override { NUI::NativeUISetMenuTrackingHook(nullptr); }
    void MenuOpened(NUI::id menu, unsigned long) override
    {
        ++opened;
        // Messages are sent by selector name, so the compiler can't check them: the template
        // arguments must match the return and argument types of the method called.
        const long count = NUI::objc_msgSend<long>(menu, CT::Sel("numberOfItems"));
        for (long i = 0; i < count; ++i)
        {
            NUI::id item = NUI::objc_msgSend<NUI::id, long>(menu, CT::Sel("itemAtIndex:"), i);
            NUI::id title = NUI::objc_msgSend<NUI::id>(item, CT::Sel("title"));
            // Copied into a std::string at once, because the characters belong to the native
            // string.
            std::string text = NUI::objc_msgSend<const char*>(title, CT::Sel("UTF8String"));
            if (NUI::objc_msgSend<long>(item, CT::Sel("state")) == NUI::NSControlStateValueOn)
                text += "*";
            items.push_back(text);
        }
        // A negative choice goes straight to the cancel, and so does an index the menu refuses, so
        // the tracking ends in every case.
        if (choice < 0 || !NUI::NativeUIChooseMenuItem(menu, choice))
            NUI::NativeUICancelMenuTracking();
    }
    long choice;
    int opened = 0;
    std::vector<std::string> items;
};

// An invisible menu button hosted in a window-less adapter, on an enumeration of three at
// its second value; wheel timers on a manual clock.
class MenuButton : public ::testing::Test
{
protected:
    void Click() { hosted.Click(); }
    GUI::IKeyboardTarget& Keys() { return *menu.GetKeyboardTarget(); }

    // The value 1 is the second of three texts, "Crunch", so a choice of index 0 or 2 is a visible
    // change.
    CT::CLoggedParam e{Objects::kParamInteger, 0.0, 2.0, 1.0, "Clean;Crunch;Lead"};
    CT::CManualClock clock;
    CT::CClockTimerProvider timers{clock};
    // Holds the addresses of the parameter and the timers, which are therefore declared before it.
    CGUIInvisibleParamDropDownList menu{&e, &timers};
    CT::CHostedButton hosted{menu};
};

TEST_F(MenuButton, AClickListsTheValueTextsWithTheCurrentCheckedAndAChoiceSetsIt)
{
    CShownMenu shown(2);
    Click();
    EXPECT_EQ(shown.opened, 1);
    EXPECT_EQ(shown.items, (std::vector<std::string>{"Clean", "Crunch*", "Lead"}));
    // Index 2 becomes the value 2, written once inside a single capture.
    EXPECT_EQ(e.log, (CT::Log{"begin", "set:2", "end"}));
    EXPECT_FALSE(menu.GetMenuAction().IsExecuting());
}

TEST_F(MenuButton, DismissingKeepsTheValueInsideOneCapture)
{
    CShownMenu shown(-1);
    Click();
    EXPECT_EQ(shown.opened, 1);
    // The capture spans the whole time the menu is open, so dismissing it still leaves a begin and
    // an end, with no write between them.
    EXPECT_EQ(e.log, (CT::Log{"begin", "end"}));
    EXPECT_DOUBLE_EQ(e.GetValue(), 1.0);
}

TEST_F(MenuButton, AValueOutsideTheRangeChecksNothing)
{
    e.Store(2.0);
    // Lowering the maximum after the value 2 was stored leaves the value above the range, where no
    // item matches it.
    e.GetInfo().SetMaxValue(1.0);
    CShownMenu shown(-1);
    Click();
    ASSERT_EQ(shown.opened, 1);
    for (const std::string& item : shown.items)
        EXPECT_EQ(item.find('*'), std::string::npos) << item;
}

TEST_F(MenuButton, NoMenuOpensForNoPositionsOrTooManyButTheWheelStillSteps)
{
    struct Case
    {
        const char* name;
        int positions;
        int opened;
    };
    // A menu opens for up to 1024 positions. One more, or a continuous parameter with a count of
    // -1, opens none.
    const Case cases[] = {{"continuous", -1, 0}, {"1024", 1024, 1}, {"1025", 1025, 0}};
    for (const Case& c : cases)
    {
        CT::CCountedParam p{0.0};
        CGUIInvisibleParamDropDownList wide{&p.param, nullptr};
        CT::CHostedButton host{wide};
        wide.GetControl().SetStepsCount(c.positions);
        CShownMenu shown(-1);
        host.Click();
        EXPECT_EQ(shown.opened, c.opened) << c.name;
        wide.GetMouseTarget()->OnMouseWheel(CT::CWheelStep(1));
        // One notch is one position, so with 1025 positions it moves the value by 1/1024. Without
        // positions the value stays at 0.
        const double expected = c.positions > 1 ? 1.0 / (c.positions - 1) : 0.0;
        EXPECT_NEAR(p.Value(), expected, 1e-12) << c.name;
    }
}

TEST_F(MenuButton, OnePositionIsOneFixedPosition)
{
    CT::CCountedParam p{0.4};
    CGUIInvisibleParamDropDownList single{&p.param, nullptr};
    CT::CHostedButton host{single};
    // The only position is the start of the range. The wheel has nowhere to go and leaves 0.4
    // alone, but choosing the menu's single item writes 0.
    single.GetControl().SetStepsCount(1);
    single.GetMouseTarget()->OnMouseWheel(CT::CWheelStep(1));
    EXPECT_DOUBLE_EQ(p.Value(), 0.4) << "the wheel does not move it";
    CShownMenu shown(0);
    host.Click();
    ASSERT_EQ(shown.items.size(), 1u);
    EXPECT_DOUBLE_EQ(p.Value(), 0.0) << "its only item is the start";
}

TEST_F(MenuButton, ThreeQuickWheelNotchesAreOneGestureEndingAfterTheDelay)
{
    e.Store(0.0);
    for (int i = 0; i < 3; ++i)
    {
        // The notches come at 0, 50 and 100 ms. The first two lead from 0 to 2, and the third
        // finds the value at its maximum.
        menu.GetMouseTarget()->OnMouseWheel(CT::CWheelStep(1));
        timers.Advance(50);
    }
    EXPECT_DOUBLE_EQ(e.GetValue(), 2.0);
    EXPECT_EQ(e.log.front(), "begin");
    // The loop left the clock at 150 ms, so this makes it 300, which is 200 ms after the last
    // notch, and the gesture is still open. The next advance makes it 400 ms after that notch, and
    // by then it has ended.
    timers.Advance(150);
    EXPECT_EQ(e.log.back(), "set:2") << "not ended 200 ms after the last";
    timers.Advance(200);
    EXPECT_EQ(e.log.back(), "end");
    EXPECT_EQ(std::count(e.log.begin(), e.log.end(), "end"), 1);
}

TEST_F(MenuButton, KeysStepThePositionClampedAndPlusFollowsTheReverseSetting)
{
    struct Case
    {
        const char* name;
        CT::CKeyPress key;
        bool reversed;
        double start, expected;
    };
    // The values run from 0 to 2 in steps of 1. A step at an end stays there, unlike the click of
    // a looping button, and "d" writes the default, here 0.
    const Case cases[] = {
        {"Down from the first", CT::CKeyPress(GUI::kKeyDown), false, 0.0, 1.0},
        {"Up from the first stays", CT::CKeyPress(GUI::kKeyUp), false, 0.0, 0.0},
        {"+", CT::CharacterKey('+'), false, 0.0, 1.0},
        // Reversed, the list runs from the last value to the first: "+" still raises the
        // value, the arrows follow the list.
        {"+ reversed", CT::CharacterKey('+'), true, 1.0, 2.0},
        {"Down reversed", CT::CKeyPress(GUI::kKeyDown), true, 2.0, 1.0},
        {"d", CT::CharacterKey('d'), false, 2.0, 0.0},
    };
    for (const Case& c : cases)
    {
        // The menu and the parameter are shared by the cases, so each one sets the direction and
        // the start value anew.
        menu.GetControl().SetReverse(c.reversed);
        e.Store(c.start);
        EXPECT_TRUE(Keys().IsKeyHandled(c.key)) << c.name;
        Keys().OnKeyDown(c.key);
        Keys().OnKeyUp(c.key);
        EXPECT_DOUBLE_EQ(e.GetValue(), c.expected) << c.name;
    }
}

TEST_F(MenuButton, ARightClickResetsWithoutOpeningTheMenu)
{
    e.GetInfo().SetDefaultValue(2.0);
    // Would choose the first item, value 0, if a menu did open, so the value 2 checked below can
    // only come from the reset.
    CShownMenu shown(0);
    hosted.Mouse().OnMouseMove(CT::CPointerEvent(CT::kInside));
    hosted.Mouse().OnRightButtonDown(CT::CPointerEvent(CT::kInside));
    hosted.Mouse().OnRightButtonUp(CT::CPointerEvent(CT::kInside));
    EXPECT_EQ(shown.opened, 0);
    EXPECT_DOUBLE_EQ(e.GetValue(), 2.0);
}

TEST(ImageParamDropDownList, AWidgetOutsideAWindowCountsTheRunButOpensNoMenu)
{
    CT::CCountedParam p{0.0};
    CGUIImageParamDropDownList alone{&p.param, nullptr};
    // Three positions are enough for a menu, so it is the missing host that keeps it closed here.
    alone.GetControl().SetStepsCount(3);
    CT::CEventCounter running(alone.GetMenuAction().GetExecutionEvent());
    CShownMenu shown(0);
    alone.GetMenuAction().Execute();
    EXPECT_EQ(shown.opened, 0);
    EXPECT_EQ(running.Count(), 2) << "started and ended";
    // The run is reported as started and ended, but no capture begins on the parameter.
    EXPECT_EQ(p.begun.Count(), 0);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
