// The parameter widgets that may have a right-click action (knob, button, menu button): with
// one bound, the right click and the Control-click run it instead of writing the default;
// without one, the right click resets as it always has.
#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "DataModel/CAction.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "Tests/DataModel/GUIWidgets/ButtonPointer.h"
#include "Tests/DataModel/GUIWidgets/ClockTimers.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/Support/CLambdaCommand.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

namespace CT = Corvel::Test;

// An action that counts its runs and the parameter value it found each time.
struct RightClickCountedAction
{
    int runs = 0;
    // Outside the parameter's range of 0 to 1, so it cannot be mistaken for a value read during a
    // run.
    double valueSeen = -1;
    const CT::CCountedParam* param = nullptr;
    // The lambda keeps this object's address, so the object must stay where it was built.
    CT::CLambdaCommand command{[this] {
        ++runs;
        if (param != nullptr)
            valueSeen = param->Value();
    }};
    Objects::CAction action{&command, 0};
};

// One of the widgets, hosted so that hovering and the pointer capture are real, on a
// parameter at 1 with the default 0.5 (three positions for the button and the menu).
template <class Widget>
struct RightClickWidgetRig
{
    // False for the drop-down list, for which SetResetModifier does nothing; the reset test skips
    // its modifier clicks there.
    static constexpr bool kHasResetModifier = !std::is_same_v<Widget, CGUIInvisibleParamDropDownList>;

    RightClickWidgetRig()
    {
        // Picks the constructor at compile time: a widget that accepts a timer provider gets the
        // one driven by the manual clock, the others get the parameter alone.
        if constexpr (std::is_constructible_v<Widget, Controls::CParamControl::ControlledObject*,
                                              System::ITimerProvider*>)
            widget = std::make_unique<Widget>(&p.param, &timers);
        else
            widget = std::make_unique<Widget>(&p.param);
        // Three positions over 0 to 1 are 0, 0.5 and 1, so both the starting value and the default
        // are positions of the button and the menu.
        widget->GetControl().SetStepsCount(std::is_same_v<Widget, CGUIInvisibleParamKnob> ? -1 : 3);
        hosted = std::make_unique<CT::CHostedButton>(*widget);
        right.param = &p;
    }
    // The host was built around *widget, so it goes first, while the widget is still there.
    ~RightClickWidgetRig() { hosted.reset(); }
    // A copy would keep pointers into the rig it came from, such as right.param and the address
    // held by the command's lambda.
    RightClickWidgetRig(const RightClickWidgetRig&) = delete;
    RightClickWidgetRig& operator=(const RightClickWidgetRig&) = delete;

    // Tests that want an action call this first; the others run with none connected. The action is
    // declared before the widget, so it outlives the control connected to it.
    void BindAction() { widget->GetRightClickActionControl().Connect(&right.action); }
    void SetResetModifier(int modifier)
    {
        // The knob takes the modifier through its mouse control and the button through its user
        // control. The branches are resolved at compile time, so neither type needs the other's
        // accessor.
        if constexpr (std::is_same_v<Widget, CGUIInvisibleParamKnob>)
            widget->GetMouseControl().SetResetModifierKey(modifier);
        else if constexpr (std::is_same_v<Widget, CGUIInvisibleParamButton>)
            widget->GetUserControl().SetResetModifierKey(modifier);
    }
    int Gestures() const { return p.begun.Count(); }

    CT::CCountedParam p{1.0, 0.5};
    CT::CManualClock clock;
    CT::CClockTimerProvider timers{clock};
    RightClickCountedAction right;
    std::unique_ptr<Widget> widget;
    std::unique_ptr<CT::CHostedButton> hosted;
};

template <class Widget>
class RightClickActionWidget : public ::testing::Test
{
protected:
    // Each test gets a new rig, with the parameter back at 1 and no action bound.
    RightClickWidgetRig<Widget> rig;
};

using RightClickWidgetTypes =
    ::testing::Types<CGUIInvisibleParamKnob, CGUIInvisibleParamButton, CGUIInvisibleParamDropDownList>;
TYPED_TEST_SUITE(RightClickActionWidget, RightClickWidgetTypes);

TYPED_TEST(RightClickActionWidget, WithoutAnActionTheRightClickWritesTheDefault)
{
    this->rig.hosted->RightPress();
    this->rig.hosted->RightRelease();
    EXPECT_DOUBLE_EQ(this->rig.p.Value(), 0.5);
    // Compares the two counts with each other instead of a fixed number: what matters is that no
    // gesture stays open.
    EXPECT_EQ(this->rig.p.begun.Count(), this->rig.p.ended.Count()) << "the reset's gesture ended";
    EXPECT_FALSE(this->rig.p.param.IsCaptured());
}

