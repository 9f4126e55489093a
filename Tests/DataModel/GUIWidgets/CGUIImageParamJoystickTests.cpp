/*
 * Checks the image joystick from both directions: parameter values become a thumb position, pixels
 * and redraw rectangles, and pointer events become parameter values. With no margins the fixture's
 * thumb has its corner at x = 100 · px - 10 and y = 100 · (1 - py) - 10, and the expected numbers
 * follow from that. Drawing is checked by rendering the graphics into a bitmap, where a pixel that
 * the thumb does not cover reads 0. Redraw tests connect a recorder just before the change they
 * examine, so that the setup leaves no entries in it.
 */
#include "DataModel/GUIWidgets/CGUIImageParamJoystick.h"

#include <memory>

#include <gtest/gtest.h>

#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/DataModel/GUIWidgets/SolidPictures.h"
#include "Tests/Graphics/DrawerFakes.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
namespace CT = Corvel::Test;

constexpr std::uint32_t kNormalColor = 0xFFFF0000;

// A 100 × 100 joystick on three parameters, with a 20 × 20 normal thumb.
class ImageJoystick : public ::testing::Test
{
protected:
    // Only the normal state gets a picture; a test that needs another state's thumb adds it
    // itself. The size matters as much as the picture, since the thumb's course on each axis is
    // the size less twice the margin.
    ImageJoystick()
    {
        joystick.GetJoystickGraphics().SetThumbImage(PushableWidget::kStateNormal,
                                                     CT::SolidPicture(20, 20, kNormalColor), nullptr);
        joystick.SetSize(C2DSize(100, 100));
    }
    CImageJoystickGraphics& Graphics() { return joystick.GetJoystickGraphics(); }
    void Place(double px, double py)
    {
        x.param.SetValue(px);
        y.param.SetValue(py);
    }

    // Default-built parameters start at 0.5, so tests that never call Place see the thumb's corner
    // at (40, 40). The parameters and timers are declared before the joystick, which gets their
    // addresses and so has to be destroyed first.
    CT::CCountedParam x, y, z;
    CT::CManualTimerProvider timers;
    CGUIImageParamJoystick joystick{&x.param, &y.param, &z.param, &timers};
};

TEST_F(ImageJoystick, ThumbIsCentredOnTheParametersInsideTheMarginsWithYGrowingUpwards)
{
    struct Case
    {
        const char* name;
        double px, py;
        int hMargin, vMargin;
        C2DPoint expected;
    };
    // With margins the corner is at margin + value · (100 - 2 · margin) - 10. On the upper margin
    // line that gives x = 10 + 0 - 10 = 0 and y = 5 + 0 - 10 = -5, so the thumb's centre, not its
    // edge, stops on the line. In the last case 0.125 gives 12.5 - 10 = 2.5, which becomes 3.
    const Case cases[] = {
        {"middle", 0.5, 0.5, 0, 0, C2DPoint(40, 40)},
        {"top left", 0.0, 1.0, 0, 0, C2DPoint(-10, -10)},
        {"bottom right", 1.0, 0.0, 0, 0, C2DPoint(90, 90)},
        {"top on the upper margin line", 0.0, 1.0, 10, 5, C2DPoint(0, -5)},
        {"bottom on the lower margin line", 1.0, 0.0, 10, 5, C2DPoint(80, 85)},
        {"half a pixel rounds up", 0.125, 0.75, 0, 0, C2DPoint(3, 15)},
    };
    for (const Case& c : cases)
    {
        Graphics().SetHMargin(c.hMargin);
        Graphics().SetVMargin(c.vMargin);
        Place(c.px, c.py);
        EXPECT_EQ(Graphics().ComputeThumbPosition(), c.expected) << c.name;
    }
}

TEST_F(ImageJoystick, DrawsTheThumbOfTheCurrentStateAtItsPlaceOnly)
{
    Graphics().SetThumbImage(PushableWidget::kStatePushed, CT::SolidPicture(20, 20, 0xFF0000FF), nullptr);
    std::unique_ptr<Graphics::CDIBBitmap> normal = CT::DrawToBitmap(Graphics(), C2DSize(100, 100));
    // The thumb covers 40 to 59 on both axes, so (59, 59) is its last pixel, and 39 and 60 are the
    // first ones outside.
    EXPECT_EQ(CT::PixelAt(*normal, 40, 40), kNormalColor);
    EXPECT_EQ(CT::PixelAt(*normal, 59, 59), kNormalColor);
    EXPECT_EQ(CT::PixelAt(*normal, 39, 50), 0u);
    EXPECT_EQ(CT::PixelAt(*normal, 60, 50), 0u);
    EXPECT_EQ(CT::PixelAt(*normal, 50, 39), 0u);

    joystick.GetPushableState().SetPushed(true);
    std::unique_ptr<Graphics::CDIBBitmap> pushed = CT::DrawToBitmap(Graphics(), C2DSize(100, 100));
    EXPECT_EQ(CT::PixelAt(*pushed, 50, 50), 0xFF0000FFu);
}

