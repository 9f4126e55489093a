#pragma once

#include "Core/CCharString.h"
#include "Graphics/ISharedImageResource.h"

namespace Corvel::Graphics
{

class IBitmap;
class IGraphicResourcesManager;
class ISharedBitmap;

// A cached bitmap drawn at its logical size, its pixel size x factor; the bitmap was made
// at the render scale (an SVG file rendered for a zoom). Keeps a screen copy at the
// surface's device resolution so that redraws at an unchanged scale make no new bitmap.
class CSharedBitmapResource : public ISharedImageResource
{
public:
    // Takes ownership of the base bitmap (not null). The manager, when given, must outlive
    // the resource; the key name is the base bitmap's name in its cache.
    CSharedBitmapResource(ISharedBitmap* base, bool fromMaskMap, double renderScale, double factor,
                          bool hasTransparency, IGraphicResourcesManager* manager, const char* keyName);
    ~CSharedBitmapResource() override;
    CSharedBitmapResource(const CSharedBitmapResource&) = delete;
    CSharedBitmapResource& operator=(const CSharedBitmapResource&) = delete;

    void Draw(IDrawSurface& surface) override;
    // Solid where the pixel's luminance (R + 2G + B) / 4 is at least 51.
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    Core::C2DSize GetSize() const override;
    ISharedBitmap* GetBitmap(double scale) override;
    bool HasTransparency() const override;
    void SetScaledDrawingHint(bool scaled) override;
    const void* GetNativeHandle() const override;

private:
    bool m_FromMaskMap;
    double m_RenderScale;
    double m_Factor;
    ISharedBitmap* m_Base;
    bool m_HasTransparency;
    IGraphicResourcesManager* m_Manager;
    Core::CCharString m_KeyName;
    ISharedBitmap* m_ScreenCopy = nullptr;
    double m_Opacity = 1.0;
    bool m_ScaledDrawingHint = false;
};

// Whether the bitmap's pixel at the point is bright enough to count as solid.
bool IsLuminanceHit(const IBitmap& bitmap, const Core::C2DPoint& point);

} // namespace Corvel::Graphics
