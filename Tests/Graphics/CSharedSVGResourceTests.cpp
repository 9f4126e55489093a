/*
 * Writes small SVG files, turns them into image resources through a manager and checks their
 * sizes, pixels, hit tests and caching. The manager counts document parses and bitmap loads, which
 * shows whether a request was served from something already held. Drawing goes to a cairo canvas
 * whose pixels are read back as 32-bit words. Documents live as long as a resource holds them, so
 * the order of resets and purges decides the expected counts.
 */
#include "Graphics/CGraphicResourcesManager.h"
#include "Graphics/CSharedSVGResource.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/IConstSVGImage.h"
#include "Graphics/ISharedBitmap.h"
#include "Graphics/ISharedImageResource.h"

#include "ImageResourceFakes.h"
#include "ResourceCacheFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DSize;
using namespace Corvel::Graphics;
using namespace CorvelTest;

namespace
{

using Bitmap = std::unique_ptr<ISharedBitmap>;
using Resource = std::unique_ptr<ISharedImageResource>;

// A 20 x 10 picture: red on its left half, nothing on its right half unless covered.
std::string WriteHalfRedDocument(const std::string& name, bool covered = false)
{
    const std::string path = GraphicsTestFolder() + "/" + name;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">";
    // The blue rectangle has to come first: SVG paints in document order, and the red half must
    // end up on top of it.
    if (covered)
        text += "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"#0000ff\"/>";
    text += "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
    WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    return path;
}

// Counts the documents it parses.
class CountingSVGManager : public CountingResourcesManager
{
public:
    int parses = 0;

protected:
    IConstSVGImage* LoadSVGImage(const char* path) override
    {
        // Counted before the load is tried, so a document that cannot be read counts as well.
        ++parses;
        return CountingResourcesManager::LoadSVGImage(path);
    }
};

std::uint32_t Red(std::uint32_t word)
{
    // Red sits in bits 16 to 23 of the word: 0xFFFF0000 shifted by 16 gives 0xFFFF, and the mask
    // leaves 0xFF.
    return (word >> 16) & 0xFF;
}

} // namespace

TEST(CSharedSVGResource, AnSVGNameGivesAVectorResourceOverOneParsedDocument)
{
    const std::string path = WriteHalfRedDocument("svg-resource.svg");
    CountingSVGManager manager;
    Resource first(manager.CreateImageResource(path.c_str(), 2.0));
    Resource second(manager.CreateImageResource(path.c_str(), 1.0));
    ASSERT_TRUE(first && second);
    // Two scales share one parsed document and therefore one native handle. The scale shows only
    // in the size: 20 x 10 becomes 40 x 20 at 2.0.
    EXPECT_EQ(manager.parses, 1);
    EXPECT_EQ(first->GetNativeHandle(), second->GetNativeHandle());
    EXPECT_EQ(first->GetSize(), C2DSize(40, 20));
    EXPECT_EQ(second->GetSize(), C2DSize(20, 10));
    // A vector resource refuses an opacity. The upper-case test below uses the opposite answer to
    // recognise a bitmap resource.
    EXPECT_FALSE(first->SetOpacity(0.5));

    CairoCanvas canvas(40, 20, 1.0, 1, 1, 1);
    CairoDrawSurface surface(canvas.cairo);
    first->Draw(surface);
    canvas.Save(GraphicsTestFolder() + "/svg-resource-at-2.png");
    EXPECT_EQ(canvas.Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(canvas.Pixel(19, 19), 0xFFFF0000u) << "the left half of the doubled picture";
    EXPECT_EQ(canvas.Pixel(21, 5), 0xFFFFFFFFu);

    EXPECT_TRUE(first->HasTransparency());
    EXPECT_TRUE(first->HitTest(C2DPoint(10, 10))) << "red has luminance 63";
    // Doubled, the empty half starts at x = 20, so (30, 10) hits nothing. (40, 0) is just past the
    // last column, 39.
    EXPECT_FALSE(first->HitTest(C2DPoint(30, 10)));
    EXPECT_FALSE(first->HitTest(C2DPoint(40, 0)));
}

TEST(CSharedSVGResource, ACoveredPictureIsOpaqueAndItsBitmapsFollowTheScale)
{
    const std::string path = WriteHalfRedDocument("svg-covered.svg", true);
    CountingSVGManager manager;
    Resource resource(manager.CreateImageResource(path.c_str(), 1.5));
    ASSERT_TRUE(resource);
    EXPECT_FALSE(resource->HasTransparency());
    EXPECT_TRUE(resource->HitTest(C2DPoint(25, 5))) << "blue has luminance 63";
    // The scale asked for multiplies the resource's own: 1.5 x 2.0 = 3.0. The 20 x 10 picture
    // therefore gives 60 x 30, and the cache is asked for the file at 3.0.
    Bitmap doubled(resource->GetBitmap(2.0));
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->GetSize(), C2DSize(60, 30));
    EXPECT_EQ(manager.Loads(path, 3.0), 1) << "rendered through the cache";
}

