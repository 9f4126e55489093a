/*
 * Wraps cairo image surfaces of several formats in a bitmap and compares what it reports, clears
 * and gives access to with the surface's own memory. The surfaces are first filled with a non-zero
 * byte, so that the number of zero bytes after Clear shows how far it reached. The reference count
 * read after the bitmap is gone shows that it kept none of its own.
 */
#include "Graphics/CCairoBitmap.h"
#include "Graphics/IRGBPixelAccess.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using Corvel::Core::CColor;
using Corvel::Graphics::CCairoBitmap;

TEST(CCairoBitmap, FormatsReportTheirLayoutClearTheirRowsAndGiveAccessOnlyWhereTheyFit)
{
    struct Case
    {
        cairo_format_t format;
        int width;
        int height;
        int bits;
        // Count of leading zero bytes after Clear, row padding included: A8 at width 5 has a
        // stride of 8, so two rows give 16. A format reported with 0 bits is left as it was.
        std::size_t cleared;
        bool access;
    };
    const std::vector<Case> cases = {
        {CAIRO_FORMAT_A8, 5, 2, 8, 16, true},
        {CAIRO_FORMAT_ARGB32, 3, 3, 32, 36, true},
        {CAIRO_FORMAT_RGB24, 3, 2, 32, 24, true}, // four bytes a pixel, not 24 bits
        {CAIRO_FORMAT_RGB16_565, 4, 2, 0, 0, false},
        {CAIRO_FORMAT_RGB30, 4, 2, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        cairo_surface_t* surface = cairo_image_surface_create(c.format, c.width, c.height);
        const std::size_t bytes =
            static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * static_cast<std::size_t>(c.height);
        std::memset(cairo_image_surface_get_data(surface), 0xAB, bytes);
        // Cairo has to be told when surface memory was changed behind its back.
        cairo_surface_mark_dirty(surface);
        {
            // The inner block ends the bitmap's life before the surface's reference count is read
            // below.
            CCairoBitmap bitmap(surface);
            EXPECT_EQ(bitmap.GetSize(), C2DSize(c.width, c.height));
            EXPECT_EQ(bitmap.GetBitsPerPixel(), c.bits) << c.format;
            EXPECT_EQ(bitmap.GetNativeContext(), nullptr);
            EXPECT_EQ(bitmap.CreateImage(), nullptr);
            bitmap.Clear();
            const auto* data = static_cast<const unsigned char*>(bitmap.GetPixels());
            std::size_t zeros = 0;
            while (zeros < bytes && data[zeros] == 0)
                ++zeros;
            EXPECT_EQ(zeros, c.cleared) << c.format;
            std::unique_ptr<Corvel::Graphics::IRGBPixelAccess> access(bitmap.CreatePixelAccess());
            EXPECT_EQ(access != nullptr, c.access) << c.format;
            // The A8 format is left out, since it has no separate colour channels to read back.
            if (access != nullptr && c.bits == 32)
            {
                access->SetPixel(C2DPoint(c.width - 1, c.height - 1), CColor(9, 8, 7));
                EXPECT_EQ(access->GetPixel(C2DPoint(c.width - 1, c.height - 1)), CColor(9, 8, 7, 8));
            }
        }
        EXPECT_EQ(cairo_surface_get_reference_count(surface), 1u) << "the bitmap gives its reference back";
        cairo_surface_destroy(surface);
    }
}

TEST(CCairoBitmap, ASurfaceThatIsNoImageIsAnEmptyBitmap)
{
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    CCairoBitmap bitmap(recording);
    // The bitmap outlives the test's own reference, so the calls below rely on the one it holds
    // itself.
    cairo_surface_destroy(recording);
    EXPECT_EQ(bitmap.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 0);
    EXPECT_EQ(bitmap.CreatePixelAccess(), nullptr);
    // With no pixels to reach, Clear has to return without writing.
    bitmap.Clear();
}
