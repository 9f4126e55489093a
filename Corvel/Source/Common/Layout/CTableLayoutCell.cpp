/*
 * Measures, stretches and places a table of cells. ComputeContentSize gathers column widths and
 * row heights; Place then applies relative sizes, measures again if they changed anything, shares
 * spare height and width by flex, and positions the cells. The steps pass their results on in
 * vectors indexed by row and by shown column, so their order matters. Editing works through a
 * cursor: m_InsertionPoint points into the list of m_CurrentRow and has a meaning only while that
 * is not the end iterator.
 */
#include "Layout/CTableLayoutCell.h"

#include "Layout/Align.h"
#include "Layout/CLayoutPass.h"
#include "Layout/LayoutHelpers.h"

#include <algorithm>

namespace Corvel::Layout {

namespace {

std::int32_t AlignInBox(int align, std::int32_t box, std::int32_t extent)
{
    if (align == Core::Align::kHAlignLeft)
        return 0;
    if (align == Core::Align::kHAlignRight)
        return box - extent;
    // Any other value centres. An extent of 40 in a box of 100 gives 30; an extent of 40 in a box
    // of 30 gives -5, so the cell sticks out on both sides.
    return (box - extent) / 2;
}

} // namespace

// Detaches each cell from the table before letting it go: first its connection, then its parent.
// Only an ownership of 1 makes the row delete the cell; otherwise the cell lives on without a
// parent. The table must still exist, since the row calls back into it.
CTableLayoutCell::CRow::~CRow()
{
    for (CLayoutElement& element : m_Cells)
    {
        m_Table->DisconnectElement(element);
        if (element.cell == nullptr)
            continue;
        element.cell->SetParent(nullptr, nullptr);
        if (element.ownership == 1)
            delete element.cell;
    }
}

void CTableLayoutCell::CRow::RemoveFromTable()
{
    // RemoveRow destroys this row, so neither this method nor its caller may touch the row
    // afterwards.
    m_Table->RemoveRow(this);
}

// There is no current row at first, so InsertCell returns null until a row is added. m_CurrentRow
// is initialised from m_Rows, which must therefore stay declared before it.
CTableLayoutCell::CTableLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin,
                                   int columnSpacing, int rowSpacing)
    : CBaseGroupLayoutCell(preferredWidth, preferredHeight, hMargin, vMargin)
    , m_ColumnSpacing(columnSpacing)
    , m_RowSpacing(rowSpacing)
    , m_CurrentRow(m_Rows.end())
{
}

CTableLayoutCell::~CTableLayoutCell()
{
    // Each row's destructor calls DisconnectElement on the table, so the rows go while the table's
    // own members are still whole.
    m_Rows.clear();
}

// Visits hidden cells too and skips empty entries. The visitor must not add or remove cells or
// rows, because the loops hold iterators into both lists.
template <class Visit> void CTableLayoutCell::ForEachCell(Visit&& visit)
{
    for (auto& row : m_Rows)
        for (CLayoutElement& element : row->m_Cells)
            if (element.cell != nullptr)
                visit(element);
}

CTableLayoutCell::Rows::iterator CTableLayoutCell::FindRow(const ITableLayoutRow* row)
{
    // Rows are matched by address, so null or a row of another table gives the end iterator.
    return std::find_if(m_Rows.begin(), m_Rows.end(),
                        [row](const std::unique_ptr<CRow>& candidate) { return candidate.get() == row; });
}

void CTableLayoutCell::UpdateColumnCount()
{
    // A full recount is needed after a removal, because the widest row may be the one that shrank.
    // Hidden cells count as well.
    std::int32_t columns = 0;
    for (const auto& row : m_Rows)
        columns = std::max(columns, row->m_CellCount);
    m_ColumnCount = columns;
}

