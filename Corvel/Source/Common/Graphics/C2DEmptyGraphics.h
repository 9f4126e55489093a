#pragma once

#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::Graphics
{

// A drawable that draws nothing: it gives a light widget a size. Both options start off.
class C2DEmptyGraphics : public C2DGraphicsBase
{
public:
    void Draw(IDrawSurface& surface) override;
    // With the hit option on, true for points inside the size.
    bool HitTest(const Core::C2DPoint& point) override;
    // Nothing to compose: opacity is always applied.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    void SetTransparent(bool transparent) { m_Transparent = transparent; }
    void SetHitInside(bool hitInside) { m_HitInside = hitInside; }

private:
    bool m_Transparent = false;
    bool m_HitInside = false;
};

} // namespace Corvel::Graphics
