/*
 * Builds small skin markup snippets through the elements handler and checks the widgets that come
 * out: texts, images, SVG pictures, edit boxes and image group boxes. Most tests take the same
 * path: the fixture's Build parses a snippet, WidgetAt or LastWidget fetches the result, and its
 * size, position, colours or flags are compared with a table row. Tests about looks also render
 * the tree with Draw and read single pixels at offsets from the widget's position. Table tests
 * call skin.Clear() before each Build, so that index 0 is the current row's widget. String
 * bindings need one step more, since they take hold when the model factory's link commands are
 * executed.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/GUIWidgets/CGUIImageGroupBox.h"
#include "DataModel/GUIWidgets/CGUIStringEditableViewer.h"
#include "DataModel/GUIWidgets/CGUIStringViewer.h"
#include "DataModel/GUIWidgets/CGUISysStringEditBox.h"
#include "GUI/CBitmapLightWidget.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CTextLightWidget.h"
#include "GUI/CWidget.h"
#include "Graphics/CSVGSourceGraphics.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/CairoDrawSurface.h"
#include "Tests/AppEngine/SkinUI/ElementsFixture.h"
#include "Tests/GUI/TestPictures.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CElementsFixture;
using Corvel::Test::PixelAt;

// The surface that Draw returns belongs to the caller, who must destroy it with
// cairo_surface_destroy.
class TextImageElementsTest : public CElementsFixture
{
protected:
    // The root's tree drawn at scale 1 over white.
    cairo_surface_t* Draw()
    {
        // Layout comes first, so that a GetPosition read after Draw matches where the widget
        // stands in the picture.
        LayOut();
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
        cairo_t* cr = cairo_create(target);
        // The opaque white ground makes untouched pixels read 0xFFFFFF, which the tests take as
        // "nothing drawn here".
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        {
            // The inner scope ends the draw surface before cairo_destroy releases the context it
            // was built on.
            Graphics::CairoDrawSurface surface(cr);
            root.GetRecursiveGraphics()->Draw(surface);
        }
        // The image surface holds its own reference and outlives the context. The flush must come
        // before anyone reads its pixels directly.
        cairo_destroy(cr);
        cairo_surface_flush(target);
        return target;
    }

    // Counts dark pixels by the lowest byte alone, which is blue in PixelAt's 0xRRGGBB value.
    // Black text on white counts, while pure blue would not. A pixel at exactly 128 is not ink.
    static int CountInk(cairo_surface_t* surface, const Core::C2DRectangle& box)
    {
        int ink = 0;
        // The right and bottom edges are excluded, so an empty box gives 0. The box is not clipped
        // here and has to lie within the 400 x 200 picture.
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                ink += (PixelAt(surface, x, y) & 0xFF) < 128;
        return ink;
    }
};

// Four pixels wide: two red columns, then two blue.
bool WriteHalvesPNG(const std::string& path)
{
    // Both rectangles end on whole pixels, so no blended column appears between red and blue and
    // the tests can compare exact colours.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 2, 4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 2, 0, 2, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The status is kept in a variable so that the surface is released whether or not the file
    // could be written.
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
}

TEST_F(TextImageElementsTest, AFixedTextDrawsItsGlyphsInABoxItMeasures)
{
    // Two widgets come from one Build: index 0 is the fixed text, index 1 the one with empty
    // attributes, which must still be built as a plain text widget.
    ASSERT_TRUE(Build("<TEXT value=\"Gain\" text_color=\"#000000\"/><TEXT value=\"\" string_id=\"\"/>"));
    auto* text = WidgetAt<GUI::LightWidgets::CTextLightWidget>(0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text.GetValue(), "Gain");
    EXPECT_NE(WidgetAt<GUI::LightWidgets::CTextLightWidget>(1), nullptr) << "an empty string_id binds nothing";
    const Core::C2DSize size = text->GetSize();
    // The glyph size depends on the font at hand, so these are only lower bounds that rule out an
    // empty or collapsed box.
    EXPECT_GT(size.width, 6);
    EXPECT_GT(size.height, 6);
    cairo_surface_t* picture = Draw();
    // The file is for looking at by eye. Its result is ignored, so a failed write does not fail
    // the test.
    cairo_surface_write_to_png(picture, Corvel::Test::PicturePath("TextImageElements_gain.png").c_str());
    const Core::C2DPoint at = text->GetPosition();
    // The box is the measured size placed at the laid out position, so the check fails if the
    // glyphs are drawn somewhere other than where the widget claims to be.
    EXPECT_GT(CountInk(picture, Core::C2DRectangle(at.x, at.y, size.width, size.height)), 20);
    cairo_surface_destroy(picture);
}

// One row: extra attributes for the TEXT element, and whether its layout flags must then contain
// bit 2.
struct SBreakCase
{
    const char* attributes;
    bool wordBreak;
};

// Word breaking needs both the switch and a real width. An empty width counts as none, and a width
// of 30 without word_break leaves the bit off.
TEST_F(TextImageElementsTest, WithoutAWidthATextNeverBreaksWords)
{
    const SBreakCase cases[] = {
        {"word_break=\"true\"", false},
        {"word_break=\"true\" width=\"\"", false},
        {"word_break=\"true\" width=\"30\"", true},
        {"width=\"30\"", false},
    };
    for (const SBreakCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        skin.Clear();
        ASSERT_TRUE(Build(std::string("<TEXT value=\"Gain and drive\" ") + c.attributes + "/>"));
        auto* text = WidgetAt<GUI::LightWidgets::CTextLightWidget>(0);
        ASSERT_NE(text, nullptr);
        // Only this bit is masked out, so other layout flags may change without failing the test.
        EXPECT_EQ((text->GetDrawer().GetTextLayout().flags & 2) != 0, c.wordBreak);
    }
}

TEST_F(TextImageElementsTest, AGivenTextSizeIsScaledAndTheOtherMeasured)
{
    // A font size of its own: the bare build's default font has none to scale.
    ASSERT_TRUE(Build("<TEXT value=\"Gain\" font_size=\"11\"/>"
                      "<ROW scaling=\"2\"><TEXT value=\"Gain\" width=\"30\" font_size=\"11\"/></ROW>"));
    auto* measured = WidgetAt<GUI::LightWidgets::CTextLightWidget>(0);
    auto* sized = WidgetAt<GUI::LightWidgets::CTextLightWidget>(1);
    ASSERT_NE(measured, nullptr);
    ASSERT_NE(sized, nullptr);
    // The unscaled text is the yardstick for the height, so no font measure has to be written into
    // the test.
    const Core::C2DSize natural = measured->GetDrawer().GetSize();
    // The given width is exact: 30 units at scale 2 are 60 pixels, whatever the font. Only the
    // height is measured, hence the tolerance of 3 below.
    EXPECT_EQ(sized->GetDrawer().GetSize().width, 60);
    // The font grows with the scale, and the measured height with it.
    EXPECT_NEAR(sized->GetDrawer().GetSize().height, 2 * natural.height, 3);
}

// The same factor twice, as attribute text and as a number for the arithmetic. The two must be
// kept equal when a row is changed.
struct STextScaleCase
{
    const char* scaling;
    double scale;
};

// Font size 20 becomes 14, 30 and 40 at the three scales. The elements cover a text measured both
// ways, a text with a given width, and a field with a given width.
TEST_F(TextImageElementsTest, ATextThatSizesItselfIsItsBoxAtOneTimesTheScaleOnce)
{
    // Font sizes that stay whole at every scale of the table, so the box is the font's.
    const char* const elements[] = {
        "<TEXT value=\"Gain\" font_size=\"20\"/>",
        "<TEXT value=\"Gain\" font_size=\"20\" width=\"50\"/>",
        "<TEXT_FIELD font_size=\"20\" width=\"50\"/>",
    };
    const STextScaleCase scales[] = {{"0.7", 0.7}, {"1.5", 1.5}, {"2", 2.0}};
    for (const char* element : elements)
    {
        SCOPED_TRACE(element);
        skin.Clear();
        ASSERT_TRUE(Build(element));
        LayOut();
        const std::vector<GUI::ILightWidget*> once = Widgets();
        ASSERT_EQ(once.size(), 1u);
        // The size is copied out here because the skin is cleared before the scaled builds begin.
        const Core::C2DSize natural = once[0]->GetSize();
        for (const STextScaleCase& c : scales)
        {
            SCOPED_TRACE(c.scaling);
            skin.Clear();
            ASSERT_TRUE(Build(std::string("<ROW scaling=\"") + c.scaling + "\">" + element + "</ROW>"));
            LayOut();
            const std::vector<GUI::ILightWidget*> scaled = Widgets();
            // One widget is expected although a ROW now surrounds it, so Widgets() does not list
            // the row itself.
            ASSERT_EQ(scaled.size(), 1u);
            const Core::C2DSize size = scaled[0]->GetSize();
            // The font's own measures scale within a pixel or so; twice scaled, they would not.
            EXPECT_NEAR(size.width, natural.width * c.scale, std::max(1.0, 0.06 * natural.width * c.scale));
            // The tolerance is 6 percent of the expected size, but at least one pixel. For the
            // width of 50 at scale 2 that is 100 plus or minus 6, while applying the scale twice
            // would give 200.
            EXPECT_NEAR(size.height, natural.height * c.scale, std::max(1.0, 0.06 * natural.height * c.scale));
        }
    }
}

// Pictures of 28 x 28 and a film strip of two such frames, one above the other.
bool WriteArtPNGs()
{
    bool written = true;
    // The first pass writes a 28 x 28 picture, the second a 28 x 56 strip. A widget that took the
    // whole strip as its art would come out twice as high as expected.
    for (const int frames : {1, 2})
    {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 28, 28 * frames);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
        cairo_paint(cr);
        cairo_destroy(cr);
        const std::string name = frames == 1 ? "ArtUnits_picture.png" : "ArtUnits_strip.png";
        // The write stands before "&& written", so the second file is still written when the first
        // one failed, and one failure is enough to return false.
        written = cairo_surface_write_to_png(image, Corvel::Test::PicturePath(name.c_str()).c_str()) ==
                      CAIRO_STATUS_SUCCESS &&
                  written;
        cairo_surface_destroy(image);
    }
    return written;
}

struct SArtScaleCase
{
    const char* scaling;
    double scale;
};

// A widget sized by its art is the art's 28 skin units at every scale, its pixels taken
// from those units: at 0.7 the art's 19.6 pixels round to 20, and 20 pixels taken back to
// units would be 29, so three in a row would stand 60.9 pixels long instead of 58.8.
TEST_F(TextImageElementsTest, AWidgetSizedByItsArtKeepsTheArtsSkinUnitsAtEveryScale)
{
    ASSERT_TRUE(WriteArtPNGs());
    const char* const elements[] = {
        "<IMAGE image=\"ArtUnits_picture.png\"/>",
        "<IMAGE_ACTION_BUTTON image=\"ArtUnits_picture.png\"/>",
        "<IMAGE_PARAM_BUTTON image=\"ArtUnits_strip.png\" images_count=\"2\"/>",
        "<IMAGE_PARAM_KNOB image=\"ArtUnits_strip.png\" images_count=\"2\"/>",
    };
    const SArtScaleCase scales[] = {{"0.7", 0.7}, {"1", 1.0}, {"1.3", 1.3}, {"1.5", 1.5}, {"2", 2.0}};
    for (const char* element : elements)
        for (const SArtScaleCase& c : scales)
        {
            SCOPED_TRACE(std::string(element) + " at " + c.scaling);
            skin.Clear();
            // Three copies in a row let rounding errors add up, which a single widget would not
            // show.
            const std::string three = std::string(element) + element + element;
            ASSERT_TRUE(Build(std::string("<ROW scaling=\"") + c.scaling + "\">" + three + "</ROW>"));
            LayOut();
            const std::vector<GUI::ILightWidget*> widgets = Widgets();
            ASSERT_EQ(widgets.size(), 3u);
            // The side is rounded once from the exact product: 19.6 gives 20 at 0.7, and 36.4
            // gives 36 at 1.3.
            const int side = static_cast<int>(std::lround(28 * c.scale));
            for (std::size_t i = 0; i < widgets.size(); ++i)
            {
                SCOPED_TRACE(i);
                // Each position is rounded from the unrounded sum, not built from rounded sides.
                // At 0.7 the widgets stand at 0, 20 and 39, since 39.2 rounds down, where adding
                // up sides of 20 would put the third at 40.
                EXPECT_EQ(widgets[i]->GetPosition().x, static_cast<int>(std::lround(28.0 * i * c.scale)));
                EXPECT_EQ(widgets[i]->GetSize(), Core::C2DSize(side, side));
            }
        }
}

struct SImageCase
{
    const char* attributes;
    // At x = 6 and x = 10 of a 40-wide image of red-red-blue-blue columns.
    std::uint32_t at6;
    // Colours are 0xRRGGBB, as PixelAt returns them. White means that the picture does not reach
    // this column.
    std::uint32_t at10;
};

// Tiled, x = 6 and x = 10 both fall on column 2 of the four, which is blue. Stretched tenfold,
// they fall on columns 0 and 1, which are red. With both attributes set the result is red, so
// stretch wins, and with neither the four pixels reach neither point.
TEST_F(TextImageElementsTest, AnImageTilesWithRepeatAndStretchesWithStretchEvenWhenBothAreSet)
{
    ASSERT_TRUE(WriteHalvesPNG(Corvel::Test::PicturePath("TextImageElements_halves.png")));
    const SImageCase cases[] = {
        {"repeat=\"true\"", 0x0000FF, 0x0000FF},
        {"stretch=\"1\"", 0xFF0000, 0xFF0000},
        {"repeat=\"1\" stretch=\"true\"", 0xFF0000, 0xFF0000},
        {"", 0xFFFFFF, 0xFFFFFF},
    };
    for (const SImageCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        skin.Clear();
        ASSERT_TRUE(Build(std::string("<IMAGE image=\"TextImageElements_halves.png\" width=\"40\" height=\"4\" ") +
                          c.attributes + "/>"));
        auto* image = WidgetAt<GUI::LightWidgets::CBitmapLightWidget>(0);
        ASSERT_NE(image, nullptr);
        // The given 40 x 4 holds in every row, even where the picture itself covers only a part of
        // it.
        EXPECT_EQ(image->GetSize(), Core::C2DSize(40, 4));
        cairo_surface_t* picture = Draw();
        const Core::C2DPoint at = image->GetPosition();
        EXPECT_EQ(PixelAt(picture, at.x + 6, at.y + 2), c.at6);
        EXPECT_EQ(PixelAt(picture, at.x + 10, at.y + 2), c.at10);
        cairo_surface_destroy(picture);
    }
}

// The radius of 9 leaves the corners of the 20 x 20 box blank, which a later test uses to tell the
// circle from a square. The id is the prefix of the model names, as in "pic.innerSVG".
constexpr const char* kCircle = "<svg id=\"pic\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\" "
                                "currentcolor=\"#FF0000\"><circle cx=\"10\" cy=\"10\" r=\"9\" "
                                "fill=\"currentcolor\"/></svg>";

TEST_F(TextImageElementsTest, AnSvgsSizeSizesTheWidgetButStaysOutOfThePicture)
{
    ASSERT_TRUE(Build(std::string("<ROW scaling=\"2\">") + kCircle + "</ROW>"));
    EXPECT_EQ(Depths(), kBalanced);
    auto* widget = WidgetAt<GUI::LightWidgets::CGraphicsLightWidget>(0);
    ASSERT_NE(widget, nullptr);
    auto* svg = dynamic_cast<Graphics::CSVGSourceGraphics*>(widget->GetGraphics());
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->GetSize(), Core::C2DSize(40, 40));
    // This value has red in its lowest byte, so "#FF0000" reads as 0x0000FF here, while the drawn
    // pixel below reads 0xFF0000.
    EXPECT_EQ(svg->GetCurrentColor(), 0x0000FFu);
    cairo_surface_t* picture = Draw();
    // The picture's root takes its size from the widget once: a second "width" would
    // make the document unreadable.
    const std::string document = svg->GetDocumentText();
    // Only the opening tag is searched, so attributes of the circle inside cannot disturb the
    // checks.
    const std::string rootTag = document.substr(0, document.find('>'));
    EXPECT_NE(rootTag.find("viewBox"), std::string::npos) << document;
    // First and last match being equal means that the attribute occurs at most once. The check
    // also holds when it does not occur at all, as both searches then return npos.
    EXPECT_EQ(rootTag.find(" width="), rootTag.rfind(" width=")) << document;
    EXPECT_EQ(rootTag.find(" height="), rootTag.rfind(" height=")) << document;
    const Core::C2DPoint at = widget->GetPosition();
    // At scale 2 the circle's centre moves from 10, 10 to 20, 20.
    EXPECT_EQ(PixelAt(picture, at.x + 20, at.y + 20), 0xFF0000u);
    cairo_surface_destroy(picture);
}

TEST_F(TextImageElementsTest, WritingTheInnerMarkupOrTheCurrentColourRedraws)
{
    Require("pic.innerSVG");
    Require("pic.currentcolor.b");
    ASSERT_TRUE(Build(kCircle));
    auto* widget = WidgetAt<GUI::LightWidgets::CGraphicsLightWidget>(0);
    ASSERT_NE(widget, nullptr);
    auto* inner = Find<LookupKinds::IString>("pic.innerSVG");
    LookupKinds::IParam* blue = Param("pic.currentcolor.b");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(blue, nullptr);
    // The string starts out holding the markup between the svg tags, so a skin can read it as well
    // as replace it.
    EXPECT_NE(std::string(inner->GetValue()).find("<circle"), std::string::npos);

    cairo_surface_t* before = Draw();
    const Core::C2DPoint at = widget->GetPosition();
    EXPECT_EQ(PixelAt(before, at.x + 1, at.y + 1), 0xFFFFFFu) << "outside the circle";
    cairo_surface_destroy(before);

    // Both values are written without another Build, so the second picture can differ only if the
    // existing widget takes up the changes. The square covers the corner that the circle left
    // white, and blue at 1.0 on top of red gives 0xFF00FF.
    inner->SetValue("<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"currentcolor\"/>");
    blue->SetValue(1.0);
    cairo_surface_t* after = Draw();
    EXPECT_EQ(PixelAt(after, at.x + 1, at.y + 1), 0xFF00FFu) << "a square in red and blue";
    cairo_surface_destroy(after);
}

TEST_F(TextImageElementsTest, AnSvgWithoutContentBuildsNothingAndFails)
{
    // A failed element must leave no widget behind and must still close the levels it opened, or
    // the elements after it would land in the wrong parent.
    EXPECT_FALSE(Build("<svg width=\"20\"></svg>"));
    EXPECT_TRUE(Widgets().empty());
    EXPECT_EQ(Depths(), kBalanced);
}

// The background is the colour at rest, the other the colour while the text is being edited.
struct SEditColourCase
{
    const char* attributes;
    Core::CColor background;
    Core::CColor editing;
};

TEST_F(TextImageElementsTest, AnEditBoxsBackgroundColourAlsoColoursEditing)
{
    // The hex pairs 10, 20 and 30 are 16, 32 and 48. Without a colour of its own, editing falls
    // back to the background; with one, the background stays as it was.
    const SEditColourCase cases[] = {
        {"background_color=\"#102030\"", {16, 32, 48}, {16, 32, 48}},
        {"background_color=\"#102030\" background_edit_color=\"#FFFFFF\"", {16, 32, 48}, {255, 255, 255}},
    };
    for (const SEditColourCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        skin.Clear();
        ASSERT_TRUE(Build(std::string("<TEXT_EDIT_BOX width=\"60\" height=\"20\" ") + c.attributes + "/>"));
        auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysStringEditBox*>(LastWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetBackgroundColor().GetRGB(), c.background.GetRGB());
        EXPECT_EQ(box->GetEditBackgroundColor().GetRGB(), c.editing.GetRGB());
        EXPECT_EQ(box->GetSize(), Core::C2DSize(60, 20));
        EXPECT_EQ(Depths(), kBalanced);
    }
}

// A native edit box inside a light widget has its view in the native view that hosts the
// light widget: it stands where its cell is inside the light widget, and follows it.
TEST_F(TextImageElementsTest, AnEditBoxInsideALightWidgetStandsInsideItInTheHostingView)
{
    // The box is the last native widget made where the probe stands.
    GUI::IWidget* box = nullptr;
    // The probe must be registered before Build. Its handler runs during parsing, when the edit
    // box has just been made inside the second WIDGET, and notes the context's native widget in
    // the captured local.
    parser.RegisterElementStart("PROBE", new AppEngine::Test::CLambdaStart([&](const auto&) {
        box = handler.GetEffectiveContext().widget;
        return true;
    }));
    ASSERT_TRUE(Build(R"(<ROW><WIDGET width="30" height="10"/><WIDGET width="40" height="30">)"
                      R"(<TEXT_EDIT_BOX width="20" height="10"/><PROBE/></WIDGET></ROW>)"));
    GUI::ILightWidget* holder = WidgetAt<GUI::ILightWidget>(1);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(holder, nullptr);
    const Core::C2DPoint at = holder->GetAbsolutePosition();
    // If the holder stood at 0, coordinates inside it and inside the hosting view would be equal,
    // and the next check could not tell them apart.
    ASSERT_GE(at.x, 30) << "after the first widget";
    // The holder is 40 x 30 and the box 20 x 10, so centring leaves (40 - 20) / 2 = 10 and (30 -
    // 10) / 2 = 10.
    EXPECT_EQ(box->GetPosition(), at + Core::C2DPoint(10, 10)) << "centred in the holder";
    // No layout runs after this call, so the box has to follow the move of 5 by itself.
    holder->SetPosition(at + Core::C2DPoint(5, 0));
    EXPECT_EQ(box->GetPosition(), at + Core::C2DPoint(15, 10)) << "the holder moved alone";
}

// A native widget's offscreen type and redraw priority come from its element, the
// priority else from the skin's refresh priority.
TEST_F(TextImageElementsTest, ANativeWidgetTakesItsOffscreenTypeAndRedrawPriorityFromTheSkin)
{
    struct SCase
    {
        const char* attributes;
        int skinPriority;
        int offscreen;
        bool high;
    };
    // An unknown type falls back to buffered, and a false anti_flicker or buffered turns offscreen
    // drawing off, even against a "card" type. For the priority the element wins: "normal" stays
    // normal although the skin asks for 2.
    const SCase cases[] = {
        {"", 0, GUI::CWidget::kOffscreenBuffered, false},
        {R"(offscreen_type="card")", 0, GUI::CWidget::kOffscreenCard, false},
        {R"(offscreen_type="none")", 0, GUI::CWidget::kOffscreenNone, false},
        {R"(offscreen_type="other" anti_flicker="true" buffered="1")", 0, GUI::CWidget::kOffscreenBuffered, false},
        {R"(offscreen_type="card" anti_flicker="false")", 0, GUI::CWidget::kOffscreenNone, false},
        {R"(buffered="no")", 0, GUI::CWidget::kOffscreenNone, false},
        {R"(redraw_priority="high")", 0, GUI::CWidget::kOffscreenBuffered, true},
        {"", 2, GUI::CWidget::kOffscreenBuffered, true},
        {R"(redraw_priority="normal")", 2, GUI::CWidget::kOffscreenBuffered, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        skin.Clear();
        // Set after Clear and before Build, so that the widget is built under this row's priority.
        skin.SetRefreshPriority(c.skinPriority);
        ASSERT_TRUE(Build(std::string("<TEXT_EDIT_BOX width=\"60\" height=\"20\" ") + c.attributes + "/>"));
        auto* box = dynamic_cast<GUI::CWidget*>(LastWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetOffscreenType(), c.offscreen);
        EXPECT_EQ(box->GetRedrawPriority(), c.high);
    }
    skin.SetRefreshPriority(0);
}

TEST_F(TextImageElementsTest, BoundTextsFollowTheirStringAndAFieldWritesIt)
{
    // The pointer is kept to compare and read the object later. The test does not delete it after
    // adding it to the model.
    auto* string = new DataModel::Objects::CCaptureString("Drive");
    ASSERT_TRUE(skin.GetModel().AddString("s", string, nullptr, 1));
    ASSERT_TRUE(Build("<TEXT string_id=\"s\"/><TEXT_FIELD string_id=\"s\" width=\"40\"/>"));
    auto* viewer = WidgetAt<DataModel::GUIWidgets::CGUIStringViewer>(0);
    auto* field = WidgetAt<DataModel::GUIWidgets::CGUIStringEditableViewer>(1);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(field, nullptr);
    // Bound when the model links its objects.
    for (const auto& command : handler.GetModelFactory().GetLinkCommands())
        EXPECT_TRUE(command->Execute());
    // This holds only once the link commands above have run, as they are what ties the field to
    // the model's string.
    EXPECT_EQ(field->GetControl().GetControlledObject(), string);
    EXPECT_TRUE(field->IsMouseSensitive());
    // One write through the field must reach the model's string and, from there, the separate
    // viewer, with no further linking or layout.
    field->GetControl().SetValue("Gain");
    EXPECT_STREQ(string->GetValue(), "Gain");
    EXPECT_STREQ(viewer->GetViewer().GetValue(), "Gain");
}

TEST_F(TextImageElementsTest, AnUnknownStringFailsTheLinkWithTheLookupsMessage)
{
    // Build succeeds although no such string exists: the name is looked up when the link command
    // runs, and that is where the failure and its message appear.
    ASSERT_TRUE(Build("<TEXT string_id=\"nope\"/>"));
    ASSERT_EQ(handler.GetModelFactory().GetLinkCommands().size(), 1u);
    EXPECT_FALSE(handler.GetModelFactory().GetLinkCommands().front()->Execute());
    EXPECT_FALSE(Errors().empty());
}

// The part is the suffix that completes the "image" attribute name. Both points count from the
// box's top left corner, and the blank one lies in a corner the part must not touch.
struct SFrameCase
{
    const char* part;
    Core::C2DPoint painted;
    std::uint32_t colour;
    Core::C2DPoint blank;
};

// In the 30 x 20 box a right-hand part covers x 26 to 29 and a bottom one y 16 to 19. So x = 29 is
// the part's last column, which is blue, while x = 1 of the top left part is still red.
TEST_F(TextImageElementsTest, AnImageGroupBoxPutsEachPartInItsPlaceAndStretchesItsMiddleOnRequest)
{
    ASSERT_TRUE(WriteHalvesPNG(Corvel::Test::PicturePath("TextImageElements_part.png")));
    // Parts are 4 x 4: red columns 0 and 1, blue 2 and 3.
    const SFrameCase cases[] = {
        {"_top_left", {1, 1}, 0xFF0000, {28, 18}},
        {"_bottom_right", {29, 18}, 0x0000FF, {1, 1}},
        {"_top_right", {29, 1}, 0x0000FF, {1, 18}},
    };
    for (const SFrameCase& c : cases)
    {
        SCOPED_TRACE(c.part);
        skin.Clear();
        ASSERT_TRUE(Build(std::string("<IMAGE_GROUP_BOX width=\"30\" height=\"20\" stretch=\"true\" image") +
                          c.part + "=\"TextImageElements_part.png\"/>"));
        auto* box = WidgetAt<DataModel::GUIWidgets::CGUIImageGroupBox>(0);
        ASSERT_NE(box, nullptr);
        // Mode 2 is what stretch="true" has to select. It is checked on the graphics, since no row
        // gives the box a middle picture.
        EXPECT_EQ(box->GetBoxGraphics().GetMiddleMode(), 2);
        EXPECT_EQ(box->GetBoxGraphics().GetSize(), Core::C2DSize(30, 20));
        cairo_surface_t* picture = Draw();
        const Core::C2DPoint at = box->GetPosition();
        EXPECT_EQ(PixelAt(picture, at.x + c.painted.x, at.y + c.painted.y), c.colour);
        EXPECT_EQ(PixelAt(picture, at.x + c.blank.x, at.y + c.blank.y), 0xFFFFFFu);
        cairo_surface_destroy(picture);
    }
}

} // namespace
} // namespace Corvel::AppEngine
