#pragma once

#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CImageCatalog.h"

namespace Corvel::Graphics
{

// One frame of a film strip: each catalog entry holds all frames of a picture stacked
// top to bottom (vertical) or left to right, in equal parts.
class CMultiFilmStripDrawer : public C2DGraphicsBase
{
public:
    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // No redraw when the new strip is the same picture as the old one.
    void SetImageIndex(int index);
    void SetFrameIndex(int index);
    int GetImageIndex() const { return m_ImageIndex; }
    int GetFrameIndex() const { return m_FrameIndex; }

    // Set by the owner without a redraw. A count below 1 (skin data) counts as 1.
    void SetFrameCount(int count);
    int GetFrameCount() const { return m_FrameCount; }
    void SetVertical(bool vertical) { m_Vertical = vertical ? 1 : 0; }
    bool IsVertical() const { return m_Vertical != 0; }

    // The size of one frame of the largest strip.
    void FitToFrames();

    CDynamicImageCatalog& GetCatalog() { return m_Catalog; }

private:
    CDynamicImageCatalog m_Catalog;
    int m_FrameCount = 1;
    int m_Vertical = 1;
    int m_ImageIndex = 0;
    int m_FrameIndex = 0;
};

} // namespace Corvel::Graphics
