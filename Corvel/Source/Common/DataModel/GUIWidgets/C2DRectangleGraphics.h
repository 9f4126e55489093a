#pragma once

#include "Core/CColor.h"
#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::Graphics
{

// A one-pixel outline of its own size; never hit, never covering.
class C2DRectangleGraphics : public C2DGraphicsBase
{
public:
    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    void SetColor(const Core::CColor& color) { SetAndRedraw(m_Color, color); }
    void SetPenStyle(int style) { SetAndRedraw(m_PenStyle, style); }

private:
    Core::CColor m_Color{255, 255, 255};
    int m_PenStyle = 0;
    double m_Opacity = 1.0;
};

} // namespace Corvel::Graphics
