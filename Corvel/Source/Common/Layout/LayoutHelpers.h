#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "Layout/CLayoutCell.h"
#include "Layout/ILayoutCell.h"

#include <cstdint>

namespace Corvel::Layout {

// Nearest integer, halves away from zero.
inline std::int32_t RoundLayout(double value)
{
    return static_cast<std::int32_t>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// Whether a group's child takes part in the layout; no virtual call for our own cells.
inline bool IsShown(const CLayoutCell::CLayoutElement& element)
{
    return element.layoutCell != nullptr ? element.layoutCell->GetDisplay() : element.cell->GetDisplay();
}

// The cell's size in its parent's units.
Core::C2DSize GetScaledSize(const ILayoutCell& cell);
// The same for a group's child, without virtual calls when the child is one of ours.
inline Core::C2DSize GetScaledSize(const CLayoutCell::CLayoutElement& element)
{
    return element.layoutCell != nullptr ? element.layoutCell->ScaledSize() : GetScaledSize(*element.cell);
}
// Sets the size from one in the parent's units; 0,0 when the scaling is not positive.
void SetScaledSize(ILayoutCell& cell, const Core::C2DSize& scaled);
// The size in widget pixels turned into cell units; 0,0 when the scaling is not positive.
Core::C2DSize UnscaleSize(const Core::C2DSize& pixels, double scaling);
// Where the children of a group land: the group's own offset (in its parent's units) and
// the margin and a child's content position (in the group's units) go through the
// matching scalings.
class CChildPlacer
{
public:
    CChildPlacer(const ILayoutCell& group, const CLayoutOrigin& origin, const Core::C2DSize& margin);

    CLayoutOrigin GetOrigin(const Core::C2DPoint& position) const
    {
        return CLayoutOrigin(m_Base.x + position.x * m_Effective, m_Base.y + position.y * m_Effective);
    }
    double GetEffectiveScaling() const { return m_Effective; }
    // Places a child unless it already stands there unchanged.
    void Place(ILayoutCell& child, CLayoutCell* layoutCell, const Core::C2DPoint& point,
               const Core::C2DPoint& position) const;

private:
    double m_Effective;
    CLayoutOrigin m_Base;
};

} // namespace Corvel::Layout
