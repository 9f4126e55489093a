#include "Graphics/CSharedSVGResource.h"

#include "Graphics/CBitmap.h"
#include "Graphics/CSharedBitmapResource.h"
#include "Graphics/IConstSVGImage.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IGraphicResourcesManager.h"
#include "Graphics/SVGRendering.h"

#include <cmath>

namespace Corvel::Graphics
{

CSharedSVGResource::CSharedSVGResource(CDocument* document, IGraphicResourcesManager* manager, const char* path,
                                       double scale)
    : m_Document(document), m_Manager(manager), m_Path(path), m_Scale(scale),
      m_Size(static_cast<std::int32_t>(std::round(document->Get()->GetWidth() * scale)),
             static_cast<std::int32_t>(std::round(document->Get()->GetHeight() * scale)))
{
}

CSharedSVGResource::~CSharedSVGResource()
{
    delete m_Raster;
    m_Document->Release();
}

void CSharedSVGResource::Draw(IDrawSurface& surface)
{
    const IConstSVGImage& image = *m_Document->Get();
    // Kept to this draw: the caller's transform stays as it was.
    surface.SaveState();
    if (image.GetWidth() > 0 && image.GetHeight() > 0)
        surface.GetTransform().Scale(m_Size.width / image.GetWidth(), m_Size.height / image.GetHeight());
    image.Draw(surface);
    surface.RestoreState();
}

ISharedBitmap* CSharedSVGResource::GetBitmap(double scale)
{
    if (m_Manager != nullptr)
        if (ISharedBitmap* cached = m_Manager->GetScaledBitmap(m_Path.GetString(), false, m_Scale * scale))
            return cached;
    CGContextRef context = RenderSVGImageToBitmap(*m_Document->Get(), nullptr, scale * m_Scale);
    return context != nullptr ? new CSharedBitmap(context) : nullptr;
}

void CSharedSVGResource::MakeRaster() const
{
    if (m_RasterMade)
        return;
    m_RasterMade = true;
    m_Raster = const_cast<CSharedSVGResource*>(this)->GetBitmap(1.0);
    if (m_Raster != nullptr && m_Raster->GetPixels() != nullptr)
        m_HasTransparency = HasTransparentPixels(m_Raster->GetNativeContext());
}

bool CSharedSVGResource::HitTest(const Core::C2DPoint& point)
{
    if (point.x < 0 || point.x >= m_Size.width || point.y < 0 || point.y > m_Size.height)
        return false;
    MakeRaster();
    return m_Raster != nullptr && IsLuminanceHit(*m_Raster, point);
}

bool CSharedSVGResource::SetOpacity(double)
{
    return false;
}

Core::C2DSize CSharedSVGResource::GetSize() const
{
    return m_Size;
}

bool CSharedSVGResource::HasTransparency() const
{
    MakeRaster();
    return m_HasTransparency;
}

void CSharedSVGResource::SetScaledDrawingHint(bool) {}

const void* CSharedSVGResource::GetNativeHandle() const
{
    return m_Document->Get();
}

} // namespace Corvel::Graphics