TEST(CSharedSVGResource, AnUpperCaseExtensionIsNoSVGForTheManagerButIsRenderedAtScaleOne)
{
    const std::string path = WriteHalfRedDocument("svg-upper.SVG");
    CountingSVGManager manager;
    Resource resource(manager.CreateImageResource(path.c_str(), 2.0));
    ASSERT_TRUE(resource);
    EXPECT_EQ(manager.parses, 0) << "not through the manager's documents";
    EXPECT_EQ(manager.Loads(path), 1);
    EXPECT_TRUE(resource->SetOpacity(0.5)) << "a bitmap resource";
    // The resource reports the doubled size although the bitmap behind it stays at 20 x 10, which
    // the byte count below confirms with 800 bytes.
    EXPECT_EQ(resource->GetSize(), C2DSize(40, 20));
    EXPECT_EQ(manager.GetImageBytes(), 20 * 10 * 4) << "the file rendered at scale 1";
    Bitmap file(manager.GetBitmap(path.c_str(), 1.0, nullptr));
    const auto* words = static_cast<const std::uint32_t*>(file->GetPixels());
    // Row 5 of rows 20 words long: column 3 lies in the red half, column 15 in the half without
    // ink, where alpha is 0.
    EXPECT_EQ(Red(words[5 * 20 + 3]), 0xFFu);
    EXPECT_EQ(words[5 * 20 + 15] >> 24, 0u);
}

TEST(CSharedSVGResource, DocumentsThatCannotBeReadAreAskedAgainAndHeldOnesOutliveEvictions)
{
    const std::string broken = GraphicsTestFolder() + "/no-such-document.svg";
    CountingSVGManager manager;
    EXPECT_EQ(manager.CreateImageResource(broken.c_str(), 1.0), nullptr);
    EXPECT_EQ(manager.CreateImageResource(broken.c_str(), 1.0), nullptr);
    // A failure is not remembered, so the second request tries the file again. The later counts of
    // this manager go on from 2.
    EXPECT_EQ(manager.parses, 2);

    const std::string path = WriteHalfRedDocument("svg-held.svg");
    Resource held(manager.CreateImageResource(path.c_str(), 1.0));
    ASSERT_TRUE(held);
    manager.Purge(false);
    Resource again(manager.CreateImageResource(path.c_str(), 1.0));
    EXPECT_EQ(manager.parses, 3) << "kept while a resource holds it";
    // Both holders have to go before the purge, because either one would keep the document in the
    // cache and the count would stay at 3.
    again.reset();
    held.reset();
    manager.Purge(false);
    Resource later(manager.CreateImageResource(path.c_str(), 1.0));
    EXPECT_EQ(manager.parses, 4) << "dropped once only the cache held it";
    manager.Purge(true);
    CairoCanvas canvas(20, 10, 1.0, 1, 1, 1);
    CairoDrawSurface surface(canvas.cairo);
    later->Draw(surface);
    EXPECT_EQ(canvas.Pixel(2, 2), 0xFFFF0000u) << "the resource keeps its document";
}

