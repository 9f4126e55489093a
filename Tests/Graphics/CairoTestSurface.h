/*
 * Routes the bitmap code's drawing calls to a real cairo context, so a test can look at the pixels
 * that come out. Install puts Make in as the process's surface maker and returns a scope that puts
 * the earlier maker back. Drawing calls go straight to the context, while colours and bitmaps pass
 * through the nested selector, which works on the same context pointer. SurfaceOf turns a bitmap
 * into a cairo surface for that selector.
 */
#pragma once

#include "RecordingDrawSurface.h"

#include "Graphics/CairoDrawSurface.h"
#include "Graphics/CairoDrawSurfaceMaker.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <cairo.h>

namespace CorvelTest
{

// Bitmaps' maker of drawing surfaces is the whole process's: a stand-in installed for a test
// must not outlive it, or later tests draw through it.
class CDrawSurfaceMakerScope
{
public:
    explicit CDrawSurfaceMakerScope(Corvel::Graphics::CairoDrawSurfaceMaker maker)
        : m_Replaced(Corvel::Graphics::SetCairoDrawSurfaceMaker(maker))
    {
    }
    // Puts back what was installed before, not a fixed default, so nested scopes unwind correctly
    // when they end in reverse order.
    ~CDrawSurfaceMakerScope() { Corvel::Graphics::SetCairoDrawSurfaceMaker(m_Replaced); }
    // A copy would restore the earlier maker a second time, possibly while another scope is
    // active.
    CDrawSurfaceMakerScope(const CDrawSurfaceMakerScope&) = delete;
    CDrawSurfaceMakerScope& operator=(const CDrawSurfaceMakerScope&) = delete;

private:
    Corvel::Graphics::CairoDrawSurfaceMaker m_Replaced;
};

// A stand-in for the cairo drawing surface, with just the calls the bitmap code makes
// (transform, rectangles, clip, bitmap and colour sources, paint, fill). Bitmaps are
// taken through their native context or, for plain 32-bit memory, their pixels.
class CairoTestSurface : public RecordingDrawSurface
{
public:
    // Takes a reference of its own, which the destructor gives back, so the caller may drop its
    // context first.
    explicit CairoTestSurface(cairo_t* cairo) : m_Cairo(cairo_reference(cairo)) {}
    ~CairoTestSurface() override { cairo_destroy(m_Cairo); }

    static Corvel::Graphics::IDrawSurface* Make(cairo_t* cairo) { return new CairoTestSurface(cairo); }
    cairo_t* GetCairo() const { return m_Cairo; }
    // Bitmaps make this surface until the scope ends.
    [[nodiscard]] static CDrawSurfaceMakerScope Install() { return CDrawSurfaceMakerScope(&Make); }

    // The caller owns the returned surface and must destroy it. Null means the bitmap has neither
    // a native context nor 32-bit pixels.
    static cairo_surface_t* SurfaceOf(const Corvel::Graphics::IBitmap& bitmap)
    {
        if (bitmap.GetNativeContext() != nullptr)
            return CGBitmapContextCreateCairoSurface(bitmap.GetNativeContext());
        if (bitmap.GetBitsPerPixel() != 32 || bitmap.GetPixels() == nullptr)
            return nullptr;
        const auto size = bitmap.GetSize();
        // Cairo uses this memory in place, so the pixels must outlive the surface. Rows are taken
        // as unpadded: a width of 20 gives a stride of 80 bytes.
        return cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(const_cast<void*>(bitmap.GetPixels())), CAIRO_FORMAT_ARGB32, size.width,
            size.height, 4 * size.width);
    }

    Corvel::Graphics::IDrawPatternSelect& GetSource() override { return m_Selector; }
    void Paint() override { cairo_paint(m_Cairo); }
    void PaintWithAlpha(double alpha) override { cairo_paint_with_alpha(m_Cairo, alpha); }
    // The path survives filling and clipping, so a caller has to Clear before it starts another
    // shape.
    void FillPath() override { cairo_fill_preserve(m_Cairo); }
    void ClipWithPath() override { cairo_clip_preserve(m_Cairo); }
    void SaveState() override { cairo_save(m_Cairo); }
    void RestoreState() override { cairo_restore(m_Cairo); }
    void Rectangle(double x, double y, double w, double h) override { cairo_rectangle(m_Cairo, x, y, w, h); }
    void Clear() override { cairo_new_path(m_Cairo); }
    void Translate(double x, double y) override { cairo_translate(m_Cairo, x, y); }
    void Scale(double sx, double sy) override { cairo_scale(m_Cairo, sx, sy); }

private:
    class Selector : public Corvel::Graphics::IDrawPatternSelect
    {
    public:
        explicit Selector(cairo_t*& cairo) : m_Cairo(cairo) {}
        void SetRGB(double r, double g, double b) override { cairo_set_source_rgb(m_Cairo, r, g, b); }
        void SetRGBA(double r, double g, double b, double a) override { cairo_set_source_rgba(m_Cairo, r, g, b, a); }
        void SetBitmap(const Corvel::Graphics::IBitmap& bitmap, double x, double y,
                       Corvel::Graphics::PatternExtend extend, Corvel::Graphics::PatternFilter filter) override
        {
            cairo_surface_t* surface = SurfaceOf(bitmap);
            if (surface == nullptr)
            {
                // A fully transparent source replaces the previous one, which a following Paint
                // would otherwise still use.
                cairo_set_source_rgba(m_Cairo, 0, 0, 0, 0);
                return;
            }
            // Cairo wants the place of the surface's origin, hence the signs: with x 3 and y 4,
            // bitmap pixel (3, 4) lands on the user-space origin.
            cairo_set_source_surface(m_Cairo, surface, -x, -y);
            // Extend and filter belong to the pattern just created by setting the source, so they
            // must follow that call. The casts keep the numbers, so the enumerators must match
            // cairo's.
            cairo_pattern_set_extend(cairo_get_source(m_Cairo), static_cast<cairo_extend_t>(extend));
            cairo_pattern_set_filter(cairo_get_source(m_Cairo), static_cast<cairo_filter_t>(filter));
            // The source pattern holds its own reference; this drops only the one from SurfaceOf.
            cairo_surface_destroy(surface);
        }

    private:
        cairo_t*& m_Cairo;
    };

    cairo_t* m_Cairo;
    Selector m_Selector{m_Cairo};
};

} // namespace CorvelTest
