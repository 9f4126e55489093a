/*
 * Builds live tables and checks their sizes, cell positions and the origins of the last placement.
 * TableFixture holds a table together with the cells put into it: Row opens a row and the Cell
 * calls after it fill that row, so the order of the calls is the layout. Inserting, hiding and
 * removing are expected to place the cells at once, which is why most expectations read
 * m_LastOrigin with no relayout before them. The placing-again test hands whole fixtures to a
 * shared helper that changes their inputs and compares them with fresh ones.
 */
#include "Layout/CTableLayoutCell.h"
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

namespace {

struct TableFixture
{
    TableFixture(int width, int height, int margin, int columnSpacing, int rowSpacing)
        : table(width, height, margin, margin, columnSpacing, rowSpacing)
    {
    }

    // With the defaults a row takes its height from its cells: -1 stands for a share or height not
    // given, and flex 0 claims no free height. The new row becomes the current one, which the next
    // Cell call fills.
    ITableLayoutRow* Row(double relativeHeight = -1.0, int height = -1, double flex = 0.0)
    {
        CTableLayoutCell::CRowSettings settings;
        settings.relativeHeight = relativeHeight;
        settings.height = height;
        settings.flex = flex;
        return table.AddRow(settings);
    }

    // Needs a current row, so call Row first; without one InsertCell returns null and the
    // expectation fails. The returned reference stays valid as more cells are added, because the
    // vector moves the pointers and not the cells.
    CCountingGroup& Cell(int width, int height, CLayoutOptions options = CLayoutOptions())
    {
        auto cell = std::make_unique<CCountingGroup>(width, height, 0, 0, 0, kLayoutRow);
        // The cell has no children, so fitting to content has to be off for the given width and
        // height to hold.
        cell->SetFitToContent(false);
        // The 0 leaves the cell with the fixture, whose unique_ptr deletes it.
        EXPECT_NE(table.InsertCell(cell.get(), options, 0), nullptr);
        cells.push_back(std::move(cell));
        return *cells.back();
    }

    // Root and Placed are the two names the placing-again helper calls on whatever its build
    // function returns.
    CTableLayoutCell& Root() { return table; }
    std::vector<Corvel::Test::CPlacedCell> Placed() const { return Corvel::Test::PlacedCells(cells); }

    // Alignment 0 is left or top, and the tests below use 2 for bottom. Pinning cells to the top
    // left makes an origin equal the start of its column and row.
    static CLayoutOptions TopLeft()
    {
        CLayoutOptions options;
        options.SetHAlign(0);
        options.SetVAlign(0);
        return options;
    }

    // Declared before the table so that it is destroyed after it: the table points to these cells
    // and must not outlive them.
    std::vector<std::unique_ptr<CCountingGroup>> cells;
    CTableLayoutCell table;
};

// The end of a build reaches every cell of every row, inside a group as well.
TEST(TableLayoutCell, TheEndOfABuildReachesEveryCellOfEveryRow)
{
    TableFixture f(0, 0, 0, 0, 0);
    f.Row();
    f.Cell(4, 4);
    f.Cell(4, 4);
    f.Row();
    CCountingGroup& nested = f.Cell(4, 4);
    CCountingGroup inner(2, 2, 0, 0, 0, kLayoutRow);
    nested.InsertCell(&inner, CLayoutOptions(), 0);
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutColumn);
    root.InsertCell(&f.Root(), CLayoutOptions(), 0);
    root.NotifyBuilt();
    for (const auto& cell : f.cells)
        EXPECT_EQ(cell->m_Built, 1);
    EXPECT_EQ(inner.m_Built, 1);
    // The false takes the cell out without deleting it: inner is a local here and the table
    // belongs to the fixture.
    nested.RemoveCell(&inner, false);
    root.RemoveCell(&f.Root(), false);
}

