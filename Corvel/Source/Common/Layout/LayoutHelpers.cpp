#include "Layout/LayoutHelpers.h"

namespace Corvel::Layout {

Core::C2DSize GetScaledSize(const ILayoutCell& cell)
{
    const Core::C2DSize size = cell.GetSize();
    const double scaling = cell.GetScaling();
    return Core::C2DSize(RoundLayout(size.width * scaling), RoundLayout(size.height * scaling));
}

Core::C2DSize UnscaleSize(const Core::C2DSize& pixels, double scaling)
{
    if (!(scaling > 0.0))
        return Core::C2DSize(0, 0);
    return Core::C2DSize(RoundLayout(pixels.width / scaling), RoundLayout(pixels.height / scaling));
}

void SetScaledSize(ILayoutCell& cell, const Core::C2DSize& scaled)
{
    cell.SetSize(UnscaleSize(scaled, cell.GetScaling()));
}

CChildPlacer::CChildPlacer(const ILayoutCell& group, const CLayoutOrigin& origin, const Core::C2DSize& margin)
    : m_Effective(group.GetEffectiveScaling())
{
    const double own = group.GetScaling();
    const double offsetFactor = own != 0.0 ? m_Effective / own : 1.0;
    const Core::C2DPoint offset = group.GetOffset();
    m_Base = CLayoutOrigin(origin.x + offset.x * offsetFactor + margin.width * m_Effective,
                           origin.y + offset.y * offsetFactor + margin.height * m_Effective);
}

void CChildPlacer::Place(ILayoutCell& child, CLayoutCell* layoutCell, const Core::C2DPoint& point,
                         const Core::C2DPoint& position) const
{
    const CLayoutOrigin origin = GetOrigin(point);
    if (layoutCell == nullptr)
    {
        child.Place(origin, position);
        return;
    }
    const double effective = m_Effective * layoutCell->GetScaling();
    if (layoutCell->IsPlacementCurrent(origin, position, effective))
        return;
    child.Place(origin, position);
    layoutCell->MarkPlaced(effective);
}

} // namespace Corvel::Layout
