#pragma once

#include "Layout/CGroupLayoutCell.h"

#include <memory>

namespace Corvel::Test {

// A leaf of a fixed natural size: a group without children that does not fit its content.
inline std::unique_ptr<Layout::CGroupLayoutCell> MakeLeaf(int width, int height)
{
    auto leaf = std::make_unique<Layout::CGroupLayoutCell>(width, height, 0, 0, 0, Layout::kLayoutRow);
    leaf->SetFitToContent(false);
    return leaf;
}

// Counts the placements the layout makes of this group and keeps the last origin.
class CCountingGroup : public Layout::CGroupLayoutCell
{
public:
    using CGroupLayoutCell::CGroupLayoutCell;

    void Place(const Layout::CLayoutOrigin& origin, const Core::C2DPoint& position) override
    {
        ++m_Places;
        m_LastOrigin = origin;
        CGroupLayoutCell::Place(origin, position);
    }

    int m_Places = 0;
    Layout::CLayoutOrigin m_LastOrigin;
};

} // namespace Corvel::Test
