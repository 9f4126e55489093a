/*
 * Draws one picture twice, by a script through the drawing library and by direct cairo calls, and
 * compares the two pixel by pixel. The script saves its bitmap as a PNG in the skin folder; the
 * test loads that file, so saving is covered as well. Size, colours, coordinates and text in the
 * script and in DrawReference have to be changed together.
 */
#include "Tests/AppEngineAngelScript/Libraries/GraphicsScriptFixture.h"
#include "Tests/Support/ImageSize.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow:
// its caches, made once per process, would all count as leaks. For the whole suite; weak,
// so that another file of the suite may say the same.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace Corvel::Test {
namespace {

namespace fs = std::filesystem;

// The same picture with cairo's own calls.
cairo_surface_t* DrawReference()
{
    // The size is repeated in the script and in the loops of Compare.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    cairo_t* cairo = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 200, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.2, 0.6);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.5, 0.1);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    // The context holds its own reference to the pattern while it is the source, so this one can
    // be given up.
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.8);
    cairo_set_line_width(cairo, 6);
    // Cairo takes radians, while the script passes the same end angle as 270 degrees.
    cairo_arc(cairo, 100, 50, 35, 0, 270 * M_PI / 180);
    // Keeping the path and then clearing it follows the script, which strokes and clears in two
    // steps.
    cairo_stroke_preserve(cairo);
    cairo_new_path(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cairo, 28);
    cairo_move_to(cairo, 62, 60);
    cairo_show_text(cairo, "Drive");
    cairo_destroy(cairo);
    // Pending drawing has to reach the memory before Compare reads the pixels directly. The caller
    // owns the returned surface.
    cairo_surface_flush(surface);
    return surface;
}

struct SDifference
{
    // The largest difference found in a single channel of a single pixel.
    int worst = 0;
    long inked = 0;
};

SDifference Compare(cairo_surface_t* ours, cairo_surface_t* reference)
{
    SDifference result;
    for (int y = 0; y < 100; ++y)
    {
        // The stride is in bytes and may exceed the width of a row, so the row is found on the
        // byte pointer before the cast.
        const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ours) +
                                                                y * cairo_image_surface_get_stride(ours));
        const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(reference) +
                                                                y * cairo_image_surface_get_stride(reference));
        for (int x = 0; x < 200; ++x)
        {
            // Alpha is compared along with the three colours.
            for (const int shift : {0, 8, 16, 24})
                result.worst = std::max(result.worst, std::abs(Channel(a[x], shift) - Channel(b[x], shift)));
            // Counts fully black pixels whatever their alpha. The gradient and the white arc are
            // never black, so these come from the text.
            if ((a[x] & 0xFFFFFF) == 0)
                ++result.inked;
        }
    }
    return result;
}

TEST(GraphicsScriptDrawing, AScriptDrawsAndSavesThePictureThatCairoDraws)
{
    CGraphicsScriptEngine scripts(false);
    ASSERT_TRUE(scripts.loaded);
    // Passes only when the script ran to its end and SaveImageFile returned true; the logged
    // messages are printed otherwise.
    ASSERT_TRUE(scripts.Check(R"(
        G::Bitmap@ image = G::CreateBitmap(200, 100);
        G::Context@ c = image.BuildContext();
        G::GradientDrawPattern@ g = c.patterns.NewLinearGradient(0, 0, 200, 0);
        g.AddColorStopRGB(0, 0.1, 0.2, 0.6);
        g.AddColorStopRGB(1, 0.9, 0.5, 0.1);
        g.SelectAsSource();
        c.Paint();
        c.source.SetRGBA(1, 1, 1, 0.8);
        c.settings.lineWidth = 6;
        c.path.Arc(100, 50, 35, 0, 270);
        c.StrokePath();
        c.path.Clear();
        c.source.SetRGB(0, 0, 0);
        c.font.SelectFontFace("DejaVu Sans", G::kFontSlantNormal, G::kFontWeightBold);
        c.font.SetFontSize(28);
        c.path.MoveTo(62, 60);
        c.WriteText("Drive");
        return G::SaveImageFile(image, "drive.png");
    )")) << ::testing::PrintToString(scripts.harness.Messages(0));
    const fs::path saved = scripts.skin / "drive.png";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(Corvel::Test::IdentifyImageSize(saved.string()), "200 100");

    cairo_surface_t* ours = cairo_image_surface_create_from_png(saved.c_str());
    // Cairo reports a file it cannot read through the status of the surface, not by a null
    // pointer.
    ASSERT_EQ(cairo_surface_status(ours), CAIRO_STATUS_SUCCESS);
    cairo_surface_t* reference = DrawReference();
    // Kept beside the suite's scratch files for a look.
    fs::copy_file(saved, scripts.root.parent_path() / "drive-script.png", fs::copy_options::overwrite_existing);
    cairo_surface_write_to_png(reference, (scripts.root.parent_path() / "drive-cairo.png").c_str());
    const SDifference difference = Compare(ours, reference);
    // A channel may be off by one, for instance 127 against 128; a difference of two fails.
    EXPECT_LE(difference.worst, 1);
    // Two pictures that both lacked the text would match each other, so the text is checked on its
    // own.
    EXPECT_GT(difference.inked, 100) << "the text is drawn";
    cairo_surface_destroy(reference);
    cairo_surface_destroy(ours);
}

} // namespace
} // namespace Corvel::Test
