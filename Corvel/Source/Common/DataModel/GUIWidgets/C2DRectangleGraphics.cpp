/*
 * Strokes a rectangle along the inside of its own bounds in the stored colour, opacity and pen
 * style, and lets pointer hits pass through.
 */
#include "DataModel/GUIWidgets/C2DRectangleGraphics.h"

#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"

namespace Corvel::Graphics
{

void C2DRectangleGraphics::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    // Skipped only when both sides are zero; 0 by 20 still reaches the stroke helper.
    if (size.width == 0 && size.height == 0)
        return;
    SetSurfaceColorFromBytes(surface, m_Color, m_Opacity);
    ApplyLineStyle(surface, m_PenStyle);
    surface.GetSettings().SetLineWidth(1.0);
    StrokeRectangleInside(surface, Core::C2DRectangle(0, 0, size.width, size.height));
}

bool C2DRectangleGraphics::HitTest(const Core::C2DPoint&)
{
    return false;
}

bool C2DRectangleGraphics::SetOpacity(double opacity)
{
    m_Opacity = opacity;
    return true;
}

bool C2DRectangleGraphics::IsTransparent()
{
    return true;
}

} // namespace Corvel::Graphics
