/*
 * Checks the pixel layout, sizing and ownership of bitmaps by looking at their memory and
 * reference counts directly. Pixels written through the accessor from CreatePixelAccess are read
 * back through it or through the raw pointer, so both must see one memory with the same row
 * stride. The ownership tests then delete holders one by one and read through those that remain.
 * Part of what they prove, that the last holder frees everything, shows only when the tests run
 * under a leak checker.
 */
#include "Graphics/BitmapUtilities.h"
#include "Graphics/CBitmap.h"
#include "Graphics/CImage.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/IRGBPixelAccess.h"
#include "Graphics/ISharedImage.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include "CairoTestSurface.h"
#include "GraphicsTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Corvel::Graphics;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using Corvel::Core::CColor;

TEST(CDIBBitmap, DepthsGiveTheirContextsAndRowStrides)
{
    struct Case
    {
        int depth;
        int bits;
        std::size_t stride; // width 5
    };
    // Rows are padded to four bytes: five 16-bit pixels take 10 bytes and get 12, five 8-bit
    // pixels get 8. Depth 24 is stored as 32 bits (5 * 4 = 20) and depth 1 as 8 bits.
    const std::vector<Case> cases = {{32, 32, 20}, {24, 32, 20}, {16, 16, 12}, {8, 8, 8}, {1, 8, 8}};
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(C2DSize(5, 2), c.depth);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), c.bits) << c.depth;
        EXPECT_EQ(CGBitmapContextGetBytesPerRow(bitmap.GetNativeContext()), c.stride) << c.depth;
        EXPECT_EQ(bitmap.GetSize(), C2DSize(5, 2));
    }
    // A depth with no matching layout gives a bitmap without context, pixels or accessor, so
    // callers have to check for null.
    CDIBBitmap unknown(C2DSize(5, 2), 12);
    EXPECT_EQ(unknown.GetNativeContext(), nullptr);
    EXPECT_EQ(unknown.GetPixels(), nullptr);
    EXPECT_EQ(unknown.CreatePixelAccess(), nullptr);
}

TEST(CDIBBitmap, SetSizeKeepsTheDepthMakesZeroedPixelsAndStaysEmptyForBadSizes)
{
    // An empty bitmap still remembers its depth, which the later SetSize uses: 10 pixels of four
    // bytes make the 40-byte row, and five rows the 200 zero bytes checked below.
    CDIBBitmap bitmap(C2DSize(0, 0), 32);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
    bitmap.SetSize(C2DSize(10, 5));
    ASSERT_EQ(bitmap.GetSize(), C2DSize(10, 5));
    EXPECT_EQ(CGBitmapContextGetBytesPerRow(bitmap.GetNativeContext()), 40u);
    const auto* bytes = static_cast<const unsigned char*>(bitmap.GetPixels());
    EXPECT_TRUE(std::all_of(bytes, bytes + 200, [](unsigned char b) { return b == 0; }));
    // The marker byte shows whether SetSize made new memory: it has to survive a call with the
    // same size and goes only with Clear.
    static_cast<unsigned char*>(bitmap.GetPixels())[7] = 9;
    bitmap.SetSize(C2DSize(10, 5));
    EXPECT_EQ(static_cast<const unsigned char*>(bitmap.GetPixels())[7], 9) << "the same size keeps the pixels";
    bitmap.Clear();
    EXPECT_EQ(static_cast<const unsigned char*>(bitmap.GetPixels())[7], 0);

    const std::vector<C2DSize> empties = {{0, 7}, {-4, 4}, {40000, 2}, {2, 32769}};
    for (const C2DSize& size : empties)
    {
        // Starting from a real 3 x 3 bitmap proves that a bad size empties the bitmap, rather than
        // leaving the old one in place.
        bitmap.SetSize(C2DSize(3, 3));
        bitmap.SetSize(size);
        EXPECT_EQ(bitmap.GetSize(), C2DSize(0, 0)) << size.width << "x" << size.height;
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
    }
}

