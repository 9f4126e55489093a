#include "Graphics/C2DEmptyGraphics.h"

namespace Corvel::Graphics
{

void C2DEmptyGraphics::Draw(IDrawSurface&) {}

bool C2DEmptyGraphics::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize size = GetSize();
    return m_HitInside && point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
}

bool C2DEmptyGraphics::SetOpacity(double)
{
    return true;
}

bool C2DEmptyGraphics::IsTransparent()
{
    return m_Transparent;
}

} // namespace Corvel::Graphics
