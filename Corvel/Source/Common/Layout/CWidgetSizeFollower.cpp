#include "Layout/CWidgetSizeFollower.h"

#include "Layout/LayoutHelpers.h"

#include <algorithm>
#include <cmath>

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

void CWidgetSizeFollower::KeepArtSize(const Core::C2DSize& units, const Core::C2DSize& pixels, double scaling)
{
    m_ArtKept = scaling > 0.0;
    m_ArtUnits = units;
    m_ArtPixels = pixels;
    m_ArtScaling = scaling;
}

Core::C2DSize CWidgetSizeFollower::ToUnits(const Core::C2DSize& pixels, double effectiveScaling) const
{
    // The scalings are products taken in different orders: equal up to their last bits.
    const bool sameScaling =
        m_ArtKept && std::abs(effectiveScaling - m_ArtScaling) <= 1e-9 * std::max(1.0, m_ArtScaling);
    Core::C2DSize units = UnscaleSize(pixels, effectiveScaling);
    if (!sameScaling)
        return units;
    const Core::C2DSize artShown = GetWidgetSize(m_ArtUnits, effectiveScaling);
    if (pixels.width == m_ArtPixels.width || pixels.width == artShown.width)
        units.width = m_ArtUnits.width;
    if (pixels.height == m_ArtPixels.height || pixels.height == artShown.height)
        units.height = m_ArtUnits.height;
    return units;
}

Core::C2DSize CWidgetSizeFollower::NaturalSize(const Core::C2DSize& widgetSize, double effectiveScaling,
                                               const Core::C2DSize& preferred, bool widthSet,
                                               bool heightSet) const
{
    Core::C2DSize natural = ToUnits(widgetSize, effectiveScaling);
    if (widthSet)
        natural.width = preferred.width;
    if (heightSet)
        natural.height = preferred.height;
    return natural;
}

} // namespace Corvel::Layout
