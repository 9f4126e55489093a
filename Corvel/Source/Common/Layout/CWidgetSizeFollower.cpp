#include "Layout/CWidgetSizeFollower.h"

#include "Layout/LayoutHelpers.h"

#include <algorithm>

namespace Corvel::Layout {

namespace {

double ParentFactor(const ILayoutCell& cell)
{
    const double own = cell.GetScaling();
    return own != 0.0 ? cell.GetEffectiveScaling() / own : 1.0;
}

} // namespace

Core::C2DPoint CWidgetSizeFollower::GetWidgetPosition(const ILayoutCell& cell, const CLayoutOrigin& origin)
{
    const double factor = ParentFactor(cell);
    const Core::C2DPoint offset = cell.GetOffset();
    return Core::C2DPoint(RoundLayout(origin.x + offset.x * factor), RoundLayout(origin.y + offset.y * factor));
}

CLayoutOrigin CWidgetSizeFollower::GetChildrenOrigin(const ILayoutCell& cell)
{
    const double factor = ParentFactor(cell);
    const Core::C2DPoint offset = cell.GetOffset();
    return CLayoutOrigin(-offset.x * factor, -offset.y * factor);
}

Core::C2DSize CWidgetSizeFollower::GetWidgetSize(const Core::C2DSize& cellSize, double effectiveScaling)
{
    return Core::C2DSize(RoundLayout(std::max(cellSize.width, 0) * effectiveScaling),
                         RoundLayout(std::max(cellSize.height, 0) * effectiveScaling));
}

Core::C2DSize CWidgetSizeFollower::GetNaturalSize(const Core::C2DSize& widgetSize, double effectiveScaling,
                                                  const Core::C2DSize& preferred, bool widthSet, bool heightSet)
{
    Core::C2DSize natural = UnscaleSize(widgetSize, effectiveScaling);
    if (widthSet)
        natural.width = preferred.width;
    if (heightSet)
        natural.height = preferred.height;
    return natural;
}

} // namespace Corvel::Layout
