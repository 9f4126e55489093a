/*
 * Joins cairo to CoreGraphics bitmap contexts so that both can draw on the same pixels. Making a
 * drawing surface first moves the native scale into the cairo surface, then saves the native
 * state, then opens the cairo context; the adapted surface goes back to that saved state before
 * native drawing and on detaching. For native drawing, the cairo transform and clip can be carried
 * over to the native context, transform first. The rest turns bitmaps into cairo surfaces and
 * back, and finds the native context or colour space behind a surface.
 */
#include "Graphics/CairoGlue.h"

#include "Graphics/CAdaptedCairoSurface.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CCairoBitmap.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace Corvel::Graphics
{

namespace
{
// Cairo tells user data keys apart by address, so the value carries no meaning; setter and getter
// must share this one object.
const cairo_user_data_key_t kColorSpaceKey{};
} // namespace

// Hands the native context back to the caller and ends cairo drawing. A second call finds the
// surface detached and returns null.
CGContextRef CAdaptedCairoSurface::DetachNativeContext()
{
    if (!m_Attached)
        return nullptr;
    // Must run while the context is still attached, or the override below skips its restore. That
    // override leaves one saved state on the stack, which the restore further down pops.
    BeginNativeDrawing();
    ReleaseCairo();
    m_Attached = false;
    CGContextRef native = m_NativeContext;
    // Gives back the state saved when the cairo context was made.
    CGContextRestoreGState(native);
    m_NativeContext = nullptr;
    return native;
}

void CAdaptedCairoSurface::BeginNativeDrawing()
{
    CairoDrawSurface::BeginNativeDrawing();
    if (m_Attached && m_NativeContext != nullptr)
    {
        // Restoring and saving again returns to the base state yet keeps one copy of it on the
        // stack, so native drawing can begin repeatedly and a detach still has a state to pop.
        CGContextRestoreGState(m_NativeContext);
        CGContextSaveGState(m_NativeContext);
    }
}

IAdaptedDrawSurface* CreateAdaptedDrawSurface(CGContextRef nativeContext, int width, int height)
{
    if (nativeContext == nullptr)
        return nullptr;
    cairo_t* cairo = CreateCairoContextForCGContext(nativeContext, width, height);
    if (cairo == nullptr)
        return nullptr;
    IAdaptedDrawSurface* surface = new (std::nothrow) CAdaptedCairoSurface(cairo, nativeContext);
    // Drops the creator's reference; the surface holds its own.
    cairo_destroy(cairo);
    return surface;
}

cairo_t* CreateCairoContextForCGContext(CGContextRef nativeContext, int width, int height)
{
    if (nativeContext == nullptr)
        return nullptr;
    const CGAffineTransform transform = CGContextGetCTM(nativeContext);
    // Magnitudes only, so a flip stays in the native transform. With a = 2, d = -2 and a width of
    // 100, the transform is left with 1 and -1 and the width becomes 200 pixels.
    double sx = std::fabs(transform.a), sy = std::fabs(transform.d);
    if (transform.a != 0 && transform.d != 0)
    {
        CGContextScaleCTM(nativeContext, 1 / sx, 1 / sy);
        if (width >= 0)
            width = static_cast<int>(width * sx + 0.5);
        if (height >= 0)
            height = static_cast<int>(height * sy + 0.5);
    }
    else
    {
        // A quarter turn: the scale is not on the diagonal; draw in pixels.
        sx = sy = 1;
    }
    if (width < 0 || height < 0)
    {
        // Read after the rescale, so the box is already in pixels. The far edge is taken because
        // the size counts from the user-space origin, not from the box's corner.
        const CGRect box = CGContextGetClipBoundingBox(nativeContext);
        if (width < 0)
            width = static_cast<int>(box.origin.x + box.size.width);
        if (height < 0)
            height = static_cast<int>(box.origin.y + box.size.height);
    }
    cairo_surface_t* surface = CGBitmapContextCreateCairoSurface(nativeContext);
    if (surface == nullptr)
        return nullptr;
    // As a drawing target does on the platform: the state to go back to after native
    // drawing and when the surface lets the context go.
    CGContextSaveGState(nativeContext);
    // The context's pixels run top-down while its device space runs bottom-up, so a
    // y-down user space lands at (tx, height - ty) in pixels.
    const CGAffineTransform pixels = CGContextGetCTM(nativeContext);
    const double surfaceHeight = cairo_image_surface_get_height(surface);
    const double surfaceWidth = cairo_image_surface_get_width(surface);
    const double offsetX = pixels.tx;
    // With a flipped transform, a surface 400 pixels high and ty = 300, the view starts 100 rows
    // down.
    const double offsetY = pixels.d < 0 ? surfaceHeight - pixels.ty : 0.0;
    cairo_surface_set_device_scale(surface, sx, sy);
    cairo_surface_set_device_offset(surface, offsetX, offsetY);
    cairo_t* cairo = cairo_create(surface);
    cairo_surface_destroy(surface);
    // cairo_create reports failure through the status, not through null. The native state saved
    // above has to be popped here, as no adapted surface will exist to do it.
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(cairo);
        CGContextRestoreGState(nativeContext);
        return nullptr;
    }
    // The view may cover only part of the backing.
    if (offsetX > 0 || offsetY > 0 || offsetX + width < surfaceWidth || offsetY + height < surfaceHeight)
    {
        // Cairo multiplies user units by the device scale, so the pixel size is divided back: 200
        // pixels at scale 2 are 100 units.
        cairo_rectangle(cairo, 0, 0, width / sx, height / sy);
        cairo_clip(cairo);
    }
    return cairo;
}