TYPED_TEST(RightClickActionWidget, WithAnActionTheRightClickRunsItOnceOnTheReleaseAndKeepsTheValue)
{
    this->rig.BindAction();
    this->rig.hosted->RightPress();
    EXPECT_EQ(this->rig.right.runs, 0) << "the press runs nothing";
    EXPECT_DOUBLE_EQ(this->rig.p.Value(), 1.0);
    this->rig.hosted->RightRelease();
    EXPECT_EQ(this->rig.right.runs, 1);
    // Had the widget written the default before running the action, the command would have seen
    // 0.5.
    EXPECT_DOUBLE_EQ(this->rig.right.valueSeen, 1.0) << "the value before the action ran";
    EXPECT_DOUBLE_EQ(this->rig.p.Value(), 1.0);
    EXPECT_EQ(this->rig.Gestures(), 0) << "no edit of the parameter reached the host";
    EXPECT_EQ(this->rig.widget->GetRightClickActionControl().IsCaptured(), false);
}

TYPED_TEST(RightClickActionWidget, AControlClickRunsTheActionInsteadOfAStepADragOrAMenu)
{
    this->rig.BindAction();
    // Stays null for the knob and the button, hence the check before the count is read at the end.
    std::unique_ptr<CT::CEventCounter> menuRuns;
    if constexpr (std::is_same_v<TypeParam, CGUIInvisibleParamDropDownList>)
        menuRuns = std::make_unique<CT::CEventCounter>(this->rig.widget->GetMenuAction().GetExecutionEvent());
    // Down a few pixels, still over the widget: a drag would lower the knob.
    const Core::C2DPoint below(CT::kInside.x, CT::kInside.y + 8);
    this->rig.hosted->Press(CT::kInside, CT::kControl);
    this->rig.hosted->DragTo(below);
    EXPECT_EQ(this->rig.right.runs, 0);
    this->rig.hosted->Release(below, CT::kControl);
    EXPECT_EQ(this->rig.right.runs, 1);
    EXPECT_DOUBLE_EQ(this->rig.p.Value(), 1.0);
    EXPECT_EQ(this->rig.Gestures(), 0);
    if (menuRuns != nullptr)
        EXPECT_EQ(menuRuns->Count(), 0) << "the positions menu stayed shut";
}

TYPED_TEST(RightClickActionWidget, LeavingTheWidgetBeforeTheReleaseRunsNothing)
{
    this->rig.BindAction();
    this->rig.hosted->RightPress();
    // Sent straight to the mouse target, with the pointer outside, between the right press and the
    // right release.
    this->rig.hosted->Mouse().OnMouseDrag(CT::CPointerEvent(CT::kOutside, true));
    this->rig.hosted->RightRelease(CT::kOutside);
    // The same departure again, this time with a Control-click; the checks below cover both
    // sequences.
    this->rig.hosted->Press(CT::kInside, CT::kControl);
    this->rig.hosted->DragTo(CT::kOutside);
    this->rig.hosted->Release(CT::kOutside, CT::kControl);
    EXPECT_EQ(this->rig.right.runs, 0);
    EXPECT_DOUBLE_EQ(this->rig.p.Value(), 1.0);
    EXPECT_FALSE(this->rig.widget->GetRightClickActionControl().IsCaptured());
}

TYPED_TEST(RightClickActionWidget, WithAnActionTheResetStaysOnTheResetModifierAndTheDKey)
{
    this->rig.BindAction();
    if constexpr (RightClickWidgetRig<TypeParam>::kHasResetModifier)
    {
        this->rig.hosted->Click(CT::kInside, CT::kOption);
        EXPECT_DOUBLE_EQ(this->rig.p.Value(), 0.5) << "Option-click";
        // Back to 1, since otherwise the value left by this reset would satisfy the next check.
        this->rig.p.param.SetValue(1.0);
        // Control as the reset modifier keeps the Control-click a reset.
        this->rig.SetResetModifier(CT::kControl);
        this->rig.hosted->Click(CT::kInside, CT::kControl);
        EXPECT_DOUBLE_EQ(this->rig.p.Value(), 0.5) << "Control-click with Control as the reset modifier";
        this->rig.p.param.SetValue(1.0);
    }
    GUI::IKeyboardTarget& keys = *this->rig.widget->GetKeyboardTarget();
    // The key event carries the character with a key code of 0, so the widget has to recognise the
    // key by its character.
    keys.OnKeyDown(CT::CharacterKey('d'));
    keys.OnKeyUp(CT::CharacterKey('d'));
    EXPECT_DOUBLE_EQ(this->rig.p.Value(), 0.5) << "the d key";
    // Covers all the resets above: none of them may run the bound action.
    EXPECT_EQ(this->rig.right.runs, 0);
}

TYPED_TEST(RightClickActionWidget, WithoutAnActionAControlClickIsAnOrdinaryClick)
{
    // A second rig in the same starting state gets the same gesture without Control. Comparing the
    // two serves all three widget types without spelling out what a click does to each.
    RightClickWidgetRig<TypeParam> plain;
    // Six pixels down, so the gesture includes a small drag as well as the press and release.
    const Core::C2DPoint below(CT::kInside.x, CT::kInside.y + 6);
    plain.hosted->Press(CT::kInside);
    plain.hosted->DragTo(below);
    plain.hosted->Release(below);
    this->rig.hosted->Press(CT::kInside, CT::kControl);
    this->rig.hosted->DragTo(below);
    this->rig.hosted->Release(below, CT::kControl);
    EXPECT_DOUBLE_EQ(this->rig.p.Value(), plain.p.Value());
    EXPECT_EQ(this->rig.Gestures(), plain.Gestures());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
