/*
 * Checks how an invisible slider turns a pointer place into a parameter value. Unlike a knob,
 * which moves from its current value, the slider first jumps to the pressed place and then drags
 * on from there. The length along its orientation serves as its pixel range, so the tests change
 * size and orientation and compare both the range and the values written.
 */
#include "DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"

#include <gtest/gtest.h>

#include "GUI/CLightWidgetAdapter.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;

using CT::kControl;

// A vertical 30 × 80 invisible slider on a continuous parameter at 0.2 (default 0.1).
class InvisibleSlider : public ::testing::Test
{
protected:
    InvisibleSlider()
    {
        slider.GetControl().SetStepsCount(-1);
        slider.SetSize(C2DSize(30, 80));
    }
    GUI::IMouseTarget& Mouse() { return *slider.GetMouseTarget(); }

    CT::CCountedParam p{0.2, 0.1};
    CGUIInvisibleParamLinearSlider slider{&p.param, nullptr};
    GUI::CLightWidgetAdapter host{&slider, 0};
};

TEST_F(InvisibleSlider, APressSetsTheValueOfThePressedRow)
{
    struct Case
    {
        const char* name;
        int y;
        double expected;
    };
    // A press at row y gives (80 - y) / 80, so row 40 gives 0.5 and the bottom row still gives
    // 1/80, not the minimum.
    const Case cases[] = {{"top row", 0, 1.0}, {"bottom row", 79, 1.0 / 80}, {"middle", 40, 0.5}};
    for (const Case& c : cases)
    {
        Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, c.y)));
        Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(10, c.y)));
        EXPECT_NEAR(p.Value(), c.expected, 1e-12) << c.name;
    }
    EXPECT_EQ(p.begun.Count(), 3);
    EXPECT_EQ(p.ended.Count(), 3);
}

TEST_F(InvisibleSlider, DraggingByHalfItsHeightMovesByHalfTheCourse)
{
    // Row 60 sets 20/80 = 0.25; the 40 rows dragged upwards then add 40/80, ending at 0.75.
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 60)));
    const double pressed = p.Value();
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(10, 20)));
    EXPECT_NEAR(p.Value() - pressed, 0.5, 1e-12);
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(10, 20)));
}

TEST_F(InvisibleSlider, ThePixelRangeFollowsTheLengthAlongItsOrientation)
{
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 80.0);
    slider.SetSize(C2DSize(30, 120));
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 120.0);
    slider.SetOrientation(true);
    // With a horizontal orientation the width 50 becomes the range and the height 120 no longer
    // matters.
    slider.SetSize(C2DSize(50, 120));
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 50.0);
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 5)));
    EXPECT_DOUBLE_EQ(p.Value(), 0.2) << "10 of 50 pixels";
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(10, 5)));
}

TEST_F(InvisibleSlider, AResetClickResetsWithoutMovingToThePoint)
{
    slider.GetMouseControl().SetResetModifierKey(kControl);
    // At the top row a plain press would write 1.0, so reading 0.1 afterwards shows that the jump
    // was skipped.
    Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(10, 0), kControl));
    Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(10, 0), kControl));
    EXPECT_DOUBLE_EQ(p.Value(), 0.1);
}

TEST_F(InvisibleSlider, AnEmptySliderSetsTheMinimum)
{
    // A height of zero leaves no length to divide by; the press must still give a defined value,
    // the minimum.
    slider.SetSize(C2DSize(30, 0));
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 0)));
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(10, 0)));
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
