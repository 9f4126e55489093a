/*
 * Feeds text to the SVG parser and its helper functions and checks the results, from single values
 * up to whole files. Tables of cases cover colours, dash lists, transforms, numbers and broken
 * markup; separate tests cover style, view box, units, nesting and limits. Most document tests
 * parse a string, list the shapes and compare paint or bounds. The colour keyword test also needs
 * the external program rsvg-convert, and it shares a scratch folder with the file test.
 */
#include "Graphics/SVGParser.h"
#include "Graphics/SVGParserState.h"

#include "Graphics/LoadPNGFile.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "GraphicsTestFiles.h"
#include "SVGTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Corvel::Graphics;
using CorvelTest::ParseSVG;
using CorvelTest::PathsOf;
using CorvelTest::ShapesOf;

namespace
{

// Red sits in the low byte and blue in the third, the reverse of the ARGB words read from bitmaps
// below: RGB(255, 0, 0) is 0x0000FF.
constexpr std::uint32_t RGB(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

// The fill colour (without alpha) of the document's first shape.
std::uint32_t FirstFill(const std::string& markup, std::uint32_t currentColor = 0)
{
    auto image = ParseSVG(markup, currentColor);
    auto shapes = ShapesOf(image.get());
    // The value returned here has bits above the low 24 set, so it cannot equal a real colour from
    // the masked line below.
    if (shapes.empty() || shapes[0]->fill.kind != kSVGPaintColor)
        return 0xFFFFFFFFu;
    return shapes[0]->fill.color & 0xFFFFFFu;
}

// The text goes between single quotes as it is, so it must not contain one.
std::string RectWithFill(const std::string& fill)
{
    return "<svg><rect width='10' height='10' fill='" + fill + "'/></svg>";
}

struct ColorCase
{
    const char* text;
    std::uint32_t expected;
};

class SVGColorText : public ::testing::TestWithParam<ColorCase>
{
};

TEST_P(SVGColorText, ParsesToItsPackedColor)
{
    // Blue is passed as the current colour, which is why the case "currentcolor" expects it.
    EXPECT_EQ(ParseSVGColor(GetParam().text, RGB(0, 0, 255)), GetParam().expected) << GetParam().text;
}

// Three hex digits are doubled, so #abc is aa bb cc, while four digits or none give 0. Components
// are clamped, 300 to 255 and -5 to 0, and a missing third one is 0. Leading spaces are skipped
// but a trailing one spoils the keyword. Keywords are case-sensitive, and unknown text, such as
// "Red" or the empty string, turns into the middle grey 128, 128, 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, SVGColorText,
    ::testing::Values(ColorCase{"#abc", RGB(0xaa, 0xbb, 0xcc)}, ColorCase{"#abcd", 0},
                      ColorCase{"#", 0}, ColorCase{"#102030", RGB(0x10, 0x20, 0x30)},
                      ColorCase{"  #102030", RGB(0x10, 0x20, 0x30)},
                      ColorCase{"rgb(100%,0%,0%)", RGB(255, 0, 0)},
                      ColorCase{"rgb(300,-5,20)", RGB(255, 0, 20)}, ColorCase{"rgb(10 20)", RGB(10, 20, 0)},
                      ColorCase{"rgb(99999999999999999999,1,2)", RGB(255, 1, 2)},
                      ColorCase{"currentcolor", RGB(0, 0, 255)}, ColorCase{"currentColor", RGB(128, 128, 128)},
                      ColorCase{"cornflowerblue", RGB(100, 149, 237)}, ColorCase{"red ", RGB(128, 128, 128)},
                      ColorCase{"Red", RGB(128, 128, 128)}, ColorCase{"", RGB(128, 128, 128)}));

// Every colour keyword of SVG 1.1, drawn by the yardstick renderer and read back.
const char* const kColorKeywords[] = {
    "red", "green", "blue", "yellow", "cyan", "magenta", "black", "grey", "gray", "white", "aliceblue",
    "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "blanchedalmond", "blueviolet", "brown",
    "burlywood", "cadetblue", "chartreuse", "chocolate", "coral", "cornflowerblue", "cornsilk", "crimson",
    "darkblue", "darkcyan", "darkgoldenrod", "darkgray", "darkgreen", "darkgrey", "darkkhaki", "darkmagenta",
    "darkolivegreen", "darkorange", "darkorchid", "darkred", "darksalmon", "darkseagreen", "darkslateblue",
    "darkslategray", "darkslategrey", "darkturquoise", "darkviolet", "deeppink", "deepskyblue", "dimgray",
    "dimgrey", "dodgerblue", "firebrick", "floralwhite", "forestgreen", "fuchsia", "gainsboro", "ghostwhite",
    "gold", "goldenrod", "greenyellow", "honeydew", "hotpink", "indianred", "indigo", "ivory", "khaki",
    "lavender", "lavenderblush", "lawngreen", "lemonchiffon", "lightblue", "lightcoral", "lightcyan",
    "lightgoldenrodyellow", "lightgray", "lightgreen", "lightgrey", "lightpink", "lightsalmon", "lightseagreen",
    "lightskyblue", "lightslategray", "lightslategrey", "lightsteelblue", "lightyellow", "lime", "limegreen",
    "linen", "maroon", "mediumaquamarine", "mediumblue", "mediumorchid", "mediumpurple", "mediumseagreen",
    "mediumslateblue", "mediumspringgreen", "mediumturquoise", "mediumvioletred", "midnightblue", "mintcream",
    "mistyrose", "moccasin", "navajowhite", "navy", "oldlace", "olive", "olivedrab", "orange", "orangered",
    "orchid", "palegoldenrod", "palegreen", "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru",
    "pink", "plum", "powderblue", "purple", "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown",
    "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue", "slategray", "slategrey", "snow",
    "springgreen", "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet", "wheat", "whitesmoke",
    "yellowgreen",
};

// Draws one 4 by 4 tile per keyword in a single row with rsvg-convert, then compares the colour in
// each tile with what the parser makes of the same word.
TEST(SVGColorKeywords, EveryKeywordMatchesTheYardstickRenderer)
{
    constexpr int kCount = sizeof kColorKeywords / sizeof kColorKeywords[0];
    // Guards the list itself, so a keyword lost while editing is noticed.
    ASSERT_EQ(kCount, 147);
    const std::string folder = CorvelTest::GraphicsTestFolder();
    const std::string svgPath = folder + "/keywords.svg";
    const std::string pngPath = folder + "/keywords.png";
    {
        // The braces close the stream, so the file is complete on disk before the converter opens
        // it.
        std::ofstream out(svgPath);
        out << "<svg xmlns='http://www.w3.org/2000/svg' width='" << 4 * kCount << "' height='4'>";
        for (int i = 0; i < kCount; ++i)
            out << "<rect x='" << 4 * i << "' width='4' height='4' fill='" << kColorKeywords[i] << "'/>";
        out << "</svg>";
    }
    // The single quotes let the paths contain spaces. Any exit status but 0, including a missing
    // program, ends the test here.
    ASSERT_EQ(std::system(("rsvg-convert -o '" + pngPath + "' '" + svgPath + "'").c_str()), 0)
        << "rsvg-convert (librsvg2-bin, scripts/install-deps.sh) is needed";
    CGContextRef context = LoadPNGFile(pngPath.c_str(), nullptr);
    ASSERT_NE(context, nullptr);
    const auto* pixels = static_cast<const std::uint32_t*>(CGBitmapContextGetData(context));
    // Bytes per row divided by the four bytes of a pixel, because the index below counts 32-bit
    // words.
    const std::size_t stride = CGBitmapContextGetBytesPerRow(context) / 4;
    for (int i = 0; i < kCount; ++i)
    {
        // Reads row 2, column 2 of the tile, away from its edges. For i = 3 the tile covers
        // columns 12 to 15 and the sample is column 14.
        const std::uint32_t argb = pixels[stride * 2 + static_cast<std::size_t>(4 * i + 2)];
        // Swaps red and blue into the parser's order. The tiles are opaque, so premultiplied alpha
        // does not alter the values.
        const std::uint32_t expected = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        // EXPECT does not leave the function as ASSERT would, so all mismatches are listed and the
        // release below is reached.
        EXPECT_EQ(ParseSVGColor(kColorKeywords[i], 0), expected) << kColorKeywords[i];
    }
    CGContextRelease(context);
}

TEST(SVGCurrentColor, StandsForTheGivenColourUntilAColorAttributeChangesItForTheRestOfTheDocument)
{
    // In packed order 0xFF0000 is blue, not red.
    EXPECT_EQ(FirstFill(RectWithFill("currentcolor"), 0xFF0000), RGB(0, 0, 255));
    // The second rectangle stands outside the group that set the colour and still gets green:
    // unlike the fill, the current colour is not restored when a group closes.
    auto image = ParseSVG("<svg><g color='green'><rect width='1' height='1' fill='currentcolor'/></g>"
                          "<rect width='1' height='1' fill='currentcolor'/></svg>",
                          0xFF0000);
    auto shapes = ShapesOf(image.get());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->fill.color & 0xFFFFFF, RGB(0, 128, 0));
    EXPECT_EQ(shapes[1]->fill.color & 0xFFFFFF, RGB(0, 128, 0));
}