cairo_surface_t* CreateCairoSurfaceForBitmap(const IBitmap& bitmap, cairo_surface_t*)
{
    const int depth = bitmap.GetBitsPerPixel();
    const Core::C2DSize size = bitmap.GetSize();
    const void* pixels = bitmap.GetPixels();
    if (pixels != nullptr && (depth == 32 || depth == 8 || depth == 1))
    {
        const cairo_format_t format =
            depth == 32 ? CAIRO_FORMAT_ARGB32 : (depth == 8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_A1);
        // The surface borrows the bitmap's pixels without copying, so they must outlive it, and it
        // should only be read from, since the cast drops const. Rows must follow cairo's stride, a
        // multiple of four bytes: an 8-bit bitmap 5 pixels wide needs 8 bytes a row.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(const_cast<void*>(pixels)), format, size.width, size.height,
            cairo_format_stride_for_width(format, size.width));
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            return surface;
        cairo_surface_destroy(surface);
    }
    // 16-bit pixels and contexts without addressable memory go through the context's own
    // surface, which converts them.
    return CGBitmapContextCreateCairoSurface(bitmap.GetNativeContext());
}

CGContextRef GetCGContextOfSurface(cairo_surface_t* surface)
{
    return CGBitmapContextOfCairoSurface(surface);
}

CGContextRef GetCGContextOfCairoContext(cairo_t* cairo)
{
    return cairo != nullptr ? GetCGContextOfSurface(cairo_get_target(cairo)) : nullptr;
}

// The native context's own colour space wins over one attached with SetSurfaceColorSpace. The
// result is borrowed either way.
CGColorSpaceRef GetTargetColorSpace(cairo_surface_t* surface)
{
    if (surface == nullptr)
        return nullptr;
    if (CGContextRef native = AsBitmapContext(GetCGContextOfSurface(surface)))
        if (CGColorSpaceRef space = CGBitmapContextGetColorSpace(native))
            return space;
    return static_cast<CGColorSpaceRef>(cairo_surface_get_user_data(surface, &kColorSpaceKey));
}

void SetSurfaceColorSpace(cairo_surface_t* surface, CGColorSpaceRef colorSpace)
{
    // With no destroy callback cairo never releases the colour space, so the caller must keep it
    // alive for as long as the surface may be asked for it.
    if (surface != nullptr)
        cairo_surface_set_user_data(surface, &kColorSpaceKey, colorSpace, nullptr);
}

IBitmap* CreateBitmapForCairoSurface(cairo_surface_t* surface)
{
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    if (CGContextRef native = AsBitmapContext(GetCGContextOfSurface(surface)))
    {
        auto* adapter = new (std::nothrow) CBitmapAdapter(native);
        if (adapter != nullptr)
            adapter->DisownContext();
        return adapter;
    }
    return new (std::nothrow) CCairoBitmap(surface);
}

IBitmap* CreateBitmapForCairoContext(cairo_t* cairo)
{
    return cairo != nullptr ? CreateBitmapForCairoSurface(cairo_get_target(cairo)) : nullptr;
}

bool SaveBitmapAsPNG(const IBitmap& bitmap, const char* path)
{
    if (path == nullptr)
        return false;
    cairo_surface_t* surface = CreateCairoSurfaceForBitmap(bitmap, nullptr);
    if (surface == nullptr)
        return false;
    const bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool IsNativeScaleApplied(cairo_t*, CGContextRef)
{
    return true;
}

void ApplyCairoTransformToCGContext(cairo_t* cairo, CGContextRef nativeContext)
{
    if (cairo == nullptr || nativeContext == nullptr)
        return;
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(cairo_get_target(cairo), &sx, &sy);
    // The device offset is already the native transform's translation.
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, sx, sy);
    // The user matrix applies first and the device scale second, so translations are scaled too: a
    // shift of 10 at scale 2 becomes 20 pixels.
    cairo_matrix_multiply(&matrix, &matrix, &scale);
    // This adds to the current native transform, so it belongs once on top of the base state; a
    // second call would apply the scale again.
    CGContextConcatCTM(nativeContext,
                       CGAffineTransform{matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0});
}

void ApplyCairoClipToCGContext(cairo_t* cairo, CGContextRef nativeContext)
{
    if (cairo == nullptr || nativeContext == nullptr)
        return;
    // Cairo gives these rectangles in user space, so the native context must already carry the
    // cairo transform, or the clip lands in the wrong place.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cairo);
    if (list != nullptr && list->status == CAIRO_STATUS_SUCCESS)
    {
        std::vector<CGRect> rects;
        rects.reserve(static_cast<std::size_t>(list->num_rectangles));
        for (int i = 0; i < list->num_rectangles; ++i)
        {
            const cairo_rectangle_t& r = list->rectangles[i];
            rects.push_back(CGRect{{r.x, r.y}, {r.width, r.height}});
        }
        CGContextClipToRects(nativeContext, rects.data(), rects.size());
        cairo_rectangle_list_destroy(list);
        return;
    }
    // The clip cannot be listed as user-space rectangles, as can happen under a rotation, so its
    // bounding box stands in. Native drawing may then reach pixels that cairo itself would clip.
    cairo_rectangle_list_destroy(list);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
    if (x2 - x1 == 0 || y2 - y1 == 0)
        return;
    const CGRect box{{x1, y1}, {x2 - x1, y2 - y1}};
    CGContextClipToRects(nativeContext, &box, 1);
}

} // namespace Corvel::Graphics
