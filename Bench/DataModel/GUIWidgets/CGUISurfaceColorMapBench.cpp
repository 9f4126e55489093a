// A 300 x 300 surface colour map drawn in full (exactly 90 000 surface evaluations)
// against a plain loop that evaluates the same function object at the same 90 000 points, colours
// each value with the same two-colour scale into a cairo image and paints that image
// once: goal at most 1.3x.

#include "DataModel/CCaptureSurface.h"
#include "DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Graphics/CBitmap.h"
#include "Graphics/ColorScale.h"
#include "Graphics/IDrawSurface.h"
#include "Math/CConstantBinaryFunction.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SamePixels.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{

using namespace Corvel;

// Times a full draw of the colour map widget against a hand-written cairo loop over the same 300 x
// 300 grid. A counting function object feeds both sides, so the benchmark first confirms that one
// draw costs one evaluation per pixel. It then compares the two pictures and enters the timed run
// only if they agree. Both sides keep their own target for the whole run, and the clean-up at the
// end is repeated on the early exit.
constexpr int kMapSide = 300;

double Landscape(double x, double y)
{
    // The product of sine and cosine lies in -1 to 1, so the result stays within 0 to 1, the range
    // given to the z axis; at (0, 0) it is 0.5.
    return 0.5 + 0.5 * std::sin(6.0 * x) * std::cos(4.0 * y);
}

class CLandscape : public Math::CConstantBinaryFunction
{
public:
    double Evaluate(double x, double y) const override
    {
        ++evaluations;
        return Landscape(x, y);
    }
    // Mutable because Evaluate is const. The plain loop raises it too when handed this object, so
    // it must be read before that loop runs.
    mutable long evaluations = 0;
};

// The yardstick: the surface's function evaluated at values straight from the pixel's
// place, each value brought into the z range, colours into the image, one paint.
void PaintPlainColorMap(cairo_t* target, cairo_surface_t* image, const Math::IBinaryFunction& function,
                        double zMinimum, double zMaximum, const Graphics::ColorScale& scale)
{
    // Cairo requires a flush before its pixels are written directly, and a mark_dirty afterwards
    // so that it drops anything cached.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < kMapSide; ++row)
    {
        // Row 0 is the top and gets y = 299 / 299 = 1, row 299 gets 0; dividing by 299 rather than
        // 300 puts samples on both edges.
        const double y = static_cast<double>(kMapSide - 1 - row) / (kMapSide - 1);
        // The stride counts bytes, so it is added before the cast to 32-bit pixels.
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int column = 0; column < kMapSide; ++column)
        {
            const double z =
                std::clamp(function.Evaluate(static_cast<double>(column) / (kMapSide - 1), y), 0.0, 1.0);
            const Core::CColor color = Graphics::ColorScaleInterpolate(scale, z);
            // Alpha is full, so cairo's premultiplied format needs no scaling of the channels: (0,
            // 0, 128) becomes 0xFF000080.
            pixels[column] =
                0xFF000000u | (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | color.b;
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(target, image, 0, 0);
    cairo_paint(target);
}

void BM_SurfaceColorMapFullDraw(benchmark::State& state)
{
    CLandscape landscape;
    DataModel::Objects::CCaptureSurface surface(&landscape, 0);
    // All three axes run from 0 to 1, matching the positions and z range of the plain loop.
    for (DataModel::Objects::IParamInfo* axis :
         {&surface.GetInfo().GetXAxisInfo(), &surface.GetInfo().GetYAxisInfo(),
          &surface.GetInfo().GetZAxisInfo()})
    {
        axis->SetMinValue(0.0);
        axis->SetMaxValue(1.0);
    }
    DataModel::GUIWidgets::CGUISurfaceColorMap map;
    map.GetViewer().Connect(&surface);
    map.GetDrawer().SetLowColor(Core::CColor(0, 0, 128));
    map.GetDrawer().SetHighColor(Core::CColor(255, 255, 0));
    map.SetSize(Core::C2DSize(kMapSide, kMapSide));
    Graphics::CDIBBitmap ourTarget(Core::C2DSize(kMapSide, kMapSide), 32);
    std::unique_ptr<Graphics::IDrawSurface> ourSurface(ourTarget.CreateDrawSurface());

    // The same two end colours as the map's drawer, otherwise the pictures could not match.
    Graphics::ColorScale scale;
    Graphics::ColorScaleSetFromBytes(scale, 0, 0, 128);
    Graphics::ColorScaleUpdateFromBytes(scale, 255, 255, 0);
    cairo_surface_t* plainTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kMapSide, kMapSide);
    cairo_surface_t* plainImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kMapSide, kMapSide);
    cairo_t* plain = cairo_create(plainTarget);

    // Drops evaluations made during set-up, so the check sees those of a single draw.
    landscape.evaluations = 0;
    map.GetGraphics()->Draw(*ourSurface);
    if (landscape.evaluations != kMapSide * kMapSide)
        state.SkipWithError("a full draw does not evaluate the surface exactly once per pixel");
    // Both sides paint the same colour map.
    PaintPlainColorMap(plain, plainImage, surface.GetValue(), 0.0, 1.0, scale);
    cairo_surface_flush(plainTarget);
    const std::size_t ourStride = std::size_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kMapSide));
    const Bench::CPixelDifference difference =
        Bench::ComparePixels(static_cast<const unsigned char*>(ourTarget.GetPixels()), ourStride,
                             cairo_image_surface_get_data(plainTarget),
                             std::size_t(cairo_image_surface_get_stride(plainTarget)), kMapSide, kMapSide, 1);
    // Stored before the check, so the figure is set even when the pictures differ.
    state.counters["yardstick_max_channel_difference"] = difference.largest;
    if (!Bench::CheckSameResult(state, difference.shareAbove == 0.0 && difference.inkShare > 0.0,
                                "the map and the plain painting drew different colours"))
    {
        cairo_destroy(plain);
        cairo_surface_destroy(plainImage);
        cairo_surface_destroy(plainTarget);
        ourSurface.reset();
        map.GetViewer().Connect(nullptr);
        return;
    }

    Bench::CPairedTimes("plain_cairo", 4)
        .Run(
            state, [&] { map.GetGraphics()->Draw(*ourSurface); },
            [&] { PaintPlainColorMap(plain, plainImage, surface.GetValue(), 0.0, 1.0, scale); });
    state.counters["evaluations_per_draw"] = static_cast<double>(kMapSide * kMapSide);

    cairo_destroy(plain);
    cairo_surface_destroy(plainImage);
    cairo_surface_destroy(plainTarget);
    // The draw surface goes before the bitmap it draws into, and the viewer is disconnected while
    // the capture surface still exists.
    ourSurface.reset();
    map.GetViewer().Connect(nullptr);
}
BENCHMARK(BM_SurfaceColorMapFullDraw)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