TEST(SVGStyle, AnElementWithoutStyleFillsBlackOpaqueWithNoStroke)
{
    auto image = ParseSVG("<svg><rect width='4' height='4'/></svg>");
    auto shapes = ShapesOf(image.get());
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->fill.kind, kSVGPaintColor);
    EXPECT_EQ(shapes[0]->fill.color, 0xFF000000u);
    EXPECT_EQ(shapes[0]->stroke.kind, kSVGPaintNone);
    EXPECT_EQ(shapes[0]->fillRule, 0);
    // The lowest flag bit marks a shape as visible; the next test clears it with display:none.
    EXPECT_EQ(shapes[0]->flags & 1, 1);
}

TEST(SVGStyle, StyleDeclarationsActLikeAttributes)
{
    // The text mixes spaces around names and values, an empty declaration and an unknown property,
    // none of which may disturb the others.
    auto image = ParseSVG("<svg><rect width='4' height='4' style=' fill : #ff0000 ; stroke:blue;"
                          "fill-opacity:0.5;stroke-width:3;display:none;;bogus:1'/></svg>");
    auto shapes = ShapesOf(image.get());
    // A hidden shape stays in the list, and only its visible bit is cleared.
    ASSERT_EQ(shapes.size(), 1u);
    // The opacity of 0.5 becomes 127 and belongs to the fill alone; the stroke below keeps 255.
    EXPECT_EQ(shapes[0]->fill.color, RGB(255, 0, 0) + (127u << 24));
    EXPECT_EQ(shapes[0]->stroke.kind, kSVGPaintColor);
    EXPECT_EQ(shapes[0]->stroke.color, RGB(0, 0, 255) + (255u << 24));
    EXPECT_FLOAT_EQ(shapes[0]->strokeWidth, 3);
    EXPECT_EQ(shapes[0]->flags & 1, 0);
}

