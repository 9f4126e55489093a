#pragma once

#include "Core/CCharString.h"
#include "Core/IRefCountItem.h"
#include "Graphics/ISharedImageResource.h"

namespace Corvel::Graphics
{

class IConstSVGImage;
class IGraphicResourcesManager;
class ISharedBitmap;

// A parsed SVG document drawn as vectors at its size x scale. Hit tests and transparency
// look at a raster made once at that size.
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

private:
    void MakeRaster() const;

    CDocument* m_Document;
    IGraphicResourcesManager* m_Manager;
    Core::CCharString m_Path;
    double m_Scale;
    Core::C2DSize m_Size;
    mutable bool m_HasTransparency = true;
    mutable bool m_RasterMade = false;
    mutable ISharedBitmap* m_Raster = nullptr;
};

} // namespace Corvel::Graphics
