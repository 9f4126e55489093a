/*
 * Checks how a text is measured, fitted, aligned, turned and drawn, from the free functions up to
 * CTextDrawer. Some tests read the calls noted by a recording surface, which gives exact positions
 * without a font. Others draw with real cairo text and compare the pixels or widths with plain
 * cairo using the same font and size. The tests with real text run in the TextDrawing fixture,
 * which installs the surface maker for as long as a test lasts.
 */
#include "Graphics/AbbreviateText.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/NativeFont.h"
#include "Graphics/TextDrawing.h"

#include "CairoTextTestSurface.h"
#include "CountingCommands.h"
#include "GraphicsTestFiles.h"
#include "RecordingDrawSurface.h"

#include "Core/TIArgCommand.h"
#include "DataModel/CCaptureText.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::Core::CColor;
using Corvel::DataModel::CCaptureText;
using Corvel::Geometry::Rectangle;
using namespace Corvel::Graphics;
using CorvelTest::CairoTextTestSurface;
using CorvelTest::Contains;
using CorvelTest::CRedrawCounter;
using CorvelTest::RecordingDrawSurface;

namespace
{

const char* const kGreek = "\xCE\xA3\xCF\x85\xCF\x87\xCE\xBD\xCE\xBF\xCC\x81\xCF\x84\xCE\xB7\xCF\x84\xCE\xB1"
                           " \xCE\xB7\xCF\x87\xCE\xBF\xCF\x85"; // Συχνότητα ήχου, one accent decomposed

// An image with its cairo context and a text-capable test surface over it.
struct CCanvas
{
    // The order of these members matters: they are initialised as declared, and the context needs
    // the image, the surface the context.
    cairo_surface_t* image;
    cairo_t* cairo;
    std::unique_ptr<CairoTextTestSurface> surface;

    CCanvas(int width, int height)
        : image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cairo(cairo_create(image)),
          surface(std::make_unique<CairoTextTestSurface>(cairo))
    {
        // White is the background that InkBox assumes by default.
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
    }
    ~CCanvas()
    {
        // Torn down in the reverse order of making. Left to its own destructor, the surface would
        // go only after the context it was built on had been given up.
        surface.reset();
        cairo_destroy(cairo);
        cairo_surface_destroy(image);
    }
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    void Save(const std::string& name)
    {
        cairo_surface_flush(image);
        cairo_surface_write_to_png(image, (CorvelTest::GraphicsTestFolder() + "/" + name).c_str());
    }
    // Ink: pixels darker than the background in the first channel.
    std::uint32_t Pixel(int x, int y)
    {
        // Cairo may hold back drawing, so it is flushed before the bytes are read directly. The
        // stride counts bytes, hence the row is found on a byte pointer and only then read as
        // 32-bit words.
        cairo_surface_flush(image);
        const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    // Finds the smallest rectangle around the pixels whose red channel differs from the
    // background, whether darker or lighter. Pass the background's own red value when it is not
    // white, as the label test does with 20. The bounds are inclusive, so columns 3 to 7 give a
    // width of 7 - 3 + 1 = 5. Without any ink, right stays at -1 and the result is a default
    // rectangle.
    C2DRectangle InkBox(std::uint8_t background = 0xFF)
    {
        const int w = cairo_image_surface_get_width(image);
        const int h = cairo_image_surface_get_height(image);
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (((Pixel(x, y) >> 16) & 0xFF) != background)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? C2DRectangle() : C2DRectangle(left, top, right - left + 1, bottom - top + 1);
    }
};

// The largest difference of any channel of two canvases of one size.
int MaxDifference(CCanvas& a, CCanvas& b)
{
    cairo_surface_flush(a.image);
    cairo_surface_flush(b.image);
    // Only the first canvas is asked for its size, and the second is read at the same coordinates,
    // so it must not be smaller.
    const int w = cairo_image_surface_get_width(a.image);
    const int h = cairo_image_surface_get_height(a.image);
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a.Pixel(x, y) >> shift) & 0xFF) -
                                                 static_cast<int>((b.Pixel(x, y) >> shift) & 0xFF)));
    return worst;
}

