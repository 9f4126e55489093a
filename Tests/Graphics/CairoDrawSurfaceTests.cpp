/*
 * Draws through IDrawSurface objects laid over bitmap contexts and plain cairo images, then checks
 * the pixels, the cairo state and the returned extents and pointers. A typical test makes a
 * backing with MakeBacking, wraps it with CreateAdaptedDrawSurface, draws, destroys the surface,
 * reads the backing with PixelAt and releases it. The surface borrows the context, so the test
 * must release it, and only after the surface is gone. MakeBacking counts pixels while the surface
 * counts user units, so 40 pixels at scale 2 go with 20 units. Later tests use SHostileValuesImage
 * to pass arguments that cairo cannot handle and to see that drawing still works afterwards.
 */
#include "Graphics/CAdaptedCairoSurface.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/CairoDrawSurfaceMaker.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IFont.h"
#include "Graphics/IFontDescription.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "CairoPixels.h"
#include "CairoTextTestSurface.h"
#include "GraphicsTestFiles.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel::Graphics;
using Corvel::Core::C2DSize;

namespace
{

using CorvelTest::PixelAt;

// A window's backing: a top-down 32-bit context of w × h pixels whose transform carries
// the display scale, as a drawing pass hands it over.
CGContextRef MakeBacking(int width, int height, double scale, int depth = 32)
{
    // The caller owns the context and ends with CGContextRelease. A depth other than 32 makes a
    // backing that PixelAt below cannot read, as that steps four bytes per pixel.
    CGContextRef context = CreateTopDownBitmapContext(C2DSize(width, height), depth);
    CGContextScaleCTM(context, scale, scale);
    return context;
}

// Overload beside CorvelTest::PixelAt, which reads cairo images, so one name serves both sides of
// a comparison. It does no bounds check: x and y must lie inside the context. Row 0 is the first
// row in memory, the top one here.
std::uint32_t PixelAt(CGContextRef context, int x, int y)
{
    // The stride comes from the context and is not computed as 4 * width, because rows may be
    // padded.
    const auto* row = static_cast<const unsigned char*>(CGBitmapContextGetData(context)) +
                      static_cast<std::size_t>(y) * CGBitmapContextGetBytesPerRow(context);
    std::uint32_t value;
    // Copying the bytes avoids reading them through a pointer of another type. The result compares
    // directly with values such as 0xFFFF0000, opaque red with alpha in the top byte.
    std::memcpy(&value, row + 4 * x, 4);
    return value;
}

// Largest difference of any channel between the context's pixels and the surface's.
int LargestDifference(CGContextRef context, cairo_surface_t* reference)
{
    // The loop bounds come from the reference, so the context must be at least as large.
    int largest = 0;
    const int width = cairo_image_surface_get_width(reference),
              height = cairo_image_surface_get_height(reference);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The channels are compared one at a time, since a difference of the whole words would
            // let a high channel swamp the others: 0xFF800000 against 0xFF7F0000 counts as 1.
            const std::uint32_t a = PixelAt(context, x, y), b = PixelAt(reference, x, y);
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                     static_cast<int>((b >> shift) & 0xFF)));
        }
    return largest;
}

// Leaves a picture of the result for a person to look at. A failed save marks the test as failed
// but does not stop it.
void SaveContext(CGContextRef context, const std::string& name)
{
    CBitmapAdapter view(context);
    // The adapter only lends the context to SaveBitmapAsPNG. It has to let go before it is
    // destroyed, because the callers release the context themselves afterwards.
    view.DisownContext();
    EXPECT_TRUE(SaveBitmapAsPNG(view, (CorvelTest::GraphicsTestFolder() + "/" + name + ".png").c_str()));
}

// The cairo context stays the surface's own, so no test destroys it. On a detached surface the
// result is null.
cairo_t* CairoOf(IDrawSurface& surface)
{
    return static_cast<cairo_t*>(surface.GetInterface(kCairoContextInterfaceID));
}

using SurfacePtr = std::unique_ptr<IAdaptedDrawSurface>;

// Holds what a description reports in public fields, so that a test can set weight or quality
// directly before handing the font over.
class CFakeFontDescription : public IFontDescription
{
public:
    std::string name = "DejaVu Sans";
    int size = 12, quality = 0, weight = 400;
    bool italic = false, underline = false, strikeOut = false, characterSize = true;

    // A std::string must not be assigned from a null pointer, so null becomes an empty name.
    void SetName(const char* text) override { name = text != nullptr ? text : ""; }
    const char* GetName() const override { return name.c_str(); }
    void SetSize(int value, bool isCharacterSize) override { size = value, characterSize = isCharacterSize; }
    int GetSize() const override { return size; }
    bool IsCharacterSize() const override { return characterSize; }
    void SetQuality(int value) override { quality = value; }
    int GetQuality() const override { return quality; }
    void SetWeight(int value) override { weight = value; }
    int GetWeight() const override { return weight; }
    void SetItalic(bool value) override { italic = value; }
    bool IsItalic() const override { return italic; }
    void SetUnderline(bool value) override { underline = value; }
    bool IsUnderline() const override { return underline; }
    void SetStrikeOut(bool value) override { strikeOut = value; }
    bool IsStrikeOut() const override { return strikeOut; }
};

// A font of the test: its native font, when asked for, is a Pango font loaded from the
// description.
class CFakeFont : public IFont
{
public:
    // With false, GetNativeFont gives null, which drives the surface to choose a face from the
    // description instead.
    explicit CFakeFont(bool withNative) : m_WithNative(withNative) {}
    ~CFakeFont() override
    {
        // The font map handed over a reference of its own, which is given back here;
        // g_object_unref must not be called on null.
        if (m_Native != nullptr)
            g_object_unref(m_Native);
    }

    CFakeFontDescription description;

    IFontDescription& GetDescription() override { return description; }
    const IFontDescription& GetDescription() const override { return description; }
    double GetNativeFontSize(CGContextRef) const override { return description.size; }
    IFont* Clone() const override { return nullptr; }
    PangoFont* GetNativeFont() const override
    {
        // The font is loaded on first request and then kept. Changes to the description count only
        // before that first call, so a test sets the size first.
        if (m_WithNative && m_Native == nullptr)
        {
            PangoFontDescription* wanted = pango_font_description_new();
            pango_font_description_set_family(wanted, description.name.c_str());
            // Pango takes sizes in units of 1/PANGO_SCALE point, and PANGO_SCALE is 1024: size 15
            // is passed as 15360.
            pango_font_description_set_size(wanted, description.size * PANGO_SCALE);
            PangoFontMap* map = pango_cairo_font_map_get_default();
            PangoContext* context = pango_font_map_create_context(map);
            // The loaded font holds what it needs itself, so the context and the description can
            // be freed straight after.
            m_Native = pango_font_map_load_font(map, context, wanted);
            g_object_unref(context);
            pango_font_description_free(wanted);
        }
        return m_Native;
    }
    // The cast to const picks the other overload; without it the method would call itself forever.
    PangoFont* GetNativeFont() override { return static_cast<const CFakeFont*>(this)->GetNativeFont(); }
    void CopyDescription(const IFont&) override {}

private:
    bool m_WithNative;
    // Mutable, because the const getter fills it on first use.
    mutable PangoFont* m_Native = nullptr;
};

