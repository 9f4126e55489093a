/*
 * Tests the way from SVG markup to pixels at three levels. Markup parsed in memory or written to a
 * file is rendered to a bitmap context, whose size, transparency flag and pixels are checked. The
 * same parsed image is drawn onto a recording surface, and the logged calls and gradient numbers
 * are compared with expected ones. At the far end the converter program is run in a shell and its
 * PNG is compared pixel by pixel with another renderer's. Files go to the graphics test folder,
 * and contexts returned by the renderers and loaders are held in an owning pointer.
 */
#include "Graphics/CBitmap.h"
#include "Graphics/CParsedSVGImage.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/IDrawPatternFactory.h"
#include "Graphics/IGradientDrawPattern.h"
#include "Graphics/LoadImageByExtension.h"
#include "Graphics/LoadPNGFile.h"
#include "Graphics/SVGRendering.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "GraphicsTestFiles.h"
#include "RecordingDrawSurface.h"
#include "SVGTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel::Graphics;

namespace
{

// A CGContext is given back with CGContextRelease, not with delete, so the owning pointer needs
// its own deleter. unique_ptr does not call it for a null context, which the refusal tests rely
// on.
struct ReleaseContext
{
    void operator()(CGContext* context) const { CGContextRelease(context); }
};
using ContextPtr = std::unique_ptr<CGContext, ReleaseContext>;

// The unnamed stream is destroyed at the end of its statement, so the text is flushed and the file
// closed before the path is returned to a reader. Binary mode keeps the bytes as given. A second
// call with the same name replaces the earlier file.
std::string WriteSVG(const std::string& name, const std::string& markup)
{
    const std::string path = CorvelTest::GraphicsTestFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << markup;
    return path;
}

// Takes ownership of the pointer the factory returns. The colour is what currentcolor stands for
// in the markup, as the factory test at 0x12FF0000 shows.
std::unique_ptr<CParsedSVGImage> Image(const std::string& markup, std::uint32_t color = 0)
{
    return std::unique_ptr<CParsedSVGImage>(CreateSVGImageFromText(markup.c_str(), color));
}

// A scale applied to a 10 x 10 picture and the side of the square bitmap it should give.
struct SizeCase
{
    double scale;
    int side; // 0: no bitmap
};

class SVGBitmapSize : public ::testing::TestWithParam<SizeCase>
{
};

// Renders a 10 x 10 picture, so the expected side is ten times the scale, rounded. A refused size
// is reported by a null context together with a transparency flag of true.
TEST_P(SVGBitmapSize, RoundsTheScaledSizeAndRefusesLessThanAPixel)
{
    auto image = Image("<svg width='10' height='10'><rect width='10' height='10'/></svg>");
    // Starts as false so that the true expected after a refusal must have been written by the
    // call.
    bool transparent = false;
    ContextPtr context(RenderSVGImageToBitmap(*image, &transparent, GetParam().scale));
    if (GetParam().side == 0)
    {
        EXPECT_EQ(context, nullptr) << GetParam().scale;
        EXPECT_TRUE(transparent);
        return;
    }
    ASSERT_NE(context, nullptr) << GetParam().scale;
    EXPECT_EQ(CGBitmapContextGetWidth(context.get()), static_cast<std::size_t>(GetParam().side));
    EXPECT_EQ(CGBitmapContextGetHeight(context.get()), static_cast<std::size_t>(GetParam().side));
    EXPECT_EQ(CGBitmapContextGetBitsPerPixel(context.get()), 32u);
}

// Halves round up: 0.05 gives 0.5 and so 1 pixel, and 2.45 gives 24.5 and so 25, while 0.04 gives
// 0.4, which rounds to nothing. Zero, negative and NaN scales give no bitmap, nor does 1e300,
// whose side fits no integer. 3276.9 asks for 32769 pixels, which is too many.
INSTANTIATE_TEST_SUITE_P(Cases, SVGBitmapSize,
                         ::testing::Values(SizeCase{0.04, 0}, SizeCase{0.05, 1}, SizeCase{1, 10}, SizeCase{2.45, 25},
                                           SizeCase{0, 0}, SizeCase{-1, 0}, SizeCase{NAN, 0}, SizeCase{1e300, 0},
                                           SizeCase{3276.9, 0}));

// The width stays text because it is pasted into both the markup and the file name, where forms
// such as 1e9 must survive unchanged.
struct HugeCase
{
    const char* width;
    double scale;
};

class SVGHugeIcon : public ::testing::TestWithParam<HugeCase>
{
};

// Skin icons may declare any size: beyond the bitmap side cap there is no bitmap.
TEST_P(SVGHugeIcon, GivesNoBitmap)
{
    // The width is part of the file name, so the cases do not overwrite each other's file. The
    // height is just 4, which leaves the width as the reason for a refusal.
    const std::string path =
        WriteSVG(std::string("huge-icon-") + GetParam().width + ".svg", std::string("<svg width='") + GetParam().width + "' height='4'><rect width='4' "
                                  "height='4'/></svg>");
    bool transparent = false;
    ContextPtr context(RenderSVGFileToBitmap(path.c_str(), &transparent, GetParam().scale));
    EXPECT_EQ(context, nullptr) << GetParam().width;
    EXPECT_TRUE(transparent);
}

// The limit applies to the scaled side: 40000 at scale 1 and 20000 at scale 2 both ask for 40000
// pixels and are refused. 4e10 does not fit a 32-bit integer, and 3e38 times 1e10 does not fit a
// float, so the size has to be judged before it is narrowed.
INSTANTIATE_TEST_SUITE_P(Cases, SVGHugeIcon,
                         ::testing::Values(HugeCase{"1e9", 1}, HugeCase{"4e10", 1}, HugeCase{"3e38", 1e10},
                                           HugeCase{"40000", 1}, HugeCase{"20000", 2}));

// The three pictures are a full opaque cover, one that leaves the bottom row of six empty, and a
// full cover at 0.9 opacity. One uncovered row or a slightly translucent fill is enough to make
// the flag true.
TEST(SVGBitmapTransparency, IsFalseOnlyWhenTheCoverIsFullAndOpaque)
{
    struct Case
    {
        const char* markup;
        bool transparent;
    } cases[] = {
        {"<svg width='8' height='6'><rect width='8' height='6' fill='red'/></svg>", false},
        {"<svg width='8' height='6'><rect width='8' height='5' fill='red'/></svg>", true},
        {"<svg width='8' height='6'><rect width='8' height='6' fill='red' fill-opacity='0.9'/></svg>", true},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected answer, so a call that left the flag alone would
        // fail.
        bool transparent = !c.transparent;
        // Each pass rewrites the same file, which works because the picture is rendered before the
        // next pass begins.
        ContextPtr context(RenderSVGFileToBitmap(WriteSVG("cover.svg", c.markup).c_str(), &transparent, 1));
        ASSERT_NE(context, nullptr) << c.markup;
        EXPECT_EQ(transparent, c.transparent) << c.markup;
    }
    // A null path gives no bitmap, and the flag still has to be set to true.
    bool transparent = false;
    EXPECT_EQ(RenderSVGFileToBitmap(nullptr, &transparent, 1), nullptr);
    EXPECT_TRUE(transparent);
}

// At scale 2 the rectangle from x 5 to 10 covers pixel columns 10 to 19 of a 20 x 20 bitmap. In
// row 3, column 4 must therefore be empty and column 15 blue. The null flag pointer shows that a
// caller may leave the transparency answer out.
TEST(SVGBitmap, DrawsThePictureScaledToThePixels)
{
    auto image = Image("<svg width='10' height='10'><rect x='5' width='5' height='10' fill='#0000ff'/></svg>");
    ContextPtr context(RenderSVGImageToBitmap(*image, nullptr, 2));
    ASSERT_NE(context, nullptr);
    const auto* pixels = static_cast<const std::uint32_t*>(CGBitmapContextGetData(context.get()));
    // Rows may be padded, so the step from row to row comes from the context and not from the
    // width. Dividing by 4 turns bytes into 32-bit pixels.
    const std::size_t stride = CGBitmapContextGetBytesPerRow(context.get()) / 4;
    EXPECT_EQ(pixels[stride * 3 + 4], 0u);            // left half empty
    EXPECT_EQ(pixels[stride * 3 + 15], 0xFF0000FFu);  // right half opaque blue (ARGB)
}

// A surface that also writes down the gradients it makes and their stops.
class GradientRecordingSurface : public CorvelTest::RecordingDrawSurface
{
public:
    ::Corvel::Graphics::IDrawPatternFactory& GetPatterns() override { return m_Factory; }
    // The arguments of the latest radial gradient in the order x0, y0, r0, x1, y1, r1. They are
    // kept as doubles because the text log rounds to six significant digits, too coarse for the
    // tolerances used on them. Empty until a radial gradient is made, hence the size checks before
    // it is read.
    std::vector<double> lastRadial;

private:
    // Writes its calls into the surface's own log, so gradient steps and path steps appear in one
    // sequence and their order can be compared. It refers to the surface and must be deleted
    // before the surface goes.
    class Pattern : public IGradientDrawPattern
    {
    public:
        explicit Pattern(GradientRecordingSurface& owner) : m_Owner(owner) {}
        void SelectAsSource() override { m_Owner.Log("Pattern.SelectAsSource"); }
        void SelectAsMask() override { m_Owner.Log("Pattern.SelectAsMask"); }
        // The enumerator is logged as its number, so a repeating gradient shows up as
        // SetExtend(1).
        void SetExtend(PatternExtend extend) override { m_Owner.Log("Pattern.SetExtend", {double(extend)}); }
        void SetFilter(PatternFilter filter) override { m_Owner.Log("Pattern.SetFilter", {double(filter)}); }
        void AddColorStopRGB(double o, double r, double g, double b) override
        {
            m_Owner.Log("Pattern.AddColorStopRGB", {o, r, g, b});
        }
        void AddColorStopRGBA(double o, double r, double g, double b, double a) override
        {
            m_Owner.Log("Pattern.AddColorStopRGBA", {o, r, g, b, a});
        }
        // Logging the deletion lets a test see that the drawing code frees the pattern, and that
        // it does so after the fill.
        ~Pattern() override { m_Owner.Log("Pattern.Delete"); }