// The reference face: the same font file chosen by plain cairo through fontconfig.
void SelectReferenceFont(cairo_t* cr, double size)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey antialiasing is asked for by name, since the default may differ with the system's font
    // settings and the comparisons allow a difference of one level only.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    // Cairo copies the options into the context, so they can be destroyed at once.
    cairo_font_options_destroy(options);
}

double ReferenceWidth(const char* text, double size)
{
    // The image is never drawn on; cairo just needs a context to measure in, and 2 x 2 pixels do.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(image);
    SelectReferenceFont(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    // Ink that begins left of the origin widens the text: a bearing of -1 and an advance of 50
    // give 51. A positive bearing adds nothing, as the advance already includes it.
    return std::max(-extents.x_bearing, 0.0) + extents.x_advance;
}

// The tests set a font of some size made here against SelectReferenceFont with the same number, so
// the size must mean the same in both.
std::unique_ptr<CFont> SansFont(int points)
{
    CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetSize(points, true);
    return std::make_unique<CFont>(description);
}

class TextDrawing : public ::testing::Test
{
protected:
    // Held as a member, so it is set up anew for each test of the fixture and undone when that
    // test ends, also after a failed assertion.
    const CorvelTest::CDrawSurfaceMakerScope m_Maker = CairoTextTestSurface::Install();
};

} // namespace

TEST(ComputeTextBoxSize, AddsTheMarginAndBoundsTheRotatedBox)
{
    struct Case
    {
        double width;
        double height;
        double angle;
        C2DSize expected;
    };
    // The margin of 3 is added to both sides and the sum rounded: 10.4 + 3 = 13.4 gives 13. A
    // quarter turn swaps the sides, so 97 x 17 at 270 becomes 17 + 3 = 20 by 97 + 3 = 100. The
    // sign of the angle makes no difference to the size.
    const std::vector<Case> cases = {
        {0, 0, 0, {3, 3}},
        {10.4, 9.5, 0, {13, 13}}, // 12.5 rounds away from zero
        {10, 20, 90, {23, 13}},
        {10, 20, -90, {23, 13}},
        {10, 20, 180, {13, 23}},
        {97, 17, 270, {20, 100}},
    };
    for (const Case& c : cases)
    {
        CTextLayout layout;
        layout.angle = c.angle;
        EXPECT_EQ(ComputeTextBoxSize(c.width, c.height, layout), c.expected) << c.width << " " << c.angle;
    }
    // A margin given replaces the 3.
    EXPECT_EQ(ComputeTextBoxSize(10.4, 9.5, CTextLayout(), 6.0), C2DSize(16, 16));
    EXPECT_EQ(ComputeTextBoxSize(10, 20, CTextLayout(), 0.0), C2DSize(10, 20));
}

TEST(DrawTextInRectangle, AlignsTheLineBoxInTheBox)
{
    struct Case
    {
        int horizontal;
        int vertical;
        const char* moveTo;
    };
    // Extents (-1, -10, 50, 14) in a box of 100 x 30 at (5, 7).
    const std::vector<Case> cases = {
        {0, 0, "MoveTo(1, 10)"}, // the top of the line box (its ascent) at the top
        {1, 1, "MoveTo(26, 18)"},
        {2, 2, "MoveTo(51, 26)"},
        {0, 2, "MoveTo(1, 26)"},
    };
    const Rectangle<double> extents(-1, -10, 50, 14);
    for (const Case& c : cases)
    {
        RecordingDrawSurface surface;
        CTextLayout layout;
        layout.horizontalAlignment = c.horizontal;
        layout.verticalAlignment = c.vertical;
        DrawTextInRectangle(surface, "Gain", C2DRectangle(5, 7, 100, 30), layout, &extents);
        const std::vector<std::string> expected = {"SaveState", "Translate(5, 7)", c.moveTo, "WriteText(Gain)",
                                                   "RestoreState"};
        EXPECT_EQ(surface.calls, expected) << c.horizontal << "/" << c.vertical;
    }
}

