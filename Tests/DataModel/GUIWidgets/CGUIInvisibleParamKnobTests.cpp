/*
 * Checks that a knob with nothing to see still behaves as a knob: its graphics stay blank yet take
 * the mouse, and drags, keys and a modifier click change the bound parameter. The tests feed
 * events straight to the knob's own mouse and keyboard targets, then read back the parameter, the
 * pushed state and the gesture counts.
 */
#include "DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"

#include <memory>

#include <gtest/gtest.h>

#include "GUI/CLightWidgetAdapter.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;

// A 50 × 80 invisible knob hosted at the root of an adapter, on a continuous parameter at
// 0.2 (default 0.1).
class InvisibleKnob : public ::testing::Test
{
protected:
    InvisibleKnob()
    {
        knob.GetControl().SetStepsCount(-1);
        knob.SetSize(C2DSize(50, 80));
    }
    GUI::IMouseTarget& Mouse() { return *knob.GetMouseTarget(); }

    // Members are destroyed in reverse order, so the host goes before the knob it holds, and the
    // knob before the parameter and timers it points to.
    CT::CCountedParam p{0.2, 0.1};
    CT::CManualTimerProvider timers;
    CGUIInvisibleParamKnob knob{&p.param, &timers};
    GUI::CLightWidgetAdapter host{&knob, 0};
};

TEST_F(InvisibleKnob, ItDrawsNothingAndIsHitEverywhereInsideItsSize)
{
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawToBitmap(*knob.GetGraphics(), C2DSize(50, 80)));
    EXPECT_TRUE(CT::IsBlank(*picture));
    EXPECT_TRUE(knob.GetGraphics()->IsTransparent());
    EXPECT_TRUE(knob.GetGraphics()->HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(knob.GetGraphics()->HitTest(C2DPoint(49, 79)));
    EXPECT_FALSE(knob.GetGraphics()->HitTest(C2DPoint(50, 10)));
}

TEST_F(InvisibleKnob, ItDragsAndShowsItsPressAsTheKnobDoes)
{
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(25, 60)));
    EXPECT_EQ(knob.GetPushableState().GetValue(), PushableWidget::kStatePushed);
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(25, 30)));
    EXPECT_NEAR(p.Value(), 0.7, 1e-12) << "30 pixels of the default 60";
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(25, 30)));
    EXPECT_FALSE(knob.GetPushableState().IsPushed());

    knob.SetOrientation(true);
    knob.SetPixelRange(100);
    p.param.SetValue(0.2);
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(0, 60)));
    // Only x counts now: 50 of 100 pixels add 0.5 to 0.2, while the 60 rows moved upwards add
    // nothing.
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(50, 0)));
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(50, 0)));
    EXPECT_NEAR(p.Value(), 0.7, 1e-12) << "50 pixels right of a 100-pixel range";
    // One key step is one pixel of the range, here 1/100.
    knob.GetKeyboardTarget()->OnKeyDown(CT::CKeyPress(GUI::kKeyUp));
    EXPECT_NEAR(p.Value(), 0.71, 1e-12) << "the keys follow the same range";
    knob.GetKeyboardTarget()->OnKeyUp(CT::CKeyPress(GUI::kKeyUp));
    // Two drags and one key press make three gestures; the direct SetValue between them makes
    // none.
    EXPECT_EQ(p.begun.Count(), 3);
    EXPECT_EQ(p.ended.Count(), 3);
}

TEST_F(InvisibleKnob, AControlClickWithTheControlResetKeyResets)
{
    knob.GetMouseControl().SetResetModifierKey(3);
    // The press carries the same modifier number as the reset key, so the default 0.1 is written.
    Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(25, 10), 3));
    Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(25, 10), 3));
    EXPECT_DOUBLE_EQ(p.Value(), 0.1);
    EXPECT_FALSE(knob.GetPushableState().IsPushed());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