    private:
        GradientRecordingSurface& m_Owner;
    };

    // Makes patterns for gradients alone. Solid colours and bitmaps get null, which is enough here
    // because the tests see solid colours arrive through the surface's Source calls.
    class Factory : public ::Corvel::Graphics::IDrawPatternFactory
    {
    public:
        explicit Factory(GradientRecordingSurface& owner) : m_Owner(owner) {}
        IDrawPattern* NewRGB(double, double, double) override { return nullptr; }
        IDrawPattern* NewRGBA(double, double, double, double) override { return nullptr; }
        IDrawPattern* NewBitmapPattern(const IBitmap&, double, double) override { return nullptr; }
        IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) override
        {
            m_Owner.Log("NewLinearGradient", {x0, y0, x1, y1});
            // The caller owns the new pattern; the linear gradient test expects its deletion in
            // the log.
            return new Pattern(m_Owner);
        }
        IGradientDrawPattern* NewRadialGradient(double x0, double y0, double r0, double x1, double y1,
                                                double r1) override
        {
            m_Owner.Log("NewRadialGradient", {x0, y0, r0, x1, y1, r1});
            m_Owner.lastRadial = {x0, y0, r0, x1, y1, r1};
            return new Pattern(m_Owner);
        }

    private:
        GradientRecordingSurface& m_Owner;
    };

