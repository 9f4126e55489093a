// The first and last rows and columns of an editing widget act like its middle, and the
// pixel just past its right or bottom edge belongs to the widget that touches it there.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"
#include "DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "GUI/CLightWidgetAdapter.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/GUI/LightWidgetFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;

constexpr int kEdgeLeft = 40;
constexpr int kEdgeTop = 30;
constexpr int kEdgeSize = 20;

// The widget, 20 x 20 at (40, 30) of a 400 x 300 root, with a neighbour touching it on the
// right, [60, 80) x [30, 50), and one below, [40, 60) x [50, 70); all hosted in an adapter.
class EdgePixelsTree
{
public:
    explicit EdgePixelsTree(GUI::ILightWidget& widget)
    {
        widget.SetSize(C2DSize(kEdgeSize, kEdgeSize));
        widget.SetPosition(C2DPoint(kEdgeLeft, kEdgeTop));
        right.SetPosition(C2DPoint(kEdgeLeft + kEdgeSize, kEdgeTop));
        below.SetPosition(C2DPoint(kEdgeLeft, kEdgeTop + kEdgeSize));
        root.AddChild(&widget, 0, nullptr);
        root.AddChild(&right, 0, nullptr);
        root.AddChild(&below, 0, nullptr);
    }
    // Detaches the children while all of them still exist: members are destroyed in reverse order,
    // so below and right would otherwise go before the root that lists them. The widget itself
    // belongs to the test, which declares it before the tree.
    ~EdgePixelsTree() { root.RemoveAllChildren(); }

    GUI::IMouseTarget& Mouse() { return *host.GetMouseTarget(); }
    void Move(C2DPoint point) { Mouse().OnMouseMove(CT::CPointerEvent(point)); }
    // Moves to the point before pressing, so the press comes from a pointer that is already over
    // its target.
    void Click(C2DPoint point)
    {
        Move(point);
        Mouse().OnLeftButtonDown(CT::CPointerEvent(point, true));
        Mouse().OnLeftButtonUp(CT::CPointerEvent(point));
    }
    void ForgetCalls()
    {
        for (CT::CRecordingLightWidget* recorder : {&root, &right, &below})
            recorder->calls.clear();
    }

    CT::CRecordingLightWidget root{C2DSize(400, 300)};
    CT::CRecordingLightWidget right{C2DSize(kEdgeSize, kEdgeSize)};
    CT::CRecordingLightWidget below{C2DSize(kEdgeSize, kEdgeSize)};
    GUI::CLightWidgetAdapter host{&root, 0};
};

struct CEdgePixel
{
    const char* name;
    C2DPoint point;
};

// Points of the root inside the widget.
const CEdgePixel kOwnEdgePixels[] = {
    {"top-left pixel", {40, 30}},  {"first column", {40, 45}}, {"first row", {55, 30}},
    {"last column", {59, 35}},     {"last row", {45, 49}},     {"bottom-right pixel", {59, 49}},
};

struct COutsidePixel
{
    const char* name;
    C2DPoint point;
    // A pointer to member lets this constant table name a receiver before any tree exists; each
    // test applies it to its own tree with tree.*c.receiver.
    CT::CRecordingLightWidget EdgePixelsTree::*receiver;
};

// Each point is one pixel outside the widget. Its columns run from 40 to 59, so x = 60 is already
// the first column of the right neighbour, and y = 50 the first row of the one below.
const COutsidePixel kPixelsAround[] = {
    {"past the last column", {60, 40}, &EdgePixelsTree::right},
    {"past the last row", {50, 50}, &EdgePixelsTree::below},
    {"before the first column", {39, 40}, &EdgePixelsTree::root},
    {"above the first row", {50, 29}, &EdgePixelsTree::root},
};

// The neighbour or the parent took the event, in its own coordinates.
void ExpectTheEventReached(CT::CRecordingLightWidget& receiver, C2DPoint point, const std::string& event)
{
    // Without this flag a receiver that logged no such event would pass, since the loop would
    // compare nothing.
    bool reached = false;
    for (const CT::CMouseCall& call : receiver.calls)
        if (call.name == event)
        {
            reached = true;
            // A click at (60, 40) on the right neighbour, which sits at (60, 30), must be logged
            // as (0, 10).
            const C2DPoint origin = receiver.GetPosition();
            EXPECT_EQ(call.position, C2DPoint(point.x - origin.x, point.y - origin.y));
        }
    EXPECT_TRUE(reached) << event;
}

