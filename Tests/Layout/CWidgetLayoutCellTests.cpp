/*
 * Checks the two-way link between a layout cell and a native widget. Downwards, a layout sets the
 * widget's size, position and visibility from the cell; upwards, the widget's size event makes the
 * cell take the new size and lay out its container. CTestWidget stands in for a real widget and
 * fires that event itself, so both directions run without a window. Most tests put the cell into a
 * row group, often beside a plain leaf whose size or position makes the result visible.
 */
#include "Layout/CWidgetLayoutCell.h"

#include "Core/CEventProvider.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CWidgetRoot.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Tests/Layout/LayoutTestCells.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

using namespace Corvel;
using namespace Corvel::Layout;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using Corvel::GUI::CWidgetLayoutCell;
using Corvel::Test::CEventCounter;
using Corvel::Test::MakeLeaf;

namespace {

// A widget without a view; like a view's frame notification, a new size fires the size
// event. The client area is the size less a frame.
class CTestWidget : public GUI::CWidgetRoot
{
public:
    explicit CTestWidget(const C2DSize& size, const C2DSize& frame = C2DSize(0, 0)) : m_Frame(frame)
    {
        // Calls the base directly, so that the starting size neither fires the event nor counts as
        // a resize.
        CWidgetRoot::SetSize(size);
    }

    // Both the tests and the cell resize the widget through here, so a size written by the cell
    // fires the event as well. Notifying only on a real change ends the exchange: once cell and
    // widget agree, setting the same size again stays silent.
    void SetSize(const C2DSize& size) override
    {
        const C2DSize before = GetSize();
        CWidgetRoot::SetSize(size);
        ++m_Resizes;
        if (GetSize() != before)
            m_SizeEvent.Notify();
    }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeEvent; }
    // The gap between this and GetSize is the frame that a fitted cell has to add around its
    // content.
    Core::C2DRectangle GetClientRect() override
    {
        const C2DSize size = GetSize();
        return Core::C2DRectangle(0, 0, size.width - m_Frame.width, size.height - m_Frame.height);
    }

    bool HasMouseCapture() const override { return false; }
    bool AddDragSource(GUI::IDragDropSource*) override { return false; }
    bool RemoveDragSource(GUI::IDragDropSource*) override { return false; }
    bool AddDropTarget(GUI::IDragDropTarget*) override { return false; }
    bool RemoveDropTarget(GUI::IDragDropTarget*) override { return false; }
    void Invalidate(const Core::C2DRectangle&) override {}
    void HandleNativeEvent(GUI::INativeEvent*) override {}

    // Public so that the tests can count its listeners.
    Core::CEventProvider m_SizeEvent;
    C2DSize m_Frame;
    int m_Resizes = 0;
};

TEST(WidgetLayoutCell, TakesTheWidgetsSizeAndVisibility)
{
    CTestWidget widget(C2DSize(30, 12));
    widget.SetVisible(false);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
    EXPECT_FALSE(cell.GetWidgetVisible());
    EXPECT_FALSE(cell.GetHorizontalFit());
    EXPECT_FALSE(cell.GetVerticalFit());
    // Both fits are off, so the layout keeps the size taken from the widget instead of shrinking
    // to the empty content.
    cell.Relayout();
    EXPECT_EQ(cell.GetSize(), C2DSize(30, 12));
}

TEST(WidgetLayoutCell, WidgetGetsCellUnitsTimesTheEffectiveScaling)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto leaf = MakeLeaf(10, 4);
    CTestWidget widget(C2DSize(30, 12));
    CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
    root.InsertCell(leaf.get(), CLayoutOptions(), 0);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    root.SetScaling(2.0);
    cell.SetScaling(1.5);
    cell.SetPreferredSize(C2DSize(20, 5));
    // The scalings along the chain multiply: 2 * 1.5 = 3, so 20 by 5 units become 60 by 15. The
    // position uses the root's scaling alone, 10 * 2 = 20, because the cell's own scaling applies
    // inside it. The cell is the taller of the two, 7.5 root units against the leaf's 4, so
    // centring leaves y at 0.
    EXPECT_EQ(widget.GetSize(), C2DSize(60, 15));
    // After the leaf, 10 units of the root at scaling 2; centred across the root.
    EXPECT_EQ(widget.GetPosition(), C2DPoint(20, 0));
    root.RemoveCell(&cell, false);
}

