/*
 * Sends pointer gestures to a zoom selector and checks the zooms and offsets it writes. A press
 * captures the zoom parameters, a drag spans a selection and moves the x and y values with the
 * pointer, and the release turns the selection into a new zoom and offset before the capture ends.
 * The zoom already set on the x and y controls matters too, since it limits what can be selected
 * and scales the result. A right click or a press with the reset key restores the defaults
 * instead. The last test draws the selection outline without a selector.
 */
#include "DataModel/GUIWidgets/CGUIXYZoomSelector.h"

#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/Graphics/DrawerFakes.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Objects::CCaptureParam;
namespace CT = Corvel::Test;

using CT::kControl;
using CT::kOption;

class XYZoomSelector : public ::testing::Test
{
public:
    XYZoomSelector()
    {
        Describe(m_X, 0.0, 1.0, 0.0);
        Describe(m_Y, 0.0, 1.0, 0.0);
        Describe(m_XZoom, 1.0, 16.0, 1.0);
        Describe(m_YZoom, 1.0, 16.0, 1.0);
        Describe(m_XOffset, 0.0, 1.0, 0.0);
        Describe(m_YOffset, 0.0, 1.0, 0.0);
        m_Selector.GetXControl().Connect(&m_X);
        m_Selector.GetYControl().Connect(&m_Y);
        m_Selector.GetXZoomControl().Connect(&m_XZoom);
        m_Selector.GetYZoomControl().Connect(&m_YZoom);
        m_Selector.GetXOffsetControl().Connect(&m_XOffset);
        m_Selector.GetYOffsetControl().Connect(&m_YOffset);
        m_Selector.SetSize(C2DSize(200, 100));
    }
    ~XYZoomSelector() override
    {
        // The destructor body runs before any member is destroyed, so the controls let go of the
        // parameters while both sides are still alive.
        for (Controls::CParamControl* control :
             {&m_Selector.GetXControl(), &m_Selector.GetYControl(), &m_Selector.GetXZoomControl(),
              &m_Selector.GetYZoomControl(), &m_Selector.GetXOffsetControl(),
              &m_Selector.GetYOffsetControl()})
            control->Connect(nullptr);
    }

    static void Describe(CCaptureParam& param, double minimum, double maximum, double defaultValue)
    {
        param.GetInfo().SetMinValue(minimum);
        param.GetInfo().SetMaxValue(maximum);
        param.GetInfo().SetDefaultValue(defaultValue);
        param.SetValue(defaultValue);
    }
    GUI::IMouseTarget& Mouse() { return *m_Selector.GetMouseTarget(); }
    void Drag(C2DPoint from, C2DPoint to)
    {
        Mouse().OnLeftButtonDown(CT::CPointerEvent(from));
        Mouse().OnMouseDrag(CT::CPointerEvent(to));
        Mouse().OnLeftButtonUp(CT::CPointerEvent(to));
    }
    // The reset test prints an index into this order when it fails: 0 and 1 are the zooms, 2 and 3
    // the offsets.
    std::vector<CCaptureParam*> ZoomParams() { return {&m_XZoom, &m_YZoom, &m_XOffset, &m_YOffset}; }

    CCaptureParam m_X, m_Y, m_XZoom, m_YZoom, m_XOffset, m_YOffset;
    CGUIXYZoomSelector m_Selector;
};