// The fake fonts load from Pango's default font map; it goes before cairo's caches do.
class CPangoFontMapReset : public ::testing::Environment
{
public:
    void TearDown() override { pango_cairo_font_map_set_default(nullptr); }
};
// Registered while the globals are initialised, before the tests run. GoogleTest owns the
// environment from then on and deletes it.
const ::testing::Environment* const g_PangoFontMapReset =
    ::testing::AddGlobalTestEnvironment(new CPangoFontMapReset);

} // namespace

// The quarter turns are compared with EXPECT_EQ on purpose: a plain cosine of 90 degrees in
// floating point gives about 6e-17 instead of 0, and that would fail here.
TEST(CairoDrawSurface, RotateGivesExactQuarterTurnsAndTakesAnglesModulo360)
{
    struct Case
    {
        double degrees;
        double xx, yx, xy, yy;
    };
    // A 90 degree turn maps (x, y) to (-y, x), hence xx 0, yx 1, xy -1, yy 0. 450 is 360 + 90 and
    // must give the same matrix, and -90 the same as 270.
    const std::vector<Case> cases = {{90, 0, 1, -1, 0},  {180, -1, 0, 0, -1}, {270, 0, -1, 1, 0},
                                     {-90, 0, -1, 1, 0}, {450, 0, 1, -1, 0},  {0, 1, 0, 0, 1},
                                     {360, 1, 0, 0, 1},  {720, 1, 0, 0, 1},   {-180, -1, 0, 0, -1}};
    CGContextRef backing = MakeBacking(4, 4, 1);
    for (const Case& c : cases)
    {
        // Each angle gets a fresh surface, since rotations add up on a surface's transform.
        SurfacePtr surface(CreateAdaptedDrawSurface(backing, 4, 4));
        ASSERT_NE(surface, nullptr);
        surface->GetTransform().Rotate(c.degrees);
        cairo_matrix_t m;
        cairo_get_matrix(CairoOf(*surface), &m);
        EXPECT_EQ(m.xx, c.xx) << c.degrees;
        EXPECT_EQ(m.yx, c.yx) << c.degrees;
        EXPECT_EQ(m.xy, c.xy) << c.degrees;
        EXPECT_EQ(m.yy, c.yy) << c.degrees;
        EXPECT_EQ(m.x0, 0) << c.degrees;
        EXPECT_EQ(m.y0, 0) << c.degrees;
    }
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 4, 4));
    // An angle that is no quarter turn goes through sine and cosine, so here a small tolerance is
    // right.
    surface->GetTransform().Rotate(30);
    cairo_matrix_t m;
    cairo_get_matrix(CairoOf(*surface), &m);
    EXPECT_NEAR(m.xx, std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(m.yx, std::sin(M_PI / 6), 1e-12);
    surface.reset();
    CGContextRelease(backing);
}

TEST(CairoDrawSurface, PathExtentsAreTwoCornersAndFourZerosWhenEmpty)
{
    CGContextRef backing = MakeBacking(100, 100, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 100, 100));
    IDrawPath& path = surface->GetPath();
    EXPECT_EQ(path.GetExtents(), Corvel::Geometry::Rectangle<double>(0, 0, 0, 0));
    // GetExtents gives two corners, not a size: the rectangle at (10, 20) of 30 × 40 ends at 10 +
    // 30 = 40 and 20 + 40 = 60, and these land in the width and height fields.
    path.Rectangle(10, 20, 30, 40);
    EXPECT_EQ(path.GetExtents(), Corvel::Geometry::Rectangle<double>(10, 20, 40, 60));
    // The quarter arc runs from (60, 50) to (50, 60), so the far corner moves from (40, 60) to
    // (60, 60) while the near one stays.
    path.Arc(50, 50, 10, 0, 90);
    EXPECT_EQ(path.GetExtents(), Corvel::Geometry::Rectangle<double>(10, 20, 60, 60))
        << "degrees, not radians";
    // Unlike cairo_fill, FillPath leaves the path in place. Code that starts a new shape has to
    // call Clear first, or the old one is drawn again.
    surface->FillPath();
    EXPECT_EQ(path.GetExtents().height, 60) << "filling keeps the path";
    path.Clear();
    EXPECT_EQ(path.GetExtents(), Corvel::Geometry::Rectangle<double>(0, 0, 0, 0));
    surface.reset();
    CGContextRelease(backing);
}

TEST(CreateAdaptedDrawSurface, AtScale2TheDeviceScaleIs2AndAOneUnitLineCoversTwoPixels)
{
    CGContextRef backing = MakeBacking(40, 40, 2);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 20, 20));
    ASSERT_NE(surface, nullptr);
    // The surface reports the scale it found in the context's transform, and its clip is in user
    // units: 40 pixels at scale 2 are 20 units.
    EXPECT_EQ(surface->GetDeviceScale(), std::make_pair(2.0, 2.0));
    EXPECT_EQ(surface->GetClipping().GetClipExtents(), Corvel::Geometry::Rectangle<double>(0, 0, 20, 20));
    surface->GetSource().SetRGB(1, 0, 0);
    surface->GetSettings().SetLineWidth(1);
    // A one unit line centred on 5.5 covers units 5 to 6, which at scale 2 are exactly pixel
    // columns 10 and 11, with no half-covered edge.
    surface->GetPath().MoveTo(5.5, 0);
    surface->GetPath().LineTo(5.5, 20);
    surface->StrokePath();
    // The device scale is the display scale times the current transform: 2 * 3 = 6 across and 2 *
    // 0.5 = 1 down.
    surface->GetTransform().Scale(3, 0.5);
    EXPECT_EQ(surface->GetDeviceScale(), std::make_pair(6.0, 1.0)) << "the transformation counts too";
    double x = 1.3, y = 1.8;
    // Undoes the scaling above, so that snapping works at 2 pixels per unit again.
    surface->GetTransform().Scale(1 / 3.0, 2);
    // Snapping rounds in pixels and converts back: 1.3 is pixel 2.6, which rounds to 3 and gives
    // 1.5; 1.8 is pixel 3.6, which rounds to 4 and gives 2.
    surface->SnapToDevicePixel(x, y);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 2.0);
    surface.reset();
    for (int column = 8; column < 14; ++column)
        EXPECT_EQ(PixelAt(backing, column, 20), column == 10 || column == 11 ? 0xFFFF0000u : 0u) << column;
    // MakeBacking had set this factor to 2. It reads 1 even after the surface is gone, so a
    // backing with a scale does not come back in the state in which it was handed over.
    EXPECT_EQ(CGContextGetCTM(backing).a, 1) << "the native context works in pixels";
    SaveContext(backing, "scale2-line");
    CGContextRelease(backing);
}