// A native widget laid out inside a light widget has its view in the native view that
// hosts the light widget: with position conversion its position is taken there, without
// it stays in the light widget's coordinates. A light widget parent alone changes nothing.
TEST(WidgetLayoutCell, PositionConversionMovesTheWidgetIntoItsLightParentsHost)
{
    struct Case {
        const char* name;
        bool parent;
        bool convert;
        C2DPoint expected;
    };
    // The light widget stands at (10, 3) in its host; the widget at (2, 2) inside it.
    const Case cases[] = {
        {"converted", true, true, C2DPoint(12, 5)},
        {"not converted", true, false, C2DPoint(2, 2)},
        {"no light parent", false, true, C2DPoint(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
        // The leaf places the light widget away from the origin: its width of 10 gives x, and its
        // height of 30 centres the 24 high light widget at y (30 - 24) / 2 = 3.
        auto leaf = MakeLeaf(10, 30);
        GUI::LightWidgets::CGraphicsLightWidget light(new Graphics::C2DEmptyGraphics(), 1);
        light.SetSize(C2DSize(24, 24));
        // The margins of 2 put the inner widget at (2, 2) within the light one.
        GUI::CLightWidgetLayoutCell lightCell(&light, 2, 2, 0, kLayoutColumn);
        CTestWidget widget(C2DSize(8, 6));
        CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
        cell.SetLightWidgetParent(c.parent ? &light : nullptr);
        cell.SetPositionConversion(c.convert);
        CLayoutOptions topLeft;
        topLeft.SetHAlign(0);
        topLeft.SetVAlign(0);
        // The inner cell goes in before the light widget has its place in the root. The converted
        // position therefore has to come from a later layout, once (10, 3) is known.
        lightCell.InsertCell(&cell, topLeft, 0);
        root.InsertCell(leaf.get(), CLayoutOptions(), 0);
        root.InsertCell(&lightCell, CLayoutOptions(), 0);
        root.Relayout();
        // The expected positions are sums with this one, 10 + 2 and 3 + 2, so nothing after it
        // means much if it is wrong.
        ASSERT_EQ(light.GetPosition(), C2DPoint(10, 3));
        EXPECT_EQ(widget.GetPosition(), c.expected);
        lightCell.RemoveCell(&cell, false);
        root.RemoveCell(&lightCell, false);
    }
}

TEST(WidgetLayoutCell, HiddenCellHidesItsWidget)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    CTestWidget widget(C2DSize(10, 10));
    widget.SetVisible(true);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    // The cell's display and the widget's own visibility both count. Hiding the cell hides the
    // widget and showing it brings the widget back, while SetWidgetVisible(false) hides the widget
    // though the cell is still displayed.
    cell.SetDisplay(false);
    EXPECT_FALSE(widget.IsVisible());
    cell.SetDisplay(true);
    EXPECT_TRUE(widget.IsVisible());
    cell.SetWidgetVisible(false);
    EXPECT_FALSE(widget.IsVisible());
    root.RemoveCell(&cell, false);
}

TEST(WidgetLayoutCell, OptionsLeaveThePositionAndVisibilityAlone)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto leaf = MakeLeaf(10, 10);
    CTestWidget widget(C2DSize(10, 10));
    widget.SetPosition(C2DPoint(3, 4));
    widget.SetVisible(true);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
    // Both options are set before the insertion, which already places the cell. Behind a leaf 10
    // wide the widget would otherwise move away from (3, 4).
    cell.SetMoveWidget(false);
    cell.SetManageVisibility(false);
    root.InsertCell(leaf.get(), CLayoutOptions(), 0);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    cell.SetDisplay(false);
    cell.SetDisplay(true);
    EXPECT_EQ(widget.GetPosition(), C2DPoint(3, 4));
    EXPECT_TRUE(widget.IsVisible());
    root.RemoveCell(&cell, false);
}

