// A CURVE_GRAPH of 1000 x 300 built from a skin and drawn at scale 2 through the skin's
// white root, against a curve graph widget made by hand with the same curve and pen, drawn
// alone over the same white paint into pixels of the same size. Both sides make their
// cairo context per frame, as a drawing pass does. Goal: at most 1.1x.

#include "Bench/Support/PairedTimes.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Graphics/CairoDrawSurface.h"
#include "Math/CConstantFunction.h"
#include "Tests/AppEngine/SkinUI/CSkinBuild.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

using namespace Corvel;
using Corvel::Bench::CPairedTimes;
using DataModel::GUIWidgets::CGUICurveViewer;

namespace
{

constexpr int kWidth = 1000;
constexpr int kHeight = 300;

// A response-like curve in decibels.
class CResponseCurve : public Math::CConstantFunction
{
public:
    double Evaluate(double x) const override { return 12.0 * std::sin(x * 0.0005) * std::exp(-x * 0.0001); }
};

// Draws the graphics into the surface at twice the scale, through one context per frame.
template <class Draw> void DrawAtScaleTwo(cairo_surface_t* target, Draw draw)
{
    cairo_t* cr = cairo_create(target);
    {
        Graphics::CairoDrawSurface surface(cr);
        draw(cr, surface);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

void BM_DrawSkinCurveGraphAtScaleTwo(benchmark::State& state)
{
    CResponseCurve function;
    DataModel::Objects::CCaptureCurve curve(&function, 0);
    auto& info = curve.GetInfo();
    info.GetXAxisInfo().SetMaxValue(20000);
    info.GetYAxisInfo().SetMinValue(-24);
    info.GetYAxisInfo().SetMaxValue(24);
    info.GetYAxisInfo().SetDefaultValue(0);

    Test::CSkinBuild build;
    build.root.SetSize(Core::C2DSize(kWidth, kHeight));
    const bool built =
        build.ready &&
        build.Build(R"(<CURVE_GRAPH width="1000" height="300" color="#28C85A" line_width="1.5"/>)",
                    std::filesystem::temp_directory_path().string());
    auto* ours =
        built && !build.Widgets().empty() ? dynamic_cast<CGUICurveViewer*>(build.Widgets().front()) : nullptr;
    if (ours == nullptr)
    {
        state.SkipWithError("the skin did not build its curve graph");
        return;
    }
    build.LayOut();
    ours->GetViewer().SetCurve(&curve);

    // The same widget as the element makes it, alone.
    CGUICurveViewer alone(&curve);
    DataModel::GUIWidgets::CCurveGraphics& graphics = alone.GetCurveGraphics();
    graphics.SetSize(Core::C2DSize(kWidth, kHeight));
    graphics.SetColor(Core::CColor(0x28, 0xC8, 0x5A));
    graphics.SetLineWidth(1.5);
    graphics.SetAntiAlias(true);
    graphics.SetAntiAliasMode(Graphics::kAntialiasBest);

    cairo_surface_t* skinPixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kWidth, 2 * kHeight);
    cairo_surface_t* widgetPixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kWidth, 2 * kHeight);
    cairo_surface_set_device_scale(skinPixels, 2, 2);
    cairo_surface_set_device_scale(widgetPixels, 2, 2);
    const auto drawOurs = [&]
    {
        DrawAtScaleTwo(skinPixels,
                       [&](cairo_t*, Graphics::IDrawSurface& s) { build.root.GetRecursiveGraphics()->Draw(s); });
    };
    const auto drawAlone = [&]
    {
        DrawAtScaleTwo(widgetPixels,
                       [&](cairo_t* cr, Graphics::IDrawSurface& s)
                       {
                           cairo_save(cr);
                           cairo_set_source_rgb(cr, 1, 1, 1);
                           cairo_paint(cr);
                           cairo_restore(cr);
                           graphics.Draw(s);
                       });
    };
    // Both sides must draw the same curve, and a curve at all.
    drawOurs();
    drawAlone();
    const int count = cairo_image_surface_get_stride(skinPixels) / 4 * 2 * kHeight;
    const auto* skinData = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(skinPixels));
    const auto* aloneData =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(widgetPixels));
    int differing = 0;
    int curvePixels = 0;
    for (int i = 0; i < count; ++i)
    {
        differing += skinData[i] != aloneData[i] ? 1 : 0;
        curvePixels += (skinData[i] & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
    }
    state.counters["differing_pixels"] = differing;
    state.counters["curve_pixels"] = curvePixels;
    if (curvePixels == 0)
        state.SkipWithError("the skin's graph drew no curve");
    else if (differing != 0)
        state.SkipWithError("the skin's graph and the widget alone drew different curves");
    else
        CPairedTimes("widget", 8).Run(state, drawOurs, drawAlone);
    cairo_surface_destroy(skinPixels);
    cairo_surface_destroy(widgetPixels);
    ours->GetViewer().SetCurve(nullptr);
}

} // namespace

BENCHMARK(BM_DrawSkinCurveGraphAtScaleTwo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