TEST(CreateAdaptedDrawSurface, AViewInsideItsBackingDrawsAtItsOffsetAndOnlyOverItsArea)
{
    CGContextRef backing = MakeBacking(100, 80, 2);
    CGContextTranslateCTM(backing, 10, 5); // the view at (20, 10) in pixels
    // 15 × 10 units are 30 × 20 pixels, so the view covers columns 20 to 49 and rows 10 to 29.
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 15, 10));
    surface->GetSource().SetRGB(0, 0, 1);
    // Paint has no path to bound it, so only the view's own clip keeps the blue from the rest of
    // the backing.
    surface->Paint();
    // One unit square at the view's origin is the block of 2 × 2 pixels from (20, 10) to (21, 11);
    // (22, 12) is the first diagonal pixel that stays blue.
    surface->GetPath().Rectangle(0, 0, 1, 1);
    surface->GetSource().SetRGB(0, 1, 0);
    surface->FillPath();
    surface.reset();
    EXPECT_EQ(PixelAt(backing, 20, 10), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(backing, 21, 11), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(backing, 22, 12), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(backing, 49, 29), 0xFF0000FFu);
    // The first four points lie one pixel outside each edge of the view: left, above, right and
    // below. The last two are the far corners of the backing.
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{19, 10}, {20, 9}, {50, 20}, {30, 30}, {0, 0}, {99, 79}})
        EXPECT_EQ(PixelAt(backing, x, y), 0u) << x << "," << y;
    SaveContext(backing, "view-offset");
    CGContextRelease(backing);
}

TEST(CreateAdaptedDrawSurface, NegativeSizesComeFromTheNativeClipBox)
{
    CGContextRef backing = MakeBacking(60, 40, 1);
    // The scale is 1, so the clip of 30 × 20 must come back unchanged as the surface's clip
    // extents when the sizes are given as -1.
    CGContextClipToRect(backing, CGRect{{0, 0}, {30, 20}});
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, -1, -1));
    EXPECT_EQ(surface->GetClipping().GetClipExtents(), Corvel::Geometry::Rectangle<double>(0, 0, 30, 20));
    surface.reset();
    EXPECT_EQ(CreateAdaptedDrawSurface(nullptr, 10, 10), nullptr);
    CGContextRelease(backing);
}

TEST(CreateAdaptedDrawSurface, GreyAndSixteenBitContextsDrawThroughTheirShadow)
{
    struct Case
    {
        int depth;
        // Reads one pixel in the format of its depth: one byte for 8 bits, a 16-bit word for 16.
        std::function<std::uint32_t(const unsigned char*)> read;
        std::uint32_t white, grey; // after white everywhere and a (1, 0.5, 0) rectangle
    };
    // The grey value weighs green twice: (255 + 2 * 128 + 0) >> 2 is 511 >> 2 = 127. The 16-bit
    // value keeps the top five bits of each channel: 255 becomes 31 and 128 becomes 16, packed as
    // 0x7E00.
    const std::vector<Case> cases = {
        {8, [](const unsigned char* p) { return std::uint32_t{p[0]}; }, 255, (255 + 2 * 128 + 0) >> 2},
        {16,
         [](const unsigned char* p)
         {
             std::uint16_t v;
             std::memcpy(&v, p, 2);
             return std::uint32_t{v};
         },
         0x7FFF, (31u << 10) | (16u << 5)},
    };
    for (const Case& c : cases)
    {
        CGContextRef backing = MakeBacking(8, 4, 1, c.depth);
        SurfacePtr surface(CreateAdaptedDrawSurface(backing, 8, 4));
        surface->GetSource().SetRGB(1, 1, 1);
        surface->Paint();
        surface->GetSource().SetRGB(1, 128 / 255.0, 0);
        surface->GetPath().Rectangle(4, 0, 4, 4);
        surface->FillPath();
        // The pixels are read after detaching and before the surface is destroyed, so the detach
        // itself must have brought the finished drawing into the backing.
        EXPECT_EQ(surface->DetachNativeContext(), backing);
        const auto* pixels = static_cast<const unsigned char*>(CGBitmapContextGetData(backing));
        const std::size_t step = c.depth / 8;
        // Pixel 0 lies left of the rectangle and keeps the white. Pixel 5 lies inside it, as it
        // covers columns 4 to 7.
        EXPECT_EQ(c.read(pixels + 0 * step), c.white) << c.depth;
        EXPECT_EQ(c.read(pixels + 5 * step), c.grey) << c.depth;
        surface.reset();
        CGContextRelease(backing);
    }
}

TEST(CAdaptedCairoSurface, DetachGivesTheContextOnceAndThenDrawsNothing)
{
    CGContextRef backing = MakeBacking(10, 10, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 10, 10));
    EXPECT_EQ(surface->GetInterface(kNativeContextInterfaceID), backing);
    EXPECT_EQ(surface->DetachNativeContext(), backing);
    // Ownership of the answer is settled by the first call; a second one gives null, so two
    // callers can never both take the context.
    EXPECT_EQ(surface->DetachNativeContext(), nullptr);
    // From here on each call must be harmless without a context behind it. The untouched pixel at
    // the end shows that nothing reached the backing.
    surface->GetSource().SetRGB(1, 1, 1);
    surface->Paint();
    surface->GetPath().Rectangle(0, 0, 5, 5);
    surface->FillPath();
    surface->WriteText("x");
    EXPECT_EQ(surface->PopGroup(), nullptr);
    EXPECT_EQ(surface->GetDeviceScale(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(surface->GetInterface(kCairoContextInterfaceID), nullptr);
    EXPECT_EQ(surface->GetInterface(kBitmapInterfaceID), nullptr);
    surface.reset();
    EXPECT_EQ(PixelAt(backing, 0, 0), 0u);
    CGContextRelease(backing);
}

TEST(CairoDrawSurface, GetInterfaceAnswersTheContextsAndOneBitmapView)
{
    CGContextRef backing = MakeBacking(12, 7, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 12, 7));
    EXPECT_EQ(surface->GetInterface(nullptr), nullptr);
    EXPECT_EQ(surface->GetInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
    cairo_t* cairo = CairoOf(*surface);
    ASSERT_NE(cairo, nullptr);
    EXPECT_EQ(cairo_surface_get_type(cairo_get_target(cairo)), CAIRO_SURFACE_TYPE_IMAGE);
    EXPECT_EQ(surface->GetInterface(kNativeContextInterfaceID), backing);
    // The interface comes back as a void pointer, so the cast must name exactly the type that
    // belongs to the identifier.
    auto* view = static_cast<IBitmap*>(surface->GetInterface(kBitmapInterfaceID));
    ASSERT_NE(view, nullptr);
    // Asking again gives the same view. The surface owns it, so the caller neither deletes it nor
    // uses it after the surface is gone.
    EXPECT_EQ(surface->GetInterface(kBitmapInterfaceID), view);
    EXPECT_EQ(view->GetNativeContext(), backing);
    EXPECT_EQ(view->GetSize(), C2DSize(12, 7));
    surface.reset();
    EXPECT_EQ(CGBitmapContextGetWidth(backing), 12u) << "the view never releases the context";
    CGContextRelease(backing);

    // A plain image surface has no native context: its view is the surface itself.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 3);
    cairo_t* plain = cairo_create(image);
    std::unique_ptr<IDrawSurface> onImage(NewCairoDrawSurface(plain));
    EXPECT_EQ(onImage->GetInterface(kNativeContextInterfaceID), nullptr);
    auto* imageView = static_cast<IBitmap*>(onImage->GetInterface(kBitmapInterfaceID));
    ASSERT_NE(imageView, nullptr);
    EXPECT_EQ(imageView->GetSize(), C2DSize(5, 3));
    // Equal pointers show that the view shares the image's pixels and holds no copy.
    EXPECT_EQ(imageView->GetPixels(), cairo_image_surface_get_data(image));
    // The surface goes first, while its cairo context still exists; the test then drops its own
    // references.
    onImage.reset();
    cairo_destroy(plain);
    cairo_surface_destroy(image);
}

TEST(CairoDrawSurface, SettingsReachTheCairoContextUnchanged)
{
    CGContextRef backing = MakeBacking(4, 4, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 4, 4));
    cairo_t* cairo = CairoOf(*surface);
    IDrawSettings& settings = surface->GetSettings();
    settings.SetAntialias(kAntialiasNone);
    settings.SetBlendMode(kDrawOpDifference);
    settings.SetFillRule(kFillRuleEvenOdd);
    settings.SetTolerance(0.25);
    settings.SetLineWidth(3.5);
    settings.SetLineCap(kLineCapSquare);
    settings.SetLineJoin(kLineJoinBevel);
    const double dashes[] = {4, 2};
    settings.SetDash(dashes, 2, 1);
    EXPECT_EQ(cairo_get_antialias(cairo), CAIRO_ANTIALIAS_NONE);
    EXPECT_EQ(cairo_get_operator(cairo), CAIRO_OPERATOR_DIFFERENCE);
    EXPECT_EQ(cairo_get_fill_rule(cairo), CAIRO_FILL_RULE_EVEN_ODD);
    EXPECT_EQ(cairo_get_tolerance(cairo), 0.25);
    EXPECT_EQ(cairo_get_line_width(cairo), 3.5);
    EXPECT_EQ(cairo_get_line_cap(cairo), CAIRO_LINE_CAP_SQUARE);
    EXPECT_EQ(cairo_get_line_join(cairo), CAIRO_LINE_JOIN_BEVEL);
    EXPECT_EQ(cairo_get_dash_count(cairo), 2);
    // No dashes at all means a solid line again, so the count falls from 2 to 0.
    settings.SetDash(nullptr, 0, 0);
    EXPECT_EQ(cairo_get_dash_count(cairo), 0);
    surface->SaveState();
    // The width of 9 is set between saving and restoring, so RestoreState has to bring back 3.5.
    settings.SetLineWidth(9);
    surface->RestoreState();
    EXPECT_EQ(cairo_get_line_width(cairo), 3.5);
    // A cairo context keeps its first error, so this one check at the end covers each setting made
    // above.
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    surface.reset();
    CGContextRelease(backing);
}

