/*
 * Checks the rules a single cell keeps and how a change in one cell travels through the tree of
 * groups. A new size, option or visibility lays out the groups above it, unless BeginLayoutChange
 * has suspended that, in which case one pass follows the outermost EndLayoutChange. Size events
 * are held back until a pass is over, so listeners may read positions or even destroy cells.
 * Further cases cover lifetime: parent and borrowed child may go in either order, and the one that
 * remains must forget the other.
 */
#include "Layout/CGroupLayoutCell.h"
#include "Tests/Layout/LayoutTestCells.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvel;
using namespace Corvel::Layout;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using Corvel::Test::CCountingGroup;
using Corvel::Test::CEventCounter;
using Corvel::Test::CLambdaCommand;
using Corvel::Test::MakeLeaf;

namespace {

// A limit of -1 means that there is none on that axis, and the two axes are clamped independently.
struct ClampCase
{
    C2DSize minimum;
    C2DSize maximum;
    C2DSize requested;
    C2DSize expected;
};

class LayoutCellClamp : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(LayoutCellClamp, SetSizeClampsToMaximumThenMinimum)
{
    const ClampCase& c = GetParam();
    auto cell = MakeLeaf(0, 0);
    cell->SetMinSize(c.minimum);
    cell->SetMaxSize(c.maximum);
    cell->SetSize(c.requested);
    EXPECT_EQ(cell->GetSize(), c.expected);
}

// In the first case 8 is cut to the maximum 5 and then raised to the minimum 10, so the minimum
// wins when the limits contradict each other. In the last case the width rises from 2 to 4 and the
// height drops from 9 to 6.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCellClamp,
                         ::testing::Values(ClampCase{{10, 10}, {5, 5}, {8, 8}, {10, 10}},
                                           ClampCase{{-1, -1}, {5, 5}, {8, 8}, {5, 5}},
                                           ClampCase{{-1, -1}, {-1, -1}, {8, 3}, {8, 3}},
                                           ClampCase{{4, -1}, {-1, 6}, {2, 9}, {4, 6}}));

TEST(LayoutCell, FixedWidthSurvivesSetSize)
{
    auto cell = MakeLeaf(0, 0);
    cell->SetFixedWidth(100);
    cell->SetSize(C2DSize(50, 20));
    // The fixed width overrides the requested 50, while the height is not fixed and takes the
    // requested 20.
    EXPECT_EQ(cell->GetSize(), C2DSize(100, 20));
}

TEST(LayoutCell, SetSizeFiresTheEventOnlyOnChange)
{
    auto cell = MakeLeaf(0, 0);
    CEventCounter sizeEvents(cell->GetSizeChangedEvent());
    cell->SetSize(C2DSize(4, 5));
    // Repeating the same size is no change, so it must not notify a second time.
    cell->SetSize(C2DSize(4, 5));
    EXPECT_EQ(sizeEvents.Count(), 1);
}

TEST(LayoutCell, ChangesInsideALayoutChangeRunOnePass)
{
    CCountingGroup root(0, 0, 0, 0, 0, kLayoutRow);
    std::vector<std::unique_ptr<CGroupLayoutCell>> leaves;
    for (int i = 0; i < 5; ++i)
    {
        leaves.push_back(MakeLeaf(10, 10));
        root.InsertCell(leaves.back().get(), CLayoutOptions(), 0);
    }
    std::vector<std::unique_ptr<CEventCounter>> counters;
    for (auto& leaf : leaves)
        counters.push_back(std::make_unique<CEventCounter>(leaf->GetSizeChangedEvent()));
    CEventCounter rootEvents(root.GetSizeChangedEvent());
    // Inserting the leaves has already laid the root out, so the count is cleared to measure only
    // what follows.
    root.m_Places = 0;

    root.BeginLayoutChange();
    // Suspensions nest: layout resumes only when each begin has been matched by an end.
    root.BeginLayoutChange();
    // Each leaf is changed twice, but the first of its two sizes must never show up in a layout or
    // an event.
    for (int change = 0; change < 10; ++change)
        leaves[change % 5]->SetPreferredSize(C2DSize(20 + change, 12));
    root.EndLayoutChange();
    EXPECT_EQ(root.m_Places, 0) << "the inner end must not lay out";
    root.EndLayoutChange();

    EXPECT_EQ(root.m_Places, 1);
    for (auto& counter : counters)
        EXPECT_LE(counter->Count(), 1);
    EXPECT_EQ(rootEvents.Count(), 1);
    // The last preferred sizes count: 25 + 26 + 27 + 28 + 29.
    EXPECT_EQ(root.GetSize(), C2DSize(135, 12));
}

