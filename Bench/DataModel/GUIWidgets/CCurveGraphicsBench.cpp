// A curve graph 1000 x 300 over a continuous x axis drawn into a bitmap, whole and through
// a 100-pixel clip, against plain cairo evaluating the same function at the same points
// and stroking the polyline on an image surface over the same pixels. Goals: exactly 1000
// evaluations per full draw, at most 102 through the clip, at most 1.5x the yardstick.
// Both sides make their cairo context per frame, as a drawing pass does.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Bench/Support/PairedTimes.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/GUIWidgets/CCurveGraphics.h"
#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Math/CConstantFunction.h"

using namespace Corvel;
using Corvel::Bench::CPairedTimes;

namespace
{

constexpr int kGraphWidth = 1000;
constexpr int kGraphHeight = 300;
constexpr int kClipLeft = 450;
constexpr int kClipWidth = 100;
constexpr double kXMax = 20000;

// A response-like curve in decibels; counts its evaluations.
class CCountedCurve : public Math::CConstantFunction
{
public:
    double Evaluate(double x) const override
    {
        ++evaluations;
        return 12.0 * std::sin(x * 0.0005) * std::exp(-x * 0.0001);
    }
    mutable std::int64_t evaluations = 0;
};

struct CCurveScene
{
    CCurveScene()
        : curve(&function, 0)
        , viewer(&curve)
        , graphics(viewer)
        , bitmap(Core::C2DSize(kGraphWidth, kGraphHeight), 32)
    {
        auto& info = curve.GetInfo();
        info.GetXAxisInfo().SetMaxValue(kXMax);
        info.GetYAxisInfo().SetMinValue(-24);
        info.GetYAxisInfo().SetMaxValue(24);
        info.GetYAxisInfo().SetDefaultValue(0);
        graphics.SetSize(Core::C2DSize(kGraphWidth, kGraphHeight));
        graphics.SetColor(Core::CColor(40, 200, 90));
        graphics.SetAntiAlias(true);
        graphics.SetLineWidth(1.5);
    }

    void DrawOurs(bool clipped)
    {
        Graphics::IDrawSurface* surface = bitmap.CreateDrawSurface();
        if (surface == nullptr)
            return;
        if (clipped)
            Graphics::ClipToRectangle(*surface, Core::C2DRectangle(kClipLeft, 0, kClipWidth, kGraphHeight));
        graphics.Draw(*surface);
        delete surface;
    }

    // What a good engineer writes by hand: the same samples, axis mappings and stroke.
    void DrawPlain(bool clipped)
    {
        cairo_surface_t* target = cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(bitmap.GetPixels()), CAIRO_FORMAT_ARGB32, kGraphWidth, kGraphHeight,
            cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kGraphWidth));
        cairo_t* cr = cairo_create(target);
        int first = 0;
        int last = kGraphWidth - 1;
        if (clipped)
        {
            cairo_rectangle(cr, kClipLeft, 0, kClipWidth, kGraphHeight);
            cairo_clip(cr);
            first = kClipLeft - 1;
            last = kClipLeft + kClipWidth;
        }
        cairo_set_source_rgb(cr, 40 / 255.0, 200 / 255.0, 90 / 255.0);
        cairo_set_line_width(cr, 1.5);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
        for (int x = first; x <= last; ++x)
        {
            const double value = function.Evaluate(kXMax * x / (kGraphWidth - 1));
            const double row = (kGraphHeight - 1) - (value + 24) / 48 * (kGraphHeight - 1) + 0.5;
            if (x == first)
                cairo_move_to(cr, x + 0.5, row);
            else
                cairo_line_to(cr, x + 0.5, row);
        }
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(target);
    }

    CCountedCurve function;
    DataModel::Objects::CCaptureCurve curve;
    DataModel::Controls::CCurveViewer viewer;
    DataModel::GUIWidgets::CCurveGraphics graphics;
    Graphics::CDIBBitmap bitmap;
};

// The two sides must draw the same picture (within a level per channel).
bool SidesAgree(CCurveScene& scene, bool clipped)
{
    const std::size_t bytes = static_cast<std::size_t>(kGraphWidth) * kGraphHeight * 4;
    scene.bitmap.Clear();
    scene.DrawPlain(clipped);
    const auto* pixels = static_cast<const unsigned char*>(scene.bitmap.GetPixels());
    const std::vector<unsigned char> plain(pixels, pixels + bytes);
    scene.bitmap.Clear();
    scene.DrawOurs(clipped);
    for (std::size_t i = 0; i < bytes; ++i)
        if (std::abs(int(pixels[i]) - int(plain[i])) > 1)
            return false;
    return true;
}

void ReportEvaluations(benchmark::State& state, CCurveScene& scene, bool clipped)
{
    if (!SidesAgree(scene, clipped))
        state.SkipWithError("the two sides drew different pictures");
    scene.function.evaluations = 0;
    scene.DrawOurs(clipped);
    const std::int64_t evaluations = scene.function.evaluations;
    state.counters["evaluations"] = static_cast<double>(evaluations);
    if (clipped ? evaluations > 102 : evaluations != kGraphWidth)
        state.SkipWithError("the graph evaluated its curve a wrong number of times");
}

void BM_CurveGraphFullDraw(benchmark::State& state)
{
    CCurveScene scene;
    ReportEvaluations(state, scene, false);
    CPairedTimes("cairo", 8).Run(
        state, [&scene] { scene.DrawOurs(false); }, [&scene] { scene.DrawPlain(false); });
}

void BM_CurveGraphClippedDraw(benchmark::State& state)
{
    CCurveScene scene;
    ReportEvaluations(state, scene, true);
    CPairedTimes("cairo", 32).Run(
        state, [&scene] { scene.DrawOurs(true); }, [&scene] { scene.DrawPlain(true); });
}

} // namespace

BENCHMARK(BM_CurveGraphFullDraw)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_CurveGraphClippedDraw)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