ITableLayoutRow* CTableLayoutCell::AddRow(const CRowSettings& settings)
{
    m_Rows.push_back(std::make_unique<CRow>(*this, settings));
    // The new row becomes the current one, so cells inserted next go into it.
    m_CurrentRow = std::prev(m_Rows.end());
    m_InsertionPoint = (*m_CurrentRow)->m_Cells.end();
    ++m_RowCount;
    Invalidate();
    return m_CurrentRow == m_Rows.end() ? nullptr : m_CurrentRow->get();
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
{
    auto found = FindRow(row);
    if (found == m_Rows.end())
        return;
    // The row is unlinked and the counts are corrected before it is destroyed, so that code run by
    // its cells' destructors finds a table without it.
    std::unique_ptr<CRow> removed = std::move(*found);
    m_Rows.erase(found);
    --m_RowCount;
    // A row with fewer cells than the table has columns cannot have set the column count, so the
    // recount is skipped.
    if (removed->m_CellCount >= m_ColumnCount)
        UpdateColumnCount();
    // The current row is dropped even if another row was removed; a caller must choose one again
    // before inserting.
    m_CurrentRow = m_Rows.end();
    removed.reset();
    Invalidate();
}

void CTableLayoutCell::SetCurrentRow(ITableLayoutRow* row)
{
    // An unknown row leaves the table without a current row, and InsertCell then returns null.
    m_CurrentRow = FindRow(row);
    if (m_CurrentRow != m_Rows.end())
        m_InsertionPoint = (*m_CurrentRow)->m_Cells.end();
}

ITableLayoutRow* CTableLayoutCell::GetCurrentRow()
{
    return m_CurrentRow == m_Rows.end() ? nullptr : m_CurrentRow->get();
}

ILayoutOptions* CTableLayoutCell::InsertCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership)
{
    if (cell == nullptr || m_CurrentRow == m_Rows.end())
        return nullptr;
    CRow& row = **m_CurrentRow;
    // List entries never move, so the address of the options stays good for the cell and for the
    // caller until this entry is erased.
    auto entry = row.m_Cells.emplace(m_InsertionPoint);
    entry->cell = cell;
    entry->options = options;
    entry->ownership = ownership;
    // Null when the cell is not a CLayoutCell; the result is kept so that PlaceRows need not cast
    // on each placement.
    entry->layoutCell = dynamic_cast<CLayoutCell*>(cell);
    ++row.m_CellCount;
    m_ColumnCount = std::max(m_ColumnCount, row.m_CellCount);
    cell->SetParent(this, &entry->options);
    Invalidate();
    ConnectElement(*entry);
    // The cursor moves behind the new cell, so successive inserts keep their call order: after A,
    // inserting B and then C gives A, B, C.
    m_InsertionPoint = std::next(entry);
    return &entry->options;
}

void CTableLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
{
    if (cell == nullptr)
        return;
    for (auto& row : m_Rows)
    {
        auto entry = std::find_if(row->m_Cells.begin(), row->m_Cells.end(),
                                  [cell](const CLayoutElement& element) { return element.cell == cell; });
        if (entry == row->m_Cells.end())
            continue;
        DisconnectElement(*entry);
        cell->SetParent(nullptr, nullptr);
        // With deleteOwned false, an owned cell is handed back to the caller, who then has to
        // delete it.
        if (deleteOwned && entry->ownership == 1)
            delete cell;
        row->m_Cells.erase(entry);
        --row->m_CellCount;
        UpdateColumnCount();
        // The cursor may have pointed at the erased entry, which would leave it dangling, so it
        // goes to the end of the current row.
        if (m_CurrentRow != m_Rows.end())
            m_InsertionPoint = (*m_CurrentRow)->m_Cells.end();
        Invalidate();
        return;
    }
}

// Null puts the cursor at the start of the current row. A cell found in any row makes that row
// current and puts the cursor behind it. An unknown cell puts the cursor at the end of the current
// row.
void CTableLayoutCell::SetInsertAfter(ILayoutCell* cell)
{
    if (cell == nullptr)
    {
        if (m_CurrentRow != m_Rows.end())
            m_InsertionPoint = (*m_CurrentRow)->m_Cells.begin();
        return;
    }
    for (auto rowIt = m_Rows.begin(); rowIt != m_Rows.end(); ++rowIt)
    {
        auto& cells = (*rowIt)->m_Cells;
        auto entry = std::find_if(cells.begin(), cells.end(),
                                  [cell](const CLayoutElement& element) { return element.cell == cell; });
        if (entry == cells.end())
            continue;
        m_CurrentRow = rowIt;
        m_InsertionPoint = std::next(entry);
        return;
    }
    if (m_CurrentRow != m_Rows.end())
        m_InsertionPoint = (*m_CurrentRow)->m_Cells.end();
}

ILayoutCell* CTableLayoutCell::GetInsertAfter()
{
    // Null stands both for no current row and for a cursor at the start of the row.
    if (m_CurrentRow == m_Rows.end() || m_InsertionPoint == (*m_CurrentRow)->m_Cells.begin())
        return nullptr;
    return std::prev(m_InsertionPoint)->cell;
}

