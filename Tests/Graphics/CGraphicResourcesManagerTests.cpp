/*
 * Drives the image cache through a manager that counts its loads, and watches its byte totals to
 * see what is kept. Bitmaps handed out are shares of cached entries: an entry can be evicted only
 * when nobody holds a share, and Trim does so only beyond the budget. Scaled copies, masks and
 * combined pictures are made from pictures already loaded and cached under their own keys. The
 * last tests put a proxy in front, whose shares keep the parent's entries alive until the proxy
 * itself lets go.
 */
#include "Graphics/CGraphicResourcesManager.h"
#include "Graphics/CGraphicResourcesManagerProxy.h"
#include "Graphics/ISharedImageResource.h"

#include "ImageResourceFakes.h"
#include "ResourceCacheFiles.h"

#include <gtest/gtest.h>

#include <memory>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using namespace Corvel::Graphics;
using namespace CorvelTest;

namespace
{

using Bitmap = std::unique_ptr<ISharedBitmap>;
using Resource = std::unique_ptr<ISharedImageResource>;

// The four left columns are opaque; the four right ones have an alpha of 0x30.
std::string HalfTransparentPicture(const std::string& name)
{
    return WritePicture(name, 8, 6, [](int x, int) { return x < 4 ? 0xFF2040A0u : 0x30FF0000u; });
}

} // namespace

