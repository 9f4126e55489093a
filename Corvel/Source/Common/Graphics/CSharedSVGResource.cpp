#include "Graphics/CSharedSVGResource.h"

#include "DataModel/ParamValueFunctions.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CSharedBitmapResource.h"
#include "Graphics/IConstSVGImage.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IGraphicResourcesManager.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/SVGRendering.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Corvel::Graphics
{

namespace
{

std::atomic<bool> gSVGResourceVectorsOnly{false};

// The nearest whole number of units; a size beyond the integer range saturates, and one that
// is not a number is none.
std::int32_t SVGWholeUnits(double value)
{
    return DataModel::Objects::RoundToInt32(value);
}

bool IsWholePixel(double value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

// The picture's ink outside its own rectangle, looked for at twice its size: what a raster of
// that rectangle would leave out.
bool HasInkOutside(cairo_surface_t* recording, double width, double height)
{
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
    if (w <= 0 || h <= 0 || (x >= 0 && y >= 0 && x + w <= width && y + h <= height))
        return false;
    // The extents of strokes are generous: only pixels tell.
    constexpr double kZoom = 2.0;
    const double left = std::floor(x * kZoom), top = std::floor(y * kZoom);
    const double pixelsWide = std::ceil((x + w) * kZoom) - left, pixelsHigh = std::ceil((y + h) * kZoom) - top;
    if (pixelsWide * pixelsHigh > 64.0 * 1024 * 1024)
        return true;
    cairo_surface_t* ink = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(pixelsWide),
                                                      static_cast<int>(pixelsHigh));
    cairo_t* cr = cairo_create(ink);
    cairo_translate(cr, -left, -top);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, left, top, pixelsWide, pixelsHigh);
    cairo_rectangle(cr, 0, 0, width * kZoom, height * kZoom);
    cairo_clip(cr);
    cairo_scale(cr, kZoom, kZoom);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(ink);
    bool outside = cairo_surface_status(ink) != CAIRO_STATUS_SUCCESS;
    const unsigned char* pixels = cairo_image_surface_get_data(ink);
    const int stride = cairo_image_surface_get_stride(ink);
    for (int row = 0; !outside && pixels != nullptr && row < cairo_image_surface_get_height(ink); ++row)
        outside = std::any_of(pixels + row * stride, pixels + row * stride + cairo_image_surface_get_width(ink),
                              [](unsigned char alpha) { return alpha != 0; });
    cairo_surface_destroy(ink);
    return outside;
}

// The clip's bounds in user units when it is made of whole-pixel rectangles there. A clip
// edge through a pixel shades each of the vectors' shapes under it, not the picture they
// make, so only such a clip shows the raster's pixels as the vectors'.
bool ClipIsWholePixels(cairo_t* cr, double& x1, double& y1, double& x2, double& y2)
{
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    x1 = y1 = x2 = y2 = 0;
    for (int i = 0; whole && i < list->num_rectangles; ++i)
    {
        const cairo_rectangle_t& r = list->rectangles[i];
        whole = IsWholePixel(r.x) && IsWholePixel(r.y) && IsWholePixel(r.x + r.width) && IsWholePixel(r.y + r.height);
        const double left = std::round(r.x), top = std::round(r.y);
        const double right = std::round(r.x + r.width), bottom = std::round(r.y + r.height);
        x1 = i == 0 ? left : std::min(x1, left);
        y1 = i == 0 ? top : std::min(y1, top);
        x2 = i == 0 ? right : std::max(x2, right);
        y2 = i == 0 ? bottom : std::max(y2, bottom);
    }
    cairo_rectangle_list_destroy(list);
    return whole;
}

} // namespace

void CSharedSVGResource::SetDrawsVectorsOnly(bool vectorsOnly)
{
    gSVGResourceVectorsOnly.store(vectorsOnly, std::memory_order_relaxed);
}

CSharedSVGResource::CSharedSVGResource(CDocument* document, IGraphicResourcesManager* manager,
                                       const char* path, double scale)
    : m_Document(document), m_Manager(manager), m_Path(path), m_Scale(scale),
      m_Size(SVGWholeUnits(document->Get()->GetWidth() * scale),
             SVGWholeUnits(document->Get()->GetHeight() * scale))
{
}

CSharedSVGResource::~CSharedSVGResource()
{
    ForgetScreen();
    delete m_Raster;
    m_Document->Release();
}

void CSharedSVGResource::Draw(IDrawSurface& surface)
{
    if (DrawFromRaster(surface))
        return;
    const IConstSVGImage& image = *m_Document->Get();
    // Kept to this draw: the caller's transform stays as it was.
    surface.SaveState();
    if (image.GetWidth() > 0 && image.GetHeight() > 0)
        surface.GetTransform().Scale(m_Size.width / image.GetWidth(), m_Size.height / image.GetHeight());
    image.Draw(surface);
    surface.RestoreState();
}

