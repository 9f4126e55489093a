#pragma once

#include "Core/CCharString.h"
#include "Core/IRefCountItem.h"
#include "Graphics/ISharedImageResource.h"

#include <cairo.h>

namespace Corvel::Graphics
{

class IConstSVGImage;
class IGraphicResourcesManager;
class ISharedBitmap;

// A parsed SVG document drawn at its size x scale. Where the device pixels line up with
// the picture's (a plain scale and a whole-pixel offset), it is painted from a raster the
// caches make once per (path, scale), when the picture's ink stays inside its rectangle or
// the clip does; anything else draws the vectors. Hit tests and transparency look at a
// raster made once at that size.
class CSharedSVGResource : public ISharedImageResource
{
public:
    using CDocument = Core::IRefCountItem<IConstSVGImage*>;

    // Takes over one count of the holder. The manager, when given, must outlive the
    // resource; the path is the document's name in it.
    CSharedSVGResource(CDocument* document, IGraphicResourcesManager* manager, const char* path, double scale);
    ~CSharedSVGResource() override;
    CSharedSVGResource(const CSharedSVGResource&) = delete;
    CSharedSVGResource& operator=(const CSharedSVGResource&) = delete;

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // Always false: the caller applies the opacity.
    bool SetOpacity(double opacity) override;
    Core::C2DSize GetSize() const override;
    ISharedBitmap* GetBitmap(double scale) override;
    bool HasTransparency() const override;
    void SetScaledDrawingHint(bool scaled) override;
    const void* GetNativeHandle() const override;

    // True draws the vectors under every transform: the pictures the rasters must match.
    static void SetDrawsVectorsOnly(bool vectorsOnly);

private:
    void MakeRaster() const;
    bool DrawFromRaster(IDrawSurface& surface);
    bool InkFitsThePicture();
    void ForgetScreen();

    CDocument* m_Document;
    IGraphicResourcesManager* m_Manager;
    Core::CCharString m_Path;
    double m_Scale;
    Core::C2DSize m_Size;
    mutable bool m_HasTransparency = true;
    mutable bool m_RasterMade = false;
    mutable ISharedBitmap* m_Raster = nullptr;
    // The rendition last painted, its cairo surface and pattern, and the device scale it was
    // made for.
    ISharedBitmap* m_Screen = nullptr;
    cairo_surface_t* m_ScreenPixels = nullptr;
    cairo_pattern_t* m_ScreenPattern = nullptr;
    double m_ScreenScale = 0.0;
    // Whether every stroke and fill stays inside the picture: -1 until looked at.
    int m_InkFits = -1;
};

} // namespace Corvel::Graphics