TEST(DrawTextInRectangle, RotatedTextTakesTheBoxTurnedAboutItsCorner)
{
    struct Case
    {
        double angle;
        const char* origin;
        const char* rotate;
        const char* moveTo; // centred: the turned box's size shows in it
    };
    // A box of 20 x 100 and extents (0, -10, 40, 14).
    const std::vector<Case> cases = {
        {90, "Translate(0, 100)", "Rotate(-90)", "MoveTo(30, 13)"},     // 100 x 20, upwards from bottom left
        {-90, "Translate(20, 0)", "Rotate(90)", "MoveTo(30, 13)"},      // 270: downwards from top right
        {180, "Translate(20, 100)", "Rotate(-180)", "MoveTo(-10, 53)"}, // 20 x 100 upside down
    };
    const Rectangle<double> extents(0, -10, 40, 14);
    for (const Case& c : cases)
    {
        RecordingDrawSurface surface;
        CTextLayout layout;
        layout.angle = c.angle;
        DrawTextInRectangle(surface, "Gain", C2DRectangle(0, 0, 20, 100), layout, &extents);
        const std::vector<std::string> expected = {"SaveState", "Translate(0, 0)", c.origin, c.rotate,
                                                   c.moveTo,    "WriteText(Gain)", "RestoreState"};
        EXPECT_EQ(surface.calls, expected) << c.angle;
    }
}

TEST_F(TextDrawing, NinetyDegreesDrawsUpwardsFromTheBottomLeftLikePlainCairo)
{
    const std::unique_ptr<CFont> font = SansFont(12);
    CCanvas ours(20, 100);
    ours.surface->GetSource().SetRGB(0, 0, 0);
    ours.surface->GetFont().SetFont(font.get());
    CTextLayout layout;
    layout.angle = 90;
    layout.horizontalAlignment = 0;
    // No extents are passed here, unlike in the recording tests, so the position has to come from
    // the font set on the surface.
    DrawTextInRectangle(*ours.surface, "Frequency", C2DRectangle(0, 0, 20, 100), layout, nullptr);
    ours.Save("text-rotated-90.png");
    EXPECT_EQ(cairo_status(ours.cairo), CAIRO_STATUS_SUCCESS);

    CCanvas reference(20, 100);
    cairo_t* cr = reference.cairo;
    SelectReferenceFont(cr, 12);
    cairo_font_extents_t line;
    cairo_font_extents(cr, &line);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // After the move to the bottom left and the quarter turn, x runs up the box and y runs across
    // it. The line is therefore centred over the box's width of 20, with the ascent added to get
    // from the top of the line to its baseline.
    cairo_translate(cr, 0, 100);
    cairo_rotate(cr, -std::numbers::pi / 2);
    cairo_move_to(cr, 0, (20 - line.ascent - line.descent) / 2 + line.ascent);
    cairo_show_text(cr, "Frequency");
    reference.Save("text-rotated-90-reference.png");

    // One level per channel is allowed for rounding; a text shifted by a pixel would differ by far
    // more.
    EXPECT_LE(MaxDifference(ours, reference), 1);
    const C2DRectangle ink = ours.InkBox();
    EXPECT_GT(ink.height, 50); // the line runs up the box
    EXPECT_LT(ink.width, 20);
    EXPECT_GT(ink.y + ink.height, 90); // it starts at the bottom
}

