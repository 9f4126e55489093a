// A 1000 x 600 frame (a gradient background, 200 rectangles, 8 linear and 4 radial
// gradient panels, 64 frames of a film strip, 32 labels drawn by text drawers) drawn through the drawing surface over a
// window's backing at scales 1 and 2, against the same cairo calls made directly on an
// image surface over the same pixels. Goal: at most 1.2x. Both sides make their context
// per frame, as a drawing pass does; the yardstick makes the strip's cairo surface once.

#include "DataModel/CCaptureText.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/NativeFont.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IAdaptedDrawSurface.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternFactory.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IGradientDrawPattern.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "Bench/Support/PairedTimes.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::Graphics;
using Corvel::Bench::CPairedTimes;

namespace
{

// A scene, its labels and a film strip are made once, and two functions then draw them in the same
// order: one through the drawing surface, the other with cairo alone. One frame from each is
// compared byte for byte before the pair is timed. The two functions therefore have to stay in
// step: a coordinate, colour or drawing order changed in one alone makes the benchmark report an
// error. Strip pixels, font face and font size come from the same objects for both.
constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kFrameSide = 40;
constexpr int kFrames = 64;
constexpr int kTexts = 32;
constexpr int kTextWidth = 110;
constexpr int kTextHeight = 18;

struct Scene
{
    // The arrays run in parallel: colors[i] belongs to rectangles[i], and textPlaces[i] to
    // texts[i]. The frames are the places where the strip's pictures land, in strip order.
    std::vector<Core::C2DRectangle> rectangles;
    std::vector<Core::CColor> colors;
    std::vector<Core::C2DPoint> frames;
    std::vector<std::string> texts;
    std::vector<Core::C2DPoint> textPlaces;
};

// The labels as a skin has them: each its own text drawer over its own text, in one font.
struct Labels
{
    // Members are destroyed in reverse order, so the drawers go before the texts and the font they
    // were given. Holding the texts by pointer keeps their addresses fixed while the vector grows.
    std::unique_ptr<CFont> font;
    std::vector<std::unique_ptr<DataModel::CCaptureText>> sources;
    std::vector<std::unique_ptr<CTextDrawer>> drawers;
};

// The fixed seed gives the same scene on each call, so the runs at both scales draw the same
// things.
Scene MakeScene()
{
    Scene scene;
    std::uint32_t seed = 12345;
    auto next = [&seed](int range)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. The
        // lowest bits of such a sequence repeat quickly, so the lower 8 are dropped before the
        // remainder is taken. The range must be above 0.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < 200; ++i)
    {
        // Sizes run from 4 to 59 by 4 to 39, and corners go up to 939, 559. The furthest edges are
        // 998 and 598, so the rectangles stay inside the frame.
        scene.rectangles.emplace_back(next(kWidth - 60), next(kHeight - 40), 4 + next(56), 4 + next(36));
        scene.colors.emplace_back(next(256), next(256), next(256));
    }
    // Sixteen to a row, 60 apart: frame 37 is column 5 of row 2 and lands at 320, 420.
    for (int i = 0; i < kFrames; ++i)
        scene.frames.emplace_back(20 + (i % 16) * 60, 300 + (i / 16) * 60);
    for (int i = 0; i < kTexts; ++i)
    {
        scene.texts.push_back("Band " + std::to_string(i + 1) + " Gain " + std::to_string(i % 12) + " dB");
        // Eight to a row: label 31 is column 7 of row 3 and its box starts at 864, 584.
        scene.textPlaces.emplace_back(10 + (i % 8) * 122, 545 + (i / 8) * 13);
    }
    return scene;
}

Labels MakeLabels(const Scene& scene)
{
    Labels labels;
    CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetSize(11, true);
    description.SetQuality(1);
    labels.font = std::make_unique<CFont>(description);
    for (const std::string& text : scene.texts)
    {
        labels.sources.push_back(std::make_unique<DataModel::CCaptureText>(text.c_str()));
        // The drawer is built on the text just stored in the vector, not on a temporary, so the
        // text lasts as long as the labels do.
        auto drawer = std::make_unique<CTextDrawer>(*labels.sources.back(), false);
        drawer->SetSize(Core::C2DSize(kTextWidth, kTextHeight));
        drawer->SetFont(*labels.font);
        // The boxes are 18 high but the rows only 13 apart, so an opaque background would cover
        // part of the row above.
        drawer->SetTransparentBackground(true);
        // DrawWithCairo repeats this colour by hand; the two have to match.
        drawer->SetTextColor(Core::CColor(230, 230, 210));
        labels.drawers.push_back(std::move(drawer));
    }
    return labels;
}

// The colour conversion a skin's byte colours go through either way.
double Channel(std::uint8_t byte)
{
    // Multiplied in float and only then widened, so the result carries float rounding; a division
    // in double would give slightly different values. Byte 51 comes out at about 0.2.
    return static_cast<double>(static_cast<float>(byte) * (1.0f / 255.0f));
}

// The surface's Arc is given 360 degrees, while cairo wants radians; this is the same turn, about
// 6.2832.
constexpr double kFullTurn = 360 * (3.14159265358979323846 / 180.0);

// A strip of 64 frames, each a disc of its own shade.
std::unique_ptr<CDIBBitmap> MakeStrip()
{
    // The frames lie one below the other, so the bitmap is 40 wide and 40 * 64 = 2560 high.
    auto strip = std::make_unique<CDIBBitmap>(Core::C2DSize(kFrameSide, kFrameSide * kFrames), 32);
    cairo_surface_t* surface = CGBitmapContextCreateCairoSurface(strip->GetNativeContext());
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < kFrames; ++i)
    {
        // The shade runs from 0, 0.5, 1 at the first frame to 1, 0.5, 0 at the last. The 63 is
        // kFrames - 1 written out and has to follow it. The alpha of 0.8 makes the later copies
        // blend with what lies beneath.
        cairo_set_source_rgba(cr, i / 63.0, 0.5, 1 - i / 63.0, 0.8);
        // Frame 3 has its centre at 20, 140. A radius of 18 in a 40 square leaves 2 clear at each
        // side, so neighbouring discs do not touch.
        cairo_arc(cr, kFrameSide / 2.0, kFrameSide * i + kFrameSide / 2.0, kFrameSide / 2.0 - 2, 0,
                  kFullTurn);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return strip;
}

void DrawThroughSurface(CGContextRef backing, const Scene& scene, const IBitmap& strip, const Labels& labels)
{
    // A drawing pass gets the backing with its display scale each time.
    CGContextSaveGState(backing);
    // The size is in drawing units, not pixels, because the caller has already put the scale on
    // the backing.
    IAdaptedDrawSurface* surface = CreateAdaptedDrawSurface(backing, kWidth, kHeight);
    IDrawPath& path = surface->GetPath();
    IDrawPatternFactory& patterns = surface->GetPatterns();

    IGradientDrawPattern* background = patterns.NewLinearGradient(0, 0, 0, kHeight);
    background->AddColorStopRGB(0, 0.1, 0.1, 0.15);
    background->AddColorStopRGB(1, 0.3, 0.3, 0.35);
    background->SelectAsSource();
    path.Clear();
    path.Rectangle(0, 0, kWidth, kHeight);
    surface->FillPath();
    // The caller owns a new pattern. It is deleted only after the fill that used it.
    delete background;

    for (std::size_t i = 0; i < scene.rectangles.size(); ++i)
    {
        SetSurfaceColorFromBytes(*surface, scene.colors[i], 1.0);
        FillRectangle(*surface, scene.rectangles[i]);
    }
    for (int i = 0; i < 8; ++i)
    {
        IGradientDrawPattern* panel = patterns.NewLinearGradient(i * 120, 20, i * 120 + 100, 120);
        panel->AddColorStopRGBA(0, 1, 0.5, 0, 1);
        // Half transparent at this end, so the rectangles drawn before show through and the order
        // of the steps matters.
        panel->AddColorStopRGBA(1, 0, 0.5, 1, 0.5);
        panel->SelectAsSource();
        FillRectangle(*surface, Core::C2DRectangle(i * 120, 20, 100, 100));
        delete panel;
    }
    for (int i = 0; i < 4; ++i)
    {
        IGradientDrawPattern* knob =
            patterns.NewRadialGradient(100 + i * 250, 200, 5, 100 + i * 250, 200, 50);
        knob->AddColorStopRGB(0, 1, 1, 1);
        knob->AddColorStopRGB(1, 0.2, 0.2, 0.2);
        knob->SelectAsSource();
        path.Clear();
        path.Arc(100 + i * 250, 200, 50, 0, 360);
        surface->FillPath();
        delete knob;
    }
    // Frame i is cut from the strip at 0, i * 40, so frame 3 starts 120 down.
    for (int i = 0; i < kFrames; ++i)
        DrawBitmapPart(*surface, strip, Core::C2DPoint(0, i * kFrameSide),
                       scene.frames[static_cast<std::size_t>(i)], Core::C2DSize(kFrameSide, kFrameSide));
    for (std::size_t i = 0; i < labels.drawers.size(); ++i)
    {
        surface->SaveState();
        // The drawer is not told the label's place, so the origin is moved there. Without the
        // restore after it, the offsets would add up from label to label.
        surface->GetTransform().Translate(scene.textPlaces[i].x, scene.textPlaces[i].y);
        labels.drawers[i]->Draw(*surface);
        surface->RestoreState();
    }
    // The surface goes before the backing's state is restored, so it never outlives the state it
    // was made in.
    delete surface;
    CGContextRestoreGState(backing);
}

void DrawWithCairo(unsigned char* pixels, int stride, double scale, const Scene& scene,
                   cairo_surface_t* strip, cairo_font_face_t* face, double fontSize)
{
    // Draws straight into the caller's memory, without a copy. The stride is the backing's own, so
    // that both buffers have the same layout for the byte comparison.
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * scale),
                                            static_cast<int>(kHeight * scale), stride);
    cairo_surface_set_device_scale(target, scale, scale);
    cairo_t* cr = cairo_create(target);
    // The context holds its own reference, so the target lives until cairo_destroy at the end.
    cairo_surface_destroy(target);

    cairo_pattern_t* background = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(background, 0, 0.1, 0.1, 0.15);
    cairo_pattern_add_color_stop_rgb(background, 1, 0.3, 0.3, 0.35);
    cairo_set_source(cr, background);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_fill(cr);
    // The context still refers to the pattern as its source, so giving up this reference early
    // does no harm.
    cairo_pattern_destroy(background);

    for (std::size_t i = 0; i < scene.rectangles.size(); ++i)
    {
        const Core::CColor& c = scene.colors[i];
        cairo_set_source_rgb(cr, Channel(c.r), Channel(c.g), Channel(c.b));
        const Core::C2DRectangle& r = scene.rectangles[i];
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
    }
    for (int i = 0; i < 8; ++i)
    {
        cairo_pattern_t* panel = cairo_pattern_create_linear(i * 120, 20, i * 120 + 100, 120);
        cairo_pattern_add_color_stop_rgba(panel, 0, 1, 0.5, 0, 1);
        cairo_pattern_add_color_stop_rgba(panel, 1, 0, 0.5, 1, 0.5);
        cairo_set_source(cr, panel);
        cairo_rectangle(cr, i * 120, 20, 100, 100);
        cairo_fill(cr);
        cairo_pattern_destroy(panel);
    }
    for (int i = 0; i < 4; ++i)
    {
        // Cairo's gradients carry their end colours outwards by default, so the disc inside radius
        // 5 is plain white.
        cairo_pattern_t* knob = cairo_pattern_create_radial(100 + i * 250, 200, 5, 100 + i * 250, 200, 50);
        cairo_pattern_add_color_stop_rgb(knob, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(knob, 1, 0.2, 0.2, 0.2);
        cairo_set_source(cr, knob);
        cairo_arc(cr, 100 + i * 250, 200, 50, 0, kFullTurn);
        cairo_fill(cr);
        cairo_pattern_destroy(knob);
    }
    for (int i = 0; i < kFrames; ++i)
    {
        const Core::C2DPoint& at = scene.frames[static_cast<std::size_t>(i)];
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y);
        // After the translation the strip is pushed up by i * 40, which brings frame i to the
        // origin: -120 for frame 3. The clip below cuts off its neighbours.
        cairo_set_source_surface(cr, strip, 0, -i * kFrameSide);
        // Setting a source surface makes a fresh pattern with default settings, so extend and
        // filter have to be set again after it for each frame.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_rectangle(cr, 0, 0, kFrameSide, kFrameSide);
        cairo_clip(cr);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_font_options_t* options = cairo_font_options_create();
    // Another kind of smoothing would change the edges of the glyphs, and the byte comparison
    // allows no difference at all.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, fontSize);
    cairo_set_source_rgb(cr, Channel(230), Channel(230), Channel(210));
    for (std::size_t i = 0; i < scene.texts.size(); ++i)
    {
        // Centred in its box by the line's typographic extents.
        const char* text = scene.texts[i].c_str();
        cairo_text_extents_t ink;
        cairo_text_extents(cr, text, &ink);
        cairo_font_extents_t line;
        cairo_font_extents(cr, &line);
        // Ink that starts left of the origin widens the text. With a bearing of -1 and an advance
        // of 80, left is -1 and width 81; a positive bearing changes neither value.
        const double left = std::min(ink.x_bearing, 0.0);
        const double width = std::max(-ink.x_bearing, 0.0) + ink.x_advance;
        const Core::C2DPoint& at = scene.textPlaces[i];
        // That example starts at (110 - 81) / 2 + 1 = 15.5, which puts its ink at 14.5. The height
        // comes from the font and not from the ink, so labels in a row share a baseline: ascent 11
        // and descent 3 would put it 13 down.
        cairo_move_to(cr, at.x + ((kTextWidth - width) * 0.5 - left),
                      at.y + ((kTextHeight - (line.ascent + line.descent)) * 0.5 + line.ascent));
        cairo_show_text(cr, text);
    }
    cairo_destroy(cr);
}