// The scene drawn through the surface and by the same plain cairo calls matches.
TEST(CairoDrawSurface, GradientsGroupsAndMasksMatchPlainCairo)
{
    constexpr int kSide = 120;
    for (double scale : {1.0, 2.0})
    {
        const int pixels = static_cast<int>(kSide * scale);
        CGContextRef backing = MakeBacking(pixels, pixels, scale);
        SurfacePtr surface(CreateAdaptedDrawSurface(backing, kSide, kSide));
        IDrawPatternFactory& patterns = surface->GetPatterns();
        std::unique_ptr<IGradientDrawPattern> linear(patterns.NewLinearGradient(0, 0, kSide, 0));
        // The stops are added in the opposite order from the reference below. They are placed by
        // offset, so the order of the calls must make no difference.
        linear->AddColorStopRGB(1, 0, 0, 1);
        linear->AddColorStopRGB(0, 1, 0, 0);
        linear->SelectAsSource();
        surface->Paint();
        std::unique_ptr<IGradientDrawPattern> radial(patterns.NewRadialGradient(60, 60, 5, 60, 60, 40));
        radial->AddColorStopRGBA(0, 1, 1, 1, 1);
        radial->AddColorStopRGBA(1, 0, 1, 0, 0);
        radial->SetExtend(kExtendPad);
        radial->SelectAsSource();
        // Angles are in degrees here, 0 to 360, where the plain cairo arc below takes 0 to 2π.
        surface->GetPath().Arc(60, 60, 40, 0, 360);
        surface->FillPath();
        // The reference needs no such call, since cairo_fill empties its path. FillPath keeps it,
        // and the circle would be filled again together with the rectangle.
        surface->GetPath().Clear();
        // Drawing now goes to an intermediate image until PopGroup returns it as a pattern, so the
        // rectangle can be painted as a whole at half opacity.
        surface->PushGroup();
        surface->GetSource().SetRGB(1, 1, 0);
        surface->GetPath().Rectangle(10, 90, 30, 20);
        surface->FillPath();
        std::unique_ptr<IDrawPattern> group(surface->PopGroup());
        ASSERT_NE(group, nullptr);
        group->SelectAsSource();
        surface->PaintWithAlpha(0.5);
        // The mask is stored apart from the source: it is set here, before the source and the
        // clip, and takes effect only in PaintWithMask.
        surface->GetMask().SetRGBA(0, 0, 0, 0.25);
        std::unique_ptr<IDrawPattern> black(patterns.NewRGB(0, 0, 0));
        black->SelectAsSource();
        // The group's rectangle is still in the path and would otherwise become part of the clip.
        surface->GetPath().Clear();
        surface->GetPath().Rectangle(80, 80, 30, 30);
        surface->ClipWithPath();
        surface->PaintWithMask();
        surface.reset();
        // The patterns are released after the surface they were selected into, this one here and
        // the others at the end of the loop body.
        linear.reset();

        cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
        // The reference gets its scale from the device scale, so the same user coordinates serve
        // both drawings.
        cairo_surface_set_device_scale(reference, scale, scale);
        cairo_t* cr = cairo_create(reference);
        cairo_pattern_t* l = cairo_pattern_create_linear(0, 0, kSide, 0);
        cairo_pattern_add_color_stop_rgb(l, 0, 1, 0, 0);
        cairo_pattern_add_color_stop_rgb(l, 1, 0, 0, 1);
        cairo_set_source(cr, l);
        cairo_paint(cr);
        cairo_pattern_t* r = cairo_pattern_create_radial(60, 60, 5, 60, 60, 40);
        cairo_pattern_add_color_stop_rgba(r, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(r, 1, 0, 1, 0, 0);
        cairo_pattern_set_extend(r, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, r);
        cairo_arc(cr, 60, 60, 40, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_push_group(cr);
        cairo_set_source_rgb(cr, 1, 1, 0);
        cairo_rectangle(cr, 10, 90, 30, 20);
        cairo_fill(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.5);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 80, 80, 30, 30);
        cairo_clip(cr);
        cairo_pattern_t* mask = cairo_pattern_create_rgba(0, 0, 0, 0.25);
        cairo_mask(cr, mask);
        // A difference of one step per channel is allowed for rounding, such as 0x80 against 0x7F.
        EXPECT_LE(LargestDifference(backing, reference), 1) << scale;
        // User point (100, 100) lies inside the clip from 80 to 110, so this pixel went through
        // the mask. It must match exactly.
        EXPECT_EQ(PixelAt(backing, static_cast<int>(100 * scale), static_cast<int>(100 * scale)),
                  PixelAt(reference, static_cast<int>(100 * scale), static_cast<int>(100 * scale)));
        SaveContext(backing, "gradients-x" + std::to_string(static_cast<int>(scale)));
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(r);
        cairo_pattern_destroy(l);
        cairo_destroy(cr);
        cairo_surface_destroy(reference);
        CGContextRelease(backing);
    }
}

TEST(CairoDrawSurface, PopGroupWithoutAGroupGivesNullAndKeepsDrawing)
{
    CGContextRef backing = MakeBacking(4, 4, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 4, 4));
    // In plain cairo a pop without a push puts the context into a lasting error, after which it
    // draws nothing. The status and the white pixel show that the surface does not pass the call
    // on in that way.
    EXPECT_EQ(surface->PopGroup(), nullptr);
    EXPECT_EQ(cairo_status(CairoOf(*surface)), CAIRO_STATUS_SUCCESS);
    surface->GetSource().SetRGB(1, 1, 1);
    surface->Paint();
    surface.reset();
    EXPECT_EQ(PixelAt(backing, 3, 3), 0xFFFFFFFFu);
    CGContextRelease(backing);
}