    // The factory just stores the reference, so handing it the surface during construction is
    // fine. It also means a copied surface would have a factory that logs into the original, so
    // tests pass the surface by reference.
    Factory m_Factory{*this};
};

// A number as the recording surface writes it.
std::string Printed(double value)
{
    // The %g form has at most six significant digits and an exponent, which fits well within 32
    // characters.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The surface stays with the caller, so lastRadial can still be read after the call, while the log
// is returned as a copy. The log grows with each drawing, so a test needs a new surface to compare
// it from the start. The markup must parse, since the image is used at once.
std::vector<std::string> Draw(const std::string& markup, GradientRecordingSurface& surface)
{
    auto image = Image(markup);
    image->Draw(surface);
    return surface.calls;
}

// The two rectangles, one without paint and one with display none, must leave no trace in the log.
// The line then shows the order: the path is built once, filled, and stroked without being
// rebuilt, so the stroke lies over the fill. The path is cleared before the first sub-path and
// after the stroke.
TEST(SVGDraw, FillsThenStrokesTheSamePathAndSkipsUnpaintedAndHiddenShapes)
{
    GradientRecordingSurface surface;
    const auto calls = Draw("<svg width='10' height='10'><rect width='4' height='4' fill='none'/>"
                            "<rect width='4' height='4' display='none'/>"
                            "<line x2='4' fill='#ff0000' fill-opacity='0.5' opacity='0.5' stroke='blue' "
                            "stroke-width='3' fill-rule='evenodd'/></svg>",
                            surface);
    // The line from 0 to 4 is drawn as a cubic with controls at its thirds, 1.33333 and 2.66667.
    // The fill opacity 0.5 is held as the byte 127 (127.5 cut down), then multiplied by the
    // element's 0.5 and divided by 255, about 0.249. The stroke has full opacity of its own, so
    // just the element's 0.5 remains.
    const std::vector<std::string> expected = {
        "SetFillRule(1)", "Clear", "NewSubPath", "MoveTo(0, 0)", "CurveTo(1.33333, 0, 2.66667, 0, 4, 0)",
        "Source.SetRGBA(1, 0, 0, " + Printed(127 * 0.5 / 255) + ")", "FillPath",
        "SetLineWidth(3)", "Source.SetRGBA(0, 0, 1, 0.5)", "StrokePath", "Clear"};
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], expected[i]) << i;
}

