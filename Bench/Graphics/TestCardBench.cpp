// The test card (colour areas, a gradient, a strip frame from a PNG file, a label fitted
// with an ellipsis, a turned text) drawn through the drawing surface over a window's
// backing at scales 1 and 2, against the same scene in plain cairo calls on an image
// surface over the same pixels. Goal: at most 1.2x. Both sides make their context per
// frame and load their strip once.

#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/IAdaptedDrawSurface.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Tests/Graphics/TestCard.h"

#include "Bench/Support/PairedTimes.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Corvel;
using namespace Corvel::Graphics;
using Corvel::Bench::CPairedTimes;
using namespace CorvelTest;

namespace
{

void DrawThroughSurface(CGContextRef backing, CSurfaceTestCard& card)
{
    CGContextSaveGState(backing);
    IAdaptedDrawSurface* surface = CreateAdaptedDrawSurface(backing, kCardWidth, kCardHeight);
    card.Draw(*surface);
    delete surface;
    CGContextRestoreGState(backing);
}

void DrawWithCairo(unsigned char* pixels, int stride, double scale, const CCairoTestCard& card)
{
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, static_cast<int>(kCardWidth * scale),
                                            static_cast<int>(kCardHeight * scale), stride);
    cairo_surface_set_device_scale(target, scale, scale);
    cairo_t* cr = cairo_create(target);
    cairo_surface_destroy(target);
    card.Draw(cr);
    cairo_destroy(cr);
}

int LargestDifference(const unsigned char* a, const unsigned char* b, std::size_t count)
{
    int largest = 0;
    for (std::size_t i = 0; i < count; ++i)
        largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return largest;
}

void BM_TestCardThroughSurfaceOverCairo(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    const std::string strip = "/tmp/corvel-bench-card-strip-" + std::to_string(getpid()) + ".png";
    if (!WriteStripPNG(strip))
    {
        state.SkipWithError("no strip file");
        return;
    }
    CSurfaceTestCard ours(strip);
    const CCairoTestCard theirs(strip);
    std::remove(strip.c_str());
    if (!ours.IsReady() || !theirs.IsReady())
    {
        state.SkipWithError("the cards could not be made");
        return;
    }

    const Core::C2DSize pixelsSize(static_cast<int>(kCardWidth * scale), static_cast<int>(kCardHeight * scale));
    CGContextRef backing = CreateTopDownBitmapContext(pixelsSize, 32);
    CGContextScaleCTM(backing, scale, scale);
    auto* oursPixels = static_cast<unsigned char*>(CGBitmapContextGetData(backing));
    const int stride = static_cast<int>(CGBitmapContextGetBytesPerRow(backing));
    std::vector<unsigned char> theirsPixels(static_cast<std::size_t>(stride) *
                                            static_cast<std::size_t>(pixelsSize.height));

    // Both sides must draw the same picture (within a level), or the comparison means nothing.
    DrawThroughSurface(backing, ours);
    DrawWithCairo(theirsPixels.data(), stride, scale, theirs);
    if (LargestDifference(oursPixels, theirsPixels.data(), theirsPixels.size()) > 1)
        state.SkipWithError("the two sides drew different pictures");

    CPairedTimes("cairo", 16)
        .Run(
            state, [&] { DrawThroughSurface(backing, ours); },
            [&] { DrawWithCairo(theirsPixels.data(), stride, scale, theirs); });
    benchmark::DoNotOptimize(oursPixels[0]);
    benchmark::DoNotOptimize(theirsPixels[0]);
    CGContextRelease(backing);
}
BENCHMARK(BM_TestCardThroughSurfaceOverCairo)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
