/*
 * Checks that a new text makes the light widget ask for a redraw and, if it fits itself to its
 * text, take a size derived from the measured text. The last test draws the widget into a bitmap
 * and judges the pixels by their colour, so it depends neither on a reference picture nor on exact
 * glyph shapes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>

#include "GUI/CTextLightWidget.h"
#include "GUI/NativePlatform.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/Rectangle.h"
#include "Graphics/TextDrawing.h"
#include "LightWidgetFakes.h"
#include "TestPictures.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using Core::C2DSize;
using GUI::LightWidgets::CTextLightWidget;
namespace CT = Corvel::Test;
using Corvel::Test::PicturePath;

namespace {

int RoundHalfAway(double value) { return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5); }

} // namespace

TEST(CTextLightWidget, ANewTextRedrawsAFittingWidgetAndSizesItToTheMeasurePlusThree)
{
    CTextLightWidget widget(false, true);
    CT::CEventCounter redraws(widget.GetRedrawRequestedEvent());
    CT::CEventCounter sizes(widget.GetSizeChangedEvent());
    widget.text.SetValue("Drive");
    // Measured with the widget's own font, so the expected size follows whatever font is in use. A
    // measured width of 30.4 would give 33.4 and thus 33 pixels.
    const Geometry::Rectangle<double> measure =
        Graphics::MeasureText("Drive", &widget.GetDrawer().GetFont(), nullptr, 1.0);
    ASSERT_GT(measure.width, 0);
    EXPECT_GE(redraws.Count(), 1);
    EXPECT_EQ(sizes.Count(), 1);
    EXPECT_EQ(widget.GetSize(), C2DSize(RoundHalfAway(measure.width + 3), RoundHalfAway(measure.height + 3)));
}

TEST(CTextLightWidget, WithoutFittingANewTextRedrawsButKeepsTheSize)
{
    // The first argument makes the widget transparent, the second makes it fit its text.
    CTextLightWidget widget(true, false);
    widget.SetSize(C2DSize(40, 12));
    CT::CEventCounter redraws(widget.GetRedrawRequestedEvent());
    widget.text.SetValue("A much longer text than the box");
    EXPECT_GE(redraws.Count(), 1);
    EXPECT_EQ(widget.GetSize(), C2DSize(40, 12));
    EXPECT_TRUE(widget.IsTransparent());
}

TEST(CTextLightWidget, ItDrawsItsTextInTheTextColourOverTheControlBackground)
{
    CTextLightWidget widget(false, true);
    widget.text.SetValue("Drive");
    const C2DSize size = widget.GetSize();
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawIntoBitmap(*widget.GetRecursiveGraphics(), size));
    Graphics::SaveBitmapAsPNG(*picture, PicturePath("CTextLightWidget_drive.png").c_str());
    const Core::CColor background = Core::CColor::FromRGB(GUI::GetSystemColor(3));
    const Core::CColor text = Core::CColor::FromRGB(GUI::GetSystemColor(0));
    // Packs a colour as the bitmap's pixels are read, opaque alpha first: (1, 2, 3) becomes
    // 0xFF010203.
    const auto rgb = [](const Core::CColor& c) {
        return 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    };
    EXPECT_EQ(CT::PixelAt(*picture, 0, 0), rgb(background));
    // Glyph edges are antialiased per subpixel: count the pixels nearer the text colour.
    const auto distance = [](std::uint32_t pixel, const Core::CColor& c) {
        return std::abs(int((pixel >> 16) & 0xFF) - c.r) + std::abs(int((pixel >> 8) & 0xFF) - c.g) +
               std::abs(int(pixel & 0xFF) - c.b);
    };
    int textPixels = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const std::uint32_t pixel = CT::PixelAt(*picture, x, y);
            // The comparison adds 0 or 1. A pixel equally far from both colours counts as
            // background.
            textPixels += distance(pixel, text) < distance(pixel, background);
        }
    EXPECT_GT(textPixels, 10) << "the glyphs' cores";
}