TEST(CGraphicResourcesManager, AFileAskedTwiceIsReadOnceAndTrimmedWhenNobodyHoldsIt)
{
    const std::string path = WriteGradientPicture("cache-twice.png", 30, 20);
    CountingResourcesManager manager;
    // Starts as true, so the check below proves that the call wrote its answer.
    bool transparent = true;
    Bitmap first(manager.GetBitmap(path.c_str(), 1.0, &transparent));
    Bitmap second(manager.GetBitmap(path.c_str(), 1.0, nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(transparent);
    EXPECT_EQ(manager.Loads(path), 1);
    // Every call gives its own share object, which the caller has to delete, over the same pixels.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetPixels(), second->GetPixels());
    EXPECT_EQ(manager.GetImageBytes(), 30 * 20 * 4);

    manager.Trim();
    EXPECT_EQ(manager.GetImageBytes(), 30 * 20 * 4) << "held by the caller";
    first.reset();
    manager.Trim();
    EXPECT_EQ(manager.GetImageBytes(), 30 * 20 * 4) << "still held once";
    second.reset();
    // 2400 bytes is exactly what the entry takes. A total equal to the budget is still within it,
    // so the entry stays even though nobody holds it.
    manager.SetBudget(30 * 20 * 4);
    manager.Trim();
    EXPECT_EQ(manager.GetImageBytes(), 30 * 20 * 4) << "within the budget";
    manager.SetBudget(0);
    manager.Trim();
    EXPECT_EQ(manager.GetImageBytes(), 0);
    Bitmap again(manager.GetBitmap(path.c_str(), 1.0, nullptr));
    EXPECT_EQ(manager.Loads(path), 2);
}

TEST(CGraphicResourcesManager, MissingFileIsReadOnceAndAnswersNullUntilEverythingIsPurged)
{
    const std::string path = GraphicsTestFolder() + "/no-such-picture.png";
    CountingResourcesManager manager;
    EXPECT_EQ(manager.GetBitmap(path.c_str(), 1.0, nullptr), nullptr);
    EXPECT_EQ(manager.GetBitmap(path.c_str(), 1.0, nullptr), nullptr);
    // The failed load is remembered as an entry with no picture, so the second request does not go
    // back to the file.
    EXPECT_EQ(manager.Loads(path), 1);
    manager.Trim();
    manager.Purge(false);
    EXPECT_EQ(manager.GetBitmap(path.c_str(), 1.0, nullptr), nullptr);
    EXPECT_EQ(manager.Loads(path), 1) << "evictions keep null entries";
    EXPECT_EQ(manager.CreateImageResource(path.c_str(), 1.0), nullptr);
    // Only this full purge forgets the failure, after which a file that has appeared since would
    // be found.
    manager.Purge(true);
    EXPECT_EQ(manager.GetBitmap(path.c_str(), 1.0, nullptr), nullptr);
    EXPECT_EQ(manager.Loads(path), 2);
}

TEST(CGraphicResourcesManager, EmptyNamesGiveNothing)
{
    CountingResourcesManager manager;
    // The cast gives both list elements the same type, without which the list in the loop would
    // not compile.
    for (const char* name : {static_cast<const char*>(nullptr), ""})
    {
        EXPECT_EQ(manager.GetBitmap(name, 1.0, nullptr), nullptr);
        EXPECT_EQ(manager.GetMaskBitmap(name, 1.0), nullptr);
        EXPECT_EQ(manager.GetAlphaMask(name, 1.0), nullptr);
        EXPECT_EQ(manager.GetBitmapWithMask(name, "mask.png", 1.0, nullptr), nullptr);
        EXPECT_EQ(manager.GetScaledBitmap(name, false, 2.0), nullptr);
        EXPECT_EQ(manager.CreateImageResource(name, 1.0), nullptr);
    }
    // The empty name is turned away before any loader is asked.
    EXPECT_TRUE(manager.loads.empty());
}

TEST(CGraphicResourcesManager, HalfScaleResourceDrawsTheFilesPixelsAtDeviceScaleTwo)
{
    const std::string path = WriteGradientPicture("cache-half.png", 200, 100);
    CountingResourcesManager manager;
    Resource resource(manager.CreateImageResource(path.c_str(), 0.5));
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->GetSize(), C2DSize(100, 50));

    // Resource scale 0.5 times device scale 2 gives 1, so the file's pixels are needed unscaled
    // and no copy has to be made.
    CairoCanvas doubled(100, 50, 2.0);
    ScaledCairoSurface surface(doubled.cairo);
    resource->Draw(surface);
    Bitmap file(manager.GetBitmap(path.c_str(), 1.0, nullptr));
    const auto* pixels = static_cast<const std::uint32_t*>(file->GetPixels());
    // Compares all 200 x 100 device pixels with the file and counts the misses, which gives one
    // failure instead of thousands.
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            differing += doubled.Pixel(x, y) != pixels[y * 200 + x] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(manager.GetImageBytes(), 200 * 100 * 4) << "the screen copy is the file's own entry";
    doubled.Save(GraphicsTestFolder() + "/cache-half-at-2.png");

    // At device scale 1 the picture is needed at half size, so a copy of 100 * 50 * 4 = 20000
    // bytes joins the file's 80000. The second draw has to find it again.
    CairoCanvas single(100, 50, 1.0);
    ScaledCairoSurface singleSurface(single.cairo);
    resource->Draw(singleSurface);
    EXPECT_EQ(manager.GetImageBytes(), 200 * 100 * 4 + 100 * 50 * 4) << "a 100 x 50 copy is cached";
    resource->Draw(singleSurface);
    EXPECT_EQ(manager.GetImageBytes(), 200 * 100 * 4 + 100 * 50 * 4);
    // The copy made for drawing is stored under the file's name and scale 0.5, so a plain request
    // finds it too.
    Bitmap copy(manager.GetBitmap(path.c_str(), 0.5, nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetSize(), C2DSize(100, 50));
    EXPECT_EQ(manager.Loads(path, 0.5), 0) << "found in the cache, not loaded";
    EXPECT_EQ(manager.Loads(path), 1);
    single.Save(GraphicsTestFolder() + "/cache-half-at-1.png");
    // Each device pixel covers two by two file pixels.
    const std::uint32_t topLeft = single.Pixel(10, 10), source = pixels[20 * 200 + 20];
    EXPECT_NEAR(int((topLeft >> 16) & 0xFF), int((source >> 16) & 0xFF), 2);
    EXPECT_NEAR(int((topLeft >> 8) & 0xFF), int((source >> 8) & 0xFF), 3);
}

TEST(CGraphicResourcesManager, LuminanceOf51HitsAndOf50Misses)
{
    struct HitCase
    {
        std::uint32_t pixel;
        // A hit takes a luminance of at least 51. For 0x333333 it is (51 + 102 + 51) >> 2 = 51,
        // for 0x016401 it is (1 + 200 + 1) >> 2 = 50, and pure red needs 0xCC: 204 >> 2 = 51,
        // where 203 gives 50.
        bool hits;
    };
    // L = (R + 2G + B) >> 2.
    const HitCase cases[] = {{0xFF333333u, true},  {0xFF323232u, false}, {0xFF006600u, true},
                             {0xFF016401u, false}, {0xFFCB0000u, false}, {0xFFCC0000u, true}};
    for (const HitCase& c : cases)
    {
        char name[64];
        // The pixel value is part of the file name, so the cases do not overwrite each other's
        // pictures.
        std::snprintf(name, sizeof name, "luminance-%08x.png", c.pixel);
        const std::string path = WritePicture(name, 4, 4, [&](int, int) { return c.pixel; });
        CountingResourcesManager manager;
        for (double scale : {1.0, 2.0})
        {
            Resource resource(manager.CreateImageResource(path.c_str(), scale));
            ASSERT_TRUE(resource);
            // The point is given in scaled coordinates and lies over the picture's pixel (1, 2) at
            // either scale.
            EXPECT_EQ(resource->HitTest(C2DPoint(int(scale), int(2 * scale))), c.hits) << name << " " << scale;
            EXPECT_FALSE(resource->HitTest(C2DPoint(-1, 0)));
            // A picture four pixels wide ends at 4 * scale, so this is the first column outside.
            EXPECT_FALSE(resource->HitTest(C2DPoint(int(4 * scale), 0)));
        }
    }
}

TEST(CGraphicResourcesManager, MaskFilesCombineAndAMissingMaskCachesNothing)
{
    const std::string colour = WriteGradientPicture("cache-colour.png", 10, 10);
    const std::string mask = WritePicture("cache-mask.png", 10, 10, [](int x, int) {
        return x < 5 ? 0xFFFFFFFFu : 0xFF000000u;
    });
    const std::string missing = GraphicsTestFolder() + "/no-such-mask.png";
    CountingResourcesManager manager;

    bool transparent = false;
    // Without its mask the colour image is returned as it is. Storing it under the combined name
    // would count its bytes twice or hide a mask that turns up later.
    Bitmap alone(manager.GetBitmapWithMask(colour.c_str(), missing.c_str(), 1.0, &transparent));
    ASSERT_TRUE(alone);
    EXPECT_FALSE(transparent);
    Bitmap plain(manager.GetBitmap(colour.c_str(), 1.0, nullptr));
    EXPECT_EQ(alone->GetPixels(), plain->GetPixels()) << "the colour image itself";
    EXPECT_EQ(manager.GetImageBytes(), 10 * 10 * 4) << "nothing under the combined name";

    Bitmap masked(manager.GetBitmapWithMask(colour.c_str(), mask.c_str(), 1.0, &transparent));
    ASSERT_TRUE(masked);
    EXPECT_TRUE(transparent);
    // The total grows from 400 to 1200 bytes: the mask and the combined picture are now cached
    // beside the colour image.
    EXPECT_EQ(manager.GetImageBytes(), 3 * 10 * 10 * 4);
    Bitmap again(manager.GetBitmapWithMask(colour.c_str(), mask.c_str(), 1.0, nullptr));
    EXPECT_EQ(again->GetPixels(), masked->GetPixels());
    const auto* words = static_cast<const std::uint32_t*>(masked->GetPixels());
    // Row 5, column 8 lies in the black half of the mask and becomes fully transparent; column 2
    // lies in the white half and stays opaque.
    EXPECT_EQ(words[5 * 10 + 8] >> 24, 0u) << "black in the mask";
    EXPECT_EQ(words[5 * 10 + 2] >> 24, 0xFFu) << "white in the mask";
}

TEST(CGraphicResourcesManager, EmptyMaskNameGivesThePlainImageResource)
{
    const std::string path = WriteGradientPicture("cache-nomask.png", 12, 8);
    CountingResourcesManager manager;
    Resource plain(manager.CreateImageResource(path.c_str(), 1.5));
    Resource withEmptyMask(manager.CreateImageResourceWithMask(path.c_str(), "", 1.5));
    ASSERT_TRUE(plain && withEmptyMask);
    // The same native handle shows that an empty mask name leads to the same cached picture, not
    // to a second one.
    EXPECT_EQ(plain->GetNativeHandle(), withEmptyMask->GetNativeHandle());
    EXPECT_EQ(plain->GetSize(), withEmptyMask->GetSize());
    EXPECT_EQ(plain->GetSize(), C2DSize(18, 12));
}

TEST(CGraphicResourcesManager, MasksAreGreyAndAlphaMasksNeedTransparency)
{
    const std::string opaque = WriteGradientPicture("cache-opaque.png", 8, 6);
    const std::string seeThrough = HalfTransparentPicture("cache-alpha.png");
    CountingResourcesManager manager;
    Bitmap grey(manager.GetMaskBitmap(opaque.c_str(), 1.0));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->GetSize(), C2DSize(8, 6));
    EXPECT_EQ(grey->GetBitsPerPixel(), 8);
    // Masks are counted apart from images, at one byte a pixel: 48 bytes here.
    EXPECT_EQ(manager.GetMaskBytes(), 8 * 6);
    // A fully opaque picture has no alpha worth keeping, so callers must expect null here.
    EXPECT_EQ(manager.GetAlphaMask(opaque.c_str(), 1.0), nullptr);

    Bitmap alpha(manager.GetAlphaMask(seeThrough.c_str(), 1.0));
    ASSERT_TRUE(alpha);
    const auto* levels = static_cast<const std::uint8_t*>(alpha->GetPixels());
    EXPECT_EQ(levels[0], 0xFF);
    EXPECT_EQ(levels[6], 0x30);
    Resource resource(manager.CreateAlphaMaskResource(seeThrough.c_str(), 1.0));
    ASSERT_TRUE(resource);
    EXPECT_TRUE(resource->HitTest(C2DPoint(1, 1)));
    // The alpha 0x30 is 48, below the 51 a hit needs, so the half transparent part lets the point
    // through.
    EXPECT_FALSE(resource->HitTest(C2DPoint(6, 1)));
    // The mask, its second use and the resource all come from a single read of the file.
    EXPECT_EQ(manager.Loads(seeThrough), 1);
}

TEST(CGraphicResourcesManagerProxy, AlphaMasksSurviveBothTrimsWhileTheProxyLives)
{
    const std::string path = HalfTransparentPicture("proxy-alpha.png");
    CountingResourcesManager parent;
    auto proxy = std::make_unique<CGraphicResourcesManagerProxy>(parent);
    // The share is deleted at once, so from here on only the proxy holds the mask. That is what
    // keeps its 48 bytes through both trims.
    delete proxy->GetAlphaMask(path.c_str(), 1.0);
    proxy->Trim();
    parent.Trim();
    EXPECT_EQ(parent.GetMaskBytes(), 8 * 6);
    EXPECT_EQ(parent.GetImageBytes(), 0) << "the colour image was nobody's";
    proxy.reset();
    // With the proxy gone nobody holds the mask any more, and the parent's next trim can evict it.
    parent.Trim();
    EXPECT_EQ(parent.GetMaskBytes(), 0);
}

TEST(CGraphicResourcesManagerProxy, SharesGoBackToTheParentWhenTheProxyTrims)
{
    const std::string path = WriteGradientPicture("proxy-colour.png", 16, 16);
    CountingResourcesManager parent;
    CGraphicResourcesManagerProxy proxy(parent);
    Bitmap first(proxy.GetBitmap(path.c_str(), 1.0, nullptr));
    Bitmap second(proxy.GetBitmap(path.c_str(), 1.0, nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetPixels(), second->GetPixels());
    EXPECT_EQ(parent.Loads(path), 1);
    EXPECT_EQ(proxy.GetImageBytes(), 16 * 16 * 4);
    EXPECT_EQ(parent.GetImageBytes(), 16 * 16 * 4);

    // The caller holds the proxy's entry and the proxy holds the parent's, so nothing may go on
    // either side.
    proxy.Trim();
    EXPECT_EQ(parent.GetImageBytes(), 16 * 16 * 4) << "held through the proxy";
    first.reset();
    second.reset();
    // One trim of the proxy clears both levels: it drops its own share first, and the parent's
    // bytes fall to 0 without a separate call to the parent.
    proxy.Trim();
    EXPECT_EQ(proxy.GetImageBytes(), 0);
    EXPECT_EQ(parent.GetImageBytes(), 0);

    Resource resource(proxy.CreateImageResource(path.c_str(), 2.0));
    ASSERT_TRUE(resource);
    // The caller's scale multiplies the resource's own: 1.0 * 2.0 gives 32 x 32 from a 16 x 16
    // file.
    Bitmap doubled(resource->GetBitmap(1.0));
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->GetSize(), C2DSize(32, 32));
    // 1024 bytes for the file and 4096 for the doubled copy, both held at the parent, where other
    // proxies could find them.
    EXPECT_EQ(parent.GetImageBytes(), 16 * 16 * 4 + 32 * 32 * 4) << "the parent keeps the rescaled copy";
}
