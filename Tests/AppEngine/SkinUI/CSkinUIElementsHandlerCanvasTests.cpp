/*
 * Checks the CANVAS element of a skin by loading markup with a render script, drawing the result
 * into a cairo image and reading single pixels, and checks CScriptCanvasGraphics alone with a
 * command in place of the script. During a draw the canvas makes its surface the current one,
 * which is where the script finds it, and afterwards it puts back both that shared pointer and the
 * surface's state. A skin has to be ready, and the objects a test wants have to be required,
 * before the markup is loaded. Tests of attributes then reach the canvas through the first widget
 * built.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/SkinUI/CScriptCanvasGraphics.h"
#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"
#include "DataModel/IConstAction.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CLightWidget.h"
#include "Graphics/IFont.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Tests/AppEngine/SkinUI/CLinkedSkinBuild.h"
#include "Tests/AppEngine/SkinUI/DrawnPixel.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace CT = Corvel::Test;

// These match cairo's ARGB32 pixels read as whole 32-bit words, with alpha in the top byte. A
// pixel that nothing has painted is plain 0.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

struct SCanvasSkin : CT::CLinkedSkinBuild
{
    // The pixel comes from the root drawn at 400 by 200, so x and y must stay within that size. A
    // change made between two calls shows in the second.
    std::uint32_t Pixel(int x, int y) { return CT::DrawnPixel(root, 400, 200, x, y); }
};

// The rectangle starts at 5 and is 10 wide, so at scale 1 it fills pixels 5 to 14. The script sits
// inside a double-quoted attribute, so it must contain no plain double quotes.
const char* const kRedSquare = "Cv::Graphics::Context@ c = Cv::Graphics::GetCurrentContext();"
                               "c.source.SetRGB(1, 0, 0); c.path.Clear(); c.path.Rectangle(5, 5, 10, 10); c.FillPath();";
// Fills with whatever colour the canvas starts the script with.
const char* const kStartColourSquare = "Cv::Graphics::Context@ c = Cv::Graphics::GetCurrentContext();"
                                       "c.path.Clear(); c.path.Rectangle(0, 0, 10, 10); c.FillPath();";

// Nothing is escaped here. A script that needs a quote or a less-than sign has to arrive with
// &quot; or &lt; already in it.
std::string Canvas(const std::string& attributes, const char* script)
{
    return "<CANVAS width=\"60\" height=\"60\" " + attributes + " render_script=\"" + script + "\"/>";
}

struct SScaleCase
{
    const char* scaling;
    int inside[2][2];   // the square's first and last pixel
    int outside[2][2];  // just before it and just after it
};

TEST(ScriptCanvas, ARenderScriptDrawsInSkinPixelsAtTheElementScale)
{
    // At scale 2 the square runs from 10 to 30, which makes 10 the first filled pixel and 29 the
    // last. The points one step outside catch an edge that is off by a single pixel.
    const SScaleCase cases[] = {
        {"1", {{5, 5}, {14, 14}}, {{4, 4}, {15, 15}}},
        {"2", {{10, 10}, {29, 29}}, {{9, 9}, {30, 30}}},
    };
    for (const SScaleCase& c : cases)
    {
        SCOPED_TRACE(c.scaling);
        SCanvasSkin skin;
        ASSERT_TRUE(skin.ready);
        ASSERT_TRUE(skin.Load(Canvas(std::string("scaling=\"") + c.scaling + "\"", kRedSquare)))
            << ::testing::PrintToString(skin.Messages(0));
        for (const auto& point : c.inside)
            EXPECT_EQ(skin.Pixel(point[0], point[1]), kRed) << point[0] << "," << point[1];
        for (const auto& point : c.outside)
            EXPECT_EQ(skin.Pixel(point[0], point[1]), kWhite) << point[0] << "," << point[1];
    }
}

// A render command that leaves the surface as a careless script would: another colour,
// another scale, and the current surface of its own choosing.
class CCarelessScript : public Core::ICommand
{
public:
    void Execute() override
    {
        // Remembered so that the test can tell which surface was current, and whether the command
        // ran at all.
        current = Graphics::GetCurrentDrawSurface();
        if (current == nullptr)
            return;
        current->GetSource().SetRGB(0, 1, 0);
        // If this scale outlived the draw, the 1 x 1 fill made later by the test would spread over
        // many pixels.
        current->GetTransform().Scale(7, 7);
        Graphics::SetCurrentDrawSurface(nullptr);
    }
    // Not owned. It stays null until a run finds a current surface.
    Graphics::IDrawSurface* current = nullptr;
};

TEST(ScriptCanvas, DrawingLeavesTheSurfaceStateAndTheScriptsCurrentSurfaceAsItFoundThem)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cairo = cairo_create(image);
    std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
    cairo_surface_t* otherImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* otherCairo = cairo_create(otherImage);
    // A second surface stands for whatever was current before the draw. Being different from the
    // canvas's own, it shows whether the old pointer really comes back.
    std::unique_ptr<Graphics::IDrawSurface> before(Graphics::NewCairoDrawSurface(otherCairo));

    CCarelessScript script;
    CScriptCanvasGraphics canvas(&script, {}, 2.0);
    // Set before the draw, because the script switches to green; the fill afterwards must still
    // come out blue.
    surface->GetSource().SetRGB(0, 0, 1);
    // The current surface is shared by the whole process, so the old one is kept and put back
    // below before these local surfaces are destroyed.
    Graphics::IDrawSurface* previous = Graphics::SetCurrentDrawSurface(before.get());
    canvas.Draw(*surface);
    EXPECT_EQ(script.current, surface.get()) << "the script draws on the canvas's surface";
    EXPECT_EQ(Graphics::GetCurrentDrawSurface(), before.get());
    Graphics::SetCurrentDrawSurface(previous);

    // Blue, unscaled: a 1 x 1 fill covers one pixel only.
    surface->GetPath().Rectangle(0, 0, 1, 1);
    surface->FillPath();
    // The drawing object goes before the pixels are read, and the flush then makes cairo finish
    // any pending drawing into the image's memory.
    surface.reset();
    cairo_surface_flush(image);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    // Cairo gives the row length in bytes, and dividing by 4 turns it into pixels.
    const int stride = cairo_image_surface_get_stride(image) / 4;
    EXPECT_EQ(pixels[0], kBlue);
    // This is pixel (1, 1), just outside the fill. The canvas's scale of 2 or the script's 7 left
    // in force would have coloured it.
    EXPECT_EQ(pixels[stride + 1], 0u);

    // Released, the canvas runs nothing.
    script.current = nullptr;
    canvas.ReleaseRenderCommand();
    std::unique_ptr<Graphics::IDrawSurface> again(Graphics::NewCairoDrawSurface(cairo));
    canvas.Draw(*again);
    EXPECT_EQ(script.current, nullptr);
    // The drawing surfaces use the cairo contexts without owning them, so they go first, then the
    // contexts, then the images.
    again.reset();
    before.reset();
    cairo_destroy(otherCairo);
    cairo_surface_destroy(otherImage);
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
}

struct SHostileCanvasCase
{
    const char* name;
    const char* script; // after the red square, with c, inf and nan
};

// The whole skin drawn into a fresh image, kept for a look at it.
cairo_surface_t* DrawHostileCanvasSkin(GUI::ILightWidget& root, const std::string& name)
{
    // The image is returned to the caller, who has to destroy it.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 80);
    cairo_t* cairo = cairo_create(image);
    {
        // The block ends the drawing surface before the context under it is checked and destroyed.
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        root.GetRecursiveGraphics()->Draw(*surface);
    }
    // A cairo context keeps its first error and ignores all later drawing, so one look after the
    // whole draw is enough.
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cairo);
    cairo_surface_flush(image);
    const char* folder = std::getenv("CORVEL_TEST_TMP");
    // Written only for people to look at. A failed write does not fail the test.
    cairo_surface_write_to_png(
        image, (std::string(folder != nullptr ? folder : "/tmp") + "/canvas-after-" + name + ".png").c_str());
    return image;
}

std::uint32_t HostileCanvasPixel(cairo_surface_t* image, int x, int y)
{
    // The row is found in bytes and the column in whole pixels, because rows may be longer than
    // the visible width.
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

TEST(ScriptCanvas, WhatARenderScriptDoesToTheSurfaceEndsWithItsDrawAndWhatFollowsStillShows)
{
    // Before, the widget after the canvas came out moved or scaled, or not at all: the
    // canvas restored one level, and cairo's context fell into its sticky error state.
    const SHostileCanvasCase cases[] = {
        {"unbalanced-saves",
         "for (int i = 0; i &lt; 4; ++i) { c.SaveState(); c.transform.Scale(3, 3);"
         "c.transform.Translate(40, 0); c.path.Rectangle(0, 0, 1, 1); c.ClipWithPath(); }"},
        {"extra-restores", "c.RestoreState(); c.RestoreState(); c.RestoreState(); c.RestoreState();"},
        {"scale-to-nothing", "c.transform.Scale(0, 0);"},
        {"infinite-translate", "c.transform.Translate(inf, 0);"},
        {"nan-rotate", "c.transform.Rotate(nan);"},
        {"nan-font-size", "c.font.SetFontSize(nan); c.WriteText(&quot;x&quot;);"},
        {"clip-without-save", "c.path.Clear(); c.path.Rectangle(0, 0, 1, 1); c.ClipWithPath();"},
    };
    for (const SHostileCanvasCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SCanvasSkin skin;
        ASSERT_TRUE(skin.ready);
        // The red square is drawn first, so it must show whatever the script does next. 1e308 * 10
        // overflows to infinity, and infinity minus itself gives nan.
        const std::string script = std::string(kRedSquare) +
                                   "double big = 1e308; double inf = big * 10; double nan = inf - inf;" +
                                   c.script;
        // The row puts the canvas in columns 0 to 59 and the blue widget in columns 60 to 119,
        // which is where the points below come from.
        ASSERT_TRUE(skin.Load("<ROW>" + Canvas("", script.c_str()) +
                              "<WIDGET background_color=\"#0000FF\" width=\"60\" height=\"60\"/></ROW>"))
            << ::testing::PrintToString(skin.Messages(0));
        // Drawn twice: the first draw must leave nothing behind for the second.
        for (int pass = 0; pass < 2; ++pass)
        {
            cairo_surface_t* image = DrawHostileCanvasSkin(skin.root, c.name);
            EXPECT_EQ(HostileCanvasPixel(image, 10, 10), kRed) << "the script's drawing before";
            // The points lie near two opposite corners and in the middle. A widget that was moved,
            // shrunk or clipped would miss at least one of them.
            for (const auto& [x, y] : {std::pair{61, 1}, std::pair{90, 30}, std::pair{119, 59}})
                EXPECT_EQ(HostileCanvasPixel(image, x, y), kBlue) << "the widget after, at " << x << "," << y;
            // Column 121 lies just past the widget, so blue there would mean that it came out too
            // wide or too far to the right.
            EXPECT_EQ(HostileCanvasPixel(image, 121, 30), kWhite) << "and no more than it";
            cairo_surface_destroy(image);
        }
        // Misusing the surface is not reported as an error of the skin.
        EXPECT_TRUE(skin.Messages(0).empty()) << ::testing::PrintToString(skin.Messages(0));
    }
}

TEST(ScriptCanvas, ANewTextColourAndInvalidateStartTheNextRunInThatColour)
{
    SCanvasSkin skin;
    ASSERT_TRUE(skin.ready);
    // Only required names can be found later, so this has to come before the load.
    for (const char* name : {"c.text_color.r", "c.text_color.g", "c.text_color.b", "c.Invalidate"})
        skin.Require(name);
    ASSERT_TRUE(skin.Load(Canvas("id=\"c\" text_color=\"#FF0000\"", kStartColourSquare)))
        << ::testing::PrintToString(skin.Messages(0));
    EXPECT_EQ(skin.Pixel(5, 5), kRed);

    const char* const components[] = {"c.text_color.r", "c.text_color.g", "c.text_color.b"};
    // Red starts at 1 and green at 0, so both must change to get from #FF0000 to pure green.
    const double green[] = {0.0, 1.0, 0.0};
    for (int i = 0; i < 3; ++i)
    {
        LookupKinds::IParam* param = skin.Find<LookupKinds::IParam>(components[i]);
        ASSERT_NE(param, nullptr) << components[i];
        param->SetValue(green[i]);
    }
    auto* widget = dynamic_cast<GUI::CLightWidget*>(skin.Widgets().at(0));
    ASSERT_NE(widget, nullptr);
    auto* invalidate = skin.Find<DataModel::Objects::IConstAction>("c.Invalidate");
    ASSERT_NE(invalidate, nullptr);
    EXPECT_STREQ(invalidate->GetInfo().GetName(), "Invalidate");
    // Counting starts after the colours are set, so only the request made by Invalidate is
    // counted.
    CT::CEventCounter redraws(widget->GetRedrawRequestedEvent());
    const_cast<DataModel::Objects::IConstAction*>(invalidate)->Execute();
    EXPECT_EQ(redraws.Count(), 1);
    // The script names no colour itself, so green shows that it ran again and started from the new
    // text colour.
    EXPECT_EQ(skin.Pixel(5, 5), kGreen);
}

// The canvas holds its font in scaled size, while the parameter speaks in the skin's own units. 12
// at scaling 2 is stored as 24 and read as 12; setting 9 stores 18.
TEST(ScriptCanvas, TheFontObjectsChangeTheFontTheScriptStartsWithInSkinUnits)
{
    SCanvasSkin skin;
    ASSERT_TRUE(skin.ready);
    skin.Require("c.font_size");
    ASSERT_TRUE(skin.Load(Canvas("id=\"c\" scaling=\"2\" font_size=\"12\"", kRedSquare)));
    auto* widget = dynamic_cast<GUI::LightWidgets::CGraphicsLightWidget*>(skin.Widgets().at(0));
    ASSERT_NE(widget, nullptr);
    auto* canvas = dynamic_cast<CScriptCanvasGraphics*>(widget->GetGraphics());
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->GetFont(), nullptr);
    EXPECT_EQ(canvas->GetFont()->GetDescription().GetSize(), 24);
    LookupKinds::IParam* size = skin.Param("c.font_size");
    ASSERT_NE(size, nullptr);
    EXPECT_DOUBLE_EQ(size->GetValue(), 12);
    size->SetValue(9);
    // The font is fetched again from the canvas instead of being kept in a variable, so the test
    // also holds if the change put a new font object in place.
    EXPECT_EQ(canvas->GetFont()->GetDescription().GetSize(), 18);
}

struct SFlagCase
{
    const char* attributes;
    bool transparent;
    bool hit;
    bool handlesOpacity;
};

TEST(ScriptCanvas, TheFlagAttributesSetTransparencyHitTestAndOpacityHandling)
{
    // Only the spellings that are recognised change a flag. "no" leaves a canvas transparent and
    // "yes" leaves it without mouse hits, because both keep the default.
    const SFlagCase cases[] = {
        {"", true, false, false},
        {"transparent=\"false\"", false, false, false},
        {"transparent=\"0\"", false, false, false},
        {"transparent=\"no\"", true, false, false},
        {"mouse_sensitive=\"1\"", true, true, false},
        {"mouse_sensitive=\"yes\"", true, false, false},
        {"script_handles_opacity=\"true\"", true, false, true},
    };
    for (const SFlagCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SCanvasSkin skin;
        ASSERT_TRUE(skin.ready);
        ASSERT_TRUE(skin.Load(Canvas(c.attributes, kRedSquare)));
        auto* widget = dynamic_cast<GUI::LightWidgets::CGraphicsLightWidget*>(skin.Widgets().at(0));
        ASSERT_NE(widget, nullptr);
        auto* canvas = dynamic_cast<CScriptCanvasGraphics*>(widget->GetGraphics());
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->IsTransparent(), c.transparent);
        // The point lies outside the red square, so a hit follows from the flag and not from what
        // the script drew there.
        EXPECT_EQ(canvas->HitTest(Core::C2DPoint(30, 30)), c.hit);
        // The return value tells whether the canvas deals with opacity itself. It is true only
        // when the script has claimed that task.
        EXPECT_EQ(canvas->SetOpacity(0.5), c.handlesOpacity);
    }
}

struct SCoverCase
{
    const char* attributes;
    const char* below;
    std::uint32_t uncovered;  // where the script drew nothing
};

TEST(ScriptCanvas, ATransparentCanvasShowsWhatIsBelowItAnOpaqueOneCoversIt)
{
    // Kept in a named string because the cases hold only pointers into its text.
    const std::string blueWidget = "<WIDGET background_color=\"#0000FF\" width=\"60\" height=\"60\"/>";
    // The root draws white where nothing covers it; the picture starts transparent.
    const SCoverCase cases[] = {
        {"", blueWidget.c_str(), kBlue},
        {"", "", kWhite},
        {"transparent=\"false\"", "", 0u},
    };
    for (const SCoverCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + c.below);
        SCanvasSkin skin;
        ASSERT_TRUE(skin.ready);
        ASSERT_TRUE(skin.Load(std::string("<LAYER_STACK>") + c.below + Canvas(c.attributes, kRedSquare) +
                              "</LAYER_STACK>"));
        // (7, 7) lies inside the red square and (40, 40) outside it but still within the 60 by 60
        // canvas.
        EXPECT_EQ(skin.Pixel(7, 7), kRed);
        EXPECT_EQ(skin.Pixel(40, 40), c.uncovered);
    }
}

TEST(ScriptCanvas, AnEmptyRenderScriptFailsTheElementWithItsError)
{
    // A missing attribute and an empty one have to end the same way, with one error and no widget.
    for (const char* markup : {"<CANVAS width=\"10\" height=\"10\"/>",
                               "<CANVAS width=\"10\" height=\"10\" render_script=\"\"/>"})
    {
        SCOPED_TRACE(markup);
        SCanvasSkin skin;
        ASSERT_TRUE(skin.ready);
        EXPECT_FALSE(skin.Build(markup, CT::PicturePath("")));
        EXPECT_EQ(skin.Messages(0), std::vector<std::string>{"render_script attribute is empty"});
        EXPECT_TRUE(skin.Widgets().empty());
        const CSkinUIElementsHandler::CStackDepths depths = skin.handler.GetStackDepths();
        // Depths cannot be negative, so a sum of zero means that each of the four stacks is empty.
        EXPECT_EQ(depths.containers + depths.explicitContexts + depths.fonts + depths.textColors, 0u)
            << "the end of the element balanced its start";
    }
}

TEST(ScriptCanvas, WithoutAScriptEngineTheSkinLoadsWithAWarningAndNoCanvas)
{
    SCanvasSkin skin;
    ASSERT_TRUE(skin.ready);
    // Taken away before the load, since the canvas needs the engine while it is being built.
    skin.skin.GetModel().SetScriptEngineFactory(nullptr);
    // The load still succeeds: a missing engine costs the canvas alone, and the widget after it is
    // built as usual.
    EXPECT_TRUE(skin.Load(Canvas("id=\"c\"", kRedSquare) + "<WIDGET background_color=\"#0000FF\" width=\"5\" height=\"5\"/>"));
    EXPECT_TRUE(skin.Messages(0).empty()) << ::testing::PrintToString(skin.Messages(0));
    EXPECT_EQ(skin.Messages(1),
              std::vector<std::string>{"No script engine available, cannot use script canvas."});
    EXPECT_EQ(skin.Widgets().size(), 1u) << "only the widget after it";
}

} // namespace
} // namespace Corvel::AppEngine
