#pragma once

#include "Graphics/DrawSurfaceTypes.h"

namespace Corvel::Graphics
{

class IBitmap;

// Sets the source or the mask paint of a surface.
class IDrawPatternSelect
{
public:
    virtual void SetRGB(double r, double g, double b) = 0;
    virtual void SetRGBA(double r, double g, double b, double a) = 0;
    // The bitmap's point (x, y) lies at the user-space origin (the opposite sign of
    // NewBitmapPattern).
    virtual void SetBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                           PatternFilter filter) = 0;
    virtual ~IDrawPatternSelect() = default;
};

} // namespace Corvel::Graphics
