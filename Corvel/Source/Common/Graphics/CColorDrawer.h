#pragma once

#include "Core/CColor.h"
#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::Graphics
{

// A plain colour area. The colour's fourth byte is the hit-test answer, not a component.
class CColorDrawer : public C2DGraphicsBase
{
public:
    CColorDrawer(const Core::CColor& color, bool mouseSensitive);

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // Red, green and blue only: the hit-test answer stays.
    void SetColor(const Core::CColor& color);
    // The fourth byte is 0.
    Core::CColor GetColor() const;

private:
    Core::CColor m_Color;
    double m_Opacity = 1.0;
};

} // namespace Corvel::Graphics
