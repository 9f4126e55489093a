// MeasureText of a 20-character label in a native font, against the same measurement in
// plain cairo calls (save, scale, the font's face and size, text and font extents,
// restore) and against cairo_text_extents alone. Goal: at most 2x cairo_text_extents.
// The surface is the lean cairo surface below, which selects fonts and measures the way
// the drawing surface does (composed text, the native font's cairo face at its size).

#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/NativeFont.h"
#include "Graphics/TextDrawing.h"
#include "Graphics/TextHelpers.h"
#include "Tests/Graphics/RecordingDrawSurface.h"
#include "Bench/Support/PairedTimes.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Corvel::Graphics;

namespace
{

const char* const kLabel = "Frequency Low Cut Hz"; // 20 characters

// The recording surface's facets, with the calls that measuring makes going to cairo
// instead of the record.
class CCairoMeasureSurface : public CorvelTest::RecordingDrawSurface
{
public:
    explicit CCairoMeasureSurface(cairo_t* cairo) : m_Cairo(cairo) {}

    void SaveState() override { cairo_save(m_Cairo); }
    void RestoreState() override { cairo_restore(m_Cairo); }

private:
    void Translate(double x, double y) override { cairo_translate(m_Cairo, x, y); }
    void Scale(double sx, double sy) override { cairo_scale(m_Cairo, sx, sy); }
    void Rotate(double degrees) override { cairo_rotate(m_Cairo, degrees * 3.14159265358979323846 / 180); }

    Corvel::Geometry::Rectangle<double> GetTextExtents(const char* text, TextExtentMode mode) override
    {
        cairo_text_extents_t ink;
        cairo_text_extents(m_Cairo, ComposeTextInto(m_Composed, text), &ink);
        const double x = std::min(ink.x_bearing, 0.0);
        const double width = std::max(-ink.x_bearing, 0.0) + ink.x_advance;
        if (mode == kTextBoundaries)
            return {x, ink.y_bearing, width, ink.height};
        cairo_font_extents_t line;
        cairo_font_extents(m_Cairo, &line);
        return {x, -line.ascent, width, line.ascent + line.descent};
    }
    std::pair<double, double> GetTextSize(const char* text, TextExtentMode mode) override
    {
        const auto extents = GetTextExtents(text, mode);
        return {extents.width, extents.height};
    }
    void SelectFontFace(const char* family, FontSlant slant, FontWeight weight) override
    {
        cairo_select_font_face(m_Cairo, family, static_cast<cairo_font_slant_t>(slant),
                               static_cast<cairo_font_weight_t>(weight));
    }
    void SetFontSize(double size) override { cairo_set_font_size(m_Cairo, size); }
    void SetNativeFont(PangoFont* font) override { Select(font, 2); }
    void SetFont(const IFont* font) override
    {
        if (font == nullptr)
            cairo_set_font_face(m_Cairo, nullptr);
        else
            Select(font->GetNativeFont(), font->GetDescription().GetQuality());
    }
    void Select(PangoFont* font, int quality)
    {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_get_font_options(m_Cairo, options);
        cairo_font_options_set_antialias(options, quality == 1 ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_SUBPIXEL);
        cairo_set_font_options(m_Cairo, options);
        cairo_font_options_destroy(options);
        cairo_font_face_t* face = GetNativeFontFace(font);
        if (face == nullptr)
            return;
        cairo_set_font_face(m_Cairo, face);
        cairo_set_font_size(m_Cairo, GetNativeFontPointSize(font));
    }

    cairo_t* m_Cairo;
    CComposedText m_Composed;
};

void BM_MeasureText(benchmark::State& state)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(image);
    CCairoMeasureSurface surface(cr);
    CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetSize(13, true);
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

    Corvel::Bench::CPairedTimes times(std::vector<std::string>{"cairo_text_extents", "cairo_same_work"}, 32);
    times.Run(
        state,
        [&] { benchmark::DoNotOptimize(MeasureText(kLabel, &font, &surface, 1.0)); },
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
    cairo_destroy(cr);
    cairo_surface_destroy(image);
}
BENCHMARK(BM_MeasureText)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