TEST(TableLayoutCell, LongestRowSetsTheColumns)
{
    TableFixture f(0, 0, 0, 0, 0);
    f.Row();
    f.Cell(10, 10, TableFixture::TopLeft());
    f.Cell(20, 10, TableFixture::TopLeft());
    f.Cell(30, 10, TableFixture::TopLeft());
    f.Row();
    CCountingGroup& first = f.Cell(15, 10, TableFixture::TopLeft());
    CCountingGroup& second = f.Cell(5, 10, TableFixture::TopLeft());
    EXPECT_EQ(f.table.GetColumnCount(), 3);
    // Each column is as wide as its widest cell: max(10, 15) + max(20, 5) + 30 = 65. The two rows
    // add up to 10 + 10 = 20.
    EXPECT_EQ(f.table.GetSize(), C2DSize(65, 20));
    EXPECT_DOUBLE_EQ(first.m_LastOrigin.x, 0.0);
    // The second row's own first cell widens column 0 from 10 to 15, so column 1 starts there in
    // both rows.
    EXPECT_DOUBLE_EQ(second.m_LastOrigin.x, 15.0);
    EXPECT_DOUBLE_EQ(second.m_LastOrigin.y, 10.0);
    EXPECT_EQ(second.GetPosition(), C2DPoint(15, 0)) << "a cell's position is taken from its row's top";
}

TEST(TableLayoutCell, RelativeRowTakesItsShareOfTheInnerHeight)
{
    TableFixture f(50, 210, 5, 0, 0);
    // Fitting is off so that the table keeps the 210 it was given instead of taking its height
    // from the rows.
    f.table.SetFitToContent(false);
    f.Row(0.5);
    CLayoutOptions full = TableFixture::TopLeft();
    full.SetHeight(1.0f);
    CCountingGroup& filling = f.Cell(10, 10, full);
    f.Row();
    CCountingGroup& below = f.Cell(10, 10, TableFixture::TopLeft());
    // The share is taken after the margins: (210 - 2 * 5) * 0.5 = 100, and a cell of relative
    // height 1 fills it. The next row then starts at 5 + 100 = 105.
    EXPECT_EQ(filling.GetSize().height, 100);
    EXPECT_DOUBLE_EQ(below.m_LastOrigin.y, 105.0);
}

TEST(TableLayoutCell, FlexRowsShareFreeHeightByCarry)
{
    TableFixture f(10, 31, 0, 0, 0);
    f.table.SetFitToContent(false);
    f.Row(-1.0, -1, 1.0);
    // Bottom alignment makes the growth of a row visible as the gap above its cell.
    CLayoutOptions bottom = TableFixture::TopLeft();
    bottom.SetVAlign(2);
    CCountingGroup& first = f.Cell(10, 10, bottom);
    f.Row(-1.0, -1, 1.0);
    CCountingGroup& second = f.Cell(10, 10, bottom);
    // 11 free pixels: 6 to the first row, 5 to the second.
    EXPECT_EQ(first.GetPosition().y, 6);
    // The first row is 10 + 6 = 16 high, so the second starts at 16 and its cell stands 5 lower,
    // at 21.
    EXPECT_DOUBLE_EQ(second.m_LastOrigin.y, 16.0 + 5.0);
}