void CTableLayoutCell::Clear()
{
    // The rows are moved out first, so the table is already empty and its counts are zero while
    // the cells are detached and deleted.
    Rows rows;
    rows.swap(m_Rows);
    m_CurrentRow = m_Rows.end();
    m_ColumnCount = 0;
    m_RowCount = 0;
    rows.clear();
    Invalidate();
}

void CTableLayoutCell::UpdateVisibility()
{
    ForEachCell([](CLayoutElement& element) { element.cell->UpdateVisibility(); });
}

void CTableLayoutCell::SetLayoutEnabled(bool enable, bool apply)
{
    // The cells get false for apply; only the table's own call carries the caller's wish, so the
    // cells do not each ask for a layout.
    ForEachCell([enable](CLayoutElement& element) { element.cell->SetLayoutEnabled(enable, false); });
    CLayoutCell::SetLayoutEnabled(enable, apply);
}

void CTableLayoutCell::NotifyBuilt()
{
    ForEachCell([](CLayoutElement& element) { element.cell->NotifyBuilt(); });
}

bool CTableLayoutCell::EnableEvents(bool enable)
{
    // When the state does not change, the walk over the cells is skipped, and a cell switched on
    // its own keeps its state.
    if (enable == m_EventsEnabled)
        return m_EventsEnabled;
    ForEachCell([enable](CLayoutElement& element) { element.cell->EnableEvents(enable); });
    return CLayoutCell::EnableEvents(enable);
}

void CTableLayoutCell::ComputeContentSize(bool recursive)
{
    // Widths start from zero, but heights are only resized: a measurement with recursive false
    // must keep the relative heights that FitCellsToRows has stored.
    m_ColumnWidths.assign(static_cast<std::size_t>(m_ColumnCount), 0);
    m_RowHeights.resize(static_cast<std::size_t>(m_RowCount), 0);
    std::size_t rowIndex = 0;
    for (auto& row : m_Rows)
    {
        std::int32_t& height = m_RowHeights[rowIndex++];
        if (row->IsAutomatic())
            height = 0;
        std::size_t column = 0;
        for (CLayoutElement& element : row->m_Cells)
        {
            // A hidden cell takes no column, so the shown cells after it move one column to the
            // left.
            if (element.cell == nullptr || !IsShown(element))
                continue;
            const Core::C2DSize extent = GetChildExtent(element, recursive);
            if (column < m_ColumnWidths.size())
                m_ColumnWidths[column] = std::max(m_ColumnWidths[column], extent.width);
            if (row->IsAutomatic())
                height = std::max(height, extent.height);
            ++column;
        }
        // A fixed height wins over both the cells and a relative height. In a recursive
        // measurement a relative row asks for nothing, since its height depends on a table height
        // not yet settled.
        if (row->m_Settings.height >= 0)
            height = row->m_Settings.height;
        else if (recursive && row->IsRelative())
            height = 0;
    }

    std::int32_t width = 2 * m_Margins.width;
    for (std::int32_t columnWidth : m_ColumnWidths)
        width += columnWidth;
    // Spacing follows the column count, which includes hidden cells. Widths of 50, 30 and 0 with a
    // margin of 5 and a spacing of 4 give 10 + 80 + 8 = 98.
    if (m_ColumnCount > 1)
        width += (m_ColumnCount - 1) * m_ColumnSpacing;
    std::int32_t height = 2 * m_Margins.height;
    rowIndex = 0;
    for (auto& row : m_Rows)
    {
        const std::int32_t rowHeight = m_RowHeights[rowIndex++];
        if (!row->IsRelative() || (!recursive && row->m_Settings.relativeHeight != 0.0))
            height += rowHeight;
    }
    if (m_RowCount > 1)
        height += (m_RowCount - 1) * m_RowSpacing;
    m_ContentSize = Core::C2DSize(width, height);
}

void CTableLayoutCell::Place(const CLayoutOrigin& origin, const Core::C2DPoint& position)
{
    if (!IsDisplayed())
    {
        MarkPlacementStale();
        // The zero origin and point are placeholders. The call gives each cell the chance to react
        // to being hidden, as a widget cell does by hiding its widget.
        ForEachCell([](CLayoutElement& element) {
            element.cell->Place(CLayoutOrigin(0.0, 0.0), Core::C2DPoint(0, 0));
        });
        return;
    }
    // The cells' events wait for the end of the pass.
    CLayoutPass pass;
    m_Origin = origin;
    SetPosition(position, true);

    // The sizes differ when the rows or columns changed since the last measurement. The steps
    // below index the row heights unchecked, so they must match first.
    if (static_cast<std::size_t>(m_ColumnCount) != m_ColumnWidths.size() ||
        static_cast<std::size_t>(m_RowCount) != m_RowHeights.size())
        ComputeContentSize(true);
    // Relative sizes changed the cells, so the columns and rows are measured again; false keeps
    // the relative row heights just set.
    if (FitCellsToRows())
        ComputeContentSize(false);
    // Rows come first, because ShareColumnFlex sizes cells by the placed row heights.
    ShareRowFlex();
    ShareColumnFlex();
    PlaceRows(origin);
}

