#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "Layout/ILayoutCell.h"

#include <cstdint>

namespace Corvel::Layout {

// Nearest integer, halves away from zero.
inline std::int32_t RoundLayout(double value)
{
    return static_cast<std::int32_t>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// The cell's size in its parent's units.
Core::C2DSize GetScaledSize(const ILayoutCell& cell);
// Sets the size from one in the parent's units; 0,0 when the scaling is not positive.
void SetScaledSize(ILayoutCell& cell, const Core::C2DSize& scaled);
// The size in widget pixels turned into cell units; 0,0 when the scaling is not positive.
Core::C2DSize UnscaleSize(const Core::C2DSize& pixels, double scaling);
// Where a child at a content position of the group lands: the group's own offset (in
// its parent's units) and the margin and position (in the group's units) go through
// the matching scalings.
CLayoutOrigin GetChildOrigin(const ILayoutCell& group, const CLayoutOrigin& origin, const Core::C2DSize& margin,
                             const Core::C2DPoint& position);

} // namespace Corvel::Layout
