// MeasureText of a 20-character label in a native font on the cairo drawing surface of a
// bitmap, against the same measurement in plain cairo calls (save, scale, the font's face
// and size, text and font extents, restore) and against cairo_text_extents alone. Goal: at
// most 2x cairo_text_extents.

#include "Graphics/CBitmap.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/NativeFont.h"
#include "Graphics/TextDrawing.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvel::Graphics;

namespace
{

const char* const kLabel = "Frequency Low Cut Hz"; // 20 characters

void BM_MeasureText(benchmark::State& state)
{
    CDIBBitmap bitmap(Corvel::Core::C2DSize(2, 2), 32);
    const std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    if (surface == nullptr)
    {
        state.SkipWithError("the bitmap made no surface");
        return;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetSize(13, true);
    description.SetQuality(1);
    CFont font(description);
    PangoFont* native = font.GetNativeFont();
    cairo_font_face_t* face = GetNativeFontFace(native);
    const double size = GetNativeFontPointSize(native);

    // The yardsticks measure in the same face at the same size and anti-aliasing.
    cairo_t* plain = cairo_create(image);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(plain, options);
    cairo_font_options_destroy(options);
    cairo_set_font_face(plain, face);
    cairo_set_font_size(plain, size);

    // The typographic line from plain cairo: the advance across, ascent plus descent down
    // from the baseline at -ascent. The extents alone measure the same advance.
    {
        const Geometry::Rectangle<double> ours = MeasureText(kLabel, &font, surface.get(), 1.0);
        cairo_text_extents_t ink;
        cairo_text_extents(plain, kLabel, &ink);
        cairo_font_extents_t line;
        cairo_font_extents(plain, &line);
        const Geometry::Rectangle<double> theirs(0.0, -line.ascent, ink.x_advance, line.ascent + line.descent);
        if (!Corvel::Bench::CheckSameResult(state, ours == theirs && ours.width > 0.0,
                                            "MeasureText and cairo measured different extents"))
        {
            cairo_destroy(plain);
            cairo_surface_destroy(image);
            return;
        }
    }
    Corvel::Bench::CPairedTimes times(std::vector<std::string>{"cairo_text_extents", "cairo_same_work"}, 32);
    times.Run(
        state,
        [&] { benchmark::DoNotOptimize(MeasureText(kLabel, &font, surface.get(), 1.0)); },
        [&]
        {
            cairo_text_extents_t ink;
            cairo_text_extents(plain, kLabel, &ink);
            benchmark::DoNotOptimize(ink);
        },
        [&]
        {
            cairo_save(plain);
            cairo_scale(plain, 1.0, 1.0);
            cairo_set_font_face(plain, face);
            cairo_set_font_size(plain, size);
            cairo_text_extents_t ink;
            cairo_text_extents(plain, kLabel, &ink);
            cairo_font_extents_t line;
            cairo_font_extents(plain, &line);
            benchmark::DoNotOptimize(ink);
            benchmark::DoNotOptimize(line);
            cairo_restore(plain);
        });
    cairo_destroy(plain);
    cairo_surface_destroy(image);
}
BENCHMARK(BM_MeasureText)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
