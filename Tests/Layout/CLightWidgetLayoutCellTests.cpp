/*
 * Checks a cell that ties a light widget to the layout in both directions. The cell writes its
 * size and place to the widget, multiplied by the effective scaling, and a widget that changes
 * size by itself feeds that size back into the cell and lays the container out again. Following
 * the widget starts once the cell is in a group or SetLayoutEnabled is called, not on
 * construction. Turning pixels back into units loses precision at small scalings, which
 * KeepArtSize makes up for by remembering the original units.
 */
#include "Layout/CLightWidgetLayoutCell.h"

#include "GUI/CGraphicsLightWidget.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Layout/LayoutHelpers.h"
#include "Tests/Layout/LayoutTestCells.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

using namespace Corvel;
using namespace Corvel::Layout;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using Corvel::GUI::CLightWidgetLayoutCell;
using Corvel::GUI::LightWidgets::CGraphicsLightWidget;
using Corvel::Test::CCountingGroup;
using Corvel::Test::CEventCounter;
using Corvel::Test::MakeLeaf;

namespace {

// A light widget over an empty drawable of the given size.
struct Widget
{
    explicit Widget(const C2DSize& size) : widget(new Graphics::C2DEmptyGraphics(), 1) { widget.SetSize(size); }

    CGraphicsLightWidget widget;
};

TEST(LightWidgetLayoutCell, ZeroGraphicsGiveAZeroCellWithoutFit)
{
    Widget w(C2DSize(0, 0));
    CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
    EXPECT_EQ(cell.GetSize(), C2DSize(0, 0));
    // The cell does not fit its content in either direction, so its size comes from the widget
    // even without children.
    EXPECT_FALSE(cell.GetHorizontalFit());
    EXPECT_FALSE(cell.GetVerticalFit());
}

TEST(LightWidgetLayoutCell, StartsAsLargeAsItsWidgetAndAsVisible)
{
    Widget w(C2DSize(30, 20));
    w.widget.SetVisible(false);
    CLightWidgetLayoutCell cell(&w.widget, 2, 3, 4, kLayoutRow);
    // The margins and spacing passed in add nothing to the size: it is the widget's own.
    EXPECT_EQ(cell.GetSize(), C2DSize(30, 20));
    EXPECT_FALSE(cell.GetWidgetVisible());
    EXPECT_FALSE(cell.IsSubscribed());
}

// Destroying a cell that never followed its widget leaves the widget's listeners alone;
// one that followed takes away exactly its own command.
TEST(LightWidgetLayoutCell, DestroyedCellRemovesOnlyItsOwnCommand)
{
    Widget w(C2DSize(10, 10));
    CEventCounter other(w.widget.GetSizeChangedEvent());
    {
        CLightWidgetLayoutCell never(&w.widget, 0, 0, 0, kLayoutColumn);
    }
    {
        CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
        // This subscribes the cell to its widget without putting it into a group.
        cell.SetLayoutEnabled(true, false);
        EXPECT_TRUE(cell.IsSubscribed());
    }
    // The count below needs the other listener to be still connected. A command left behind by the
    // destroyed cell would be called here as well.
    w.widget.SetSize(C2DSize(12, 12));
    EXPECT_EQ(other.Count(), 1);
}

TEST(LightWidgetLayoutCell, WidgetGetsCellUnitsTimesTheEffectiveScaling)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto leaf = MakeLeaf(10, 4);
    Widget w(C2DSize(30, 12));
    CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
    root.InsertCell(leaf.get(), CLayoutOptions(), 0);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    root.SetScaling(2.0);
    cell.SetScaling(1.5);
    EXPECT_DOUBLE_EQ(cell.GetEffectiveScaling(), 3.0);
    cell.SetPreferredSize(C2DSize(20, 5));
    // The size is scaled by the cell's effective 3.0: 20 x 3 = 60 and 5 x 3 = 15. The position is
    // in the root's units, so the leaf's 10 is scaled by the root's 2.0 only.
    EXPECT_EQ(w.widget.GetSize(), C2DSize(60, 15));
    EXPECT_EQ(w.widget.GetPosition(), C2DPoint(20, 0));
    root.RemoveCell(&cell, false);
}

TEST(LightWidgetLayoutCell, ChildrenLiveInTheWidgetsCoordinates)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto leaf = MakeLeaf(10, 10);
    Widget w(C2DSize(40, 40));
    CLightWidgetLayoutCell cell(&w.widget, 3, 3, 0, kLayoutColumn);
    CCountingGroup child(5, 5, 0, 0, 0, kLayoutRow);
    child.SetFitToContent(false);
    CLayoutOptions topLeft;
    topLeft.SetHAlign(0);
    cell.InsertCell(&child, topLeft, 0);
    root.InsertCell(leaf.get(), CLayoutOptions(), 0);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    cell.SetOffset(C2DPoint(2, 1));
    // The widget stands after the leaf and is shifted by the offset: 10 + 2 = 12 and 0 + 1 = 1.
    EXPECT_EQ(w.widget.GetPosition(), C2DPoint(12, 1));
    // Origins start again at the widget's corner, so the child sees only the margin of 3 and
    // nothing of the widget's own position or offset.
    EXPECT_DOUBLE_EQ(child.m_LastOrigin.x, 3.0);
    EXPECT_DOUBLE_EQ(child.m_LastOrigin.y, 3.0);
    cell.RemoveCell(&child, false);
    root.RemoveCell(&cell, false);
}

