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

CLayoutOrigin GetChildOrigin(const ILayoutCell& group, const CLayoutOrigin& origin, const Core::C2DSize& margin,
                             const Core::C2DPoint& position)
{
    const double effective = group.GetEffectiveScaling();
    const double own = group.GetScaling();
    const double offsetFactor = own != 0.0 ? effective / own : 1.0;
    const Core::C2DPoint offset = group.GetOffset();
    return CLayoutOrigin(origin.x + offset.x * offsetFactor + (margin.width + position.x) * effective,
                         origin.y + offset.y * offsetFactor + (margin.height + position.y) * effective);
}

} // namespace Corvel::Layout
