/*
 * Checks how a group computes its own size and the places of its children as a row, a column or a
 * stack. GroupFixture builds a group around borrowed children, and each insertion or changed
 * setting is expected to lay the group out without a further call. Expected values come in two
 * coordinate systems: GetPosition counts from inside the group's margin, while m_LastOrigin
 * includes the margin and the place of the group itself. Several cases lay out a second time,
 * because a repeated pass must not build on the results of the one before.
 */
#include "Layout/CGroupLayoutCell.h"
#include "Tests/Layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Corvel;
using namespace Corvel::Layout;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using Corvel::Test::CCountingGroup;
using Corvel::Test::MakeLeaf;

namespace {

CLayoutOptions FlexOptions(float flex)
{
    CLayoutOptions options;
    options.SetFlex(flex);
    return options;
}

// A group with borrowed children of the given sizes and options.
struct GroupFixture
{
    GroupFixture(int width, int height, int hMargin, int vMargin, int spacing, int layoutType)
        : group(width, height, hMargin, vMargin, spacing, layoutType)
    {
    }

    // The child stops fitting to its content, since it has no children of its own and would
    // otherwise not keep the given size. The returned reference stays valid when more children are
    // added, because the vector holds pointers and the cells themselves do not move.
    CCountingGroup& Add(int width, int height, const CLayoutOptions& options = CLayoutOptions())
    {
        auto child = std::make_unique<CCountingGroup>(width, height, 0, 0, 0, kLayoutRow);
        child->SetFitToContent(false);
        // The last argument 0 leaves ownership with the fixture; 1 would hand the cell to the
        // group, which would then delete it as well.
        group.InsertCell(child.get(), options, 0);
        children.push_back(std::move(child));
        return *children.back();
    }

    CGroupLayoutCell& Root() { return group; }
    std::vector<Corvel::Test::CPlacedCell> Placed() const { return Corvel::Test::PlacedCells(children); }

    std::vector<std::int32_t> Xs() const
    {
        std::vector<std::int32_t> xs;
        for (const auto& child : children)
            xs.push_back(child->GetPosition().x);
        return xs;
    }