struct DashCase
{
    const char* value;
    int count;
};

class SVGDashArray : public ::testing::TestWithParam<DashCase>
{
};

TEST_P(SVGDashArray, KeepsAtMostEightLengthsAndDropsEmptyPatterns)
{
    auto image = ParseSVG(std::string("<svg><rect width='4' height='4' stroke-dasharray='") + GetParam().value +
                          "'/></svg>");
    auto shapes = ShapesOf(image.get());
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->dashCount, GetParam().count) << GetParam().value;
}

// "0 0" and 0.0000001 add up to practically nothing, so they count as no dashes at all. Ten
// lengths are cut to the first eight. A negative length keeps its place in the count.
INSTANTIATE_TEST_SUITE_P(Cases, SVGDashArray,
                         ::testing::Values(DashCase{"0 0", 0}, DashCase{"1 2 3 4 5 6 7 8 9 10", 8},
                                           DashCase{"none", 0}, DashCase{"", 0}, DashCase{"3,-4", 2},
                                           DashCase{"0.0000001", 0}));

// Where the transform list puts a point.
void Transform(const char* text, float x, float y, float& ox, float& oy)
{
    // Left unset on purpose to rely on the parser filling all six numbers, even for a list it
    // rejects, where the result is the identity.
    float t[6];
    ParseSVGTransformList(t, text);
    ox = t[0] * x + t[2] * y + t[4];
    oy = t[1] * x + t[3] * y + t[5];
}

struct TransformCase
{
    const char* text;
    float x, y, expectedX, expectedY;
};

class SVGTransformList : public ::testing::TestWithParam<TransformCase>
{
};

TEST_P(SVGTransformList, MapsThePoint)
{
    float x = 0, y = 0;
    Transform(GetParam().text, GetParam().x, GetParam().y, x, y);
    EXPECT_NEAR(x, GetParam().expectedX, 1e-5) << GetParam().text;
    EXPECT_NEAR(y, GetParam().expectedY, 1e-5) << GetParam().text;
}