TEST_F(XYZoomSelector, DraggedSelectionFillsTheViewCentredOnIt)
{
    CT::CEventCounter begun(m_XZoom.GetCaptureBegunEvent()), ended(m_XZoom.GetCaptureEndedEvent());
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(50, 40)));
    EXPECT_TRUE(m_XZoom.IsCaptured());
    EXPECT_TRUE(Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(100, 40))));
    EXPECT_EQ(m_Selector.GetSelectorGraphics().GetSelection(), C2DRectangle(50, 40, 50, 0));
    // The pointer's place follows as on the hover pad.
    EXPECT_NEAR(m_X.GetValue(), 100.0 / 199.0, 1e-12);
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(100, 40)));

    // The selection is 50 of 200 pixels wide, so the zoom is 200 / 50 = 4.
    EXPECT_NEAR(m_XZoom.GetValue(), 4.0, 1e-12);
    EXPECT_NEAR(m_XOffset.GetValue(), 0.33585, 1e-5);
    // The middle of the selection is pixel 75, or 75 / 199 = 0.3769 of the axis. At zoom 4 that
    // lies 1.5075 view widths in; taking off half a view to centre it leaves 1.0075, and dividing
    // by the 4 - 1 = 3 widths the view can scroll gives 0.33585.
    EXPECT_NEAR(m_XOffset.GetValue(), (75.0 / 199.0 * 4.0 - 0.5) / 3.0, 1e-12);
    // No height selected: the y axis keeps its zoom and offset.
    EXPECT_EQ(m_YZoom.GetValue(), 1.0);
    EXPECT_EQ(m_YOffset.GetValue(), 0.0);
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_EQ(ended.Count(), 1);
    EXPECT_FALSE(m_XZoom.IsCaptured());
    // After the release the selection shrinks to an empty rectangle at the pointer.
    EXPECT_EQ(m_Selector.GetSelectorGraphics().GetSelection(), C2DRectangle(100, 40, 0, 0));
}

TEST_F(XYZoomSelector, ReleaseOutsideTheZoomedViewIsClampedToIt)
{
    // Zoomed 2x on the right half: only pixels 0 to 199 of the display remain selectable.
    m_Selector.GetXControl().SetZoom(2.0);
    m_Selector.GetXControl().SetZoomOffset(1.0);
    m_Selector.GetYControl().SetZoom(2.0);
    m_Selector.GetYControl().SetZoomOffset(0.0);
    Drag(C2DPoint(150, 10), C2DPoint(400, 300));
    // The release at 400 is clamped to 199, which makes the selection 199 - 150 = 49 wide, and the
    // new zoom multiplies the current 2 by 200 / 49, about 8.16. In y, 300 becomes 99 and the
    // height 89. Without the clamp the width would be 250 and the zoom would fall to 1.6.
    EXPECT_NEAR(m_XZoom.GetValue(), 2.0 * 200.0 / 49.0, 1e-12);
    EXPECT_NEAR(m_YZoom.GetValue(), 2.0 * 100.0 / 89.0, 1e-12);
}

