/*
 * Paints a small card of two halves, one opaque and one translucent, and checks single pixels of
 * what is made from it: copies in other depths, enlarged and reduced pictures, its alpha and a
 * masked version. Word reads the stored 32-bit value, whose colours are already multiplied by
 * alpha, while GetBitmapPixelRGB works for the other depths too and gives red in the lowest byte.
 */
#include "Graphics/BitmapUtilities.h"
#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IRGBPixelAccess.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "CairoTestSurface.h"
#include "GraphicsTestFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvel::Graphics;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::Core::CColor;

namespace
{

// Takes a row to be exactly width words long, so it is only for 32-bit bitmaps. In the 8 wide card
// the pixel (6, 2) is word 2 * 8 + 6 = 22.
std::uint32_t Word(const IBitmap& bitmap, int x, int y)
{
    return static_cast<const std::uint32_t*>(bitmap.GetPixels())[y * bitmap.GetSize().width + x];
}

// Red left half, half-transparent blue right half, 8 x 4.
void PaintCard(CDIBBitmap& bitmap)
{
    // The surface ends with this function, before a caller reads the pixels.
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    ASSERT_NE(surface, nullptr);
    SetSurfaceColorFromBytes(*surface, CColor(255, 0, 0), 1.0);
    FillRectangle(*surface, C2DRectangle(0, 0, 4, 4));
    SetSurfaceColorFromBytes(*surface, CColor(0, 0, 255), 0.5);
    FillRectangle(*surface, C2DRectangle(4, 0, 4, 4));
}

} // namespace

TEST(BitmapUtilities, DrawingIntoBitmapsOfEveryDepthLandsInTheirPixels)
{
    const auto maker = CorvelTest::CairoTestSurface::Install();
    CDIBBitmap card(C2DSize(8, 4), 32);
    PaintCard(card);
    EXPECT_EQ(Word(card, 1, 1), 0xFFFF0000u);
    // Half of 255 is rounded up to 128, which is 0x80.
    EXPECT_EQ(Word(card, 6, 2) >> 24, 0x80u);
    cairo_surface_t* png = CGBitmapContextCreateCairoSurface(card.GetNativeContext());
    const std::string picture = CorvelTest::GraphicsTestFolder() + "/card.png";
    EXPECT_EQ(cairo_surface_write_to_png(png, picture.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);

    // Into 8 bits through the shadow surface: grey = (R + 2G + B) >> 2 of what shows.
    CDIBBitmap grey(C2DSize(8, 4), 8);
    CopyBitmapInto(card, grey);
    // Opaque red gives (255 + 0 + 0) >> 2 = 63, repeated in all three channels.
    EXPECT_EQ(GetBitmapPixelRGB(grey, C2DPoint(1, 1)), 63u * 0x010101u);
    // The blue is stored multiplied by its alpha as 0x80, so the grey is 128 >> 2 = 32 and not the
    // 63 of a full blue.
    EXPECT_EQ(GetBitmapPixelRGB(grey, C2DPoint(6, 1)), ((0x80 * 1) >> 2) * 0x010101u);

    CDIBBitmap sixteen(C2DSize(8, 4), 16);
    CopyBitmapInto(card, sixteen);
    // In 16 bits red keeps its upper five bits: 255 becomes 31, which reads back as 31 << 3 =
    // 0xF8.
    EXPECT_EQ(GetBitmapPixelRGB(sixteen, C2DPoint(0, 3)), 0x0000F8u);
}

TEST(BitmapUtilities, ResampleMaskAndAlphaFollowTheirArithmetic)
{
    const auto maker = CorvelTest::CairoTestSurface::Install();
    CDIBBitmap card(C2DSize(8, 4), 32);
    PaintCard(card);

    std::unique_ptr<ISharedBitmap> doubled(ResampleBitmap(card, 2.0));
    ASSERT_EQ(doubled->GetSize(), C2DSize(16, 8));
    EXPECT_EQ(doubled->GetBitsPerPixel(), 32);
    EXPECT_EQ(Word(*doubled, 2, 3), 0xFFFF0000u);
    std::unique_ptr<ISharedBitmap> odd(ResampleBitmap(card, 0.625)); // 5 x 2.5 -> 5 x 3
    EXPECT_EQ(odd->GetSize(), C2DSize(5, 3));
    // A factor of 10000 would ask for 80000 x 40000 pixels. The result is still an object, with
    // size zero, so a caller has to look at the size.
    std::unique_ptr<ISharedBitmap> huge(ResampleBitmap(card, 10000.0));
    EXPECT_EQ(huge->GetSize(), C2DSize(0, 0)) << "too large stays empty";

    std::unique_ptr<ISharedBitmap> alpha(ExtractAlphaMask(card));
    EXPECT_EQ(alpha->GetBitsPerPixel(), 8);
    EXPECT_EQ(GetBitmapPixelRGB(*alpha, C2DPoint(0, 0)), 0xFFFFFFu);
    // The alpha of 0x80 is stored as a grey level, so it shows in all three channels.
    EXPECT_EQ(GetBitmapPixelRGB(*alpha, C2DPoint(7, 3)), 0x808080u);

    CDIBBitmap mask(C2DSize(8, 4), 32);
    std::unique_ptr<IRGBPixelAccess> access(mask.CreatePixelAccess());
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y)
            access->SetPixel(C2DPoint(x, y), CColor(40, 100, 160)); // L = (160 + 200 + 40) >> 2 = 100
    // The mask's brightness replaces the alpha and is not multiplied with it: the translucent half
    // also ends with alpha 100. The colour is scaled as stored, so its blue becomes 128 * 100 /
    // 255 = 50.
    std::unique_ptr<ISharedBitmap> masked(ApplyMaskToBitmap(card, mask));
    EXPECT_EQ(Word(*masked, 0, 0), 100u << 24 | (255u * 100 / 255) << 16);
    EXPECT_EQ(Word(*masked, 7, 0), 100u << 24 | (0x80u * 100 / 255));
}

TEST(BitmapUtilities, AResampledPictureKeepsItsOwnTransparencyUpToItsEdges)
{
    CDIBBitmap card(C2DSize(8, 4), 32);
    PaintCard(card);
    for (double scale : {2.0, 1.5, 3.0})
    {
        SCOPED_TRACE(scale);
        std::unique_ptr<ISharedBitmap> scaled(ResampleBitmap(card, scale));
        const C2DSize size = scaled->GetSize();
        ASSERT_GT(size.width, 0);
        // The opaque half stays opaque on its outer edges, the translucent half keeps its alpha.
        for (int y : {0, size.height - 1})
        {
            EXPECT_EQ(Word(*scaled, 0, y), 0xFFFF0000u) << "row " << y;
            EXPECT_EQ(Word(*scaled, size.width - 1, y) >> 24, 0x80u) << "row " << y;
        }
    }
}
