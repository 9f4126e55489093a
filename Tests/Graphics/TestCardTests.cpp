/*
 * Draws one 160 x 100 scene twice at scale 2, once through the drawing surface and once with plain
 * cairo calls, and checks that the two pictures agree. Each picture goes to a PNG file and is read
 * back, so the comparison covers saving as well as drawing. Both cards load the same strip file,
 * which has to be written before either is constructed. Fixed pixel probes on the surface's
 * picture then show that the expected content is there.
 */
#include "Graphics/CBitmap.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/IAdaptedDrawSurface.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "CairoPixels.h"
#include "GraphicsTestFiles.h"
#include "TestCard.h"
#include "Tests/Support/ImageSize.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace Corvel::Graphics;
using Corvel::Core::C2DSize;
using CorvelTest::PixelAt;

namespace
{

// Pixels per card unit in both directions, so unit (10, 10) begins at pixel (20, 20).
constexpr int kScale = 2;

struct CComparison
{
    // Largest difference found in a single 8-bit channel, from 0 to 255.
    int worst = 0;
    // Pixels with a difference in at least one channel; a pixel counts once however many channels
    // differ.
    int differing = 0;
};

// Takes its bounds from the reference alone, so ours must be at least as large, and both must hold
// 32-bit pixels.
CComparison Compare(cairo_surface_t* ours, cairo_surface_t* reference)
{
    CComparison result;
    const int width = cairo_image_surface_get_width(reference);
    const int height = cairo_image_surface_get_height(reference);
    for (int y = 0; y < height; ++y)
    {
        // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels.
        const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ours) +
                                                                y * cairo_image_surface_get_stride(ours));
        const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(reference) +
                                                                y * cairo_image_surface_get_stride(reference));
        for (int x = 0; x < width; ++x)
        {
            // The four channels are compared separately, alpha included: 0xFF181C24 against
            // 0xFF191C22 gives differences of 2, 0, 1 and 0, so this pixel contributes 2.
            int largest = 0;
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((a[x] >> shift) & 0xFF) -
                                                     static_cast<int>((b[x] >> shift) & 0xFF)));
            result.worst = std::max(result.worst, largest);
            result.differing += largest > 0;
        }
    }
    return result;
}

} // namespace

TEST(TestCard, DrawnAtScale2AndSavedIsTwiceItsSizeAndMatchesPlainCairo)
{
    const std::string folder = CorvelTest::GraphicsTestFolder();
    const std::string stripPath = folder + "/card-strip.png";
    const std::string oursPath = folder + "/card-scale2.png";
    const std::string referencePath = folder + "/card-scale2-reference.png";
    ASSERT_TRUE(CorvelTest::WriteStripPNG(stripPath));

    // Ours: a window's backing at scale 2, drawn through the drawing surface, saved from
    // the surface's bitmap view.
    CorvelTest::CSurfaceTestCard card(stripPath);
    // The card's Draw skips a strip that failed to load, so a missing one is caught here and not
    // as a pixel difference.
    ASSERT_TRUE(card.IsReady());
    CGContextRef backing = CreateTopDownBitmapContext(C2DSize(kScale * CorvelTest::kCardWidth,
                                                              kScale * CorvelTest::kCardHeight), 32);
    CGContextScaleCTM(backing, kScale, kScale);
    // The size passed here is in card units; the factor of 2 comes from the scaled backing
    // context.
    std::unique_ptr<IAdaptedDrawSurface> surface(
        CreateAdaptedDrawSurface(backing, CorvelTest::kCardWidth, CorvelTest::kCardHeight));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetDeviceScale(), std::make_pair(2.0, 2.0));
    card.Draw(*surface);
    auto* cairo = static_cast<cairo_t*>(surface->GetInterface(kCairoContextInterfaceID));
    // An error in a cairo context sticks, so one check after drawing covers the earlier calls on
    // it.
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    surface->BeginNativeDrawing();
    auto* view = static_cast<IBitmap*>(surface->GetInterface(kBitmapInterfaceID));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SaveBitmapAsPNG(*view, oursPath.c_str()));
    // The view was obtained from the surface, so it is saved before this; the surface in turn goes
    // before the backing it draws on.
    surface.reset();
    CGContextRelease(backing);

    // The reference: the same scene in plain cairo calls on an image surface at scale 2.
    CorvelTest::CCairoTestCard reference(stripPath);
    ASSERT_TRUE(reference.IsReady());
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScale * CorvelTest::kCardWidth,
                                                         kScale * CorvelTest::kCardHeight);
    // With the device scale set, the card's coordinates stay in units while the image has 320 x
    // 200 pixels.
    cairo_surface_set_device_scale(target, kScale, kScale);
    cairo_t* cr = cairo_create(target);
    reference.Draw(cr);
    // The box is too narrow for the label: it is cut and ends in "...".
    const std::string fitted = reference.FittedLabel(cr);
    // "Frequency" has 9 letters, so a size below 12 means that at least one was dropped, and one
    // above 3 that at least one remains before the dots.
    EXPECT_LT(fitted.size(), std::strlen(CorvelTest::kCardLabel) + 3);
    EXPECT_GT(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(target, referencePath.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(target);

    EXPECT_EQ(Corvel::Test::IdentifyImageSize(oursPath), "320 200");
    EXPECT_EQ(Corvel::Test::IdentifyImageSize(referencePath), "320 200");

    cairo_surface_t* ours = cairo_image_surface_create_from_png(oursPath.c_str());
    cairo_surface_t* theirs = cairo_image_surface_create_from_png(referencePath.c_str());
    ASSERT_EQ(cairo_surface_status(ours), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
    const CComparison comparison = Compare(ours, theirs);
    // One step per channel is allowed for rounding; the number of differing pixels is only
    // reported.
    EXPECT_LE(comparison.worst, 1) << comparison.differing << " pixels differ";

    // Probes, so that two blank pictures cannot agree: the background, a colour area,
    // the label's box, ink of the label and of the turned text.
    EXPECT_EQ(PixelAt(ours, 2, 190), 0xFF181C24u);
    // Unit (10, 10) lies in the red area but outside the translucent blue one, which starts at
    // (24, 16), so the colour is the plain 200, 30, 30.
    EXPECT_EQ(PixelAt(ours, 2 * 10, 2 * 10), 0xFFC81E1Eu);
    EXPECT_EQ(PixelAt(ours, 2 * 41, 2 * 41), 0xFF3C3C5Au);
    // Label ink counts only pure white pixels, leaving out blended glyph edges. For the turned
    // text, red runs from 24 in the background to 250 in the text, so a value above 200 needs
    // roughly 78% coverage.
    int labelInk = 0, angledInk = 0;
    for (int y = 2 * 40; y < 2 * 58; ++y)
        for (int x = 2 * 40; x < 2 * 84; ++x)
            labelInk += PixelAt(ours, x, y) == 0xFFFFFFFFu;
    for (int y = 2 * 40; y < 2 * 90; ++y)
        for (int x = 2 * 96; x < 2 * 152; ++x)
            angledInk += ((PixelAt(ours, x, y) >> 16) & 0xFF) > 200;
    EXPECT_GT(labelInk, 40);
    EXPECT_GT(angledInk, 40);
    cairo_surface_destroy(ours);
    cairo_surface_destroy(theirs);
}
