#pragma once

#include "Containers/TOwnership.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CBitmap.h"
#include "Graphics/IConstSVGImage.h"

namespace Corvel::Graphics
{

// Draws one SVG picture stretched to its size, and keeps a rendered copy of it for hit
// tests and the transparency query.
class CSVGGraphics : public C2DGraphicsBase
{
public:
    CSVGGraphics();
    ~CSVGGraphics() override;

    void Draw(IDrawSurface& surface) override;
    // Solid where the rendered copy is brighter than a fifth of full scale.
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() override;

    // The owner sets the picture directly, then asks for a new rendering.
    Core::TOwnership<IConstSVGImage>& GetImage() { return m_Image; }
    // The copy is rendered afresh at the next hit test or transparency query, and the
    // drawable asks to be redrawn.
    void RequestRender();
    // Renders the copy when the picture was replaced or the size changed.
    void RefreshCache();

private:
    // The picture's scale onto the drawable's size, when the picture has one.
    void ScaleToSize(IDrawSurface& surface, const IConstSVGImage& image) const;

    Core::TOwnership<IConstSVGImage> m_Image;
    CDIBBitmap m_Cache;
    bool m_ReRender = false;
    bool m_Transparent = true;
};

} // namespace Corvel::Graphics