TEST(LayoutCell, EndWithoutBeginKeepsTheNextChangeSuspended)
{
    CCountingGroup root(0, 0, 0, 0, 0, kLayoutRow);
    auto leaf = MakeLeaf(10, 10);
    root.InsertCell(leaf.get(), CLayoutOptions(), 0);
    // An end without a begin must have no effect. If it pushed a nesting count below zero, the
    // next begin would only bring it back to zero, and the change to the leaf would be laid out at
    // once.
    root.EndLayoutChange();
    root.m_Places = 0;
    root.BeginLayoutChange();
    leaf->SetPreferredSize(C2DSize(30, 10));
    EXPECT_EQ(root.m_Places, 0);
    root.EndLayoutChange();
    EXPECT_EQ(root.m_Places, 1);
}

TEST(LayoutCell, EffectiveScalingMultipliesDownTheTree)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto child = MakeLeaf(10, 4);
    root.InsertCell(child.get(), CLayoutOptions(), 0);
    root.SetScaling(2.0);
    child->SetScaling(1.5);
    // Effective scaling is the product along the path from the root: 2.0 x 1.5.
    EXPECT_DOUBLE_EQ(child->GetEffectiveScaling(), 3.0);
    // The parent counts the child in its own units: 10 x 1.5.
    EXPECT_EQ(root.GetSize(), C2DSize(15, 6));
}

TEST(LayoutCell, ChangingAChildsOptionsRelaysTheParent)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto child = MakeLeaf(10, 10);
    ILayoutOptions* options = root.InsertCell(child.get(), CLayoutOptions(), 0);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(root.GetSize(), C2DSize(10, 10));
    options->SetHPosition(30);
    // The set position of 30 moves the child along the row, and the content now reaches to 30 + 10
    // = 40.
    EXPECT_EQ(root.GetSize(), C2DSize(40, 10));
    EXPECT_EQ(child->GetPosition(), C2DPoint(30, 0));
}

TEST(LayoutCell, HiddenCellTakesNoSpace)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto shown = MakeLeaf(10, 10);
    auto hidden = MakeLeaf(30, 30);
    root.InsertCell(shown.get(), CLayoutOptions(), 0);
    root.InsertCell(hidden.get(), CLayoutOptions(), 0);
    // The visible pair gives the sum of the widths, 10 + 30, and the larger height, 30. Hiding the
    // second cell removes it from both.
    EXPECT_EQ(root.GetSize(), C2DSize(40, 30));
    hidden->SetDisplay(false);
    EXPECT_EQ(root.GetSize(), C2DSize(10, 10));
    EXPECT_FALSE(hidden->IsDisplayed());
}

TEST(LayoutCell, RelativeChildKeepsTheWidthItsParentGave)
{
    CGroupLayoutCell root(100, 20, 0, 0, 0, kLayoutRow);
    root.SetFitToContent(false);
    auto child = MakeLeaf(10, 10);
    CLayoutOptions half;
    half.SetWidth(0.5f);
    root.InsertCell(child.get(), half, 0);
    EXPECT_EQ(child->GetSize().width, 50);
    // A preferred size would normally lay the parent out with it, but the relative width has
    // priority, so half of 100 remains.
    child->SetPreferredSize(C2DSize(30, 10));
    EXPECT_EQ(child->GetSize().width, 50);
}

TEST(LayoutCell, EnableEventsFiresEachChangedEventOnce)
{
    auto cell = MakeLeaf(0, 0);
    CEventCounter sizeEvents(cell->GetSizeChangedEvent());
    // The return value is the state before the call: true here, as events start enabled, and false
    // when they are switched on again.
    EXPECT_TRUE(cell->EnableEvents(false));
    cell->SetSize(C2DSize(3, 3));
    cell->SetSize(C2DSize(4, 4));
    EXPECT_EQ(sizeEvents.Count(), 0);
    EXPECT_FALSE(cell->EnableEvents(true));
    // Both size changes made while events were off are merged into one event, fired on enabling.
    EXPECT_EQ(sizeEvents.Count(), 1);
}

TEST(LayoutCell, FixedSizeOfAChildRelaysItsParent)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutColumn);
    auto first = MakeLeaf(10, 10);
    auto second = MakeLeaf(10, 10);
    root.InsertCell(first.get(), CLayoutOptions(), 0);
    root.InsertCell(second.get(), CLayoutOptions(), 0);
    first->SetFixedSize(C2DSize(20, 25));
    EXPECT_EQ(root.GetSize(), C2DSize(20, 35));
    // The column is now 20 wide, and a child without an alignment is centred across it: (20 - 10)
    // / 2 = 5.
    EXPECT_EQ(second->GetPosition(), C2DPoint(5, 25));
}