TEST(CairoDrawSurface, ClipRectanglesExtentsAndHits)
{
    CGContextRef backing = MakeBacking(80, 60, 2);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 40, 30));
    IDrawClipping& clipping = surface->GetClipping();
    surface->GetPath().Rectangle(5, 5, 10, 10);
    surface->GetPath().Rectangle(20, 5, 10, 10);
    surface->ClipWithPath();
    // Clipping keeps the path as well, so it is cleared before the next shape is added.
    surface->GetPath().Clear();
    // Here the last two numbers are a size, unlike those of GetExtents for paths: from 5 to 20 +
    // 10 = 30 is a width of 25, and from 5 to 15 a height of 10.
    EXPECT_EQ(clipping.GetClipExtents(), Corvel::Geometry::Rectangle<double>(5, 5, 25, 10));
    EXPECT_TRUE(clipping.IsInClip(6, 6));
    // The point at x 17 is within the extents but in the gap between the two rectangles, 15 to 20,
    // so the test must go by the clip's true shape.
    EXPECT_FALSE(clipping.IsInClip(17, 6));
    // The caller owns the iterator. It has to call First before reading, as a loop without that
    // call would see no rectangles.
    std::unique_ptr<CClipRectangleIterator> rectangles(clipping.GetClipRectangles());
    ASSERT_NE(rectangles, nullptr);
    EXPECT_TRUE(rectangles->IsEnd()) << "fresh iterators are at the end";
    std::vector<Corvel::Geometry::Rectangle<double>> seen;
    for (rectangles->First(); !rectangles->IsEnd(); rectangles->Next())
        seen.push_back(rectangles->Get());
    EXPECT_EQ(seen, (std::vector<Corvel::Geometry::Rectangle<double>>{{5, 5, 10, 10}, {20, 5, 10, 10}}));
    rectangles->SetEnd();
    EXPECT_TRUE(rectangles->IsEnd());

    surface->GetTransform().Rotate(30);
    // The turned square has corners near (8.7, 5), (17.3, 10), (12.3, 18.7) and (3.7, 13.7). It
    // cuts the first rectangle at a slant, so the clip is neither empty nor made of upright
    // rectangles.
    surface->GetPath().Rectangle(10, 0, 10, 10);
    surface->ClipWithPath();
    EXPECT_EQ(clipping.GetClipRectangles(), nullptr) << "a rotated clip is no list of rectangles";
    surface.reset();
    CGContextRelease(backing);
}

TEST(CairoDrawSurface, NativeDrawingTakesTheCairoTransformAndClip)
{
    CGContextRef backing = MakeBacking(100, 100, 2);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 50, 50));
    cairo_t* cairo = CairoOf(*surface);
    surface->GetTransform().Translate(10, 5);
    surface->GetPath().Rectangle(0, 0, 20, 10);
    surface->ClipWithPath();
    // Native calls go between BeginNativeDrawing and EndNativeDrawing. The saved graphics state
    // inside that pair keeps the transform and clip applied below from staying on the context.
    surface->BeginNativeDrawing();
    CGContextSaveGState(backing);
    EXPECT_TRUE(IsNativeScaleApplied(cairo, backing));
    // Applied before the clip box is read, because Core Graphics reports that box in the
    // coordinates of the current transform.
    ApplyCairoTransformToCGContext(cairo, backing);
    ApplyCairoClipToCGContext(cairo, backing);
    // User point (1, 1) lies at pixel (22, 12), so at device (22, 100 - 12) bottom-up.
    const CGAffineTransform ctm = CGContextGetCTM(backing);
    EXPECT_DOUBLE_EQ(ctm.a * 1 + ctm.c * 1 + ctm.tx, 22);
    EXPECT_DOUBLE_EQ(ctm.b * 1 + ctm.d * 1 + ctm.ty, 88);
    // The box is the rectangle given to the path, (0, 0) with 20 × 10, so the native side sees the
    // clip in the surface's own user units.
    const CGRect box = CGContextGetClipBoundingBox(backing);
    EXPECT_DOUBLE_EQ(box.origin.x, 0);
    EXPECT_DOUBLE_EQ(box.origin.y, 0);
    EXPECT_DOUBLE_EQ(box.size.width, 20);
    EXPECT_DOUBLE_EQ(box.size.height, 10);
    CGContextRestoreGState(backing);
    surface->EndNativeDrawing();
    surface.reset();
    CGContextRelease(backing);
}

TEST(CairoDrawSurface, BitmapsArePlacedByPatternsSelectorsAndMasks)
{
    CDIBBitmap picture(C2DSize(4, 4), 32);
    {
        // The inner block ends the drawing on the bitmap before the bitmap is used as a source.
        std::unique_ptr<IDrawSurface> onPicture(picture.CreateDrawSurface());
        ASSERT_NE(onPicture, nullptr);
        onPicture->GetSource().SetRGB(0, 1, 0);
        onPicture->Paint();
    }
    CDIBBitmap grey(C2DSize(4, 4), 16);
    {
        std::unique_ptr<IDrawSurface> onGrey(grey.CreateDrawSurface());
        onGrey->GetSource().SetRGB(1, 0, 1);
        onGrey->Paint();
    }
    CDIBBitmap empty(C2DSize(0, 0), 32);

    CGContextRef backing = MakeBacking(40, 20, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 40, 20));
    // The pattern takes the position of the bitmap's top left corner: it covers columns 10 to 13
    // and rows 2 to 5.
    std::unique_ptr<IDrawPattern> placed(surface->GetPatterns().NewBitmapPattern(picture, 10, 2));
    ASSERT_NE(placed, nullptr);
    placed->SelectAsSource();
    surface->Paint();
    // SetBitmap takes its offset with the opposite sign: -20 and -2 put the corner at (20, 2).
    surface->GetSource().SetBitmap(grey, -20, -2, kExtendNone, kFilterNearest);
    surface->Paint();
    // A bitmap that cannot be painted gives a transparent source and no mask.
    EXPECT_EQ(surface->GetPatterns().NewBitmapPattern(empty, 0, 0), nullptr);
    surface->GetSource().SetBitmap(empty, 0, 0, kExtendNone, kFilterNearest);
    surface->Paint();
    // Signs as for the source, so the mask covers columns 30 to 33 and rows 10 to 13, and the
    // white shows only there.
    surface->GetMask().SetBitmap(picture, -30, -10, kExtendNone, kFilterNearest);
    surface->GetSource().SetRGB(1, 1, 1);
    surface->PaintWithMask();
    surface->GetMask().SetBitmap(empty, 0, 0, kExtendNone, kFilterNearest);
    // With no mask the next paint would cover everything, so the clip limits it to the single
    // pixel (0, 18) and keeps the other results readable.
    surface->GetPath().Rectangle(0, 18, 1, 1);
    surface->ClipWithPath();
    surface->PaintWithMask();
    surface.reset();
    EXPECT_EQ(PixelAt(backing, 10, 2), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(backing, 13, 5), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(backing, 9, 2), 0u);
    EXPECT_EQ(PixelAt(backing, 14, 2), 0u);
    // Five bits hold at most 31, and 31 << 3 is 0xF8, so full red and blue come back as 0xF8 and
    // not 0xFF.
    EXPECT_EQ(PixelAt(backing, 20, 2), 0xFFF800F8u) << "16-bit pixels as the context stores them";
    EXPECT_EQ(PixelAt(backing, 23, 5), 0xFFF800F8u);
    EXPECT_EQ(PixelAt(backing, 24, 5), 0u);
    EXPECT_EQ(PixelAt(backing, 30, 10), 0xFFFFFFFFu) << "the bitmap's alpha as mask";
    EXPECT_EQ(PixelAt(backing, 34, 10), 0u);
    EXPECT_EQ(PixelAt(backing, 0, 18), 0xFFFFFFFFu) << "no mask paints like Paint";
    SaveContext(backing, "bitmaps");
    CGContextRelease(backing);
}