// With the default box units the gradient runs along the top edge of the rectangle, from its left
// at x 10 to its right at 10 + 40 = 50, both at y 20. The element's opacity is folded into the
// stops: 1 becomes 0.5, and the second stop's byte 127 becomes 127 * 0.5 / 255.
TEST(SVGDraw, ALinearGradientRunsBetweenItsPictureEndsWithItsStopsAndSpread)
{
    GradientRecordingSurface surface;
    const auto calls = Draw("<svg width='100' height='100'><defs><linearGradient id='g' spreadMethod='repeat'>"
                            "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue' "
                            "stop-opacity='0.5'/></linearGradient></defs>"
                            "<rect x='10' y='20' width='40' height='30' fill='url(#g)' opacity='0.5'/></svg>",
                            surface);
    const auto start = std::find(calls.begin(), calls.end(), "NewLinearGradient(10, 20, 50, 20)");
    ASSERT_NE(start, calls.end());
    // The creation and the six calls after it must exist before they are copied by position.
    ASSERT_GE(calls.end() - start, 7);
    const std::vector<std::string> gradientCalls(start + 1, start + 7);
    // The stops and the extend mode are set before the pattern is selected, and the pattern lives
    // until the fill is done.
    const std::vector<std::string> expected = {"Pattern.AddColorStopRGBA(0, 1, 0, 0, 0.5)",
                                               "Pattern.AddColorStopRGBA(1, 0, 0, 1, " + Printed(127 * 0.5 / 255) + ")",
                                               "Pattern.SetExtend(1)",
                                               "Pattern.SelectAsSource",
                                               "FillPath",
                                               "Pattern.Delete"};
    EXPECT_EQ(gradientCalls, expected);
}

// The focus as text, pasted into the markup and turned into numbers again for the expected
// direction.
struct FocusCase
{
    const char* fx;
    const char* fy;
};

class SVGRadialFocus : public ::testing::TestWithParam<FocusCase>
{
};