// Gives relative rows and cells their share of the table's size and collects the flex of each
// column. Returns true if any size changed, which tells Place to measure again.
bool CTableLayoutCell::FitCellsToRows()
{
    const std::int32_t innerWidth = m_Size.width - 2 * m_Margins.width;
    const std::int32_t innerHeight = m_Size.height - 2 * m_Margins.height;
    m_ColumnFlexes.assign(static_cast<std::size_t>(m_ColumnCount), 0.0);
    bool changed = false;
    std::size_t rowIndex = 0;
    for (auto& row : m_Rows)
    {
        std::int32_t& rowHeight = m_RowHeights[rowIndex++];
        if (row->IsRelative())
        {
            // The fraction applies to the height inside the margins and is cut to a whole number:
            // a height of 220 with margins of 10 leaves 200, and 0.25 of it is 50.
            const auto height = static_cast<std::int32_t>(row->m_Settings.relativeHeight * innerHeight);
            changed = changed || height != rowHeight;
            rowHeight = height;
        }
        std::size_t column = 0;
        for (CLayoutElement& element : row->m_Cells)
        {
            if (element.cell == nullptr)
                continue;
            const bool shown = IsShown(element);
            const double width = element.options.GetRelativeWidth();
            const double height = element.options.GetRelativeHeight();
            if (width >= 0.0 || height >= 0.0)
            {
                const Core::C2DSize current = GetScaledSize(element);
                Core::C2DSize wanted = current;
                if (width >= 0.0)
                    wanted.width = static_cast<std::int32_t>(innerWidth * width);
                if (height >= 0.0)
                    wanted.height = static_cast<std::int32_t>(rowHeight * height);
                if (wanted != current)
                {
                    SetScaledSize(*element.cell, wanted);
                    changed = true;
                }
            }
            // A hidden cell has its relative size applied above, but it adds no flex and uses up
            // no column.
            if (!shown)
                continue;
            // The largest flex among a column's shown cells stands for the whole column.
            if (column < m_ColumnFlexes.size())
                m_ColumnFlexes[column] = std::max(m_ColumnFlexes[column], element.options.GetFlexValue());
            ++column;
        }
    }
    return changed;
}

void CTableLayoutCell::ShareRowFlex()
{
    // The shares are added to a copy; adding them to m_RowHeights would make the rows grow with
    // every placement.
    m_PlacedRowHeights = m_RowHeights;
    m_RowFlexShares = 0;
    double totalFlex = 0.0;
    for (const auto& row : m_Rows)
        totalFlex += row->m_Settings.flex;
    if (m_Size.height == m_ContentSize.height || totalFlex == 0.0)
        return;
    // The amount for one unit of flex. It is negative when the content is taller than the table,
    // and the flex rows then shrink.
    const double extra = (m_Size.height - m_ContentSize.height) / totalFlex;
    double carry = 0.0;
    std::size_t rowIndex = 0;
    for (const auto& row : m_Rows)
    {
        std::int32_t& rowHeight = m_PlacedRowHeights[rowIndex++];
        if (row->m_Settings.flex == 0.0)
            continue;
        // The rounding remainder passes to the next row, so the shares add up to the whole. With
        // rounding to the nearest, 10 units over three rows of flex 1 give 3, 4 and 3.
        carry += row->m_Settings.flex * extra;
        const std::int32_t share = RoundLayout(carry);
        rowHeight += share;
        m_RowFlexShares += share;
        carry -= share;
    }
}