TEST(TDIBPixelAccess, EachDepthStoresAndReadsBackItsLayout)
{
    struct Case
    {
        int depth;
        int width;
        CColor written;
        CColor read;
    };
    // The 16-bit case loses the low bits of red (255 reads as 248), and the 8-bit case stores one
    // grey level that comes back in all three channels. The 32-bit case expects the green value,
    // 2, as the fourth component.
    const std::vector<Case> cases = {
        {16, 3, CColor(255, 128, 8), CColor(248, 128, 8)},
        {8, 5, CColor(100, 50, 0), CColor(50, 50, 50)},
        {32, 4, CColor(1, 2, 3), CColor(1, 2, 3, 2)},
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(C2DSize(c.width, 2), c.depth);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        ASSERT_NE(access, nullptr);
        // The last pixel of the last row is used, so a wrong stride or row offset would miss it.
        access->SetPixel(C2DPoint(c.width - 1, 1), c.written);
        EXPECT_EQ(access->GetPixel(C2DPoint(c.width - 1, 1)), c.read) << c.depth;
    }
    CDIBBitmap grey(C2DSize(5, 2), 8);
    std::unique_ptr<IRGBPixelAccess>(grey.CreatePixelAccess())->SetPixel(C2DPoint(1, 1), CColor(100, 50, 0));
    // Row 1 starts at byte 8, not 5, because of the padded stride; pixel (1, 1) is therefore byte
    // 8 + 1.
    EXPECT_EQ(static_cast<const unsigned char*>(grey.GetPixels())[8 + 1], 50);

    CDIBBitmap colour(C2DSize(2, 1), 32);
    auto* words = static_cast<std::uint32_t*>(colour.GetPixels());
    std::unique_ptr<IRGBPixelAccess> access(colour.CreatePixelAccess());
    access->SetPixel(C2DPoint(0, 0), CColor(10, 20, 30));
    EXPECT_EQ(words[0], 0xFF0A141Eu) << "written opaque";
    words[1] = 0x80402010u; // half transparent, premultiplied
    // The stored channels come back as they are, without dividing by the alpha of 0x80.
    EXPECT_EQ(access->GetPixel(C2DPoint(1, 0)), CColor(0x40, 0x20, 0x10, 0x20));
    // This value has red in the lowest byte, the reverse of the pixel word: 0x40, 0x20, 0x10
    // becomes 0x102040. Points outside the bitmap give 0.
    EXPECT_EQ(GetBitmapPixelRGB(colour, C2DPoint(1, 0)), 0x102040u);
    EXPECT_EQ(GetBitmapPixelRGB(colour, C2DPoint(2, 0)), 0u);
    EXPECT_EQ(GetBitmapPixelRGB(colour, C2DPoint(-1, 0)), 0u);
}

TEST(CSharedBitmap, SharesAndImagesKeepThePixelsAlive)
{
    auto* first = new CDIBBitmap(C2DSize(4, 4), 32);
    static_cast<std::uint32_t*>(first->GetPixels())[5] = 0xFF112233u;
    EXPECT_EQ(first->GetRefCount(), 1);
    ISharedBitmap* second = first->Share();
    EXPECT_EQ(first->GetRefCount(), 2);
    // The image takes a reference to the bitmap's pixels, which raises the bitmap's count to 3,
    // while its own count starts at 1.
    ISharedImage* image = first->CreateImage();
    ASSERT_NE(image->GetNativeImage(), nullptr);
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(image->GetRefCount(), 1) << "an image counts its own holders";
    EXPECT_EQ(image->GetSize(), C2DSize(4, 4));
    EXPECT_EQ(image->GetBitsPerPixel(), 32);
    // Deleting one holder only drops the count from 3 to 2; the pixels stay for the second share
    // and the image.
    delete first;
    EXPECT_EQ(second->GetRefCount(), 2);
    EXPECT_EQ(static_cast<const std::uint32_t*>(second->GetPixels())[5], 0xFF112233u);
    delete second;
    // The image shows the same memory, no copy.
    EXPECT_EQ(static_cast<const std::uint32_t*>(CGImageGetData(image->GetNativeImage()))[5], 0xFF112233u);
    ISharedImage* imageShare = image->Share();
    EXPECT_EQ(image->GetRefCount(), 2);
    delete image;
    delete imageShare; // the last holder frees image, record and pixels (leak-checked)
}

TEST(CBitmapAdapter, TakesOverTheCallersContextReferenceAndDetachHandsItBack)
{
    // Without a retain of its own: the adapter's last holder releases the one reference.
    delete new CBitmapAdapter(CreateTopDownBitmapContext(C2DSize(3, 3), 32)); // leak-checked
    CGContextRef context = CreateTopDownBitmapContext(C2DSize(3, 3), 32);
    auto* adapter = new CBitmapAdapter(context);
    EXPECT_EQ(adapter->GetNativeContext(), context);
    // Detach gives the reference back to the caller and leaves the adapter empty, so deleting the
    // adapter afterwards must not touch the context.
    EXPECT_EQ(adapter->Detach(), context);
    EXPECT_EQ(adapter->GetSize(), C2DSize(0, 0));
    EXPECT_EQ(adapter->GetPixels(), nullptr);
    delete adapter;
    EXPECT_EQ(CGBitmapContextGetWidth(context), 3u) << "detached contexts stay alive";

    auto* disowned = new CBitmapAdapter(context);
    disowned->DisownContext();
    delete disowned;
    EXPECT_EQ(CGBitmapContextGetWidth(context), 3u) << "a disowned context is never released";
    // Neither adapter released the context, so the test still owns the one reference and has to
    // drop it here.
    CGContextRelease(context);
}