TEST_F(ImageJoystick, ALargerThumbBoxShiftsThePictureWhileTheHitAreaKeepsTheBox)
{
    // The -1 leaves the height to the picture's 20 pixels. Centring the 40-pixel box on x = 50
    // puts its corner at 50 - 20 = 30, while y stays at 40.
    Graphics().SetThumbSize(40, -1);
    // Box from x 30 to 69; the 20-px picture drawn 20 px right of the box's corner.
    EXPECT_EQ(Graphics().ComputeThumbPosition(), C2DPoint(30, 40));
    std::unique_ptr<Graphics::CDIBBitmap> picture = CT::DrawToBitmap(Graphics(), C2DSize(100, 100));
    EXPECT_EQ(CT::PixelAt(*picture, 49, 50), 0u);
    EXPECT_EQ(CT::PixelAt(*picture, 50, 50), kNormalColor);
    EXPECT_EQ(CT::PixelAt(*picture, 69, 50), kNormalColor);

    struct Case
    {
        C2DPoint point;
        bool hit;
    };
    // The two hits are opposite corners of the 40 × 20 box, and the misses lie one pixel beyond
    // its left, right and bottom edges. No picture is drawn at (30, 40), so that hit can only come
    // from the box.
    const Case cases[] = {{C2DPoint(30, 40), true}, {C2DPoint(69, 59), true}, {C2DPoint(29, 50), false},
                          {C2DPoint(70, 50), false}, {C2DPoint(50, 60), false}};
    for (const Case& c : cases)
        EXPECT_EQ(Graphics().HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
}

TEST_F(ImageJoystick, WithoutAThumbSizeThePictureDecidesTheHit)
{
    EXPECT_TRUE(Graphics().HitTest(C2DPoint(40, 40)));
    EXPECT_FALSE(Graphics().HitTest(C2DPoint(39, 40)));
    EXPECT_FALSE(Graphics().HitTest(C2DPoint(60, 45)));
}

TEST_F(ImageJoystick, AMoveRedrawsTheOldThenTheNewThumbRectangle)
{
    Place(0.5, 0.5);
    CorvelTest::RedrawRecorder redraws;
    Graphics().GetRedrawEvent().Connect(redraws);
    x.param.SetValue(1.0);
    // Disconnecting comes before the ASSERT, which leaves the test when it fails; the local
    // recorder is thus off the event on either path.
    Graphics().GetRedrawEvent().DisconnectAll(&redraws);
    ASSERT_EQ(redraws.areas.size(), 2u);
    // The old place is needed to clear the thumb from where it was, the new one to show it. Going
    // from 0.5 to 1.0 moves the corner from 40 to 90 in x only.
    EXPECT_EQ(redraws.areas[0], C2DRectangle(40, 40, 20, 20));
    EXPECT_EQ(redraws.areas[1], C2DRectangle(90, 40, 20, 20));
}

TEST_F(ImageJoystick, AMoveRedrawsWhereThePictureWasAndIsDrawnAfterAMarginOrThumbBoxChange)
{
    struct Case
    {
        const char* name;
        double startX;
        int hMargin, thumbWidth;
        C2DRectangle oldArea, newArea;
    };
    // The picture is drawn at the thumb's corner moved by the box's excess over it.
    const Case cases[] = {
        {"margin", 0.0, 10, -1, C2DRectangle(0, 40, 20, 20), C2DRectangle(80, 40, 20, 20)},
        {"wider thumb box", 0.5, 0, 40, C2DRectangle(50, 40, 20, 20), C2DRectangle(100, 40, 20, 20)},
    };
    for (const Case& c : cases)
    {
        // Placing comes first, so that the margin or box changes under a thumb already in place.
        // In the margin case the corner moves from -10 to 10 - 10 = 0 before the drag of the
        // value, so a rectangle remembered from Place would be out of date. In the box case the
        // box goes from 30 to 80, and the picture sits 40 - 20 = 20 further right, at 50 and 100.
        Place(c.startX, 0.5);
        Graphics().SetHMargin(c.hMargin);
        Graphics().SetThumbSize(c.thumbWidth, -1);
        CorvelTest::RedrawRecorder redraws;
        Graphics().GetRedrawEvent().Connect(redraws);
        x.param.SetValue(1.0);
        Graphics().GetRedrawEvent().DisconnectAll(&redraws);
        ASSERT_EQ(redraws.areas.size(), 2u) << c.name;
        EXPECT_EQ(redraws.areas[0], c.oldArea) << c.name;
        EXPECT_EQ(redraws.areas[1], c.newArea) << c.name;
        // The cases share one joystick, so the next one has to start without this one's margin and
        // box.
        Graphics().SetHMargin(0);
        Graphics().SetThumbSize(-1, -1);
    }
}

TEST_F(ImageJoystick, AMarginChangeMovesTheThumbAndTheDragExtentAtOnce)
{
    Place(0.5, 0.5);
    Graphics().SetHMargin(10);
    EXPECT_EQ(Graphics().ComputeThumbPosition(), C2DPoint(40, 40));
    // 100 - 2 · 10 leaves 80 pixels across; the vertical margin is still 0, so y keeps all 100.
    EXPECT_DOUBLE_EQ(joystick.GetMouseControl().GetXPixelRange(), 80);
    EXPECT_DOUBLE_EQ(joystick.GetMouseControl().GetYPixelRange(), 100);
    Place(1.0, 0.5);
    EXPECT_EQ(Graphics().ComputeThumbPosition(), C2DPoint(80, 40));

    // A drag over the inner width covers the whole course.
    Place(0.0, 0.5);
    GUI::IMouseTarget& mouse = *joystick.GetMouseTarget();
    // 40 of 80 pixels are half the course, from 0.0 to 0.5. An extent still at 100 would give 0.4.
    mouse.OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(10, 50), CT::kNoModifier));
    mouse.OnMouseDrag(CT::CModifiedPointerEvent(C2DPoint(50, 50), CT::kNoModifier));
    EXPECT_DOUBLE_EQ(x.Value(), 0.5);
    mouse.OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(50, 50), CT::kNoModifier));
}