TEST_F(TextDrawing, ARightAlignedLabelOnItsBackgroundMatchesPlainCairo)
{
    CCaptureText text("Frequency");
    CTextDrawer drawer(text, false);
    drawer.SetSize(C2DSize(120, 30));
    const std::unique_ptr<CFont> font = SansFont(13);
    font->GetDescription().SetQuality(1);
    drawer.SetFont(*font);
    drawer.SetTextColor(CColor(255, 255, 255));
    drawer.SetBackgroundColor(CColor(20, 40, 160));
    CTextLayout layout;
    layout.horizontalAlignment = 2;
    drawer.SetTextLayout(layout);

    CCanvas ours(120, 30);
    drawer.Draw(*ours.surface);
    ours.Save("text-label.png");

    CCanvas reference(120, 30);
    cairo_t* cr = reference.cairo;
    cairo_set_source_rgb(cr, 20 / 255.0, 40 / 255.0, 160 / 255.0);
    cairo_paint(cr);
    SelectReferenceFont(cr, 13);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, "Frequency", &ink);
    cairo_font_extents_t line;
    cairo_font_extents(cr, &line);
    // The same width as in ReferenceWidth. Below, the origin moves right by the part of the ink
    // left of it: a width of 50 with a bearing of -1 starts at 120 - 50 + 1 = 71, so the text ends
    // at the box's edge.
    const double width = std::max(-ink.x_bearing, 0.0) + ink.x_advance;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 120 - width - std::min(ink.x_bearing, 0.0), (30 - line.ascent - line.descent) / 2 + line.ascent);
    cairo_show_text(cr, "Frequency");
    reference.Save("text-label-reference.png");

    EXPECT_LE(MaxDifference(ours, reference), 1);
    EXPECT_EQ(ours.Pixel(2, 2), 0xFF1428A0u); // the background fills the box
    // The background's red value is 20, so the white letters count as ink and the blue does not.
    const C2DRectangle ink2 = ours.InkBox(20);
    EXPECT_GE(ink2.x + ink2.width, 115); // right-aligned
}

TEST_F(TextDrawing, FittingShortensToWholeCodePoints)
{
    const std::unique_ptr<CFont> font = SansFont(12);
    const double full = ReferenceWidth("Frequency", 12);
    struct Case
    {
        int mode;
        int width;
    };
    // Mode 1 cuts the text, mode 2 cuts it and adds three dots, and mode 3 draws one of the
    // abbreviations from AbbreviateText.
    for (int mode : {1, 2, 3})
    {
        for (int width : {5, 20, 35, 50})
        {
            CCaptureText text("Frequency");
            CTextDrawer drawer(text, false);
            drawer.SetFont(*font);
            drawer.SetSize(C2DSize(width, 20));
            drawer.SetFitMode(mode);
            CCanvas canvas(60, 20);
            drawer.Draw(*canvas.surface);
            // The surface keeps the texts it was given in order; the last one is what was finally
            // drawn.
            const std::string drawn = canvas.surface->texts.back();
            // Widths are compared as whole pixels: 20.4 counts as 20 and fits a box of 20, while
            // 20.5 counts as 21 and does not.
            const auto measured = [](const std::string& s) { return static_cast<int>(ReferenceWidth(s.c_str(), 12) + 0.5); };
            if (mode == 1)
            {
                // Finding the drawn text at position 0 makes it a prefix of the word. It must also
                // be the longest one that fits: with one more letter it has to be too wide, unless
                // all 9 letters are there.
                EXPECT_EQ(std::string("Frequency").rfind(drawn, 0), 0u) << drawn;
                EXPECT_LE(measured(drawn), width);
                if (drawn.size() < 9)
                    EXPECT_GT(measured(std::string("Frequency").substr(0, drawn.size() + 1)), width);
            }
            else if (mode == 2)
            {
                // This one has to stop the test, since the size minus 3 below would wrap round for
                // a shorter string.
                ASSERT_GE(drawn.size(), 3u);
                EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
                const std::string kept = drawn.substr(0, drawn.size() - 3);
                EXPECT_EQ(std::string("Frequency").rfind(kept, 0), 0u) << drawn;
                // Too narrow even for "...": the candidate is empty and "..." is drawn.
                if (width == 5)
                    EXPECT_EQ(drawn, "...");
                else
                    EXPECT_LE(measured(drawn), width);
            }
            else
            {
                bool found = false;
                // Any abbreviation from 8 down to 0 is accepted, without asking for the longest
                // that fits. An empty result is allowed and is not measured.
                for (int n = 8; n >= 0 && !found; --n)
                    found = drawn == AbbreviateText("Frequency", n);
                EXPECT_TRUE(found) << drawn;
                if (!drawn.empty())
                    EXPECT_LE(measured(drawn), width);
            }
        }
    }
    // Confirms what the cases rest on: the whole word is wider than the widest box tried, so each
    // of them needs fitting.
    EXPECT_GT(full, 50);
}

