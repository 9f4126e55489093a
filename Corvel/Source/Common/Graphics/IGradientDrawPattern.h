#pragma once

#include "Graphics/IDrawPattern.h"

namespace Corvel::Graphics
{

// Offsets in [0, 1] along the gradient; stops may come in any order.
class IGradientDrawPattern : public virtual IDrawPattern
{
public:
    virtual void AddColorStopRGB(double offset, double r, double g, double b) = 0;
    virtual void AddColorStopRGBA(double offset, double r, double g, double b, double a) = 0;
};

} // namespace Corvel::Graphics