TEST(CSharedSVGResource, InkOutsideThePictureShowsWhereTheClipLetsItAndAClipInsideGivesTheVectorsPixels)
{
    // 20 x 10: a green band that runs 4 units past both sides, over the half-red picture.
    const std::string path = GraphicsTestFolder() + "/svg-spilling.svg";
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                             "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                             "<rect x=\"-4\" y=\"3\" width=\"28\" height=\"4\" fill=\"#00ff00\"/></svg>";
    WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    struct SCase
    {
        const char* name;
        double scale;
        bool clipped;
        double clipX, clipY, clipW, clipH; // in the picture's units
    };
    // The picture is drawn 5 units from the left of a 30 x 10 canvas, so it covers 5 to 25 and its
    // band 1 to 29. The fractional clip begins at (5 + 2.25) x 2 = 14.5 pixels and so cuts through
    // a pixel column.
    for (const SCase& view : {SCase{"no clip", 1.0, false, 0, 0, 0, 0},
                              SCase{"no clip, doubled", 2.0, false, 0, 0, 0, 0},
                              SCase{"the picture's rectangle", 1.0, true, 0, 0, 20, 10},
                              SCase{"inside, fractional", 2.0, true, 2.25, 1.5, 12.5, 7},
                              SCase{"past the left edge", 1.0, true, -3, 0, 10, 10}})
    {
        SCOPED_TRACE(view.name);
        CountingSVGManager manager;
        Resource resource(manager.CreateImageResource(path.c_str(), 1.0));
        ASSERT_TRUE(resource);
        const auto drawn = [&](bool vectorsOnly, CairoCanvas& canvas) {
            // The switch is static and not tied to this resource or canvas. It is put back after
            // the draw, or the next drawing, and later tests, would still run with it on.
            CSharedSVGResource::SetDrawsVectorsOnly(vectorsOnly);
            CairoDrawSurface surface(canvas.cairo);
            // Makes room for the ink left of the picture. The clip is set after this move, which
            // is why its numbers are in the picture's units.
            cairo_translate(canvas.cairo, 5, 0);
            if (view.clipped)
            {
                cairo_rectangle(canvas.cairo, view.clipX, view.clipY, view.clipW, view.clipH);
                cairo_clip(canvas.cairo);
            }
            resource->Draw(surface);
            CSharedSVGResource::SetDrawsVectorsOnly(false);
        };
        CairoCanvas vectors(30, 10, view.scale), painted(30, 10, view.scale);
        drawn(true, vectors);
        drawn(false, painted);
        // The four shifts visit blue, green, red and alpha. A largest difference of 0 means that
        // the two ways of drawing agree in each channel of each pixel.
        int largest = 0;
        for (int y = 0; y < static_cast<int>(10 * view.scale); ++y)
            for (int x = 0; x < static_cast<int>(30 * view.scale); ++x)
                for (int shift = 0; shift < 32; shift += 8)
                    largest = std::max(largest, std::abs(static_cast<int>((painted.Pixel(x, y) >> shift) & 0xFF) -
                                                         static_cast<int>((vectors.Pixel(x, y) >> shift) & 0xFF)));
        // A clip edge through a pixel shades each shape under it, not the flattened picture:
        // the band over the red there shows some red.
        EXPECT_EQ(largest, 0);
        // The pixel tested lies at 3 units, on the band but left of the picture's edge at 5. The
        // clip from -3 starts at 2 and lets it show green; the clips from 0 and 2.25 start at 5
        // and 7.25 and leave it white.
        const bool inkShowsOutside = !view.clipped || view.clipX < 0;
        EXPECT_EQ(painted.Pixel(static_cast<int>(3 * view.scale), static_cast<int>(5 * view.scale)),
                  inkShowsOutside ? 0xFF00FF00u : 0xFFFFFFFFu)
            << "left of the picture, on the band";
    }
}

TEST(CSharedSVGResource, ASizeBeyondTheIntegerRangeNeverComesOutNegative)
{
    struct Case
    {
        const char* name;
        const char* width;
        double scale;
    };
    // The size was cast from a double unchecked: on this machine it came out as the most
    // negative integer.
    const Case cases[] = {{"wide", "1e30", 1.0}, {"scaled far", "20", 1e9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = GraphicsTestFolder() + "/svg-beyond-int-" + c.name + ".svg";
        const std::string text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + c.width +
                                 "\" height=\"10\"><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
        WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
        CountingSVGManager manager;
        Resource resource(manager.CreateImageResource(path.c_str(), c.scale));
        if (resource == nullptr)
            continue; // refused as too large: the loader's usual failure
        EXPECT_GE(resource->GetSize().width, 0);
        EXPECT_GE(resource->GetSize().height, 0);
    }
}