TEST(LightWidgetLayoutCell, HiddenCellHidesItsWidget)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    Widget w(C2DSize(10, 10));
    CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    EXPECT_TRUE(w.widget.IsVisible());
    cell.SetDisplay(false);
    EXPECT_FALSE(w.widget.IsVisible());
    // Taking the cell out of the display hides the widget and also gives up its room in the root.
    EXPECT_EQ(root.GetSize(), C2DSize(0, 0));
    cell.SetDisplay(true);
    EXPECT_TRUE(w.widget.IsVisible());
    // Visibility can also be switched off for the widget alone, while the cell remains displayed.
    cell.SetWidgetVisible(false);
    EXPECT_FALSE(w.widget.IsVisible());
    root.RemoveCell(&cell, false);
}

// A widget that takes a new size by itself lays its container out again, so that its
// neighbours move out of its way.
TEST(LightWidgetLayoutCell, WidgetsOwnNewSizeMovesItsNeighbours)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    Widget w(C2DSize(10, 10));
    CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
    auto leaf = MakeLeaf(10, 10);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    root.InsertCell(leaf.get(), CLayoutOptions(), 0);
    cell.SetMaxSize(C2DSize(40, 40));
    // The widget asks for 50, the cell cuts that to its maximum of 40, and the result is written
    // back to the widget, so that both agree and the leaf follows directly after.
    w.widget.SetSize(C2DSize(50, 10));
    EXPECT_EQ(cell.GetSize(), C2DSize(40, 10));
    EXPECT_EQ(leaf->GetPosition().x, 40);
    EXPECT_EQ(w.widget.GetSize(), C2DSize(40, 10)) << "the cell's limit wins";
    root.RemoveCell(&cell, false);
}

TEST(LightWidgetLayoutCell, ResizeEnabledMakesTheWidgetsSizeFixed)
{
    Widget w(C2DSize(10, 10));
    CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
    cell.SetResizeEnabled(true);
    cell.SetLayoutEnabled(true, false);
    w.widget.SetSize(C2DSize(25, 15));
    // With resizing enabled, a size the widget takes by itself becomes the cell's fixed size on
    // both axes.
    EXPECT_TRUE(cell.IsWidthFixed());
    EXPECT_TRUE(cell.IsHeightFixed());
    EXPECT_EQ(cell.GetSize(), C2DSize(25, 15));
}

// The art size and the expected cell size are in layout units, the two pixel sizes are in widget
// pixels, and keptAt is the scaling at which the art's units and pixels belong together.
struct SArtSizeCase
{
    const char* name;
    bool kept;
    double keptAt;
    C2DSize art;
    C2DSize artPixels;
    C2DSize widgetPixels;
    C2DSize cell;
};

// Below one pixel a unit, pixels taken back to units round away from the art: 28 units at
// 0.7 are 20 pixels and 20 pixels are 29 units. A cell that knows its widget's art keeps
// the art's units on each axis the widget still shows the art on, at the art's scaling.
TEST(LightWidgetLayoutCell, KeepsTheArtsUnitsWhileTheWidgetShowsTheArt)
{
    // All cases run at a scaling of 0.7. In the fourth, the width of 30 pixels is no longer the
    // art's and becomes 30 / 0.7 = 42.9, so 43, while the height still matches and keeps 28. In
    // the last, the art was kept at 1.5, so its units do not apply and 20 / 0.7 gives 29.
    const SArtSizeCase cases[] = {
        {"the art's pixels", true, 0.7, {28, 28}, {20, 20}, {20, 20}, {28, 28}},
        {"no art known: the pixels divided", false, 0.7, {28, 28}, {20, 20}, {20, 20}, {29, 29}},
        {"the pixels of the art's units", true, 0.7, {30, 30}, {20, 20}, {21, 21}, {30, 30}},
        {"another width: that axis divided", true, 0.7, {28, 28}, {20, 20}, {30, 20}, {43, 28}},
        {"another scaling: the pixels divided", true, 1.5, {28, 28}, {20, 20}, {20, 20}, {29, 29}},
    };
    for (const SArtSizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
        Widget w(c.widgetPixels);
        CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
        auto after = MakeLeaf(10, 10);
        if (c.kept)
            cell.KeepArtSize(c.art, c.artPixels, c.keptAt);
        // The art and the scaling are set before the insertion, so that the first pass already has
        // both.
        root.SetScaling(0.7);
        root.InsertCell(&cell, CLayoutOptions(), 0);
        root.InsertCell(after.get(), CLayoutOptions(), 0);
        EXPECT_EQ(cell.GetSize(), c.cell);
        EXPECT_EQ(after->GetPosition().x, c.cell.width) << "the next cell stands after the kept units";
        // Going back to pixels must reproduce what the widget had: 28 and 29 units both round to
        // 20, and 43 units round to 30.
        EXPECT_EQ(w.widget.GetSize(), C2DSize(RoundLayout(c.cell.width * 0.7), RoundLayout(c.cell.height * 0.7)));
        root.RemoveCell(&cell, false);
    }
}

TEST(LightWidgetLayoutCell, AWidgetBackInItsArtsPixelsTakesTheArtsUnitsAgain)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    Widget w(C2DSize(20, 20));
    CLightWidgetLayoutCell cell(&w.widget, 0, 0, 0, kLayoutColumn);
    cell.KeepArtSize(C2DSize(28, 28), C2DSize(20, 20), 0.7);
    root.SetScaling(0.7);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    ASSERT_EQ(cell.GetSize(), C2DSize(28, 28));
    w.widget.SetSize(C2DSize(30, 20));
    // Leaving the art's width must not discard the kept art, as the widget may return to it. Plain
    // division on the way back would give 29 instead of 28.
    EXPECT_EQ(cell.GetSize(), C2DSize(43, 28));
    w.widget.SetSize(C2DSize(20, 20));
    EXPECT_EQ(cell.GetSize(), C2DSize(28, 28));
    root.RemoveCell(&cell, false);
}

} // namespace
