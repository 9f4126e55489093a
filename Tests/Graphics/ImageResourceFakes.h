/*
 * Stands in for the real image resources and draw surfaces, so that a test can steer their answers
 * and read back what happened. BitmapResource reports each draw, query and its own end to a
 * ResourceLog that the test holds. ScaledCairoSurface produces real pixels through a cairo
 * context, and ScaledRecordingSurface only logs and calculates; both report a device scale and
 * snap points to whole device pixels. CairoCanvas supplies a cairo target of a known scale and
 * colour, whose pixels can be compared afterwards.
 */
#pragma once

#include "Graphics/BitmapUtilities.h"
#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/ISharedBitmap.h"
#include "Graphics/ISharedImageResource.h"

#include "CairoTestSurface.h"
#include "RecordingDrawSurface.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace CorvelTest
{

// What a fake resource was asked, kept by the test so that it outlives the resource.
struct ResourceLog
{
    // Resources that share one log add up here.
    int destroyed = 0;
    int draws = 0;
    std::vector<bool> hints;
    std::vector<double> opacities;
    std::vector<Corvel::Core::C2DPoint> hitPoints;
};

// A picture over a 32-bit bitmap that it owns, drawn at its pixel size.
class BitmapResource : public Corvel::Graphics::ISharedImageResource
{
public:
    // Takes ownership of the bitmap, which must not be null because the size and the drawing read
    // through it. The log stays the caller's and has to outlive the resource; null turns the
    // recording off.
    BitmapResource(Corvel::Graphics::CDIBBitmap* bitmap, ResourceLog* log = nullptr)
        : m_Bitmap(bitmap), m_Log(log)
    {
    }
    ~BitmapResource() override
    {
        if (m_Log)
            ++m_Log->destroyed;
    }

    // Fixed answers that a test may change between calls. They are not worked out from the bitmap:
    // transparent stays false even when the pixels have alpha.
    bool transparent = false;
    bool acceptsOpacity = true;
    bool givesBitmap = true;
    bool hitAnswer = true;

    void Draw(Corvel::Graphics::IDrawSurface& surface) override
    {
        if (m_Log)
            ++m_Log->draws;
        // A surface that only records gets one log entry in place of pixels. The second cast keeps
        // a cairo surface out of this branch even when it passes the first one.
        if (auto* recording = dynamic_cast<RecordingDrawSurface*>(&surface);
            recording && !dynamic_cast<CairoTestSurface*>(&surface))
        {
            recording->Log("Resource.Draw");
            return;
        }
        Corvel::Graphics::DrawBitmapPart(surface, *m_Bitmap, {0, 0}, {0, 0}, m_Bitmap->GetSize());
    }
    bool HitTest(const Corvel::Core::C2DPoint& point) override
    {
        if (m_Log)
            m_Log->hitPoints.push_back(point);
        return hitAnswer;
    }
    bool SetOpacity(double opacity) override
    {
        // Logged before the answer, so a refused opacity shows up as well.
        if (m_Log)
            m_Log->opacities.push_back(opacity);
        return acceptsOpacity;
    }
    Corvel::Core::C2DSize GetSize() const override { return m_Bitmap->GetSize(); }
    Corvel::Graphics::ISharedBitmap* GetBitmap(double scale) override
    {
        if (!givesBitmap)
            return nullptr;
        // The comparison is exact: 1.0 shares the bitmap held here, while 1.0001 already goes
        // through resampling.
        return scale == 1.0 ? m_Bitmap->Share() : Corvel::Graphics::ResampleBitmap(*m_Bitmap, scale);
    }
    bool HasTransparency() const override { return transparent; }
    void SetScaledDrawingHint(bool scaled) override
    {
        if (m_Log)
            m_Log->hints.push_back(scaled);
    }
    const void* GetNativeHandle() const override { return m_Bitmap->GetNativeContext(); }

    // The reference is good only while the resource lives; Draw reads the same bitmap, so changes
    // show in the next draw.
    Corvel::Graphics::CDIBBitmap& GetPixels() { return *m_Bitmap; }

private:
    std::unique_ptr<Corvel::Graphics::CDIBBitmap> m_Bitmap;
    ResourceLog* m_Log;
};

// A bitmap of the size filled with one opaque colour per quadrant.
inline Corvel::Graphics::CDIBBitmap* MakeQuadrantBitmap(int width, int height, std::uint32_t topLeft,
                                                        std::uint32_t topRight, std::uint32_t bottomLeft,
                                                        std::uint32_t bottomRight)
{
    // The caller owns the result and can hand it straight to BitmapResource. The colours are
    // stored as given, so each needs 0xFF in its top byte to be opaque.
    auto* bitmap = new Corvel::Graphics::CDIBBitmap(Corvel::Core::C2DSize(width, height), 32);
    auto* pixels = static_cast<std::uint32_t*>(bitmap->GetPixels());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // With an odd size the middle goes right and down: at width 5 the split is at 2,
            // giving columns 0 and 1 to the left and 2 to 4 to the right.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            pixels[y * width + x] =
                bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft);
        }
    return bitmap;
}

// The cairo stand-in with a real clip and the device-scale arithmetic of the surface
// contract, over a target that may carry a device scale.
class ScaledCairoSurface : public CairoTestSurface
{
public:
    // Holds a reference of its own, given back in the destructor, so m_Own stays valid even if the
    // caller drops its context first.
    explicit ScaledCairoSurface(cairo_t* cairo) : CairoTestSurface(cairo), m_Own(cairo_reference(cairo)) {}
    ~ScaledCairoSurface() override { cairo_destroy(m_Own); }