TEST_F(ImageJoystick, MarginsWiderThanTheJoystickLeaveThatAxisStillInsteadOfReversingIt)
{
    // Two margins of 60 leave an inner width of 100 - 120 = -20, and dividing by it would make a
    // drag to the right lower x. The y axis still has 100 pixels, so 10 up add 0.1.
    Graphics().SetHMargin(60);
    Place(0.5, 0.5);
    GUI::IMouseTarget& mouse = *joystick.GetMouseTarget();
    mouse.OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(50, 50), CT::kNoModifier));
    mouse.OnMouseDrag(CT::CModifiedPointerEvent(C2DPoint(60, 40), CT::kNoModifier));
    mouse.OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(60, 40), CT::kNoModifier));
    EXPECT_DOUBLE_EQ(x.Value(), 0.5) << "no inner width to drag over";
    EXPECT_DOUBLE_EQ(y.Value(), 0.6);
}

TEST(ImageJoystickWithoutZ, TheWheelLeavesXAndYAlone)
{
    CT::CCountedParam x, y;
    CT::CManualTimerProvider timers;
    CGUIImageParamJoystick joystick{&x.param, &y.param, nullptr, &timers};
    joystick.SetSize(C2DSize(100, 100));
    // With null for z the wheel has no parameter of its own to change. Counting begun gestures as
    // well catches one that opens on x or y without changing a value.
    joystick.GetMouseTarget()->OnMouseWheel(CT::CWheelStep(1));
    EXPECT_TRUE(x.Value() == 0.5 && y.Value() == 0.5);
    EXPECT_EQ(x.begun.Count() + y.begun.Count(), 0);
}

TEST_F(ImageJoystick, AStateChangeRedrawsTheWholeJoystick)
{
    CorvelTest::RedrawRecorder redraws;
    Graphics().GetRedrawEvent().Connect(redraws);
    // No pushed picture is set here, yet the redraw is still asked for, and for the full size
    // instead of the two thumb rectangles of a move.
    joystick.GetPushableState().SetPushed(true);
    Graphics().GetRedrawEvent().DisconnectAll(&redraws);
    ASSERT_EQ(redraws.areas.size(), 1u);
    EXPECT_EQ(redraws.areas[0], C2DRectangle(0, 0, 100, 100));
}

TEST_F(ImageJoystick, SetZEnabledGatesTheFineEditDialogOfBothControls)
{
    joystick.SetZEnabled(false);
    EXPECT_FALSE(joystick.GetMouseControl().IsFineEditDialogEnabled());
    EXPECT_FALSE(joystick.GetKeyboardControl().IsFineEditDialogEnabled());
    joystick.SetZEnabled(true);
    EXPECT_TRUE(joystick.GetMouseControl().IsFineEditDialogEnabled());
    EXPECT_TRUE(joystick.GetKeyboardControl().IsFineEditDialogEnabled());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