TEST_F(XYZoomSelector, ResetsRestoreTheFourDefaultsInOneGesture)
{
    struct Case
    {
        const char* name;
        int resetModifier;
        bool rightClick;
        int heldModifier;
        // In the last case the held key is not the configured one, so the press counts as an
        // ordinary click.
        bool resets;
    } cases[] = {
        {"right click", kOption, true, -1, true},
        {"option press", kOption, false, kOption, true},
        {"control press with the control reset key", kControl, false, kControl, true},
        {"option press with the control reset key", kControl, false, kOption, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Selector.GetMouseControl().SetResetModifier(c.resetModifier);
        // The displays' axes show what the parameters hold.
        m_Selector.GetXControl().SetZoom(3.0);
        m_Selector.GetYControl().SetZoom(5.0);
        m_XZoom.SetValue(3.0);
        m_YZoom.SetValue(5.0);
        m_XOffset.SetValue(0.25);
        m_YOffset.SetValue(0.75);
        // The counters live on the heap so that a growing vector does not move them while they are
        // connected to events.
        std::vector<std::unique_ptr<CT::CEventCounter>> begun;
        for (CCaptureParam* param : ZoomParams())
            begun.push_back(std::make_unique<CT::CEventCounter>(param->GetCaptureBegunEvent()));

        const CT::CModifiedPointerEvent press(C2DPoint(20, 20), c.heldModifier);
        if (c.rightClick)
        {
            Mouse().OnRightButtonDown(press);
            Mouse().OnRightButtonUp(press);
        }
        else
        {
            Mouse().OnLeftButtonDown(press);
            Mouse().OnLeftButtonUp(press);
        }
        for (std::size_t i = 0; i < begun.size(); ++i)
        {
            // All four parameters are captured once whether or not the gesture resets them, so the
            // zooms and offsets belong to one gesture.
            EXPECT_EQ(begun[i]->Count(), 1) << i;
            EXPECT_FALSE(ZoomParams()[i]->IsCaptured()) << i;
        }
        if (c.resets)
        {
            EXPECT_EQ(m_XZoom.GetValue(), 1.0);
            EXPECT_EQ(m_YZoom.GetValue(), 1.0);
            EXPECT_EQ(m_XOffset.GetValue(), 0.0);
            EXPECT_EQ(m_YOffset.GetValue(), 0.0);
        }
        else
        {
            // A click without a drag keeps the zooms.
            EXPECT_EQ(m_XZoom.GetValue(), 3.0);
            EXPECT_EQ(m_YZoom.GetValue(), 5.0);
        }
    }
}

TEST_F(XYZoomSelector, SelectorUnderTwoPixelsWritesNoZoomButEndsTheGesture)
{
    // With a width of 1 the pixel scale, which divides by the width less one, would divide by
    // zero.
    m_Selector.SetSize(C2DSize(1, 100));
    m_XZoom.SetValue(3.0);
    Drag(C2DPoint(0, 10), C2DPoint(0, 90));
    EXPECT_EQ(m_XZoom.GetValue(), 3.0);
    // The y drag from 10 to 90 would be enough for a zoom of 100 / 80 = 1.25, so one side that is
    // too short stops the writes on both axes.
    EXPECT_EQ(m_YZoom.GetValue(), 1.0);
    for (CCaptureParam* param : ZoomParams())
        EXPECT_FALSE(param->IsCaptured());
    EXPECT_EQ(m_Selector.GetSelectorGraphics().GetSelection(), C2DRectangle(0, 90, 0, 0));
}

TEST(XYZoomSelectorGraphics, OutlinesTheSelectionAndRedrawsWhereItWasAndIs)
{
    CGUIXYZoomSelectorGraphics graphics;
    graphics.SetSize(C2DSize(40, 30));
    CorvelTest::RedrawRecorder redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    graphics.SetSelection(C2DRectangle(10, 5, 20, 10));
    // The repeated selection must not ask for a redraw. The two areas below both come from the
    // first call: the old empty rectangle, then the new one.
    graphics.SetSelection(C2DRectangle(10, 5, 20, 10));
    EXPECT_EQ(redraws.areas,
              (std::vector<C2DRectangle>{C2DRectangle(0, 0, 0, 0), C2DRectangle(10, 5, 20, 10)}));

    // The outline lies inside the rectangle: x 10 with width 20 ends at column 29, and y 5 with
    // height 10 ends at row 14. The inside, such as (20, 10), stays unpainted.
    auto picture = CT::DrawToBitmap(graphics, C2DSize(40, 30));
    for (C2DPoint edge :
         {C2DPoint(10, 5), C2DPoint(29, 5), C2DPoint(10, 14), C2DPoint(29, 14), C2DPoint(20, 5)})
        EXPECT_EQ(CT::PixelAt(*picture, edge.x, edge.y), 0xFFFFFFFFu) << edge.x << "," << edge.y;
    for (C2DPoint outside : {C2DPoint(9, 5), C2DPoint(20, 10), C2DPoint(30, 14), C2DPoint(10, 15)})
        EXPECT_EQ(CT::PixelAt(*picture, outside.x, outside.y), 0u) << outside.x << "," << outside.y;
    EXPECT_TRUE(graphics.IsTransparent());
    // The point lies outside the selection, so hits are not limited to the outlined part.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(0, 0)));
    // The recorder is destroyed before the graphics that hold it as a listener, so it is
    // disconnected first.
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