// The rightmost transform acts first: scale(2) takes (1, 1) to (2, 2), then translate(10,0) gives
// (12, 2). In rotate(90 10 10) the point (10, 0) lies at (0, -10) from the centre, turns to (10,
// 0) and ends at (20, 10). A wrong number of arguments, as in scale(1 2 3) or rotate(90 10),
// leaves the point alone. In the last case 1e999 reads as 0, so only the 2 moves the point.
INSTANTIATE_TEST_SUITE_P(
    Cases, SVGTransformList,
    ::testing::Values(TransformCase{"rotate(90)", 1, 0, 0, 1}, TransformCase{"translate(5)", 1, 1, 6, 1},
                      TransformCase{"scale(1 2 3)", 1, 1, 1, 1}, TransformCase{"scale(2)", 1, 3, 2, 6},
                      TransformCase{"translate(10,0) scale(2)", 1, 1, 12, 2},
                      TransformCase{"matrix(1 0 0 1 3 4)", 0, 0, 3, 4}, TransformCase{"matrix(1 0 0 1 3)", 0, 0, 0, 0},
                      TransformCase{"rotate(90 10 10)", 10, 0, 20, 10}, TransformCase{"rotate(90 10)", 1, 0, 1, 0},
                      TransformCase{"skewX(45)", 0, 1, 1, 1}, TransformCase{"skewY(45)", 1, 0, 1, 1},
                      TransformCase{"translate", 1, 1, 1, 1}, TransformCase{"translate()", 1, 1, 1, 1},
                      TransformCase{"translate(1e999 2)", 1, 1, 1, 3}));

struct NumberCase
{
    const char* text;
    double expected;
};

class SVGNumberValue : public ::testing::TestWithParam<NumberCase>
{
};

// Hostile numbers stay finite and within a float; ordinary ones read exactly.
TEST_P(SVGNumberValue, ReadsFiniteValuesWithinAFloat)
{
    const double value = ParseSVGNumberValue(GetParam().text);
    EXPECT_TRUE(std::isfinite(value));
    // Results have to fit a float, as coordinates and sizes are kept in that type.
    EXPECT_LE(std::fabs(value), FLT_MAX);
    // The tolerance grows with the expected value, so where 0 is expected the result must be
    // exactly 0.
    EXPECT_NEAR(value, GetParam().expected, std::fabs(GetParam().expected) * 1e-9) << GetParam().text;
}

// A number too large for a float reads as 0 and is not clamped: 3.5e38 lies just above the largest
// float, about 3.4e38. An exponent without digits is ignored, so "1e" is 1, and "e5" has no digits
// before the exponent and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SVGNumberValue,
    ::testing::Values(NumberCase{"1.5e3", 1500}, NumberCase{".5", 0.5}, NumberCase{"-5.", -5}, NumberCase{"e5", 0},
                      NumberCase{"1e", 1}, NumberCase{"2E-2", 0.02}, NumberCase{"+7", 7},
                      NumberCase{"123456789012345678901234567890", 1.2345678901234568e29},
                      NumberCase{"0.00000000000000000000000000123456789012345678901", 1.2345678901234568e-27},
                      NumberCase{"100000000000000000000000000000000000000000000000000000000000000", 0},
                      NumberCase{"1e999999999999", 0}, NumberCase{"-1e400", 0}, NumberCase{"1e-99999999", 0},
                      NumberCase{"3.5e38", 0}));

TEST(SVGNumberToken, StopsBeforeAnEmOrExUnit)
{
    char token[64];
    // The e could begin an exponent, but no digits follow it, so it belongs to the unit and the
    // scan ends after the 2.
    const char* text = "2em";
    EXPECT_EQ(ScanSVGNumber(text, token), text + 1);
    EXPECT_STREQ(token, "2");
    // All 80 digits are consumed, so parsing goes on behind the number, but the 64-byte token
    // keeps 63 of them and the terminator.
    const std::string longToken(80, '1');
    EXPECT_EQ(ScanSVGNumber(longToken.c_str(), token), longToken.c_str() + 80);
    EXPECT_EQ(std::strlen(token), 63u);
}

