/*
 * Checks a graphic that wraps SVG source text in an outer svg element of its own and renders the
 * result. Size, margins, scale, colour and attributes all feed the document text, which is rebuilt
 * on drawing; the tests therefore change a setting, draw through Rebuild and read the outer
 * element back. They also pin down which settings notify a redraw and which scales are refused.
 */
#include "Graphics/CSVGSourceGraphics.h"

#include "Core/CNamedAttributes.h"

#include "RecordingDrawSurface.h"
#include "SVGDrawableSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using Corvel::Containers::CNamedAttributes;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using Corvel::Core::CColor;
using namespace Corvel::Graphics;

namespace
{

// The outer element of the last rebuilt document, up to and including its ">".
std::string OuterElement(const CSVGSourceGraphics& graphics)
{
    // The text may be null, and a std::string must not be built from a null pointer.
    const std::string document = graphics.GetDocumentText() != nullptr ? graphics.GetDocumentText() : "";
    // Without a ">" the search gives npos, and npos + 1 wraps to 0, so the result is an empty
    // string. An attribute value holding a bare ">" would cut the element short.
    return document.substr(0, document.find('>') + 1);
}

int Count(const std::string& text, const std::string& pattern)
{
    int count = 0;
    // Searching goes on one character after each match, so overlapping matches count too.
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1))
        ++count;
    return count;
}

// Draws onto a surface that is thrown away; the document text brought up to date is all that is
// wanted.
void Rebuild(CSVGSourceGraphics& graphics)
{
    CorvelTest::RecordingDrawSurface surface;
    graphics.Draw(surface);
}

TEST(CSVGSourceGraphics, FitsAViewBoxPictureToItsScaledSizeAndWritesNoSecondViewBox)
{
    CSVGSourceGraphics graphics;
    CNamedAttributes attributes;
    attributes.SetValue("viewBox", "0 0 24 24");
    graphics.SetSource("<rect width='24' height='24'/>", attributes);
    graphics.SetScale(2);
    graphics.FitToImage();
    // The viewBox gives 24 x 24, and the scale of 2 doubles it.
    EXPECT_EQ(graphics.GetSize(), C2DSize(48, 48));
    Rebuild(graphics);
    const std::string outer = OuterElement(graphics);
    // The written size is the graphic's size divided by the scale: 48 / 2 = 24.
    EXPECT_NE(outer.find(" width=\"24.000000\" height=\"24.000000\""), std::string::npos) << outer;
    EXPECT_EQ(Count(graphics.GetDocumentText(), "viewBox"), 1) << outer;
}

TEST(CSVGSourceGraphics, WithoutAViewBoxWritesOneOfItsSizeRightAfterTheHeight)
{
    CSVGSourceGraphics graphics;
    graphics.SetSourceText("<rect width='10' height='10'/>");
    graphics.SetSize(C2DSize(100, 50));
    Rebuild(graphics);
    const std::string outer = OuterElement(graphics);
    const std::string tail = "width=\"100.000000\" height=\"50.000000\"viewBox=\"0 0 100.000000 50.000000\">";
    // The sizes are unsigned: were the element shorter than the tail, the subtraction below would
    // wrap and substr would throw.
    ASSERT_GE(outer.size(), tail.size());
    EXPECT_EQ(outer.substr(outer.size() - tail.size()), tail);
    EXPECT_EQ(std::string(graphics.GetDocumentText()).substr(outer.size()), "\n<rect width='10' height='10'/></svg>\n");
}

TEST(CSVGSourceGraphics, AMarginNarrowsTheViewAndMovesThePicture)
{
    CSVGSourceGraphics graphics;
    graphics.SetSourceText("<rect width='10' height='10'/>");
    graphics.SetHorizontalMargin(3);
    graphics.SetSize(C2DSize(100, 50));
    // The margin is taken off on both sides: 100 - 2 x 3 = 94.
    EXPECT_EQ(graphics.GetView().GetSize(), C2DSize(94, 50));
    CorvelTest::RecordingDrawSurface surface;
    graphics.Draw(surface);
    ASSERT_GE(surface.calls.size(), 2u);
    EXPECT_EQ(surface.calls[0], "Translate(3, 0)");
    // The document is written for the narrowed view of 94 x 50, so nothing is left to stretch.
    EXPECT_EQ(surface.calls[1], "Scale(1, 1)");
    EXPECT_NE(OuterElement(graphics).find("width=\"94.000000\""), std::string::npos);
}