// A child taken out of a group by the group itself forgets the options of the entry that
// went, so laying it out later reads nothing freed.
TEST(LayoutCell, RemovedChildForgetsItsGroup)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto child = MakeLeaf(10, 10);
    CLayoutOptions relative;
    relative.SetWidth(0.5f);
    root.InsertCell(child.get(), relative, 0);
    root.RemoveCell(child.get(), false);
    EXPECT_EQ(child->GetParent(), nullptr);
    child->SetPreferredSize(C2DSize(12, 12));
    // With no group left, the preferred size applies directly and the relative width of the old
    // entry plays no part.
    EXPECT_EQ(child->GetSize(), C2DSize(12, 12));
}

TEST(LayoutCell, DestroyedChildLeavesItsGroup)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto kept = MakeLeaf(10, 10);
    root.InsertCell(kept.get(), CLayoutOptions(), 0);
    {
        auto gone = MakeLeaf(30, 10);
        root.InsertCell(gone.get(), CLayoutOptions(), 0);
        EXPECT_EQ(root.GetSize(), C2DSize(40, 10));
    }
    EXPECT_EQ(root.GetSize(), C2DSize(10, 10));
    // A group that still listed the destroyed leaf would reach into freed memory in this pass.
    root.Relayout();
    EXPECT_EQ(kept->GetPosition(), C2DPoint(0, 0));
}

TEST(LayoutCell, DestroyedGroupReleasesItsBorrowedChildren)
{
    auto child = MakeLeaf(10, 10);
    {
        CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
        root.InsertCell(child.get(), CLayoutOptions(), 0);
        EXPECT_EQ(child->GetParent(), &root);
    }
    // The group's destructor leaves borrowed children alive but clears their parent, so the size
    // change below does not climb to a destroyed group.
    EXPECT_EQ(child->GetParent(), nullptr);
    child->SetPreferredSize(C2DSize(5, 5));
    EXPECT_EQ(child->GetSize(), C2DSize(5, 5));
}

TEST(LayoutCell, RemovedChildsOptionsNoLongerRelayTheGroup)
{
    CCountingGroup first(0, 0, 0, 0, 0, kLayoutRow);
    CCountingGroup second(0, 0, 0, 0, 0, kLayoutRow);
    auto child = MakeLeaf(10, 10);
    ILayoutOptions* options = first.InsertCell(child.get(), CLayoutOptions(), 0);
    ASSERT_NE(options, nullptr);
    options->SetVAlign(0);
    EXPECT_GT(first.m_Places, 0);
    child->RemoveFromParent();
    // The options pointer is taken anew, because the earlier one belonged to the entry in the
    // first group, which went with the removal.
    options = second.InsertCell(child.get(), CLayoutOptions(), 0);
    ASSERT_NE(options, nullptr);
    // Both counts are cleared after the move, so that only the option change is measured: it must
    // reach the new group and not the old one.
    first.m_Places = 0;
    second.m_Places = 0;
    options->SetVAlign(2);
    EXPECT_EQ(first.m_Places, 0);
    EXPECT_GT(second.m_Places, 0);
}

TEST(LayoutCell, RelayoutCommandOfTheGroupRelaysIt)
{
    CCountingGroup root(0, 0, 0, 0, 0, kLayoutRow);
    auto child = MakeLeaf(10, 10);
    ILayoutOptions* options = root.InsertCell(child.get(), CLayoutOptions(), 0);
    root.m_Places = 0;
    options->SetFlex(1.0f);
    // A changed option leads to exactly one pass, with no explicit call to Relayout.
    EXPECT_EQ(root.m_Places, 1);
    options->SetFlex(1.0f);
    EXPECT_EQ(root.m_Places, 1) << "an unchanged option notifies nobody";
}

TEST(LayoutCell, InsertAfterChoosesThePlaceOfTheNextChild)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto a = MakeLeaf(10, 10);
    auto b = MakeLeaf(10, 10);
    auto c = MakeLeaf(10, 10);
    root.InsertCell(a.get(), CLayoutOptions(), 0);
    root.InsertCell(c.get(), CLayoutOptions(), 0);
    // Each insertion moves the insertion point to the new child, so children added in a row
    // without further setting keep their order.
    EXPECT_EQ(root.GetInsertAfter(), c.get());
    // With the point set back to the first child, the next one goes between the two and pushes the
    // last from 10 to 20.
    root.SetInsertAfter(a.get());
    root.InsertCell(b.get(), CLayoutOptions(), 0);
    EXPECT_EQ(b->GetPosition(), C2DPoint(10, 0));
    EXPECT_EQ(c->GetPosition(), C2DPoint(20, 0));
    root.SetInsertAfter(nullptr);
    EXPECT_EQ(root.GetInsertAfter(), nullptr);
    // Inserting null is refused with a null result instead of options.
    EXPECT_EQ(root.InsertCell(nullptr, CLayoutOptions(), 0), nullptr);
}