// The first shape's first point and its last one, in output units.
void Corners(const SVGImageData* image, float* corners)
{
    // ASSERT macros need a function that returns void, which is why the result goes out through a
    // parameter.
    const auto shapes = ShapesOf(image);
    ASSERT_FALSE(shapes.empty());
    // The four values are left, top, right and bottom.
    std::memcpy(corners, shapes[0]->bounds, 4 * sizeof(float));
}

TEST(SVGViewBox, MeetCentresTheBoxAndWithoutARuleEachAxisStretches)
{
    float b[4];
    // The axes would allow scales of 200 / 100 = 2 and 200 / 50 = 4. Meet takes the smaller, which
    // makes the drawing 100 high and leaves 50 free above and below.
    auto meet = ParseSVG("<svg width='200' height='200' viewBox='0 0 100 50' preserveAspectRatio='xMidYMid meet'>"
                         "<rect width='100' height='50'/></svg>");
    Corners(meet.get(), b);
    EXPECT_FLOAT_EQ(b[0], 0);
    EXPECT_FLOAT_EQ(b[1], 50); // offset 25 view-box units at scale 2
    EXPECT_FLOAT_EQ(b[2], 200);
    EXPECT_FLOAT_EQ(b[3], 150);
    // Without the attribute x is scaled by 2 and y by 4, so the box fills the whole picture.
    auto stretched = ParseSVG("<svg width='200' height='200' viewBox='0 0 100 50'><rect width='100' height='50'/></svg>");
    Corners(stretched.get(), b);
    EXPECT_FLOAT_EQ(b[2], 200);
    EXPECT_FLOAT_EQ(b[3], 200);
    // Slice takes the larger scale, 4, which makes the drawing 400 wide. Aligned to the right edge
    // at 200, it begins at -200.
    auto slice = ParseSVG("<svg width='200' height='200' viewBox='0 0 100 50' preserveAspectRatio='xMaxYMin slice'>"
                          "<rect width='100' height='50'/></svg>");
    Corners(slice.get(), b);
    EXPECT_FLOAT_EQ(b[0], -200);
    EXPECT_FLOAT_EQ(b[2], 200);
    EXPECT_FLOAT_EQ(b[3], 200);
}

TEST(SVGViewBox, ThreeNumbersKeepThemAndIgnoreTheFollowingAttributes)
{
    auto image = ParseSVG("<svg viewBox='5 6 40' width='80' height='30'><rect x='5' y='6' width='40' height='10'/></svg>");
    ASSERT_NE(image, nullptr);
    // The width after the view box is not read: the picture takes the view box's width,
    // and the height comes from the drawing.
    EXPECT_FLOAT_EQ(image->width, 40);
    EXPECT_FLOAT_EQ(image->height, 10);
}

TEST(SVGViewBox, AnEmptyDocumentHasNoSizeAndOneWithoutOuterElementTakesItsDrawing)
{
    // Empty text still gives an image, with no size, and not null.
    auto empty = ParseSVG("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->height, 0);
    // The size is the extent of the drawing, from 2 to 12 and from 3 to 23, not its far corner.
    auto bare = ParseSVG("<rect x='2' y='3' width='10' height='20'/>");
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(bare->width, 10);
    EXPECT_FLOAT_EQ(bare->height, 20);
}

TEST(SVGLengths, UnitsConvertAtTheResolution)
{
    // At 96 units to the inch, 72 points are one inch as well, and so are the 2.54 centimetres
    // below.
    auto image = ParseSVG("<svg width='1in' height='72pt'/>");
    EXPECT_FLOAT_EQ(image->width, 96);
    EXPECT_NEAR(image->height, 96, 1e-4);
    auto percent = ParseSVG("<svg width='50%' height='2.54cm'/>");
    // A percentage on the outer element has nothing to refer to and gives 0.
    EXPECT_FLOAT_EQ(percent->width, 0);
    EXPECT_NEAR(percent->height, 96, 1e-4);
}

TEST(SVGGroups, TwoHundredDeepGroupsParseAndLevelsBeyondTheStackShareTheTop)
{
    std::string markup = "<svg width='10' height='10' viewBox='0 0 10 10'>";
    for (int i = 0; i < 200; ++i)
        markup += "<g transform='translate(1 0)'>";
    markup += "<rect width='1' height='1'/>";
    for (int i = 0; i < 200; ++i)
        markup += "</g>";
    markup += "<rect width='1' height='1'/></svg>";
    auto image = ParseSVG(markup);
    auto shapes = ShapesOf(image.get());
    ASSERT_EQ(shapes.size(), 2u);
    // All 200 translations have added up by the innermost level. The 0 below shows that as many
    // closing tags lead back to the start, so levels past the stack's end must be counted on the
    // way out too.
    EXPECT_FLOAT_EQ(shapes[0]->bounds[0], 200);
    EXPECT_FLOAT_EQ(shapes[1]->bounds[0], 0);
}

TEST(SVGGroups, AGroupInsideDefinitionsLeavesTheStyleStackAsItWas)
{
    // If the inner group's closing tag removed a level it had not added, the first rectangle would
    // lose its red. The second stands after the outer group and is back to black.
    auto image = ParseSVG("<svg><g fill='red'><defs><g fill='blue'></g></defs><rect width='1' height='1'/></g>"
                          "<rect width='1' height='1'/></svg>");
    auto shapes = ShapesOf(image.get());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->fill.color & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(shapes[1]->fill.color & 0xFFFFFF, RGB(0, 0, 0));
}

struct MarkupCase
{
    const char* markup;
    // The number of shapes expected; the image itself must exist even for broken markup.
    std::size_t shapes;
};

class SVGMarkup : public ::testing::TestWithParam<MarkupCase>
{
};

TEST_P(SVGMarkup, ReadsWhatTheTokenizerSees)
{
    auto image = ParseSVG(GetParam().markup);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ShapesOf(image.get()).size(), GetParam().shapes) << GetParam().markup;
}