TEST(CairoDrawSurface, BitmapsHandOutThisSurfaceThroughTheMakerHook)
{
    for (int depth : {32, 16, 8})
    {
        CDIBBitmap bitmap(C2DSize(6, 3), depth);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        ASSERT_NE(dynamic_cast<CairoDrawSurface*>(surface.get()), nullptr) << depth;
        EXPECT_EQ(surface->GetInterface(kNativeContextInterfaceID), bitmap.GetNativeContext());
        surface->GetSource().SetRGB(1, 1, 1);
        surface->Paint();
        surface.reset();
        // For white the first byte is 0xFF at each depth, including 16 bits, where the pixel
        // 0x7FFF has its low byte first in memory.
        EXPECT_EQ(static_cast<const unsigned char*>(bitmap.GetPixels())[0], 0xFF) << depth;
    }
}

TEST(CairoDrawSurface, AStandInMakerHoldsForItsScopeAndPutsBackTheOneItReplaced)
{
    CDIBBitmap bitmap(C2DSize(4, 2), 32);
    // Names the kind of surface the bitmap gets at the moment of the call. A dynamic_cast also
    // succeeds for a base class, so the narrower types must be asked for before CairoDrawSurface.
    const auto madeBy = [&bitmap] {
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        if (dynamic_cast<CorvelTest::CairoTextTestSurface*>(surface.get()) != nullptr)
            return "text stand-in";
        if (dynamic_cast<CorvelTest::CairoTestSurface*>(surface.get()) != nullptr)
            return "stand-in";
        return dynamic_cast<CairoDrawSurface*>(surface.get()) != nullptr ? "cairo" : "other";
    };
    EXPECT_STREQ(madeBy(), "cairo");
    {
        // The returned object must be kept in a named variable: its lifetime is the time the
        // replacement holds, and a temporary would end at once.
        const auto outer = CorvelTest::CairoTestSurface::Install();
        EXPECT_STREQ(madeBy(), "stand-in");
        {
            const auto inner = CorvelTest::CairoTextTestSurface::Install();
            EXPECT_STREQ(madeBy(), "text stand-in");
        }
        // The inner scope put back the outer replacement, not the default maker, so nested scopes
        // unwind in order.
        EXPECT_STREQ(madeBy(), "stand-in");
    }
    EXPECT_STREQ(madeBy(), "cairo");
}

TEST(SaveBitmapAsPNG, WritesWhatWasDrawnAtTheBitmapsSize)
{
    const std::string path = CorvelTest::GraphicsTestFolder() + "/saved-scale2.png";
    CGContextRef backing = MakeBacking(64, 48, 2);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 32, 24));
    surface->GetSource().SetRGBA(1, 0, 0, 0.5);
    // Units 4 to 14 at scale 2 are pixels 8 to 27 in both directions. The points compared below
    // are the first and last pixel inside and their neighbours outside.
    surface->GetPath().Rectangle(4, 4, 10, 10);
    surface->FillPath();
    // The view belongs to the surface, so the file is written before the surface is destroyed.
    auto* view = static_cast<IBitmap*>(surface->GetInterface(kBitmapInterfaceID));
    surface->BeginNativeDrawing();
    ASSERT_TRUE(SaveBitmapAsPNG(*view, path.c_str()));
    surface.reset();

    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(loaded), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(loaded), 64);
    EXPECT_EQ(cairo_image_surface_get_height(loaded), 48);
    // PNG stores colour without alpha multiplied in, and loading multiplies it again. Half-opaque
    // pure red survives that exactly: 0x80 becomes 255 and then 0x80 again.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{8, 8}, {27, 27}, {7, 8}, {28, 28}, {0, 0}})
        EXPECT_EQ(PixelAt(loaded, x, y), PixelAt(backing, x, y)) << x << "," << y;
    EXPECT_EQ(PixelAt(loaded, 8, 8) >> 24, 0x80u);
    cairo_surface_destroy(loaded);
    CGContextRelease(backing);

    CDIBBitmap empty(C2DSize(0, 0), 32);
    // A bitmap without pixels and a path that cannot be opened both give false, so callers have to
    // look at the result.
    EXPECT_FALSE(SaveBitmapAsPNG(empty, path.c_str()));
    CDIBBitmap fine(C2DSize(3, 2), 32);
    EXPECT_FALSE(SaveBitmapAsPNG(fine, "/nonexistent-folder/x.png"));
}

