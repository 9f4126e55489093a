#pragma once

#include "Graphics/DrawSurfaceTypes.h"

namespace Corvel::Graphics
{

class IDrawSettings
{
public:
    virtual void SetAntialias(AntialiasMode mode) = 0;
    virtual void SetBlendMode(BlendMode mode) = 0;
    virtual void SetFillRule(FillRule rule) = 0;
    // The largest error when curves are flattened, in device units.
    virtual void SetTolerance(double tolerance) = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void SetLineCap(LineCap cap) = 0;
    virtual void SetLineJoin(LineJoin join) = 0;
    // Alternating on and off lengths; a count of 0 switches dashing off.
    virtual void SetDash(const double* dashes, int count, double offset) = 0;
    virtual ~IDrawSettings() = default;
};

} // namespace Corvel::Graphics