// A rectangle without a size draws nothing, and neither does one with a prefixed name. A > inside
// quotes does not end the tag. A tag cut off by the end of the text is dropped, while an unclosed
// but complete rect still counts. Surplus closing tags and stray brackets are passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, SVGMarkup,
    ::testing::Values(MarkupCase{"<?xml version='1.0'?><!-- c --><svg><rect width='1' height='1'/></svg>", 1},
                      MarkupCase{"<svg><rect/></svg>", 0}, MarkupCase{"<svg><svg:rect width='1' height='1'/></svg>", 0},
                      MarkupCase{"<svg><rect width='1' height='1' id='a>b'/></svg>", 1},
                      MarkupCase{"<svg><rect width='1' height", 0}, MarkupCase{"<svg></g></g><rect width='1' height='1'/>", 1},
                      MarkupCase{"<<<>>>< / ><rect width='1' height='1'><rect width='1' height='1' fill", 1},
                      MarkupCase{"<svg><rect width=\"1\" height=\"1\"/></svg>", 1}));

std::string WriteFile(const std::string& name, const std::string& content)
{
    const std::string path = CorvelTest::GraphicsTestFolder() + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file can be read as soon
    // as the path is returned. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(SVGFile, ReadsAFileWholeAndRefusesMissingAndOversizedOnes)
{
    const std::string good = WriteFile("one-rect.svg", "<svg width='3' height='2'><rect width='3' height='2'/></svg>");
    // The parser returns a raw pointer, and the smart pointer takes over releasing it.
    CorvelTest::SVGImagePtr image(ParseSVGFile(good.c_str(), "px", 96));
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->width, 3);
    EXPECT_EQ(ParseSVGFile((CorvelTest::GraphicsTestFolder() + "/missing.svg").c_str(), "px", 96), nullptr);
    EXPECT_EQ(ParseSVGFile(nullptr, "px", 96), nullptr);
    const std::string huge = WriteFile("huge.svg", "<svg width='3' height='2'/>");
    // Growing the file keeps its valid SVG beginning and makes it one byte longer than allowed, so
    // its size is what gets it refused.
    std::filesystem::resize_file(huge, static_cast<std::uintmax_t>(kMaxSVGFileSize) + 1);
    EXPECT_EQ(ParseSVGFile(huge.c_str(), "px", 96), nullptr);
}

TEST(SVGBounds, ADocumentKeepsAtMostItsShapeBound)
{
    std::string markup = "<svg>";
    // A line from (0, 0) to (1, 0) is a short way to make a shape. The ten beyond the bound are
    // left out, and the document still parses.
    for (int i = 0; i < kMaxSVGShapes + 10; ++i)
        markup += "<line x2='1'/>";
    markup += "</svg>";
    auto image = ParseSVG(markup);
    EXPECT_EQ(ShapesOf(image.get()).size(), static_cast<std::size_t>(kMaxSVGShapes));
}

} // namespace
