#pragma once

#include "Layout/CGroupLayoutCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace Corvel::Test {

// A leaf of a fixed natural size: a group without children that does not fit its content.
inline std::unique_ptr<Layout::CGroupLayoutCell> MakeLeaf(int width, int height)
{
    auto leaf = std::make_unique<Layout::CGroupLayoutCell>(width, height, 0, 0, 0, Layout::kLayoutRow);
    leaf->SetFitToContent(false);
    return leaf;
}

// Counts the placements the layout makes of this group and keeps the last origin; counts
// the times it is told its build is over.
class CCountingGroup : public Layout::CGroupLayoutCell
{
public:
    using CGroupLayoutCell::CGroupLayoutCell;

    void NotifyBuilt() override
    {
        ++m_Built;
        CGroupLayoutCell::NotifyBuilt();
    }
    int m_Built = 0;

    void Place(const Layout::CLayoutOrigin& origin, const Core::C2DPoint& position) override
    {
        ++m_Places;
        m_LastOrigin = origin;
        CGroupLayoutCell::Place(origin, position);
    }

    int m_Places = 0;
    Layout::CLayoutOrigin m_LastOrigin;
};

// Where a layout put a cell: its last origin and its size.
struct CPlacedCell
{
    double x = 0.0;
    double y = 0.0;
    Core::C2DSize size;
    bool operator==(const CPlacedCell& other) const
    {
        return x == other.x && y == other.y && size == other.size;
    }
};

inline std::ostream& operator<<(std::ostream& out, const CPlacedCell& cell)
{
    return out << "(" << cell.x << ", " << cell.y << ") " << cell.size.width << "x" << cell.size.height;
}

inline std::vector<CPlacedCell> PlacedCells(const std::vector<std::unique_ptr<CCountingGroup>>& cells)
{
    std::vector<CPlacedCell> placed;
    for (const auto& cell : cells)
        placed.push_back({cell->m_LastOrigin.x, cell->m_LastOrigin.y, cell->GetSize()});
    return placed;
}

// The inputs a placed root takes between placements: its offset (what a skin's
// "<id>.h_offset" and "v_offset" drive) and its two margins.
struct CPlacementInputs
{
    Core::C2DPoint offset;
    int margin = 0;
};

inline const CPlacementInputs kPlacementSteps[] = {
    {{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}, {{2, 0}, 1}, {{0, 3}, 1}, {{0, 3}, 0},
};

// A layout placed again keeps no trace of its earlier placements: after each change of its
// inputs, and once more with nothing changed, its cells stand where a layout built afresh
// for the same inputs puts them. `build` makes a placed layout for some inputs; the layout
// answers Root() (its root group) and Placed() (its cells).
template <class Build> void ExpectPlacingAgainMatchesAFreshLayout(Build build)
{
    auto live = build(kPlacementSteps[0]);
    for (const CPlacementInputs& step : kPlacementSteps)
    {
        SCOPED_TRACE(testing::Message() << "offset (" << step.offset.x << ", " << step.offset.y << "), margin "
                                        << step.margin);
        auto& root = live->Root();
        root.SetOffset(step.offset);
        root.SetHMargin(step.margin);
        root.SetVMargin(step.margin);
        const auto fresh = build(step);
        EXPECT_EQ(live->Placed(), fresh->Placed());
        root.Relayout();
        EXPECT_EQ(live->Placed(), fresh->Placed()) << "placed again with the same inputs";
    }
}

} // namespace Corvel::Test