TEST(TableLayoutCell, PlacingAgainGivesTheSameRectangles)
{
    struct Case
    {
        const char* name;
        C2DSize size;
        std::function<void(TableFixture&)> fill;
    };
    CLayoutOptions bottom = TableFixture::TopLeft();
    bottom.SetVAlign(2);
    CLayoutOptions fullHeight = TableFixture::TopLeft();
    fullHeight.SetHeight(1.0f);
    // This cell gets its height from the row and its width from the column. If a stretched size
    // were taken as the cell's natural size at the next placement, the row could grow but not
    // shrink back.
    CLayoutOptions flexFullHeight = fullHeight;
    flexFullHeight.SetFlex(1.0f);
    // The sizes make a margin change move the rows. With two flex rows, margin 0 leaves 31 - 20 =
    // 11 free pixels and margin 1 leaves 29 - 20 = 9. In the second case, at margin 0, the quarter
    // row takes 15 and the fixed row 12, so 33 remain for the flex row.
    const Case cases[] = {
        {"two flex rows", C2DSize(10, 31),
         [&](TableFixture& f) {
             f.Row(-1.0, -1, 1.0);
             f.Cell(10, 10, bottom);
             f.Row(-1.0, -1, 1.0);
             f.Cell(10, 10, bottom);
         }},
        {"a flex row between a relative and a fixed row", C2DSize(10, 60),
         [&](TableFixture& f) {
             f.Row(0.25);
             f.Cell(10, 10, fullHeight);
             f.Row(-1.0, -1, 2.0);
             f.Cell(10, 10, bottom);
             f.Row(-1.0, 12);
             f.Cell(10, 10, bottom);
         }},
        {"a flex cell filling a flex row", C2DSize(100, 30),
         [&](TableFixture& f) {
             f.Row(-1.0, -1, 1.0);
             f.Cell(10, 10, TableFixture::TopLeft());
             f.Cell(10, 10, flexFullHeight);
             f.Row();
             f.Cell(10, 10, TableFixture::TopLeft());
             f.Cell(30, 10, TableFixture::TopLeft());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Called once for the live layout and once more for every step, so each call has to make a
        // complete table of its own.
        Corvel::Test::ExpectPlacingAgainMatchesAFreshLayout([&c](const Corvel::Test::CPlacementInputs& inputs) {
            auto f = std::make_unique<TableFixture>(c.size.width, c.size.height, inputs.margin, 0, 0);
            f->table.SetFitToContent(false);
            // Offset and margin are in place before the first row is added, so a fresh table has
            // not been laid out with cells under other inputs.
            f->table.SetOffset(inputs.offset);
            c.fill(*f);
            return f;
        });
    }
}

// The table's own bottom alignment moves the rows as a block by the height they leave unused. Flex
// rows leave none; a shift worked out from their natural heights would be 31 - 20 = 11 too far
// down.
TEST(TableLayoutCell, FlexRowsThatFillTheTableAreNotShiftedByItsAlignment)
{
    TableFixture f(10, 31, 0, 0, 0);
    f.table.SetFitToContent(false);
    f.table.SetInternalVAlign(2);
    f.Row(-1.0, -1, 1.0);
    CCountingGroup& first = f.Cell(10, 10, TableFixture::TopLeft());
    f.Row(-1.0, -1, 1.0);
    CCountingGroup& second = f.Cell(10, 10, TableFixture::TopLeft());
    EXPECT_DOUBLE_EQ(first.m_LastOrigin.y, 0.0);
    EXPECT_DOUBLE_EQ(second.m_LastOrigin.y, 16.0) << "the rows share the whole height, 16 and 15";
}

TEST(TableLayoutCell, HiddenCellGivesItsColumnToTheNext)
{
    TableFixture f(0, 0, 0, 0, 0);
    f.Row();
    f.Cell(10, 10, TableFixture::TopLeft());
    f.Cell(20, 10, TableFixture::TopLeft());
    f.Row();
    CCountingGroup& hidden = f.Cell(50, 10, TableFixture::TopLeft());
    CCountingGroup& next = f.Cell(5, 10, TableFixture::TopLeft());
    // Until now the hidden cell held column 0 at width 50 and pushed the next cell to x 50.
    // Hidden, it counts for neither the column order nor the width, so the columns go back to 10 +
    // 20 = 30.
    hidden.SetDisplay(false);
    EXPECT_DOUBLE_EQ(next.m_LastOrigin.x, 0.0);
    EXPECT_DOUBLE_EQ(hidden.m_LastOrigin.x, 0.0);
    EXPECT_EQ(f.table.GetSize(), C2DSize(30, 20));
}

TEST(TableLayoutCell, RemovingTheLongestRowShrinksTheColumns)
{
    TableFixture f(0, 0, 0, 0, 0);
    ITableLayoutRow* longest = f.Row();
    f.Cell(10, 10);
    f.Cell(10, 10);
    f.Cell(10, 10);
    f.Row();
    f.Cell(10, 10);
    f.Cell(10, 10);
    longest->RemoveFromTable();
    EXPECT_EQ(f.table.GetColumnCount(), 2);
    EXPECT_EQ(f.table.GetRowCount(), 1);
    EXPECT_EQ(f.table.GetSize(), C2DSize(20, 10));
    // The removed row was not the current one, yet removing it clears the current row. Another
    // AddRow or SetInsertAfter is needed before a cell can go in.
    EXPECT_EQ(f.table.GetCurrentRow(), nullptr);
    // The cells of the removed row are detached but stay alive, since they were inserted as not
    // owned.
    EXPECT_EQ(f.cells[0]->GetParent(), nullptr);
}

TEST(TableLayoutCell, FlexCellWidensItsColumn)
{
    TableFixture f(100, 10, 0, 0, 0);
    f.table.SetFitToContent(false);
    f.Row();
    f.Cell(10, 10, TableFixture::TopLeft());
    CLayoutOptions flex = TableFixture::TopLeft();
    flex.SetFlex(1.0f);
    CCountingGroup& wide = f.Cell(10, 10, flex);
    // The flex column takes all the width the fixed one leaves: 100 - 10 = 90, and the cell is
    // stretched to fill it.
    EXPECT_EQ(wide.GetSize().width, 90);
    EXPECT_DOUBLE_EQ(wide.m_LastOrigin.x, 10.0);
}

TEST(TableLayoutCell, SpacingAndMarginsSurroundTheCells)
{
    TableFixture f(0, 0, 3, 4, 2);
    f.Row();
    f.Cell(10, 10);
    f.Cell(10, 10);
    f.Row();
    CCountingGroup& last = f.Cell(10, 10);
    // Margins count on both sides and spacing only between neighbours, which gives 30 by 28. The
    // last cell's y of 15 is margin 3, row 10 and spacing 2.
    EXPECT_EQ(f.table.GetSize(), C2DSize(3 + 10 + 4 + 10 + 3, 3 + 10 + 2 + 10 + 3));
    EXPECT_DOUBLE_EQ(last.m_LastOrigin.y, 15.0);
}

TEST(TableLayoutCell, InsertingWithoutACurrentRowInsertsNothing)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    CCountingGroup cell(5, 5, 0, 0, 0, kLayoutRow);
    // A null result means the table did not take the cell, so it stays with the caller and has no
    // parent.
    EXPECT_EQ(table.InsertCell(&cell, CLayoutOptions(), 0), nullptr);
    EXPECT_EQ(cell.GetParent(), nullptr);
    table.AddRow(CTableLayoutCell::CRowSettings());
    // With a current row in place, it is the null cell itself that is refused.
    EXPECT_EQ(table.InsertCell(nullptr, CLayoutOptions(), 0), nullptr);
}

TEST(TableLayoutCell, InsertAfterFindsTheCellInAnyRow)
{
    TableFixture f(0, 0, 0, 0, 0);
    ITableLayoutRow* first = f.Row();
    CCountingGroup& a = f.Cell(10, 10, TableFixture::TopLeft());
    f.Row();
    f.Cell(10, 10, TableFixture::TopLeft());
    // This also makes the row of the given cell current, so the next cell lands behind it in the
    // first row, at x 10, though the second row was added last.
    f.table.SetInsertAfter(&a);
    EXPECT_EQ(f.table.GetCurrentRow(), first);
    EXPECT_EQ(f.table.GetInsertAfter(), &a);
    CCountingGroup& b = f.Cell(7, 10, TableFixture::TopLeft());
    EXPECT_DOUBLE_EQ(b.m_LastOrigin.x, 10.0);
    EXPECT_DOUBLE_EQ(b.m_LastOrigin.y, 0.0);
}

TEST(TableLayoutCell, OwnedCellsGoWithTheirRow)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    ITableLayoutRow* row = table.AddRow(CTableLayoutCell::CRowSettings());
    auto* owned = new CCountingGroup(10, 10, 0, 0, 0, kLayoutRow);
    owned->SetFitToContent(false);
    // The 1 hands the cell to the table, which deletes it along with its row. The owned pointer
    // must not be used after RemoveRow.
    table.InsertCell(owned, CLayoutOptions(), 1);
    EXPECT_EQ(table.GetSize(), C2DSize(10, 10));
    table.RemoveRow(row);  // the sanitizer reports a leak when the cell stays
    EXPECT_EQ(table.GetSize(), C2DSize(0, 0));
}

} // namespace

namespace {

TEST(TableLayoutCell, RowsWithoutCellsTakeNoColumnSpacing)
{
    CTableLayoutCell table(0, 0, 0, 0, 4, 3);
    table.AddRow(CTableLayoutCell::CRowSettings());
    table.AddRow(CTableLayoutCell::CRowSettings());
    // No cells means no columns, so the width stays 0; counting gaps as columns less one would
    // give -4. Rows count even when empty, and the two have one gap of 3 between them.
    EXPECT_EQ(table.GetSize(), C2DSize(0, 3));
}

} // namespace