void BM_SceneThroughSurfaceOverCairo(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    const Scene scene = MakeScene();
    const std::unique_ptr<CDIBBitmap> strip = MakeStrip();
    const Labels labels = MakeLabels(scene);
    PangoFont* native = labels.font->GetNativeFont();
    // Face and size come from the labels' own font, so both sides draw the same glyphs. Neither is
    // released here, and labels outlives their use.
    cairo_font_face_t* face = GetNativeFontFace(native);
    const double fontSize = GetNativeFontPointSize(native);
    cairo_surface_t* stripSurface = CGBitmapContextCreateCairoSurface(strip->GetNativeContext());

    const Core::C2DSize pixelsSize(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale));
    CGContextRef backing = CreateTopDownBitmapContext(pixelsSize, 32);
    // The bitmap is made in pixels and its context then scaled, so both scales are drawn in the
    // same 1000 x 600 units.
    CGContextScaleCTM(backing, scale, scale);
    // Points into the backing's own memory, so it may be read only until the CGContextRelease at
    // the end.
    auto* ours = static_cast<unsigned char*>(CGBitmapContextGetData(backing));
    const int stride = static_cast<int>(CGBitmapContextGetBytesPerRow(backing));
    std::vector<unsigned char> theirs(static_cast<std::size_t>(stride) *
                                      static_cast<std::size_t>(pixelsSize.height));

    // Both sides must draw the same picture, or the comparison means nothing.
    DrawThroughSurface(backing, scene, *strip, labels);
    DrawWithCairo(theirs.data(), stride, scale, scene, stripSurface, face, fontSize);
    // A mismatch does not return from here, so the releases below still run. The comparison covers
    // whole rows, including any padding.
    if (std::memcmp(ours, theirs.data(), theirs.size()) != 0)
        state.SkipWithError("the two sides drew different pictures");

    // Neither side clears its pixels between frames: the opaque background painted first covers
    // the frame before.
    CPairedTimes("cairo", 4)
        .Run(
            state, [&] { DrawThroughSurface(backing, scene, *strip, labels); },
            [&] { DrawWithCairo(theirs.data(), stride, scale, scene, stripSurface, face, fontSize); });
    benchmark::DoNotOptimize(ours[0]);
    benchmark::DoNotOptimize(theirs[0]);
    // Released while strip, whose pixels it was made for, still exists; strip itself goes when the
    // function ends.
    cairo_surface_destroy(stripSurface);
    CGContextRelease(backing);
}
BENCHMARK(BM_SceneThroughSurfaceOverCairo)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
