/*
 * Draws an SVG picture straight to the surface, while hit tests and the transparency query read a
 * bitmap rendered with the same scaling. RefreshCache brings that bitmap up to date on demand, so
 * replacing the picture must be followed by RequestRender.
 */
#include "Graphics/CSVGGraphics.h"

#include "Graphics/BitmapUtilities.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/SVGRendering.h"

#include <cstdint>

namespace Corvel::Graphics
{

CSVGGraphics::CSVGGraphics() : m_Cache(Core::C2DSize(0, 0), 32) {}

CSVGGraphics::~CSVGGraphics() = default;

void CSVGGraphics::ScaleToSize(IDrawSurface& surface, const IConstSVGImage& image) const
{
    // Guards the divisions. The axes scale apart: a 50 x 25 picture at size 100 x 100 gets factors
    // 2 and 4.
    if (image.GetWidth() > 0 && image.GetHeight() > 0)
    {
        const Core::C2DSize size = GetSize();
        surface.GetTransform().Scale(size.width / image.GetWidth(), size.height / image.GetHeight());
    }
}

void CSVGGraphics::Draw(IDrawSurface& surface)
{
    const IConstSVGImage* image = m_Image.Get();
    if (image == nullptr)
        return;
    ScaleToSize(surface, *image);
    image->Draw(surface);
}

bool CSVGGraphics::HitTest(const Core::C2DPoint& point)
{
    RefreshCache();
    const Core::C2DSize size = GetSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    const std::uint32_t rgb = GetBitmapPixelRGB(m_Cache, point);
    // Green counts double: pure red of 200 gives 50, about 0.196, and misses, while pure green of
    // 200 gives 100, about 0.39, and hits.
    const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    // Premultiplied pixels: transparent ones are dark and miss as well.
    return static_cast<float>((r + b + 2 * g) >> 2) * 0.003921569f > 0.2f;
}

bool CSVGGraphics::IsTransparent()
{
    RefreshCache();
    return m_Transparent;
}

void CSVGGraphics::RequestRender()
{
    m_ReRender = true;
    NotifyRedraw();
}

void CSVGGraphics::RefreshCache()
{
    const Core::C2DSize size = GetSize();
    if (!m_ReRender && m_Cache.GetSize() == size)
        return;
    m_Cache.SetSize(size);
    // Clears the earlier rendering, which could otherwise show through the new picture's
    // transparent parts.
    m_Cache.Clear();
    IDrawSurface* surface = m_Cache.CreateDrawSurface();
    if (surface == nullptr)
        return;
    if (const IConstSVGImage* image = m_Image.Get())
    {
        ScaleToSize(*surface, *image);
        image->Draw(*surface);
    }
    m_ReRender = false;
    delete surface;
    m_Transparent = HasTransparentPixels(m_Cache.GetNativeContext());
}

} // namespace Corvel::Graphics