    static Corvel::Graphics::IDrawSurface* Make(cairo_t* cairo) { return new ScaledCairoSurface(cairo); }
    // The caller has to keep the scope in a variable, since an ignored one would be destroyed at
    // the end of the statement.
    [[nodiscard]] static CDrawSurfaceMakerScope Install() { return CDrawSurfaceMakerScope(&Make); }

    Corvel::Graphics::IDrawClipping& GetClipping() override { return m_Clipping; }

    std::pair<double, double> GetDeviceScale() override
    {
        // Transforms a distance and not a point, so a translation has no effect. A matrix scaling
        // by 2 on a target of device scale 1.5 gives 3, and a flipped axis gives a negative
        // factor.
        double dx = 1, dy = 1;
        cairo_matrix_t matrix;
        cairo_get_matrix(m_Own, &matrix);
        cairo_matrix_transform_distance(&matrix, &dx, &dy);
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(cairo_get_target(m_Own), &sx, &sy);
        return {dx * sx, dy * sy};
    }

    void SnapToDevicePixel(double& x, double& y) override
    {
        cairo_matrix_t matrix;
        cairo_get_matrix(m_Own, &matrix);
        cairo_matrix_transform_point(&matrix, &x, &y);
        // The offset counts in device pixels, so it is added after the scale. With scale 2, no
        // offset and an identity matrix, 1.3 becomes 2.6, rounds to 3 and comes back as 1.5.
        double sx = 1, sy = 1, ox = 0, oy = 0;
        cairo_surface_get_device_scale(cairo_get_target(m_Own), &sx, &sy);
        cairo_surface_get_device_offset(cairo_get_target(m_Own), &ox, &oy);
        sx = sx == 0 ? 1 : sx;
        sy = sy == 0 ? 1 : sy;
        x = (std::round(x * sx + ox) - ox) / sx;
        y = (std::round(y * sy + oy) - oy) / sy;
        // Inverted in place to return to user space, so the forward transform must be done by now.
        cairo_matrix_invert(&matrix);
        cairo_matrix_transform_point(&matrix, &x, &y);
    }

private:
    class Clipping : public Corvel::Graphics::IDrawClipping
    {
    public:
        explicit Clipping(cairo_t*& cairo) : m_Cairo(cairo) {}
        Corvel::Geometry::Rectangle<double> GetClipExtents() override
        {
            double x1, y1, x2, y2;
            cairo_clip_extents(m_Cairo, &x1, &y1, &x2, &y2);
            // Cairo gives two corners, the rectangle wants a size: x from 10 to 30 becomes a width
            // of 20.
            return {x1, y1, x2 - x1, y2 - y1};
        }
        Corvel::Graphics::CClipRectangleIterator* GetClipRectangles() override { return nullptr; }
        bool IsInClip(double x, double y) override { return cairo_in_clip(m_Cairo, x, y); }

    private:
        cairo_t*& m_Cairo;
    };

    cairo_t* m_Own;
    Clipping m_Clipping{m_Own};
};

// The recording surface with a device scale and a position of the drawable on the
// device grid (a translation in user units), snapping as the surface contract says.
class ScaledRecordingSurface : public RecordingDrawSurface
{
public:
    // A scaleY of 0 means the same as scale. Neither factor may end up 0, because the snapping
    // divides by them.
    ScaledRecordingSurface(double scale, double originX = 0, double originY = 0, double scaleY = 0)
        : m_ScaleX(scale), m_ScaleY(scaleY == 0 ? scale : scaleY), m_OriginX(originX), m_OriginY(originY)
    {
    }
    std::pair<double, double> GetDeviceScale() override { return {m_ScaleX, m_ScaleY}; }
    void SnapToDevicePixel(double& x, double& y) override
    {
        // Logs the point as it came in, before rounding. With scale 2 and origin 0.25, an x of 1
        // lies at 2.5 pixels, rounds to 3 and returns as 1.25.
        Log("SnapToDevicePixel", {x, y});
        x = std::round((x + m_OriginX) * m_ScaleX) / m_ScaleX - m_OriginX;
        y = std::round((y + m_OriginY) * m_ScaleY) / m_ScaleY - m_OriginY;
    }

private:
    double m_ScaleX;
    double m_ScaleY;
    double m_OriginX;
    double m_OriginY;
};

// An ARGB32 image surface of size x scale pixels, with that device scale, filled with
// one colour.
struct CairoCanvas
{
    cairo_surface_t* surface;
    cairo_t* cairo;

    CairoCanvas(int width, int height, double scale, double r = 1, double g = 1, double b = 1)
    {
        // Sizes are rounded to whole pixels: 3 units at scale 1.5 make 4.5, hence 5 pixels.
        surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width * scale)),
                                       static_cast<int>(std::lround(height * scale)));
        cairo_surface_set_device_scale(surface, scale, scale);
        cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, r, g, b);
        cairo_paint(cairo);
    }
    ~CairoCanvas()
    {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    // A copy would destroy both handles a second time.
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    std::uint32_t Pixel(int x, int y)
    {
        // Flushing brings pending drawing into memory before it is read directly. The coordinates
        // are pixels, not user units, and must lie within Width() and Height(); rows are found by
        // the stride, which is in bytes.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
    }
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    void Save(const std::string& name)
    {
        cairo_surface_flush(surface);
        cairo_surface_write_to_png(surface, name.c_str());
    }
    // The largest difference of one channel between two canvases of one size.
    int MaxDifference(CairoCanvas& other)
    {
        int worst = 0;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
            {
                // Alpha counts like the colours: 0xFF102030 against 0xFF102538 gives 8. The other
                // canvas must be at least as large as this one.
                const std::uint32_t a = Pixel(x, y), b = other.Pixel(x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            }
        return worst;
    }
};

} // namespace CorvelTest