// A focus outside the radius of 20 must move to sqrt(0.999) * 20, about 19.99, from the centre at
// (50, 50). For the focus (100, 50) the offset (50, 0) shrinks to about (19.99, 0), so the
// gradient starts at about (69.99, 50). The length is checked with hypot and the unchanged
// direction with atan2.
TEST_P(SVGRadialFocus, OutsideTheCircleIsPulledJustInsideOnTheSameRay)
{
    GradientRecordingSurface surface;
    Draw(std::string("<svg width='100' height='100'><defs><radialGradient id='r' gradientUnits='userSpaceOnUse' "
                     "cx='50' cy='50' r='20' fx='") +
             GetParam().fx + "' fy='" + GetParam().fy +
             "'><stop offset='0' stop-color='red'/></radialGradient></defs>"
             "<rect width='100' height='100' fill='url(#r)'/></svg>",
         surface);
    ASSERT_EQ(surface.lastRadial.size(), 6u);
    const double fx = surface.lastRadial[0] - 50, fy = surface.lastRadial[1] - 50;
    const double wantX = std::atof(GetParam().fx) - 50, wantY = std::atof(GetParam().fy) - 50;
    EXPECT_NEAR(surface.lastRadial[5], 20, 1e-4);
    EXPECT_NEAR(std::hypot(fx, fy), std::sqrt(0.999) * 20, 1e-3);
    EXPECT_NEAR(std::atan2(fy, fx), std::atan2(wantY, wantX), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, SVGRadialFocus,
                         ::testing::Values(FocusCase{"100", "50"}, FocusCase{"0", "50"}, FocusCase{"50", "0"},
                                           FocusCase{"50", "95"}, FocusCase{"90", "80"}, FocusCase{"20", "5"}));

// The offset (5, -5) is about 7.07 long, well within the radius of 20, so the focus must not be
// moved.
TEST(SVGDraw, AFocusInsideTheCircleStaysWhereItIs)
{
    GradientRecordingSurface surface;
    Draw("<svg width='100' height='100'><defs><radialGradient id='r' gradientUnits='userSpaceOnUse' cx='50' cy='50' "
         "r='20' fx='55' fy='45'><stop offset='0' stop-color='red'/></radialGradient></defs>"
         "<rect width='100' height='100' fill='url(#r)'/></svg>",
         surface);
    ASSERT_EQ(surface.lastRadial.size(), 6u);
    EXPECT_NEAR(surface.lastRadial[0], 55, 1e-4);
    EXPECT_NEAR(surface.lastRadial[1], 45, 1e-4);
}

// Null text, a null path and an absent file each give null. A picture without shapes is still an
// image and keeps its declared size.
TEST(SVGImageFactories, RefuseNullInputsAndKeepThePicturesSize)
{
    EXPECT_EQ(CreateSVGImageFromText(nullptr, 0), nullptr);
    EXPECT_EQ(CreateSVGImageFromFile(nullptr), nullptr);
    EXPECT_EQ(CreateSVGImageFromFile((CorvelTest::GraphicsTestFolder() + "/absent.svg").c_str()), nullptr);
    std::unique_ptr<CParsedSVGImage> image(CreateSVGImageFromFile(WriteSVG("sized.svg", "<svg width='7' height='3'/>").c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 7);
    EXPECT_EQ(image->GetHeight(), 3);
    const std::string markup = "<svg width='4' height='4'><rect width='4' height='4' fill='currentcolor'/></svg>";
    auto colored = Image(markup, 0x12FF0000u);
    ASSERT_NE(colored, nullptr);
    EXPECT_EQ(colored->GetData().shapes->fill.color, 0xFFFF0000u); // the colour's top byte is not part of it
}

// A 4 x 2 PNG written by the project's own writer.
std::string WritePNG(const std::string& name)
{
    // Just the size matters to the test that reads it: a width of 4 tells this picture from the
    // SVG, which is 6 wide.
    CDIBBitmap bitmap(Corvel::Core::C2DSize(4, 2), 32);
    const std::string path = CorvelTest::GraphicsTestFolder() + "/" + name;
    SaveBitmapAsPNG(bitmap, path.c_str());
    return path;
}

// The mixed-case extensions find their reader only if the case is ignored, and the widths 4 and 6
// tell which picture was read. An empty or null path gives null.
TEST(LoadImageByExtension, ChoosesTheReaderByTheLowerCasedExtension)
{
    const std::string png = WritePNG("by-extension.PNG");
    ContextPtr fromPNG(LoadImageByExtension(png.c_str(), nullptr));
    ASSERT_NE(fromPNG, nullptr);
    EXPECT_EQ(CGBitmapContextGetWidth(fromPNG.get()), 4u);

    const std::string svg = WriteSVG("by-extension.SvG", "<svg width='6' height='5'><rect width='6' height='5'/></svg>");
    // Starts as true, so the false expected for a fully covered picture must come from the call.
    bool transparent = true;
    ContextPtr fromSVG(LoadImageByExtension(svg.c_str(), &transparent));
    ASSERT_NE(fromSVG, nullptr);
    EXPECT_EQ(CGBitmapContextGetWidth(fromSVG.get()), 6u);
    EXPECT_FALSE(transparent);

    // A PNG under another name goes to the image source, which reads no PNG.
    for (const char* name : {"png-as.jpg", "png-without-dot"})
    {
        const std::string other = CorvelTest::GraphicsTestFolder() + "/" + name;
        CorvelTest::WriteFileBytes(other, CorvelTest::ReadFileBytes(png));
        EXPECT_EQ(LoadImageByExtension(other.c_str(), nullptr), nullptr) << name;
    }
    EXPECT_EQ(LoadImageByExtension("", nullptr), nullptr);
    EXPECT_EQ(LoadImageByExtension(nullptr, nullptr), nullptr);
}

// The share of pixels where any premultiplied channel differs by more than 8 levels;
// 1 when the pictures differ in size or cannot be read.
double DifferingShare(const std::string& a, const std::string& b)
{
    ContextPtr first(LoadPNGFile(a.c_str(), nullptr));
    ContextPtr second(LoadPNGFile(b.c_str(), nullptr));
    if (first == nullptr || second == nullptr)
        return 1;
    const std::size_t width = CGBitmapContextGetWidth(first.get()), height = CGBitmapContextGetHeight(first.get());
    if (width != CGBitmapContextGetWidth(second.get()) || height != CGBitmapContextGetHeight(second.get()))
        return 1;
    const auto* p = static_cast<const std::uint8_t*>(CGBitmapContextGetData(first.get()));
    const auto* q = static_cast<const std::uint8_t*>(CGBitmapContextGetData(second.get()));
    // One row length serves both pictures, since both come from the same loader and have the same
    // width by now.
    const std::size_t stride = CGBitmapContextGetBytesPerRow(first.get());
    std::size_t differing = 0;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
        {
            // Set by the first channel that is too far off and kept through the rest, so a pixel
            // counts once however many channels differ.
            bool differs = false;
            for (std::size_t c = 0; c < 4; ++c)
                differs = differs || std::abs(int(p[y * stride + 4 * x + c]) - int(q[y * stride + 4 * x + c])) > 8;
            differing += differs ? 1 : 0;
        }
    return static_cast<double>(differing) / static_cast<double>(width * height);
}

// The scale is cut to an integer in the output names, so two scales of one file need different
// whole parts to keep their PNGs apart.
struct EndToEndCase
{
    const char* file;
    double scale;
};

class SVGToPNG : public ::testing::TestWithParam<EndToEndCase>
{
};

// The command's PNG beside the yardstick renderer's, on the project's fill-only set.
TEST_P(SVGToPNG, MatchesTheYardstickRendererInAllButOnePercentOfPixels)
{
    const std::string source = std::string(CORVEL_SVG_TEST_DATA) + "/" + GetParam().file;
    // For shapes.svg at scale 2 the stem ends in shapes.svg@2, and the two programs' pictures
    // differ by suffix.
    const std::string stem = CorvelTest::GraphicsTestFolder() + "/" + GetParam().file + "@" +
                             std::to_string(static_cast<int>(GetParam().scale));
    const std::string ours = stem + "-svg2png.png";
    const std::string theirs = stem + "-rsvg.png";
    const std::string scale = std::to_string(GetParam().scale);
    // The macro is joined to the neighbouring literals, so it must itself be a string literal.
    // Single quotes keep paths with spaces in one piece for the shell. Both commands must succeed
    // before the comparison, or it could read a PNG left by an earlier run.
    ASSERT_EQ(std::system(("'" CORVEL_SVG2PNG "' '" + source + "' '" + ours + "' " + scale).c_str()), 0);
    ASSERT_EQ(std::system(("rsvg-convert -z " + scale + " -o '" + theirs + "' '" + source + "'").c_str()), 0)
        << "rsvg-convert (librsvg2-bin, scripts/install-deps.sh) is needed";
    // In a 100 x 100 picture up to 100 pixels may differ, which leaves room for edge smoothing.
    // Pictures of unequal size or unreadable ones count as 1 and fail.
    EXPECT_LE(DifferingShare(ours, theirs), 0.01) << ours << " against " << theirs;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SVGToPNG,
    ::testing::ValuesIn([] {
        // Nine files at two scales make 18 cases.
        std::vector<EndToEndCase> cases;
        for (const char* file : {"shapes.svg", "transforms.svg", "arcs.svg", "gradients-box.svg",
                                 "gradients-user.svg", "viewbox-meet.svg", "viewbox-slice.svg", "viewbox-none.svg",
                                 "viewbox-min.svg"})
            for (double scale : {1.0, 2.0})
                cases.push_back({file, scale});
        return cases;
    }()));

} // namespace