TEST(EdgePixels, ATwoPositionButtonStepsWhenClickedOnAnyOfItsPixels)
{
    // The default 0.5 differs from both the start and the expected 1.0, so a reset cannot be taken
    // for a step.
    CT::CCountedParam p{0.0, 0.5};
    CGUIInvisibleParamButton button{&p.param};
    button.GetControl().SetStepsCount(2);
    EdgePixelsTree tree(button);
    for (const CEdgePixel& c : kOwnEdgePixels)
    {
        SCOPED_TRACE(c.name);
        // Each click starts from 0 again, so the expected 1.0 does not depend on the pixels
        // clicked before.
        p.param.SetValue(0.0);
        tree.Click(c.point);
        EXPECT_DOUBLE_EQ(p.Value(), 1.0);
    }
    for (const COutsidePixel& c : kPixelsAround)
    {
        SCOPED_TRACE(c.name);
        p.param.SetValue(0.0);
        tree.ForgetCalls();
        // Read after SetValue, so the comparison below covers just the click.
        const int begun = p.begun.Count();
        tree.Click(c.point);
        EXPECT_DOUBLE_EQ(p.Value(), 0.0);
        EXPECT_EQ(p.begun.Count(), begun);
        ExpectTheEventReached(tree.*c.receiver, c.point, "OnLeftButtonDown");
    }
}

TEST(EdgePixels, AnInvisibleSliderTakesTheValueOfEveryRowItIsPressedOn)
{
    // The rows listed give 1, 0.75, 0.25 and 0.05, so neither the starting 0.2 nor the default 0.1
    // can pass for a value taken from a row. For example, y = 45 is 15 rows down: 1 - 15 / 20 =
    // 0.25.
    CT::CCountedParam p{0.2, 0.1};
    CGUIInvisibleParamLinearSlider slider{&p.param, nullptr};
    slider.GetControl().SetStepsCount(-1);
    EdgePixelsTree tree(slider);
    for (const CEdgePixel& c : kOwnEdgePixels)
    {
        SCOPED_TRACE(c.name);
        p.param.SetValue(0.2);
        tree.Click(c.point);
        // A vertical slider: its top row is 1, its bottom row 1 / height.
        EXPECT_NEAR(p.Value(), 1.0 - static_cast<double>(c.point.y - kEdgeTop) / kEdgeSize, 1e-12);
    }
    for (const COutsidePixel& c : kPixelsAround)
    {
        SCOPED_TRACE(c.name);
        p.param.SetValue(0.2);
        tree.ForgetCalls();
        tree.Click(c.point);
        EXPECT_DOUBLE_EQ(p.Value(), 0.2);
        ExpectTheEventReached(tree.*c.receiver, c.point, "OnLeftButtonDown");
    }
}

TEST(EdgePixels, AnXYHoverPadWritesEveryPixelAndThePlaceWhereThePointerEntersIt)
{
    // Axes from -1 to 1, held below every position the pad writes.
    Objects::CCaptureParam x, y;
    for (Objects::CCaptureParam* param : {&x, &y})
    {
        param->GetInfo().SetMinValue(-1.0);
        param->GetInfo().SetMaxValue(1.0);
    }
    auto untouched = [&] {
        x.SetValue(-1.0);
        y.SetValue(-1.0);
    };
    CGUIParamMouseCoordinates pad{&x, &y};
    EdgePixelsTree tree(pad);
    // Inside the root but clear of the pad and both neighbours, so the next move to a listed point
    // is an entry.
    const C2DPoint away(200, 200);
    for (const CEdgePixel& c : kOwnEdgePixels)
    {
        SCOPED_TRACE(c.name);
        // Leaves the pad before the values are put back; the move after that is then the one that
        // has to write them.
        tree.Move(away);
        untouched();
        tree.Move(c.point); // enters the pad
        // Dividing by 19 rather than 20 makes the first and last pixels reach both ends of the
        // axis exactly. The y axis is flipped: the top row, y = 30, gives 2 * 19 / 19 - 1 = 1 and
        // the bottom row, y = 49, gives -1.
        const double last = kEdgeSize - 1;
        EXPECT_NEAR(x.GetValue(), 2 * ((c.point.x - kEdgeLeft) / last) - 1, 1e-12);
        EXPECT_NEAR(y.GetValue(), 2 * ((last - (c.point.y - kEdgeTop)) / last) - 1, 1e-12);
        EXPECT_TRUE(pad.IsMouseOver());
    }
    for (const COutsidePixel& c : kPixelsAround)
    {
        SCOPED_TRACE(c.name);
        tree.Move(away);
        untouched();
        // Cleared after the move away, because the check compares the position of every logged
        // call with the expected name, and the root would still hold the one at (200, 200).
        tree.ForgetCalls();
        tree.Move(c.point);
        EXPECT_DOUBLE_EQ(x.GetValue(), -1.0);
        EXPECT_DOUBLE_EQ(y.GetValue(), -1.0);
        // The pointer comes from the root's own area, so a neighbour sees it enter while the root
        // sees one more move.
        ExpectTheEventReached(tree.*c.receiver, c.point, c.receiver == &EdgePixelsTree::root ? "OnMouseMove" : "OnMouseEnter");
    }
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