TEST(CSVGSourceGraphics, SettingAnEqualValueNotifiesNoRedrawAndADifferentOneRebuilds)
{
    // Declared before the graphics and so destroyed after it, which lets the test end without
    // disconnecting.
    CorvelTest::RedrawCounter redraws;
    CSVGSourceGraphics graphics;
    graphics.SetSourceText("<rect width='10' height='10' fill='currentcolor'/>");
    graphics.SetSize(C2DSize(10, 10));
    graphics.GetRedrawEvent().Connect(redraws);
    Rebuild(graphics);
    const std::string first = graphics.GetDocumentText();
    // The steps run in order on one object. The first four repeat the values a new graphics has:
    // scale 1, no margins and black.
    struct Step
    {
        const char* what;
        std::function<void()> set;
        bool redraws;
    } steps[] = {
        {"same scale", [&] { graphics.SetScale(1); }, false},
        {"same margin", [&] { graphics.SetHorizontalMargin(0); }, false},
        {"same vertical margin", [&] { graphics.SetVerticalMargin(0); }, false},
        {"same colour", [&] { graphics.SetCurrentColor(CColor(0, 0, 0)); }, false},
        {"other scale", [&] { graphics.SetScale(2); }, true},
        {"other margin", [&] { graphics.SetVerticalMargin(1); }, true},
        {"other colour", [&] { graphics.SetCurrentColor(CColor(0, 0, 255)); }, true},
    };
    for (const Step& step : steps)
    {
        const int before = redraws.count;
        step.set();
        // Asks only whether there was a notice, not how many a setter sends.
        EXPECT_EQ(redraws.count > before, step.redraws) << step.what;
    }
    // Blue sits in the third byte of the colour number, with red in the lowest.
    EXPECT_EQ(graphics.GetCurrentColor(), 255u * 65536u);
    Rebuild(graphics);
    EXPECT_NE(graphics.GetDocumentText(), first);
    // The width of 10 is divided by the new scale of 2; the vertical margin does not touch it.
    EXPECT_NE(OuterElement(graphics).find("width=\"5.000000\""), std::string::npos) << OuterElement(graphics);
}

TEST(CSVGSourceGraphics, TheCurrentColourPaintsCurrentcolorFills)
{
    CSVGSourceGraphics graphics;
    graphics.SetSourceText("<rect width='10' height='10' fill='currentcolor'/>");
    graphics.SetSize(C2DSize(10, 10));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(5, 5))); // black misses
    graphics.SetCurrentColor(CColor(0, 255, 0));
    // The same point now hits, so a new colour must also replace the rendering used for hit tests.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(5, 5)));
    EXPECT_FALSE(graphics.IsTransparent());
}

TEST(CSVGSourceGraphics, AttributeValuesAreWrittenEscaped)
{
    CSVGSourceGraphics graphics;
    CNamedAttributes attributes;
    attributes.SetValue("id", "a\"b&c");
    graphics.SetSource("", attributes);
    graphics.FitToImage();
    // Nothing is drawn first: the text can be read after FitToImage alone. No size is written
    // here, so the element holds just the attribute.
    EXPECT_EQ(OuterElement(graphics), "<svg id=\"a&quot;b&amp;c\">");
}

struct ScaleCase
{
    double scale;
};

class CSVGSourceGraphicsScale : public ::testing::TestWithParam<ScaleCase>
{
};

// The document's size is divided by the scale: a scale of 0 or below would write
// "inf" or "nan" into it.
TEST_P(CSVGSourceGraphicsScale, OfZeroOrBelowKeepsThePreviousOne)
{
    CorvelTest::RedrawCounter redraws;
    CSVGSourceGraphics graphics;
    graphics.SetSourceText("<rect width='10' height='10'/>");
    // This is the scale that has to survive the refused one.
    graphics.SetScale(2);
    graphics.SetSize(C2DSize(40, 40));
    Rebuild(graphics);
    graphics.GetRedrawEvent().Connect(redraws);
    graphics.SetScale(GetParam().scale);
    EXPECT_EQ(redraws.count, 0);
    // The new size forces a rebuild; without it the old text would pass whatever scale had been
    // stored.
    graphics.SetSize(C2DSize(60, 60));
    Rebuild(graphics);
    const std::string document = graphics.GetDocumentText();
    EXPECT_EQ(document.find("inf"), std::string::npos) << document;
    EXPECT_EQ(document.find("nan"), std::string::npos) << document;
    // 60 / 2 = 30 shows that the scale is still 2.
    EXPECT_NE(OuterElement(graphics).find("width=\"30.000000\""), std::string::npos) << document;
}

// Negative zero equals 0 and is not below it, NaN fails every ordered comparison, and infinity is
// above 0 but still has to be refused, so a plain test for values below 0 would let these through.
INSTANTIATE_TEST_SUITE_P(Cases, CSVGSourceGraphicsScale,
                         ::testing::Values(ScaleCase{0}, ScaleCase{-1}, ScaleCase{-0.0}, ScaleCase{NAN},
                                           ScaleCase{INFINITY}));

TEST(CSVGSourceGraphics, MarkupThatGivesNoShapesDrawsNothingAndIsTransparent)
{
    CSVGSourceGraphics graphics;
    // The element is no SVG shape, so the graphic has source text but nothing to paint.
    graphics.SetSourceText("<bogus/>");
    graphics.SetSize(C2DSize(8, 8));
    EXPECT_TRUE(graphics.IsTransparent());
    EXPECT_FALSE(graphics.HitTest(C2DPoint(1, 1)));
    // Even full opacity is refused when there is no picture to take it.
    EXPECT_FALSE(graphics.SetOpacity(1));
}

} // namespace
