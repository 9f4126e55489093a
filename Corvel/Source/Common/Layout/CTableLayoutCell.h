#pragma once

#include "Layout/CBaseGroupLayoutCell.h"
#include "Layout/ITableLayoutRow.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Corvel::Layout {

// Rows of cells: the n-th shown cell of every row is in column n; a column shares one
// width and a row one height.
class CTableLayoutCell : public CBaseGroupLayoutCell
{
public:
    struct CRowSettings
    {
        double relativeHeight = -1.0;  // fraction of the table's inner height; negative: none
        std::int32_t height = -1;       // fixed height; negative: automatic
        double flex = 0.0;
    };

    class CRow : public ITableLayoutRow
    {
    public:
        CRow(CTableLayoutCell& table, const CRowSettings& settings) : m_Settings(settings), m_Table(&table) {}
        ~CRow() override;
        CRow(const CRow&) = delete;
        CRow& operator=(const CRow&) = delete;

        void RemoveFromTable() override;

        bool IsAutomatic() const { return m_Settings.height < 0 && m_Settings.relativeHeight < 0.0; }
        bool IsRelative() const { return m_Settings.height < 0 && m_Settings.relativeHeight >= 0.0; }

        std::list<CLayoutElement> m_Cells;
        CRowSettings m_Settings;
        std::int32_t m_CellCount = 0;
        CTableLayoutCell* m_Table;
    };

    CTableLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin, int columnSpacing,
                     int rowSpacing);
    ~CTableLayoutCell() override;

    ITableLayoutRow* AddRow(const CRowSettings& settings);
    void RemoveRow(ITableLayoutRow* row);
    void SetCurrentRow(ITableLayoutRow* row);
    ITableLayoutRow* GetCurrentRow();

    void Clear() override;
    void UpdateVisibility() override;
    void Place(const CLayoutOrigin& origin, const Core::C2DPoint& position) override;
    void SetLayoutEnabled(bool enable, bool apply) override;
    bool EnableEvents(bool enable) override;
    void NotifyBuilt() override;
    void ComputeContentSize(bool recursive) override;

    ILayoutOptions* InsertCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership) override;
    void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
    void SetInsertAfter(ILayoutCell* cell) override;
    ILayoutCell* GetInsertAfter() override;

    std::int32_t GetColumnCount() const { return m_ColumnCount; }
    std::int32_t GetRowCount() const { return m_RowCount; }

private:
    using Rows = std::list<std::unique_ptr<CRow>>;
    using Cells = std::list<CLayoutElement>;

    template <class Visit> void ForEachCell(Visit&& visit);
    Rows::iterator FindRow(const ITableLayoutRow* row);
    void UpdateColumnCount();
    bool FitCellsToRows();
    void ShareRowFlex();
    void ShareColumnFlex();
    void PlaceRows(const CLayoutOrigin& origin);

    std::int32_t m_ColumnSpacing;
    std::int32_t m_RowSpacing;
    std::int32_t m_ColumnCount = 0;
    std::int32_t m_RowCount = 0;
    std::vector<std::int32_t> m_ColumnWidths;
    // The rows' own heights, from their cells and settings; a placement adds the flex
    // shares to a copy, so that placing again shares from the same heights.
    std::vector<std::int32_t> m_RowHeights;
    std::vector<std::int32_t> m_PlacedRowHeights;
    std::int32_t m_RowFlexShares = 0;
    std::vector<double> m_ColumnFlexes;
    Rows m_Rows;
    Rows::iterator m_CurrentRow;
    Cells::iterator m_InsertionPoint;
};

} // namespace Corvel::Layout