TEST_F(TextDrawing, AGreekTextFittedAtAnyWidthLeavesCairoWell)
{
    const std::unique_ptr<CFont> font = SansFont(12);
    const int full = static_cast<int>(std::ceil(ReferenceWidth(kGreek, 12)));
    for (int mode : {1, 2, 3})
    {
        // Going up pixel by pixel moves the cut through the whole text. The Greek letters take two
        // bytes each, so a cut by bytes could split one. Widths past the full one cover the text
        // that needs no cut.
        for (int width = 0; width <= full + 2; ++width)
        {
            CCaptureText text(kGreek);
            CTextDrawer drawer(text, false);
            drawer.SetFont(*font);
            drawer.SetSize(C2DSize(width, 20));
            drawer.SetFitMode(mode);
            drawer.SetBackgroundColor(CColor(255, 255, 255));
            // A little wider than the text, so that ink beyond the drawer's box would still land
            // on the image and be seen.
            CCanvas canvas(full + 4, 20);
            drawer.Draw(*canvas.surface);
            // An invalid string puts a cairo context into an error that stays, after which it
            // draws nothing, so one check after the drawing is enough.
            ASSERT_EQ(cairo_status(canvas.cairo), CAIRO_STATUS_SUCCESS) << "mode " << mode << " width " << width;
            // The list is checked as a whole, because a text broken by a wrong cut may have been
            // passed on before the last one.
            for (const std::string& given : canvas.surface->texts)
                ASSERT_TRUE(g_utf8_validate(given.c_str(), -1, nullptr)) << "mode " << mode << " width " << width;
            if (mode == 1 && width == full / 2)
            {
                canvas.Save("text-greek-truncated.png");
                // A cut text is drawn, not nothing, and within its box.
                const C2DRectangle ink = canvas.InkBox();
                EXPECT_GT(ink.width, full / 4);
                EXPECT_LE(ink.x + ink.width, width);
            }
        }
    }
}

TEST_F(TextDrawing, AnUnknownFitModeFitsNothing)
{
    CCaptureText text("Frequency");
    CTextDrawer drawer(text, false);
    drawer.SetSize(C2DSize(10, 20));
    // The box is far too narrow for the word, so any fitting at all would show as a shorter text.
    drawer.SetFitMode(7);
    CCanvas canvas(10, 20);
    drawer.Draw(*canvas.surface);
    EXPECT_EQ(canvas.surface->texts.back(), "Frequency");
    EXPECT_TRUE(Contains(canvas.surface->calls, "WriteText(Frequency)"));
}

TEST_F(TextDrawing, TheSourceIsRepairedThenCased)
{
    struct Case
    {
        const char* source;
        int textCase;
        const char* drawn;
    };
    // The byte FF never occurs in UTF-8 and is replaced by the three bytes of the replacement
    // character. Value 1 gives lower case and 2 upper case, beyond ASCII too. The box is wide and
    // no fit mode is set, so nothing is shortened.
    const std::vector<Case> cases = {
        {"Gain\xFF", 0, "Gain\xEF\xBF\xBD"},
        {"Gain", 2, "GAIN"},
        {"Low Cut", 1, "low cut"},
        {"\xCE\xA3\xCF\x85\xCF\x87\xCE\xBD\xCF\x8C", 2, "\xCE\xA3\xCE\xA5\xCE\xA7\xCE\x9D\xCE\x8C"},
        {"Mix", 5, "Mix"}, // other values keep the case
    };
    for (const Case& c : cases)
    {
        CCaptureText text(c.source);
        CTextDrawer drawer(text, false);
        drawer.SetSize(C2DSize(200, 20));
        drawer.SetTextCase(c.textCase);
        CCanvas canvas(200, 20);
        drawer.Draw(*canvas.surface);
        EXPECT_EQ(canvas.surface->texts.back(), c.drawn) << c.source;
        EXPECT_EQ(cairo_status(canvas.cairo), CAIRO_STATUS_SUCCESS);
    }
}

