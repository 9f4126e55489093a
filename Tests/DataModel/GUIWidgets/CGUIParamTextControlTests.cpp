/*
 * Checks a text control that is edited like a knob and draws its text in a colour chosen by its
 * state. Events sent to the control's mouse target move it between states or drag the parameter,
 * and the tests read the colour from the drawer, the redraws from the graphics' event and the
 * value from the parameter. The control sits in a hosted root, but the points sent to it are its
 * own, so (5, 5) lies inside it wherever it is placed. The last test covers the size, which the
 * graphics and their drawer keep equal in both directions.
 */
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"

#include <vector>

#include <gtest/gtest.h>

#include "GUI/CLightWidgetAdapter.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/Graphics/DrawerFakes.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Core::CColor;
namespace CT = Corvel::Test;

// Indexed by state number. The five colours differ from one another, so a drawn colour tells which
// state chose it.
const CColor kStateTextColors[CTextControlGraphics::kStateCount] = {
    CColor(0x40, 0x40, 0x40), CColor(0xFF, 0, 0), CColor(0, 0xFF, 0), CColor(0, 0, 0xFF), CColor(0xFF, 0xFF, 0)};

// A 60 × 20 text control at (40, 30) of a hosted root on a parameter at 0.2 (default 0.1),
// one colour per state.
class ParamTextControl : public ::testing::Test
{
protected:
    ParamTextControl()
    {
        control.SetSize(C2DSize(60, 20));
        control.SetPosition(C2DPoint(40, 30));
        root.AddChild(&control, 0, nullptr);
        control.GetControl().SetStepsCount(-1);
        for (int state = 0; state < CTextControlGraphics::kStateCount; ++state)
            control.SetStateTextColor(state, kStateTextColors[state]);
    }
    // The control is declared after the root and is destroyed before it, so it must leave the
    // root's child list first; otherwise the root would be left with a pointer to a dead widget.
    ~ParamTextControl() override { root.RemoveAllChildren(); }

    GUI::IMouseTarget& Mouse() { return *control.GetMouseTarget(); }
    CColor DrawnColor() { return control.GetTextGraphics().GetDrawer().GetTextColor(); }

    CT::CCountedParam p{0.2, 0.1};
    CT::CManualTimerProvider timers;
    CT::CTestLightWidget root{C2DSize(400, 300)};
    GUI::CLightWidgetAdapter host{&root, 0};
    CGUIParamTextControl control{&p.param, &timers, false, false};
};

TEST_F(ParamTextControl, DrawsTheColourOfItsCurrentState)
{
    EXPECT_EQ(DrawnColor(), kStateTextColors[PushableWidget::kStateNormal]);
    Mouse().OnMouseEnter(CT::CPointerEvent(C2DPoint(5, 5)));
    EXPECT_EQ(control.GetPushableState().GetValue(), PushableWidget::kStateMouseOver);
    EXPECT_EQ(DrawnColor(), kStateTextColors[PushableWidget::kStateMouseOver]);
    Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(5, 5), CT::kNoModifier));
    EXPECT_EQ(DrawnColor(), kStateTextColors[PushableWidget::kStatePushed]);
    Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(5, 5), CT::kNoModifier));
    control.SetEnabled(false);
    EXPECT_EQ(DrawnColor(), kStateTextColors[PushableWidget::kStateDisabled]);
}

TEST_F(ParamTextControl, ANewColourOfTheCurrentStateRedrawsAndAnUnchangedOneNothing)
{
    CorvelTest::RedrawRecorder redraws;
    control.GetTextGraphics().GetRedrawEvent().Connect(redraws);
    control.SetStateTextColor(PushableWidget::kStateNormal, kStateTextColors[PushableWidget::kStateNormal]);
    // The control is in its normal state, so the pushed colour is stored for later without a
    // redraw.
    control.SetStateTextColor(PushableWidget::kStatePushed, CColor(1, 2, 3));
    EXPECT_EQ(redraws.areas.size(), 0u) << "same colour, or a state not shown";
    // Giving the mouse-over state the normal colour beforehand makes the next enter change the
    // state but not the picture.
    control.SetStateTextColor(PushableWidget::kStateMouseOver, kStateTextColors[PushableWidget::kStateNormal]);
    Mouse().OnMouseEnter(CT::CPointerEvent(C2DPoint(5, 5)));
    EXPECT_EQ(redraws.areas.size(), 0u) << "a new state of the same colour";
    // The pointer is still over the control, so this colour is the one on show and its change must
    // redraw once.
    control.SetStateTextColor(PushableWidget::kStateMouseOver, CColor(9, 9, 9));
    EXPECT_EQ(redraws.areas.size(), 1u);
    EXPECT_EQ(DrawnColor(), CColor(9, 9, 9));
    control.GetTextGraphics().GetRedrawEvent().DisconnectAll(&redraws);
}

TEST_F(ParamTextControl, DragsLikeAKnobAlongItsOrientation)
{
    struct Case
    {
        const char* name;
        bool horizontal;
        C2DPoint to;
        int modifier;
        double expected;
    };
    // The default range is 60 pixels, so 30 pixels add 0.5 to 0.2. With Shift the same move adds
    // 0.05, a tenth of that. In the last case the pointer moves across the chosen orientation, so
    // x stays at 10 and the value does not change.
    const Case cases[] = {
        {"30 up", false, C2DPoint(10, -20), CT::kNoModifier, 0.7},
        {"30 up with Shift", false, C2DPoint(10, -20), CT::kShift, 0.25},
        {"horizontal, 30 right", true, C2DPoint(40, 10), CT::kNoModifier, 0.7},
        {"horizontal, 30 up", true, C2DPoint(10, -20), CT::kNoModifier, 0.2},
    };
    for (const Case& c : cases)
    {
        // Each case starts from 0.2 again, since the drags are relative and would otherwise add
        // up.
        p.param.SetValue(0.2);
        control.SetOrientation(c.horizontal);
        Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(10, 10), c.modifier));
        Mouse().OnMouseDrag(CT::CModifiedPointerEvent(c.to, c.modifier));
        Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(c.to, c.modifier));
        EXPECT_NEAR(p.Value(), c.expected, 1e-12) << c.name;
    }
    // The last case left the control horizontal. Back to vertical, 30 of 120 pixels add 0.25 to
    // 0.2.
    control.SetOrientation(false);
    control.SetPixelRange(120);
    p.param.SetValue(0.2);
    Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(10, 10), CT::kNoModifier));
    Mouse().OnMouseDrag(CT::CModifiedPointerEvent(C2DPoint(10, -20), CT::kNoModifier));
    Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(10, -20), CT::kNoModifier));
    EXPECT_NEAR(p.Value(), 0.45, 1e-12) << "a pixel range of 120";
}

TEST_F(ParamTextControl, TheWholeRectangleTakesTheMouseAndTheSizeReachesTheDrawer)
{
    CTextControlGraphics& graphics = control.GetTextGraphics();
    EXPECT_TRUE(graphics.HitTest(C2DPoint(59, 19)));
    // A negative width becomes 0, and the drawer gets the corrected size rather than the one asked
    // for.
    graphics.SetSize(C2DSize(-4, 12));
    EXPECT_EQ(graphics.GetSize(), C2DSize(0, 12));
    EXPECT_EQ(graphics.GetDrawer().GetSize(), C2DSize(0, 12));
    graphics.GetDrawer().SetSize(C2DSize(33, 14));
    EXPECT_EQ(graphics.GetSize(), C2DSize(33, 14)) << "a drawer that resizes resizes the graphics";
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