// A widget that takes a new size by itself lays its container out again, so that its
// neighbours move out of its way.
TEST(WidgetLayoutCell, WidgetsOwnNewSizeMovesItsNeighbours)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    CTestWidget widget(C2DSize(10, 10));
    CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
    auto leaf = MakeLeaf(10, 10);
    root.InsertCell(&cell, CLayoutOptions(), 0);
    root.InsertCell(leaf.get(), CLayoutOptions(), 0);
    EXPECT_EQ(leaf->GetPosition().x, 10);
    // Only the size event carries this change. The cell takes 50 by 10 and its root lays out
    // again, which moves the leaf from 10 to 50 and makes the root 50 + 10 wide.
    widget.SetSize(C2DSize(50, 10));
    EXPECT_EQ(cell.GetSize(), C2DSize(50, 10));
    EXPECT_EQ(leaf->GetPosition().x, 50);
    EXPECT_EQ(root.GetSize(), C2DSize(60, 10));
    root.RemoveCell(&cell, false);
}

TEST(WidgetLayoutCell, FollowAsFixedSizeClampsTheWidgetBack)
{
    CTestWidget widget(C2DSize(10, 10));
    CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
    cell.SetFollowAsFixedSize(true);
    cell.SetMaxSize(C2DSize(40, 40));
    // Each axis is clamped on its own: 60 is cut to 40, while 20 is below the limit and stays. The
    // clamped size is then written back to the widget, which fires a second event, so the cell has
    // to cope with hearing its own size.
    widget.SetSize(C2DSize(60, 20));
    EXPECT_EQ(cell.GetSize(), C2DSize(40, 20));
    EXPECT_TRUE(cell.IsWidthFixed());
    EXPECT_EQ(widget.GetSize(), C2DSize(40, 20));
}

TEST(WidgetLayoutCell, FittedAxisGrowsByTheWidgetsFrame)
{
    CTestWidget widget(C2DSize(30, 30), C2DSize(4, 6));
    CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
    auto child = MakeLeaf(10, 10);
    cell.InsertCell(child.get(), CLayoutOptions(), 0);
    cell.SetHorizontalFit(true);
    // Only the fitted axis follows the content: the child's 10 plus the frame's 4 give 14. The
    // height keeps the widget's 30, and the frame's 6 is not added to it.
    EXPECT_EQ(cell.GetSize(), C2DSize(14, 30));
    cell.RemoveCell(child.get(), false);
}

TEST(WidgetLayoutCell, DestroyedCellRemovesOnlyItsOwnCommand)
{
    CTestWidget widget(C2DSize(10, 10));
    CEventCounter other(widget.GetSizeChangedEvent());
    {
        // This cell is never laid out, so its destructor also has to cope with that state and must
        // leave the counter's listener in place.
        CWidgetLayoutCell never(&widget, 0, 0, 0, kLayoutColumn);
    }
    EXPECT_EQ(widget.m_SizeEvent.GetListenerCount(), 1u);
    {
        CWidgetLayoutCell cell(&widget, 0, 0, 0, kLayoutColumn);
        cell.Relayout();
        // The counter and the cell. The count is read after a layout, by which time the cell
        // listens to its widget.
        EXPECT_EQ(widget.m_SizeEvent.GetListenerCount(), 2u);
    }
    EXPECT_EQ(widget.m_SizeEvent.GetListenerCount(), 1u);
    // A command left behind by the destroyed cell would be run by this event. The counter still
    // hears it, which shows that the right listener was removed.
    widget.SetSize(C2DSize(12, 12));
    EXPECT_EQ(other.Count(), 1);
}

} // namespace