void CSharedSVGResource::ForgetScreen()
{
    if (m_ScreenPattern != nullptr)
        cairo_pattern_destroy(m_ScreenPattern);
    m_ScreenPattern = nullptr;
    if (m_ScreenPixels != nullptr)
        cairo_surface_destroy(m_ScreenPixels);
    m_ScreenPixels = nullptr;
    delete m_Screen;
    m_Screen = nullptr;
}

bool CSharedSVGResource::InkFitsThePicture()
{
    if (m_InkFits < 0)
    {
        const IConstSVGImage& image = *m_Document->Get();
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* cr = cairo_create(recording);
        {
            CairoDrawSurface vectors(cr);
            image.Draw(vectors);
        }
        cairo_destroy(cr);
        m_InkFits = cairo_surface_status(recording) == CAIRO_STATUS_SUCCESS &&
                            !HasInkOutside(recording, image.GetWidth(), image.GetHeight())
                        ? 1
                        : 0;
        cairo_surface_destroy(recording);
    }
    return m_InkFits == 1;
}

bool CSharedSVGResource::DrawFromRaster(IDrawSurface& surface)
{
    auto* cairoSurface = dynamic_cast<CairoDrawSurface*>(&surface);
    if (gSVGResourceVectorsOnly.load(std::memory_order_relaxed) || cairoSurface == nullptr)
        return false;
    cairo_t* cr = cairoSurface->GetCairo();
    // The vectors take the caller's operator, antialiasing and line style; the raster has
    // cairo's own.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT || cairo_get_line_cap(cr) != CAIRO_LINE_CAP_BUTT ||
        cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER || cairo_get_miter_limit(cr) != 10.0 ||
        cairo_get_tolerance(cr) != 0.1 || cairo_get_dash_count(cr) != 0)
        return false;

    // User units to target pixels: only a plain scale with the picture's corner on a pixel
    // corner shows the raster's pixels as they are.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_surface_t* target = cairo_get_target(cr);
    double deviceX = 1, deviceY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(target, &deviceX, &deviceY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    const double scale = matrix.xx * deviceX;
    if (matrix.xy != 0 || matrix.yx != 0 || !(scale > 0) || std::abs(matrix.yy * deviceY - scale) > 1e-9 * scale)
        return false;
    const double left = matrix.x0 * deviceX + offsetX, top = matrix.y0 * deviceY + offsetY;
    const double width = m_Size.width * scale, height = m_Size.height * scale;
    if (!IsWholePixel(left) || !IsWholePixel(top) || !IsWholePixel(width) || !IsWholePixel(height))
        return false;

    if (m_ScreenScale != scale)
    {
        ForgetScreen();
        m_ScreenScale = scale;
        // The caches' rendition of (path, scale x device scale) is the vectors' picture inside
        // the picture's rectangle when its pixels are the picture's size at this device scale.
        m_Screen = GetBitmap(scale);
        const Core::C2DSize wanted(SVGWholeUnits(width), SVGWholeUnits(height));
        if (m_Screen != nullptr &&
            (m_Screen->GetSize() != wanted || m_Screen->GetBitsPerPixel() != 32 || m_Screen->GetPixels() == nullptr))
            ForgetScreen();
        if (m_Screen != nullptr)
        {
            // Made once with the rendition: the rendition's pixels stay where they are.
            m_ScreenPixels = CreateCairoSurfaceForBitmap(*m_Screen, target);
            if (m_ScreenPixels != nullptr)
            {
                m_ScreenPattern = cairo_pattern_create_for_surface(m_ScreenPixels);
                cairo_pattern_set_filter(m_ScreenPattern, CAIRO_FILTER_NEAREST);
            }
            if (m_ScreenPixels == nullptr || cairo_pattern_status(m_ScreenPattern) != CAIRO_STATUS_SUCCESS)
                ForgetScreen();
        }
    }
    if (m_Screen == nullptr)
        return false;
    cairo_save(cr);
    cairo_matrix_t onPixels;
    cairo_matrix_init(&onPixels, 1.0 / deviceX, 0, 0, 1.0 / deviceY, (std::round(left) - offsetX) / deviceX,
                      (std::round(top) - offsetY) / deviceY);
    cairo_set_matrix(cr, &onPixels);
    // Only the pixels the clip lets through: one frame of a strip, not the strip.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!ClipIsWholePixels(cr, x1, y1, x2, y2) ||
        // Ink that leaves the picture's rectangle is not in the raster; a clip inside the
        // rectangle hides it from the vectors too.
        ((x1 < 0 || y1 < 0 || x2 > width || y2 > height) && !InkFitsThePicture()))
    {
        cairo_restore(cr);
        return false;
    }
    x1 = std::max(x1, 0.0);
    y1 = std::max(y1, 0.0);
    x2 = std::min(x2, width);
    y2 = std::min(y2, height);
    if (x2 > x1 && y2 > y1)
    {
        cairo_set_source(cr, m_ScreenPattern);
        cairo_new_path(cr);
        cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return true;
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
