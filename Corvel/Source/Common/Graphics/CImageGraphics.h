#pragma once

#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CImageCatalog.h"

namespace Corvel::Graphics
{

class ISharedImageResource;

// Shows one picture at its own size (mode 0), repeated over the area (1) or stretched
// over it (2). Modes 1 and 2 draw through a cache bitmap at device resolution, rebuilt
// after the picture, the mode, the size or (tiled) the device scale changed.
class CImageGraphics : public C2DGraphicsBase
{
public:
    enum
    {
        kDrawNormal = 0,
        kDrawTile = 1,
        kDrawStretch = 2
    };
    // Sides snapped to whole device pixels when the device scale is fractional.
    enum
    {
        kSnapTop = 1,
        kSnapLeft = 2,
        kSnapBottom = 4,
        kSnapRight = 8
    };

    CImageGraphics();

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    void SetSize(const Core::C2DSize& size) override;

    // Takes ownership of both; announces no redraw.
    void SetImage(ISharedImageResource* resource, ISharedImageResource* hitMask);
    void SetDrawMode(int mode);
    void SetPixelSnapping(int sides);
    void SetStretchHorizontally(bool stretch);
    void SetStretchVertically(bool stretch);

    Core::C2DSize GetImageSize() const;
    void FitToImage();

private:
    // Each leaves the cache bitmap at the size to draw from.
    void PrepareTileCache(double scale);
    void PrepareStretchCache(double scaleX, double scaleY);

    CImageCatalog m_Catalog{1};
    int m_DrawMode = kDrawNormal;
    CDIBBitmap m_Cache{Core::C2DSize(0, 0), 32};
    bool m_CacheDirty = false;
    double m_CachedTileScale = 0;
    double m_Opacity = 1.0;
    int m_PixelSnapping = 0;
    bool m_StretchHorizontally = false;
    bool m_StretchVertically = false;
};

} // namespace Corvel::Graphics
