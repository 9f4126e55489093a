#pragma once

#include "Core/C2DPoint.h"
#include "Core/CColor.h"

namespace Corvel::Graphics
{

// Reads and writes single pixels of a bitmap's memory. No bounds checks: callers pass
// points inside the bitmap. Holds no share of the pixels; deleted before the bitmap.
class IRGBPixelAccess
{
public:
    // Callers use only red, green and blue of the result.
    virtual Core::CColor GetPixel(const Core::C2DPoint& point) const = 0;
    virtual void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) = 0;
    virtual ~IRGBPixelAccess() = default;
};

} // namespace Corvel::Graphics