TEST(CairoDrawSurface, FontsComeThroughTheFontInterfaces)
{
    CGContextRef backing = MakeBacking(200, 60, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 200, 60));
    cairo_t* cairo = CairoOf(*surface);
    IDrawFont& font = surface->GetFont();

    // Without a native font the description chooses a face by name.
    CFakeFont described(false);
    // Weight 700 has to arrive as cairo's bold, italic as its italic slant, and quality 3 as no
    // anti-aliasing.
    described.description.weight = 700;
    described.description.italic = true;
    described.description.quality = 3;
    font.SetFont(&described);
    cairo_font_face_t* face = cairo_get_font_face(cairo);
    ASSERT_EQ(cairo_font_face_get_type(face), CAIRO_FONT_TYPE_TOY);
    EXPECT_STREQ(cairo_toy_font_face_get_family(face), "DejaVu Sans");
    EXPECT_EQ(cairo_toy_font_face_get_weight(face), CAIRO_FONT_WEIGHT_BOLD);
    EXPECT_EQ(cairo_toy_font_face_get_slant(face), CAIRO_FONT_SLANT_ITALIC);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cairo, options);
    EXPECT_EQ(cairo_font_options_get_antialias(options), CAIRO_ANTIALIAS_NONE);

    // A native font gives its face and the size it draws at.
    CFakeFont native(true);
    native.description.size = 15;
    ASSERT_NE(native.GetNativeFont(), nullptr);
    font.SetFont(&native);
    // Pango keeps ownership of the scaled font, so it is not destroyed here.
    cairo_scaled_font_t* pangoScaled =
        pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(native.GetNativeFont()));
    EXPECT_EQ(cairo_get_font_face(cairo), cairo_scaled_font_get_font_face(pangoScaled));
    cairo_matrix_t matrix;
    cairo_get_font_matrix(cairo, &matrix);
    // Points become pixels at 96 per inch: 15 * 96 / 72 = 20.
    EXPECT_DOUBLE_EQ(matrix.yy, 15 * 96.0 / 72.0) << "Pango's points at its resolution";
    cairo_get_font_options(cairo, options);
    EXPECT_EQ(cairo_font_options_get_antialias(options), CAIRO_ANTIALIAS_SUBPIXEL);

    cairo_text_extents_t plain;
    cairo_text_extents(cairo, "Frequency", &plain);
    const auto extents = font.GetTextExtents("Frequency", kTextBoundaries);
    EXPECT_DOUBLE_EQ(extents.y, plain.y_bearing);
    EXPECT_DOUBLE_EQ(extents.height, plain.height);
    // The width is the advance, widened by any ink left of the origin. A bearing of -1 with an
    // advance of 60 gives 61; a bearing of +1 leaves it at 60.
    EXPECT_DOUBLE_EQ(extents.width, std::max(-plain.x_bearing, 0.0) + plain.x_advance);
    cairo_font_extents_t line;
    cairo_font_extents(cairo, &line);
    // As a typographic line the height is the font's ascent plus descent, whatever the letters
    // are. The box then starts at -ascent, because y is measured from the baseline.
    EXPECT_EQ(font.GetTextSize("Frequency", kTextAsTypographicLine),
              std::make_pair(extents.width, line.ascent + line.descent));
    EXPECT_EQ(font.GetTextExtents("Frequency", kTextAsTypographicLine).y, -line.ascent);

    surface->GetSource().SetRGB(0, 0, 0);
    surface->GetPath().MoveTo(10, 40);
    surface->WriteText("Frequency");
    double x = 0, y = 0;
    cairo_get_current_point(cairo, &x, &y);
    EXPECT_DOUBLE_EQ(x, 10 + plain.x_advance) << "writing advances the current point";
    // Byte 0xC3 announces a second byte that '(' cannot be, and 0xFF occurs nowhere in UTF-8.
    // Passed on to cairo, either would leave the context in its lasting error.
    surface->WriteText("\xC3(broken");
    surface->GetPath().Text("\xFF");
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS) << "invalid UTF-8 leaves cairo usable";
    // A decomposed accent reaches cairo composed, as one glyph.
    EXPECT_EQ(font.GetTextExtents("Caf\x65\xCC\x81", kTextBoundaries).width,
              font.GetTextExtents("Caf\xC3\xA9", kTextBoundaries).width);
    surface->GetPath().Clear();

    font.SetFont(nullptr);
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(cairo)), CAIRO_FONT_TYPE_TOY);
    font.SetNativeFont(native.GetNativeFont());
    EXPECT_EQ(cairo_get_font_face(cairo), cairo_scaled_font_get_font_face(pangoScaled));
    font.SetNativeFont(nullptr);
    cairo_font_options_destroy(options);
    surface.reset();

    int inked = 0;
    // The rows reach from 20 above the baseline at 40 to 9 below it. The text is black on
    // transparent, so its ink shows in the alpha byte and any nonzero pixel counts.
    for (int yy = 20; yy < 50; ++yy)
        for (int xx = 10; xx < 10 + static_cast<int>(plain.x_advance); ++xx)
            inked += PixelAt(backing, xx, yy) != 0;
    EXPECT_GT(inked, 50) << "the text left ink";
    SaveContext(backing, "text");
    CGContextRelease(backing);
}

TEST(CairoDrawSurface, HelperLinesLandOnPixelCentres)
{
    CGContextRef backing = MakeBacking(20, 20, 1);
    SurfacePtr surface(CreateAdaptedDrawSurface(backing, 20, 20));
    surface->GetSource().SetRGB(1, 1, 1);
    surface->GetSettings().SetLineWidth(1);
    // A butt cap adds nothing beyond the end at 10.5. A square cap would reach 11 and fill pixel
    // 10 completely.
    surface->GetSettings().SetLineCap(kLineCapButt);
    DrawLine(*surface, Corvel::Core::C2DPoint(0, 5), Corvel::Core::C2DPoint(10, 5));
    surface.reset();
    // From x 0 to 10.5 along y 5.5: row 5 only, pixels 0 to 9 whole and pixel 10 half.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(PixelAt(backing, x, 5), 0xFFFFFFFFu) << x;
    // Half of 255 is 127.5, so the rounding may go either way.
    EXPECT_NEAR(static_cast<int>(PixelAt(backing, 10, 5) >> 24), 128, 1);
    EXPECT_EQ(PixelAt(backing, 11, 5), 0u);
    for (int x = 0; x < 12; ++x)
    {
        EXPECT_EQ(PixelAt(backing, x, 4), 0u) << x;
        EXPECT_EQ(PixelAt(backing, x, 6), 0u) << x;
    }
    CGContextRelease(backing);
}

namespace
{

// A surface over a fresh transparent image, read back by plain cairo.
struct SHostileValuesImage
{
    // Members are initialised in the order of their declaration: image, then cairo, then surface.
    // Each needs the one before, so the fields must keep that order.
    explicit SHostileValuesImage(int size)
        : image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size)), cairo(cairo_create(image)),
          surface(NewCairoDrawSurface(cairo))
    {
    }
    ~SHostileValuesImage()
    {
        // Undoes the constructor from the last step to the first; left to its own destructor, the
        // surface would outlive its cairo context.
        surface.reset();
        cairo_destroy(cairo);
        cairo_surface_destroy(image);
    }
    // A copy would destroy the same image and context a second time.
    SHostileValuesImage(const SHostileValuesImage&) = delete;
    SHostileValuesImage& operator=(const SHostileValuesImage&) = delete;

    std::uint32_t Pixel(int x, int y)
    {
        // Cairo may hold back drawing, so an image has to be flushed before its bytes are read
        // directly.
        cairo_surface_flush(image);
        return PixelAt(image, x, y);
    }
    // Whether a square filled now still shows: a context in its sticky error draws nothing.
    bool StillDraws()
    {
        // Changes the surface: the path is emptied, the source becomes blue, and the top left 2 ×
        // 2 pixels are painted. Tests do their own checks before this call or away from that
        // corner.
        surface->GetPath().Clear();
        surface->GetSource().SetRGB(0, 0, 1);
        surface->GetPath().Rectangle(0, 0, 2, 2);
        surface->FillPath();
        surface->GetPath().Clear();
        // Both are needed: the status finds a lasting error, and the pixel finds drawing that was
        // lost without one.
        return cairo_status(cairo) == CAIRO_STATUS_SUCCESS && Pixel(1, 1) == 0xFF0000FFu;
    }

    cairo_surface_t* image;
    cairo_t* cairo;
    std::unique_ptr<IDrawSurface> surface;
};

} // namespace