void CTableLayoutCell::ShareColumnFlex()
{
    double columnFlex = 0.0;
    for (double flex : m_ColumnFlexes)
        columnFlex += flex;
    if (columnFlex == 0.0)
        return;
    const double extra = (m_Size.width - m_ContentSize.width) / columnFlex;
    bool changed = false;
    std::size_t rowIndex = 0;
    for (auto& row : m_Rows)
    {
        const std::int32_t rowHeight = m_PlacedRowHeights[rowIndex++];
        // Each row shares the same spare width on its own, so the remainder starts again at zero.
        double carry = 0.0;
        std::size_t column = 0;
        for (CLayoutElement& element : row->m_Cells)
        {
            if (element.cell == nullptr || !IsShown(element))
                continue;
            const std::size_t index = column++;
            const double flex = element.options.GetFlexValue();
            // A column flex of zero has to be skipped here, because the width below is divided by
            // it.
            if (flex == 0.0 || index >= m_ColumnFlexes.size() || m_ColumnFlexes[index] == 0.0)
                continue;
            carry += flex * extra;
            const std::int32_t share = RoundLayout(carry);
            carry -= share;
            const Core::C2DSize current = GetScaledSize(element);
            // The cell gets its share plus the part of the column width that its flex is of the
            // column's. With a column width of 80, a column flex of 2 and 10 extra per unit, a
            // first cell of flex 1 gets 10 + 40 = 50, and one of flex 2 gets 20 + 80 = 100.
            Core::C2DSize wanted(share + RoundLayout(m_ColumnWidths[index] * flex / m_ColumnFlexes[index]),
                                 current.height);
            if (element.options.GetRelativeHeight() >= 0.0)
                wanted.height = static_cast<std::int32_t>(rowHeight * element.options.GetRelativeHeight());
            if (wanted == current)
                continue;
            SetScaledSize(*element.cell, wanted);
            changed = true;
        }
    }
    // The column widths and the content width are out of date once cells were resized, and
    // PlaceRows aligns by both.
    if (changed)
        ComputeContentSize(false);
}

void CTableLayoutCell::PlaceRows(const CLayoutOrigin& origin)
{
    // Content larger than the table gives a negative start unless it is aligned to the left or
    // top: a width of 120 centred in 100 starts at -10.
    Core::C2DPoint start(0, 0);
    if (m_ContentSize.width != m_Size.width)
    {
        if (m_InternalHAlign == Core::Align::kHAlignRight)
            start.x = m_Size.width - m_ContentSize.width;
        else if (m_InternalHAlign == Core::Align::kHAlignCenter)
            start.x = (m_Size.width - m_ContentSize.width) / 2;
    }
    // The flex rows are part of the block: rows that share the whole height are not shifted.
    const std::int32_t placedHeight = m_ContentSize.height + m_RowFlexShares;
    if (placedHeight != m_Size.height)
    {
        if (m_InternalVAlign == Core::Align::kVAlignBottom)
            start.y = m_Size.height - placedHeight;
        else if (m_InternalVAlign == Core::Align::kVAlignCenter)
            start.y = (m_Size.height - placedHeight) / 2;
    }
    const CChildPlacer placer(*this, origin, m_Margins);
    std::int32_t rowTop = start.y;
    std::size_t rowIndex = 0;
    for (auto& row : m_Rows)
    {
        const std::int32_t rowHeight = m_PlacedRowHeights[rowIndex++];
        std::int32_t x = start.x;
        std::size_t column = 0;
        for (CLayoutElement& element : row->m_Cells)
        {
            if (element.cell == nullptr)
                continue;
            ILayoutCell& cell = *element.cell;
            // The second test keeps the column index within the measured widths. Such a cell is
            // placed at zero and does not advance x.
            if (!IsShown(element) || column >= m_ColumnWidths.size())
            {
                cell.Place(CLayoutOrigin(0.0, 0.0), Core::C2DPoint(0, 0));
                continue;
            }
            const std::int32_t columnWidth = m_ColumnWidths[column++];
            const Core::C2DSize size = GetScaledSize(element);
            const std::int32_t dx = AlignInBox(element.options.GetHAlign(), columnWidth, size.width);
            const std::int32_t dy = AlignInBox(element.options.GetVAlign(), rowHeight, size.height);
            // This point counts from the top of the block of rows; the one passed last to the
            // placer leaves out rowTop and counts from the top of the row.
            const Core::C2DPoint point(x + dx, rowTop + dy);
            placer.Place(cell, element.layoutCell, point, Core::C2DPoint(x + dx, dy));
            // The step is the column's width, not the cell's, which keeps columns aligned across
            // rows: after a column of 50 with a spacing of 4, the next starts 54 further on.
            x += columnWidth + m_ColumnSpacing;
        }
        rowTop += rowHeight + m_RowSpacing;
    }
}

} // namespace Corvel::Layout