// A group that keeps its size still places its children anew when one of them changed
// while the layout was suspended.
TEST(LayoutCell, UnchangedGroupStillPlacesAChildThatChanged)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    CGroupLayoutCell middle(50, 20, 0, 0, 0, kLayoutRow);
    middle.SetFitToContent(false);
    auto first = MakeLeaf(10, 10);
    auto second = MakeLeaf(10, 10);
    middle.InsertCell(first.get(), CLayoutOptions(), 0);
    middle.InsertCell(second.get(), CLayoutOptions(), 0);
    root.InsertCell(&middle, CLayoutOptions(), 0);
    EXPECT_EQ(second->GetPosition().x, 10);
    root.BeginLayoutChange();
    first->SetPreferredSize(C2DSize(25, 10));
    root.EndLayoutChange();
    // The size of the middle group is fixed, so comparing sizes alone would suggest that nothing
    // below it needs placing. Its second child still has to move from 10 to 25.
    EXPECT_EQ(middle.GetSize(), C2DSize(50, 20));
    EXPECT_EQ(second->GetPosition().x, 25);
    root.RemoveCell(&middle, false);
}

TEST(LayoutCell, NewScalingPlacesChildrenAgainAtTheSameOrigin)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    CCountingGroup child(10, 10, 0, 0, 0, kLayoutRow);
    child.SetFitToContent(false);
    root.InsertCell(&child, CLayoutOptions(), 0);
    // Inserting the child has already placed it, so the comparison starts from that count and not
    // from zero.
    const int before = child.m_Places;
    root.Relayout();
    EXPECT_EQ(child.m_Places, before) << "nothing changed, nothing to place";
    // The child's origin stays at zero, so a check on the origin alone would skip it; the scaling
    // has to be part of what decides whether to place again.
    root.SetScaling(2.0);
    EXPECT_GT(child.m_Places, before);
    root.RemoveCell(&child, false);
}

// Size events wait for the end of the pass, so a listener sees every cell in place.
TEST(LayoutCell, SizeListenerSeesTheFinishedLayout)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto first = MakeLeaf(10, 10);
    auto second = MakeLeaf(10, 10);
    root.InsertCell(first.get(), CLayoutOptions(), 0);
    root.InsertCell(second.get(), CLayoutOptions(), 0);
    std::vector<std::int32_t> seen;
    // The listener hangs on the root's event but reads the second leaf. Fired in the middle of a
    // pass, it could still see that leaf at 10 instead of 30.
    CLambdaCommand listener([&] { seen.push_back(second->GetPosition().x); });
    root.GetSizeChangedEvent().Connect(listener);
    first->SetPreferredSize(C2DSize(30, 10));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{30}));
    Core::ICommand* command = &listener;
    // The listener is declared after the root and so is destroyed before it; it must be
    // disconnected while both exist.
    root.GetSizeChangedEvent().Disconnect(command, false);
}

TEST(LayoutCell, ListenerMayDestroyACellWaitingForItsEvent)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutRow);
    auto first = MakeLeaf(10, 10);
    auto second = std::make_unique<CGroupLayoutCell>(0, 0, 0, 0, 0, kLayoutRow);
    CGroupLayoutCell* secondCell = second.get();
    auto inner = MakeLeaf(5, 5);
    second->InsertCell(inner.get(), CLayoutOptions(), 0);
    root.InsertCell(first.get(), CLayoutOptions(), 0);
    root.InsertCell(secondCell, CLayoutOptions(), 0);
    // The listener destroys the group that contains the cell whose event is being fired. The inner
    // leaf survives this, because the group only borrowed it.
    CLambdaCommand listener([&] { second.reset(); });
    inner->GetSizeChangedEvent().Connect(listener);
    // The inner cell's event fires first; the second cell goes before its own would fire.
    inner->SetPreferredSize(C2DSize(8, 8));
    // The destroyed group had a size event of its own waiting, which must be dropped and not fired
    // on freed memory.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(root.GetSize(), C2DSize(10, 10)) << "the group has let go of the cell that went";
    Core::ICommand* command = &listener;
    inner->GetSizeChangedEvent().Disconnect(command, false);
}

} // namespace