TEST(CTextDrawer, OpacityIsItsOwnOnlyOverATransparentBackground)
{
    CCaptureText text("Gain");
    CTextDrawer drawer(text, false);
    drawer.SetSize(C2DSize(50, 20));
    drawer.SetTextColor(CColor(255, 0, 0));
    EXPECT_FALSE(drawer.IsTransparent());
    // Over an opaque background the opacity is refused and not kept for later, as the plain SetRGB
    // calls below show.
    EXPECT_FALSE(drawer.SetOpacity(0.5));
    RecordingDrawSurface opaque;
    drawer.Draw(opaque);
    EXPECT_TRUE(Contains(opaque.calls, "Source.SetRGB(0, 0, 0)"));
    EXPECT_TRUE(Contains(opaque.calls, "Source.SetRGB(1, 0, 0)")); // the opacity stayed 1
    EXPECT_TRUE(Contains(opaque.calls, "Paint"));

    drawer.SetTransparentBackground(true);
    EXPECT_TRUE(drawer.IsTransparent());
    EXPECT_TRUE(drawer.SetOpacity(0.5));
    RecordingDrawSurface transparent;
    drawer.Draw(transparent);
    EXPECT_FALSE(Contains(transparent.calls, "Paint"));
    EXPECT_TRUE(Contains(transparent.calls, "Source.SetRGBA(1, 0, 0, 0.5)"));
    // The point lies left of and far below the 50 x 20 box and still counts as a hit: the box does
    // not limit the test.
    EXPECT_TRUE(drawer.HitTest(Corvel::Core::C2DPoint(-5, 400)));
}

TEST(CTextDrawer, SettersNotifyARedrawOfTheWholeBox)
{
    CCaptureText text("Gain");
    CTextDrawer drawer(text, false);
    drawer.SetSize(C2DSize(40, 18));
    CRedrawCounter counter;
    // Connected after the size is set, so that change is not among those counted.
    drawer.GetRedrawEvent().Connect(counter);

    CTextLayout layout;
    drawer.SetTextLayout(layout);
    drawer.SetTextLayout(layout); // not compared: twice
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(counter.last, C2DRectangle(0, 0, 40, 18));

    drawer.SetTextColor(CColor(1, 2, 3));
    drawer.SetTextColor(CColor(1, 2, 3, 99)); // the fourth byte is no change
    drawer.SetBackgroundColor(CColor(0, 0, 0));
    drawer.SetFitMode(2);
    drawer.SetFitMode(2);
    drawer.SetTextCase(1);
    drawer.SetTransparentBackground(true);
    // The 2 from the layouts and one each for the text colour, the fit mode, the case and the
    // transparency. Repeated values add nothing, and neither does black, the background a new
    // drawer already has.
    EXPECT_EQ(counter.count, 6);
    // A change of the text itself also comes out through the drawer's event, without a call on the
    // drawer.
    text.SetValue("Drive");
    EXPECT_EQ(counter.count, 7);
    EXPECT_EQ(drawer.GetSize(), C2DSize(40, 18)); // no fitting asked
}

