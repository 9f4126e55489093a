#pragma once

#include <cstdint>

#include "Core/CColor.h"
#include "DataModel/GUIWidgets/SampleBitmap.h"
#include "Graphics/ColorScale.h"

namespace Corvel::DataModel::GUIWidgets
{

// The two colours of a colour display and the scale between them, interpolated in hue,
// saturation and value: the low colour at 0, the high colour at 1. Black to white at first.
class CColorGradient
{
public:
    CColorGradient();

    // Each answers whether the colour changed.
    bool SetLowColor(const Core::CColor& color);
    bool SetHighColor(const Core::CColor& color);

    // The colour at t as a premultiplied pixel of the alpha.
    std::uint32_t PixelAt(double t, std::uint32_t alpha) const
    {
        return PremultipliedPixel(Graphics::ColorScaleInterpolate(m_Scale, t), alpha);
    }

private:
    Core::CColor m_Low;
    Core::CColor m_High{255, 255, 255};
    Graphics::ColorScale m_Scale;
};

} // namespace Corvel::DataModel::GUIWidgets