    // Declared before the group, so the group is destroyed first, while its borrowed children
    // still exist.
    std::vector<std::unique_ptr<CCountingGroup>> children;
    CGroupLayoutCell group;
};

TEST(GroupLayoutCell, RowContentAddsMarginsSpacingAndChildren)
{
    GroupFixture f(0, 0, 2, 2, 5, kLayoutRow);
    for (int i = 0; i < 3; ++i)
        f.Add(10, 10);
    // The width is 2 + 10 + 5 + 10 + 5 + 10 + 2 = 44 and the height 2 + 10 + 2 = 14. The positions
    // below start at 0 and not at 2, as they leave out the margin.
    EXPECT_EQ(f.group.GetSize(), C2DSize(44, 14));
    EXPECT_EQ(f.Xs(), (std::vector<std::int32_t>{0, 15, 30}));
}

TEST(GroupLayoutCell, ColumnWithoutChildrenIsTwiceItsMargin)
{
    GroupFixture f(0, 0, 3, 4, 5, kLayoutColumn);
    f.group.Relayout();
    // Only the margin along the column counts when it is empty: 2 x 4 in height, while the
    // horizontal margin of 3 adds nothing to the width.
    EXPECT_EQ(f.group.GetSize(), C2DSize(0, 8));
}

TEST(GroupLayoutCell, FractionalSpacingSpreadsByCarry)
{
    GroupFixture f(60, 0, 0, 0, 0, kLayoutRow);
    // The width must stay at 60 for any space to be left over; a group that fitted its content
    // would shrink to 50.
    f.group.SetHorizontalFit(false);
    f.group.SetSpacingFlex(1.0);
    for (int i = 0; i < 5; ++i)
        f.Add(10, 10);
    // Five children of 10 leave 10 units for four gaps. Positions are whole numbers, so the half
    // lost or gained by rounding one gap is carried into the next, and the last child still ends
    // at exactly 60.
    EXPECT_DOUBLE_EQ(f.group.GetEffectiveSpacing(), 2.5);
    // Gaps 3, 2, 3, 2.
    EXPECT_EQ(f.Xs(), (std::vector<std::int32_t>{0, 13, 25, 38, 50}));
    // The carry has to start afresh with each pass, or a second layout would swap the wide and
    // narrow gaps.
    f.group.Relayout();
    EXPECT_EQ(f.Xs(), (std::vector<std::int32_t>{0, 13, 25, 38, 50}));
}

TEST(GroupLayoutCell, RelativeWidthTruncates)
{
    GroupFixture f(101, 10, 0, 0, 0, kLayoutRow);
    f.group.SetFitToContent(false);
    CLayoutOptions half;
    half.SetWidth(0.5f);
    CCountingGroup& child = f.Add(10, 10, half);
    // Half of 101 is 50.5, which is cut to 50 and not rounded up.
    EXPECT_EQ(child.GetSize().width, 50);
}

TEST(GroupLayoutCell, FlexSharesFreeSpaceByWeight)
{
    GroupFixture f(60, 10, 0, 0, 0, kLayoutRow);
    f.group.SetHorizontalFit(false);
    CCountingGroup& first = f.Add(10, 10, FlexOptions(1.0f));
    CCountingGroup& second = f.Add(10, 10, FlexOptions(3.0f));
    // The children take 20 of the 60 units, and the other 40 are split 1 to 3: 10 + 10 = 20 and 10
    // + 30 = 40.
    EXPECT_EQ(first.GetSize().width, 20);
    EXPECT_EQ(second.GetSize().width, 40);
    EXPECT_EQ(second.GetPosition().x, 20);
}

TEST(GroupLayoutCell, OptionsChangedAfterInsertionTakeEffect)
{
    GroupFixture f(60, 10, 0, 0, 0, kLayoutRow);
    f.group.SetHorizontalFit(false);
    f.Add(10, 10);
    auto later = MakeLeaf(10, 10);
    // InsertCell returns the group's own options for the child. Changes must go through this
    // pointer, as the object passed in is only a temporary.
    ILayoutOptions* options = f.group.InsertCell(later.get(), CLayoutOptions(), 0);
    ASSERT_NE(options, nullptr);
    options->SetFlex(1.0f);
    // The first child keeps its 10, so the flexible one gets the remaining 50. Later a relative
    // width of 0.25 gives 60 x 0.25 = 15.
    EXPECT_EQ(later->GetSize().width, 50);
    options->SetFlex(0.0f);
    options->SetWidth(0.25f);
    EXPECT_EQ(later->GetSize().width, 15);
    f.group.RemoveCell(later.get(), false);
}

TEST(GroupLayoutCell, FlipLaysARowOutRightToLeft)
{
    GroupFixture f(0, 0, 0, 0, 0, kLayoutRow);
    f.group.SetFlip(true);
    f.Add(10, 10);
    f.Add(20, 10);
    f.Add(30, 10);
    // The total is 60, and the first child goes to the right end: 60 - 10 = 50, then 50 - 20 = 30,
    // then 30 - 30 = 0.
    EXPECT_EQ(f.Xs(), (std::vector<std::int32_t>{50, 30, 0}));
}

// The height inside the margins is 30 - 2 x 2 = 26, which leaves 16 beside a child of 10.
// Alignment 0 puts none of it before the child, 1 half of it and 2 all of it.
struct AlignCase
{
    int align;
    std::int32_t y;  // in content coordinates
};

class GroupLayoutCellCrossAlign : public ::testing::TestWithParam<AlignCase>
{
};

TEST_P(GroupLayoutCellCrossAlign, RowAlignsAChildAcross)
{
    GroupFixture f(40, 30, 0, 2, 0, kLayoutRow);
    f.group.SetFitToContent(false);
    CLayoutOptions options;
    options.SetVAlign(GetParam().align);
    CCountingGroup& child = f.Add(10, 10, options);
    EXPECT_EQ(child.GetPosition().y, GetParam().y);
    // The origin is the same place with the top margin of 2 added back.
    EXPECT_DOUBLE_EQ(child.m_LastOrigin.y, GetParam().y + 2.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupLayoutCellCrossAlign,
                         ::testing::Values(AlignCase{0, 0}, AlignCase{1, 8}, AlignCase{2, 16}));

class GroupLayoutCellStackPosition : public ::testing::TestWithParam<int>
{
};

TEST_P(GroupLayoutCellStackPosition, PositionedChildSitsAtItsPositionWhateverTheMargin)
{
    const int margin = GetParam();
    GroupFixture f(0, 0, margin, margin, 0, kLayoutStack);
    CLayoutOptions options;
    // A set position counts from the outer edge of the stack, so the margin is not added to it. In
    // content coordinates it can even be negative: with a margin of 10, position 7 becomes -3.
    options.SetHPosition(7);
    CCountingGroup& child = f.Add(10, 10, options);
    f.Add(30, 30);
    EXPECT_DOUBLE_EQ(child.m_LastOrigin.x, 7.0);
    EXPECT_EQ(child.GetPosition().x, 7 - margin);
}

INSTANTIATE_TEST_SUITE_P(Margins, GroupLayoutCellStackPosition, ::testing::Values(0, 3, 10));

TEST(GroupLayoutCell, StackIsAsLargeAsItsLargestChild)
{
    GroupFixture f(0, 0, 1, 1, 0, kLayoutStack);
    f.Add(10, 20);
    f.Add(30, 5);
    // Width and height may come from different children: 30 from the second and 20 from the first,
    // each plus 2 x 1 of margin.
    EXPECT_EQ(f.group.GetSize(), C2DSize(32, 22));
}

TEST(GroupLayoutCell, StackFlexFillsTheStack)
{
    GroupFixture f(50, 40, 0, 0, 0, kLayoutStack);
    f.group.SetFitToContent(false);
    CCountingGroup& child = f.Add(10, 10, FlexOptions(1.0f));
    EXPECT_EQ(child.GetSize(), C2DSize(50, 40));
}

TEST(GroupLayoutCell, PlacingAgainGivesTheSameRectangles)
{
    struct Case
    {
        const char* name;
        int layoutType;
        C2DSize size;
        int spacing;
        double spacingFlex;
        std::vector<float> flexes; // one 10 x 10 child each
    };
    const Case cases[] = {
        {"column with spacing flex", kLayoutColumn, C2DSize(10, 61), 2, 1.0, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"column with flex children and spacing flex", kLayoutColumn, C2DSize(10, 75), 1, 0.5, {1.0f, 0.0f, 3.0f}},
        {"row with flex children and spacing flex", kLayoutRow, C2DSize(101, 10), 2, 1.0, {1.0f, 0.0f, 3.0f}},
        {"layer stack with partial flex", kLayoutStack, C2DSize(100, 50), 0, 0.0, {0.5f, 1.0f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The builder makes a complete new fixture from the margin and offset it is given, so that
        // a group placed repeatedly can be compared with one that has been laid out from scratch.
        Corvel::Test::ExpectPlacingAgainMatchesAFreshLayout([&c](const Corvel::Test::CPlacementInputs& inputs) {
            auto f = std::make_unique<GroupFixture>(c.size.width, c.size.height, inputs.margin, inputs.margin,
                                                    c.spacing, c.layoutType);
            f->group.SetFitToContent(false);
            f->group.SetSpacingFlex(c.spacingFlex);
            f->group.SetOffset(inputs.offset);
            for (float flex : c.flexes)
                f->Add(10, 10, FlexOptions(flex));
            return f;
        });
    }
}

TEST(GroupLayoutCell, AStackChildGrowsByItsFlexFromItsOwnSizeEachTime)
{
    GroupFixture f(100, 50, 0, 0, 0, kLayoutStack);
    f.group.SetFitToContent(false);
    CCountingGroup& grown = f.Add(10, 10, FlexOptions(0.5f));
    f.Add(10, 10, FlexOptions(1.0f));
    // Half of the 90 x 40 the stack has beyond it.
    EXPECT_EQ(grown.GetSize(), C2DSize(55, 30));
    // The new offset makes the relayout place the children again. Growth that started from the 55
    // x 30 already reached would go on adding half of the rest at each pass.
    f.group.SetOffset(C2DPoint(4, 0));
    f.group.Relayout();
    EXPECT_EQ(grown.GetSize(), C2DSize(55, 30));
    // A new size of its own grows from there.
    grown.SetPreferredSize(C2DSize(20, 20));
    // Half of the 80 x 30 beyond the new size is added: 20 + 40 = 60 and 20 + 15 = 35.
    EXPECT_EQ(grown.GetSize(), C2DSize(60, 35));
    f.group.Relayout();
    EXPECT_EQ(grown.GetSize(), C2DSize(60, 35));
}

TEST(GroupLayoutCell, ReflowRowWrapsOntoANewLine)
{
    GroupFixture f(100, 0, 0, 0, 0, kLayoutRow);
    f.group.SetHorizontalFit(false);
    f.group.SetReflow(true);
    for (int i = 0; i < 3; ++i)
        f.Add(40, 10);
    // Two children fill 80 of the 100 units and a third would need 120, so it starts a second
    // line. The height fits both lines, 10 + 10.
    EXPECT_EQ(f.group.GetSize(), C2DSize(100, 20));
    EXPECT_EQ(f.children[0]->GetPosition(), C2DPoint(0, 0));
    EXPECT_EQ(f.children[1]->GetPosition(), C2DPoint(40, 0));
    EXPECT_EQ(f.children[2]->GetPosition(), C2DPoint(0, 10));
}

TEST(GroupLayoutCell, ReflowColumnWrapsOntoANewLineBesideIt)
{
    GroupFixture f(0, 50, 2, 0, 0, kLayoutColumn);
    f.group.SetVerticalFit(false);
    f.group.SetReflow(true);
    for (int i = 0; i < 3; ++i)
        f.Add(10, 20);
    // Two lines of 10, separated and surrounded by the horizontal margin.
    EXPECT_EQ(f.group.GetSize(), C2DSize(26, 50));
    EXPECT_EQ(f.children[1]->GetPosition(), C2DPoint(0, 20));
    // The third child would end at 60, past the height of 50. Its x of 12 is the first line's
    // width of 10 plus the margin of 2 between the lines.
    EXPECT_EQ(f.children[2]->GetPosition(), C2DPoint(12, 0));
}

TEST(GroupLayoutCell, InternalAlignmentShiftsTheRow)
{
    GroupFixture f(50, 10, 0, 0, 0, kLayoutRow);
    f.group.SetFitToContent(false);
    f.Add(10, 10);
    f.group.SetInternalHAlign(1);
    // The whole content moves within the 40 free units, by half of them for 1 and by all of them
    // for 2.
    EXPECT_EQ(f.children[0]->GetPosition().x, 20);
    f.group.SetInternalHAlign(2);
    EXPECT_EQ(f.children[0]->GetPosition().x, 40);
}

TEST(GroupLayoutCell, HiddenGroupPlacesItsChildrenAtZero)
{
    CCountingGroup root(0, 0, 0, 0, 0, kLayoutRow);
    GroupFixture f(0, 0, 4, 4, 0, kLayoutRow);
    f.Add(10, 10);
    root.InsertCell(MakeLeaf(5, 5).release(), CLayoutOptions(), 1);
    root.InsertCell(&f.group, CLayoutOptions(), 0);
    // The leaf before the group takes 5 and the group's left margin 4, so the child's origin is 9.
    EXPECT_DOUBLE_EQ(f.children[0]->m_LastOrigin.x, 9.0);
    f.group.SetDisplay(false);
    EXPECT_DOUBLE_EQ(f.children[0]->m_LastOrigin.x, 0.0);
    // A hidden group takes no room in its parent, its margins included, so only the leaf counts.
    EXPECT_EQ(root.GetSize(), C2DSize(5, 5));
    f.group.SetDisplay(true);
    EXPECT_DOUBLE_EQ(f.children[0]->m_LastOrigin.x, 9.0) << "shown again, the child is placed again";
    root.RemoveCell(&f.group, false);
}

TEST(GroupLayoutCell, ClearDeletesOwnedChildrenAndEmptiesTheGroup)
{
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutRow);
    auto borrowed = MakeLeaf(10, 10);
    group.InsertCell(MakeLeaf(20, 20).release(), CLayoutOptions(), 1);
    group.InsertCell(borrowed.get(), CLayoutOptions(), 0);
    group.Clear();
    EXPECT_EQ(group.GetSize(), C2DSize(0, 0));
    // The borrowed child outlives the clearing and must not keep a pointer to the group it has
    // left.
    EXPECT_EQ(borrowed->GetParent(), nullptr);
}

} // namespace