TEST_F(TextDrawing, AFittedDrawerFollowsItsText)
{
    CCaptureText text("Frequency");
    CTextDrawer drawer(text, true);
    const std::unique_ptr<CFont> font = SansFont(12);
    drawer.SetFont(*font);

    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(image);
    SelectReferenceFont(cr, 12);
    cairo_font_extents_t line;
    cairo_font_extents(cr, &line);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    // Built from the font's line height and not from the ink, so it is the same for a long word, a
    // single letter and an empty text.
    const int height = static_cast<int>(std::lround(line.ascent + line.descent + 3));
    EXPECT_EQ(drawer.GetSize(), C2DSize(static_cast<int>(std::lround(ReferenceWidth("Frequency", 12) + 3)), height));

    text.SetValue("Q");
    EXPECT_EQ(drawer.GetSize(), C2DSize(static_cast<int>(std::lround(ReferenceWidth("Q", 12) + 3)), height));
    text.SetValue("");
    EXPECT_EQ(drawer.GetSize(), C2DSize(3, height)); // the margin and the line height

    // A quarter turn swaps the sides, so the empty text's 3 is now the height. The size follows
    // the layout at once, without a new text.
    CTextLayout turned;
    turned.angle = 90;
    drawer.SetTextLayout(turned);
    EXPECT_EQ(drawer.GetSize(), C2DSize(height, 3));

    // The first flag fits the width and the second the height. Turned text grows along the height,
    // so with that side no longer fitted the longer word leaves it at 3.
    drawer.SetAutoSize(true, false);
    text.SetValue("Frequency");
    EXPECT_EQ(drawer.GetSize().height, 3); // kept
    CCanvas canvas(10, 10);
    // The preferred size takes no notice of the flags: it is the full box for the text, with the
    // margin and the turn.
    EXPECT_EQ(drawer.GetPreferredSize(*canvas.surface), ComputeTextBoxSize(ReferenceWidth("Frequency", 12), line.ascent + line.descent, turned));
}

TEST_F(TextDrawing, AFittedBoxsMarginGrowsWithTheMarginScaleAndNothingElseDoes)
{
    CCaptureText text("Gain");
    CTextDrawer drawer(text, true);
    const std::unique_ptr<CFont> font = SansFont(22);
    drawer.SetFont(*font);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(image);
    SelectReferenceFont(cr, 22);
    cairo_font_extents_t line;
    cairo_font_extents(cr, &line);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    const double width = ReferenceWidth("Gain", 22), height = line.ascent + line.descent;

    struct Case
    {
        double scale;
        double margin;
    };
    // A scale that is not positive keeps the margin it had.
    const Case cases[] = {{2.0, 6.0}, {0.7, 2.1}, {1.0, 3.0}, {0.0, 3.0}, {-2.0, 3.0}, {1.5, 4.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        drawer.SetMarginScale(c.scale);
        EXPECT_EQ(drawer.GetSize(), C2DSize(static_cast<int>(std::lround(width + c.margin)),
                                            static_cast<int>(std::lround(height + c.margin))));
    }
    // A drawer whose box the skin gives keeps it.
    drawer.SetAutoSize(false, false);
    drawer.SetSize(C2DSize(80, 20));
    drawer.SetMarginScale(2.0);
    EXPECT_EQ(drawer.GetSize(), C2DSize(80, 20));
}

TEST_F(TextDrawing, MeasuringWithoutASurfaceIsSharedSafelyBetweenThreads)
{
    const double expected = ReferenceWidth("Frequency", 12);
    const auto work = [expected]
    {
        // Each thread makes its own font, so what the two have in common is whatever MeasureText
        // uses when it is given no surface.
        const std::unique_ptr<CFont> font = SansFont(12);
        for (int i = 0; i < 100; ++i)
        {
            // The tolerance only covers floating-point noise; a measurement disturbed by the other
            // thread would be off by much more.
            if (std::fabs(MeasureText("Frequency", font.get(), nullptr, 1).width - expected) > 1e-9)
                return false;
        }
        return true;
    };
    bool first = false;
    std::thread other([&] { first = work(); });
    const bool second = work();
    // The other thread writes its result into a plain bool, which may be read only after this
    // join.
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}