TEST(CairoDrawSurface, ArcsCairoCannotDrawAreLeftOutAndTheSurfaceKeepsDrawing)
{
    const double inf = INFINITY, nan = NAN;
    struct Case
    {
        const char* name;
        double xc, yc, radius, angle1, angle2;
        bool negative;
    };
    // cairo asserts on the first ones, and spends seconds or more on the last.
    const Case cases[] = {
        {"NaN end", 20, 20, 10, 0, nan, false},
        {"infinite start", 20, 20, 10, inf, 0, true},
        {"infinite end", 20, 20, 10, 0, -inf, false},
        {"NaN centre", nan, 20, 10, 0, 90, false},
        {"infinite radius", 20, 20, inf, 0, 90, true},
        {"radius past fixed point", 20, 20, 1e300, 0, 90, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts with a new context, so an error left by one cannot hide in the next.
        SHostileValuesImage drawn(40);
        IDrawPath& path = drawn.surface->GetPath();
        path.MoveTo(5, 5);
        path.LineTo(10, 10);
        if (c.negative)
            path.ArcNegative(c.xc, c.yc, c.radius, c.angle1, c.angle2);
        else
            path.Arc(c.xc, c.yc, c.radius, c.angle1, c.angle2);
        // Its two corners.
        const auto extents = path.GetExtents();
        EXPECT_EQ(extents.x, 5);
        // The far corner's x is still 10, from the line to (10, 10), so the refused arc added
        // neither a curve nor a line leading to it.
        EXPECT_EQ(extents.width, 10) << "the path is as it was";
        EXPECT_TRUE(drawn.StillDraws());
    }
}

TEST(CairoDrawSurface, ArcsOfManyTurnsFillAndStrokeAsPlainCairoDrawsTheirLastTurns)
{
    // Turns beyond two keep their parity: under the even-odd rule 3 turns fill, 4 do not.
    // Plain cairo draws the few turns itself; for the many, what they come to by hand.
    const std::pair<double, double> cases[] = {
        {1080, 1080}, {1440, 1440}, {1125, 1125}, {1e7, 280 + 360}, {-1e9, 80}};
    // 1e7 degrees are 27777 turns and 280 degrees; the turn count is odd, so one whole turn stays:
    // 280 + 360. -1e9 leaves -280, and an arc runs on to the next angle past its start, -280 + 360
    // = 80.
    for (const auto& [degrees, equivalent] : cases)
    {
        SCOPED_TRACE(degrees);
        SHostileValuesImage ours(40);
        // Without anti-aliasing, turns drawn over each other leave the same pixels as one.
        ours.surface->GetSettings().SetAntialias(kAntialiasNone);
        ours.surface->GetSettings().SetFillRule(kFillRuleEvenOdd);
        ours.surface->GetSource().SetRGB(1, 0, 0);
        ours.surface->GetPath().Arc(20, 20, 10, 0, degrees);
        ours.surface->FillPath();
        // The fill kept the path, so the same arc is stroked; plain cairo needs
        // cairo_fill_preserve for that.
        ours.surface->StrokePath();

        cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
        cairo_t* plain = cairo_create(reference);
        cairo_set_antialias(plain, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(plain, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgb(plain, 1, 0, 0);
        cairo_arc(plain, 20, 20, 10, 0, equivalent * M_PI / 180);
        cairo_fill_preserve(plain);
        cairo_stroke(plain);
        cairo_destroy(plain);
        cairo_surface_flush(reference);
        // The centre, a pixel on the stroke, and two just inside it. Pixel (20, 11) has its middle
        // about 8.5 from the centre, within the stroke's inner edge at 9 for cairo's default line
        // width of 2.
        for (const auto& [x, y] :
             {std::pair{20, 20}, std::pair{30, 20}, std::pair{20, 11}, std::pair{13, 25}})
            EXPECT_EQ(ours.Pixel(x, y), PixelAt(reference, x, y)) << x << "," << y;
        // Comparing with the reference alone would also pass if both pictures were blank there.
        EXPECT_EQ(ours.Pixel(30, 20), 0xFFFF0000u) << "the arc is stroked";
        cairo_surface_destroy(reference);
        EXPECT_TRUE(ours.StillDraws());
    }

    // From an angle so large that half a turn does not change it, cairo drew no circle.
    SHostileValuesImage huge(40);
    huge.surface->GetSettings().SetAntialias(kAntialiasNone);
    huge.surface->GetSource().SetRGB(1, 0, 0);
    huge.surface->GetPath().Arc(20, 20, 10, -1e300, 1e300);
    huge.surface->StrokePath();
    for (const auto& [x, y] : {std::pair{30, 20}, std::pair{10, 20}, std::pair{20, 30}, std::pair{20, 10}})
        EXPECT_EQ(huge.Pixel(x, y), 0xFFFF0000u) << "the whole circle, at " << x << "," << y;
    // Nothing was filled, so the middle stays transparent and only the ring has colour.
    EXPECT_EQ(huge.Pixel(20, 20), 0u);
}

TEST(CairoDrawSurface, TextInAFontTooLargeToMakeIsLeftOutAndLaterSizesStillDraw)
{
    struct Case
    {
        const char* name;
        double size;
        double scale;
    };
    // FreeType refuses the large ones, and then every size its face has not made yet.
    const Case cases[] = {{"NaN size", NAN, 1},
                          {"a million pixels", 1e6, 1},
                          {"large in user space", 1000, 100},
                          {"huge", 1e300, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SHostileValuesImage drawn(40);
        IDrawFont& font = drawn.surface->GetFont();
        font.SelectFontFace("DejaVu Sans", kFontSlantNormal, kFontWeightNormal);
        // Saving and restoring around the attempt takes the large scale back, so the checks that
        // follow draw in plain pixels again.
        drawn.surface->SaveState();
        drawn.surface->GetTransform().Scale(c.scale, c.scale);
        font.SetFontSize(c.size);
        drawn.surface->GetPath().MoveTo(0, 0);
        drawn.surface->WriteText("Hy");
        drawn.surface->GetPath().Text("Hy");
        // Text that is left out measures zero in both directions, even as a typographic line,
        // whose height would otherwise come from the font alone.
        const auto extents = font.GetTextExtents("Hy", kTextAsTypographicLine);
        EXPECT_EQ(extents.width, 0);
        EXPECT_EQ(extents.height, 0);
        drawn.surface->RestoreState();
        EXPECT_TRUE(drawn.StillDraws());

        // A size no earlier text used, so that the face must make it now.
        font.SetFontSize(31.25 + static_cast<double>(&c - cases));
        drawn.surface->GetSource().SetRGB(0, 0, 0);
        drawn.surface->GetPath().MoveTo(2, 34);
        drawn.surface->WriteText("H");
        EXPECT_EQ(cairo_status(drawn.cairo), CAIRO_STATUS_SUCCESS);
        int inked = 0;
        for (int y = 4; y < 36; ++y)
            for (int x = 0; x < 40; ++x)
                inked += drawn.Pixel(x, y) == 0xFF000000u ? 1 : 0;
        EXPECT_GT(inked, 40) << "the H's stems and bar";
        // True for the first case alone, so one picture is written and not four over each other.
        if (&c == cases)
            cairo_surface_write_to_png(
                drawn.image, (CorvelTest::GraphicsTestFolder() + "/text-after-refused-size.png").c_str());
    }
}
