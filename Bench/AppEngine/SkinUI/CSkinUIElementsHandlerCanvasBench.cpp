// A canvas's render script filling 100 rectangles of 8 x 8 pixels on a 100 x 100 image,
// drawn through the canvas, against the same fills made in C++ through the drawing
// surface (the same save, colour, scale, path and fill calls). Goal: at most 3x.

#include "AppEngine/SkinUI/CScriptCanvasGraphics.h"
#include "Bench/Support/PairedTimes.h"
#include "GUI/CGraphicsLightWidget.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawTransform.h"
#include "Tests/AppEngine/SkinUI/CLinkedSkinBuild.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <string>

using namespace Corvel;
using Corvel::Bench::CPairedTimes;

namespace
{

constexpr int kSide = 100;
constexpr int kRectangles = 100;

const char kCanvasSkin[] =
    "<CANVAS width=\"100\" height=\"100\" text_color=\"#3060C0\" render_script=\""
    "Cv::Graphics::Context@ c = Cv::Graphics::GetCurrentContext();"
    "for (int i = 0; i &lt; 100; ++i) {"
    "  c.path.Clear(); c.path.Rectangle((i % 10) * 10, (i / 10) * 10, 8, 8); c.FillPath();"
    "}\"/>";

// What the canvas and its script do, written in C++.
void FillByHand(Graphics::IDrawSurface& surface)
{
    surface.SaveState();
    surface.GetSource().SetRGB(0x30 / 255.0, 0x60 / 255.0, 0xC0 / 255.0);
    surface.GetTransform().Scale(1.0, 1.0);
    Graphics::IDrawPath& path = surface.GetPath();
    for (int i = 0; i < kRectangles; ++i)
    {
        path.Clear();
        path.Rectangle((i % 10) * 10, (i / 10) * 10, 8, 8);
        surface.FillPath();
    }
    surface.RestoreState();
}

// The two pictures, pixel for pixel, after what was drawn into them.
bool SamePicture(cairo_surface_t* ours, cairo_surface_t* theirs)
{
    cairo_surface_flush(ours);
    cairo_surface_flush(theirs);
    return std::memcmp(cairo_image_surface_get_data(ours), cairo_image_surface_get_data(theirs),
                       static_cast<std::size_t>(cairo_image_surface_get_stride(ours)) * kSide) == 0;
}

void BM_RenderScriptFillingRectangles(benchmark::State& state)
{
    Test::CLinkedSkinBuild build;
    if (!build.ready || !build.Load(kCanvasSkin) || build.Widgets().empty())
    {
        state.SkipWithError("the skin did not build");
        return;
    }
    auto* widget = dynamic_cast<GUI::LightWidgets::CGraphicsLightWidget*>(build.Widgets().front());
    auto* canvas = widget != nullptr ? dynamic_cast<AppEngine::CScriptCanvasGraphics*>(widget->GetGraphics()) : nullptr;
    if (canvas == nullptr)
    {
        state.SkipWithError("no canvas");
        return;
    }
    cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_surface_t* theirs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* oursCairo = cairo_create(ours);
    cairo_t* theirsCairo = cairo_create(theirs);
    {
        Graphics::CairoDrawSurface oursSurface(oursCairo);
        Graphics::CairoDrawSurface theirsSurface(theirsCairo);
        // Both draw the same picture, checked before the timing as after it.
        canvas->Draw(oursSurface);
        FillByHand(theirsSurface);
        if (SamePicture(ours, theirs))
        {
            CPairedTimes times("cpp", 8);
            times.Run(
                state, [&] { canvas->Draw(oursSurface); }, [&] { FillByHand(theirsSurface); });
        }
        else
            state.SkipWithError("the script and the C++ calls drew different pictures");
    }
    const bool same = SamePicture(ours, theirs);
    state.counters["same_picture"] = same ? 1 : 0;
    cairo_destroy(oursCairo);
    cairo_destroy(theirsCairo);
    cairo_surface_destroy(ours);
    cairo_surface_destroy(theirs);
}
BENCHMARK(BM_RenderScriptFillingRectangles)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
