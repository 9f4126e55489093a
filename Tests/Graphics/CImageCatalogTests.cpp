/*
 * Checks the empty resource, the two free drawing functions and the image catalogs by means of
 * fakes. Drawing goes to a recording surface whose calls are compared as an exact ordered list of
 * strings, so a reordered or extra call fails. What a picture is asked, and its own destruction,
 * lands in a ResourceLog that the test keeps. Catalogs take over the raw pointers given to
 * SetImage, so a test uses such a pointer only while its slot is unchanged.
 */
#include "Graphics/CEmptyResource.h"
#include "Graphics/CImageCatalog.h"
#include "Graphics/DrawResource.h"

#include "ImageResourceFakes.h"

#include <gtest/gtest.h>

using namespace Corvel::Graphics;
using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using CorvelTest::BitmapResource;
using CorvelTest::RecordingDrawSurface;
using CorvelTest::ResourceLog;

namespace
{

// Returns a bare owning pointer: hand it to SetImage or wrap it in a unique_ptr. A log passed in
// must outlive the picture, which still writes to it when destroyed.
BitmapResource* Picture(int width, int height, ResourceLog* log = nullptr)
{
    return new BitmapResource(new CDIBBitmap(C2DSize(width, height), 32), log);
}

std::vector<std::string> Calls(std::initializer_list<const char*> calls)
{
    return std::vector<std::string>(calls.begin(), calls.end());
}

} // namespace

TEST(CEmptyResource, ShowsNothingAndAcceptsAnyOpacity)
{
    CEmptyResource empty;
    RecordingDrawSurface surface;
    empty.Draw(surface);
    EXPECT_TRUE(surface.calls.empty());
    EXPECT_FALSE(empty.HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(empty.SetOpacity(0.3));
    EXPECT_EQ(empty.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(empty.GetBitmap(2.0), nullptr);
    EXPECT_TRUE(empty.HasTransparency());
    EXPECT_EQ(empty.GetNativeHandle(), nullptr);
}

TEST(DrawResource, TranslatesClipsToThePartAndDrawsOnlyWhenTheOpacityIsApplied)
{
    ResourceLog log;
    std::unique_ptr<BitmapResource> resource(Picture(10, 10, &log));
    RecordingDrawSurface surface;

    DrawResourceAt(*resource, surface, C2DPoint(3, 4), 1.0);
    EXPECT_EQ(surface.calls, Calls({"SaveState", "Translate(3, 4)", "Resource.Draw", "RestoreState"}));
    EXPECT_TRUE(log.opacities.empty()) << "an opacity of 1 is not asked for";

    surface.Forget();
    // The part's corner (2, 1) must land on (20, 30). The two translations sum to (18, 29) and the
    // clip is given in picture coordinates, so 18 + 2 = 20 and 29 + 1 = 30.
    DrawResourcePart(*resource, surface, C2DRectangle(2, 1, 5, 6), C2DPoint(20, 30), 1.0);
    EXPECT_EQ(surface.calls,
              Calls({"SaveState", "Translate(20, 30)", "Translate(-2, -1)", "Clear", "Rectangle(2, 1, 5, 6)",
                     "ClipWithPath", "Resource.Draw", "RestoreState"}));

    surface.Forget();
    // In this overload the first four numbers are the part, the next two the target and the last
    // the opacity. Negating a floating-point 0 gives -0, which is why the expected text has it.
    DrawResourcePart(*resource, surface, 0.5, 0, 2.5, 4, 1.25, 0, 0.5);
    EXPECT_EQ(surface.calls,
              Calls({"SaveState", "Translate(1.25, 0)", "Translate(-0.5, -0)", "Clear",
                     "Rectangle(0.5, 0, 2.5, 4)", "ClipWithPath", "Resource.Draw", "RestoreState"}));
    // The log was not cleared, so this single entry also shows that the part drawn at opacity 1
    // asked for nothing.
    EXPECT_EQ(log.opacities, std::vector<double>{0.5});

    surface.Forget();
    // The opacity is asked for before SaveState, so a refusal leaves no half-finished state on the
    // surface.
    resource->acceptsOpacity = false;
    DrawResourceAt(*resource, surface, C2DPoint(0, 0), 0.5);
    DrawResourcePart(*resource, surface, C2DRectangle(0, 0, 5, 5), C2DPoint(0, 0), 0.25);
    EXPECT_TRUE(surface.calls.empty()) << "a resource that cannot apply the opacity is not drawn";
}

TEST(CImageCatalog, HitTestWithoutMaskCountsTheBottomRowButNotTheRightColumn)
{
    CImageCatalog catalog(1);
    catalog.SetImage(0, Picture(10, 10), nullptr);
    struct Case
    {
        C2DPoint point;
        C2DPoint origin;
        bool hits;
    };
    // For a 10 by 10 picture the accepted range is 0 to 9 across and 0 to 10 down. The last row
    // moves three of the cases by (100, 50): (109, 60) becomes (9, 10), which hits, and (110, 59)
    // becomes (10, 9), which misses.
    const Case cases[] = {
        {{9, 10}, {0, 0}, true},      {{10, 9}, {0, 0}, false},      {{0, 0}, {0, 0}, true},
        {{-1, 5}, {0, 0}, false},     {{5, -1}, {0, 0}, false},      {{5, 11}, {0, 0}, false},
        {{109, 60}, {100, 50}, true}, {{110, 59}, {100, 50}, false}, {{99, 55}, {100, 50}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog.HitTest(0, c.point, c.origin), c.hits)
            << "(" << c.point.x << ", " << c.point.y << ") at origin (" << c.origin.x << ", " << c.origin.y
            << ")";
}

TEST(CImageCatalog, AHitMaskAnswersForThePointRelativeToTheOrigin)
{
    ResourceLog maskLog;
    CImageCatalog catalog(1);
    BitmapResource* mask = Picture(10, 10, &maskLog);
    mask->hitAnswer = false;
    catalog.SetImage(0, Picture(10, 10), mask);
    // (7, 8) less the origin (2, 3) is the (5, 5) found in the log below. The mask's answer is
    // final both ways, with no test against the picture's bounds.
    EXPECT_FALSE(catalog.HitTest(0, C2DPoint(7, 8), C2DPoint(2, 3))) << "the mask refuses a point inside";
    mask->hitAnswer = true;
    EXPECT_TRUE(catalog.HitTest(0, C2DPoint(40, 40), C2DPoint(0, 0))) << "the mask accepts a point outside";
    ASSERT_EQ(maskLog.hitPoints.size(), 2u);
    EXPECT_EQ(maskLog.hitPoints[0], C2DPoint(5, 5));
    EXPECT_EQ(maskLog.hitPoints[1], C2DPoint(40, 40));
}

TEST(CImageCatalog, InvalidIndicesAndEmptySlotsAnswerTheirDefaults)
{
    CImageCatalog catalog(2); // slot 1 stays empty
    catalog.SetImage(0, Picture(4, 3), nullptr);
    RecordingDrawSurface surface;
    for (int index : {1, 2, -1})
    {
        EXPECT_FALSE(catalog.HitTest(index, C2DPoint(0, 0), C2DPoint(0, 0))) << index;
        EXPECT_TRUE(catalog.HasTransparency(index)) << index;
        EXPECT_TRUE(catalog.SetOpacity(index, 0.5)) << index;
        EXPECT_EQ(catalog.GetImageSize(index), C2DSize(0, 0)) << index;
        EXPECT_FALSE(catalog.SameSource(0, index)) << index;
        catalog.DrawAt(index, surface, C2DPoint(0, 0));
        catalog.DrawPart(index, surface, C2DRectangle(0, 0, 4, 3), C2DPoint(0, 0));
        catalog.DrawPart(index, surface, Corvel::Geometry::Rectangle<double>(0, 0, 4, 3),
                         Corvel::Geometry::Point<double>(0, 0));
    }
    EXPECT_TRUE(surface.calls.empty());

    EXPECT_EQ(catalog.GetImageSize(0), C2DSize(4, 3));
    EXPECT_FALSE(catalog.HasTransparency(0));
    // The same surface does record a draw of slot 0, so its silence above came from the missing
    // pictures.
    catalog.DrawPart(0, surface, Corvel::Geometry::Rectangle<double>(1, 0, 2, 3),
                     Corvel::Geometry::Point<double>(0.5, 0));
    EXPECT_EQ(surface.calls,
              Calls({"SaveState", "Translate(0.5, 0)", "Translate(-1, -0)", "Clear", "Rectangle(1, 0, 2, 3)",
                     "ClipWithPath", "Resource.Draw", "RestoreState"}))
        << "elements draw at full opacity";
}

TEST(CImageCatalog, SameSourceComparesTheResourcesHandles)
{
    CImageCatalog catalog(3);
    BitmapResource* first = Picture(4, 4);
    catalog.SetImage(0, first, nullptr);
    catalog.SetImage(1, Picture(4, 4), nullptr);
    // An empty resource has a null handle, so it differs from a picture; two pictures of equal
    // size differ too, because each has its own handle.
    catalog.SetImage(2, new CEmptyResource(), nullptr);
    EXPECT_TRUE(catalog.SameSource(0, 0));
    EXPECT_FALSE(catalog.SameSource(0, 1));
    EXPECT_FALSE(catalog.SameSource(1, 2));
    EXPECT_EQ(&catalog.GetResource(0), first);
    CImageCatalog empties(2);
    empties.SetImage(0, new CEmptyResource(), nullptr);
    empties.SetImage(1, new CEmptyResource(), nullptr);
    EXPECT_TRUE(empties.SameSource(0, 1)) << "two empty resources share the null handle";
}

TEST(CImageCatalog, OwnsItsPicturesAndMasks)
{
    // Declared outside the block so that it outlives the catalog and can count what the catalog
    // destroys at the end.
    ResourceLog log;
    {
        CDynamicImageCatalog catalog(2);
        catalog.SetImage(0, Picture(2, 2, &log), Picture(2, 2, &log));
        catalog.SetImage(1, Picture(2, 2, &log), nullptr);
        catalog.SetImage(0, Picture(2, 2, &log), nullptr);
        EXPECT_EQ(log.destroyed, 2) << "replacing an element destroys its picture and mask";
        catalog.SetImage(5, Picture(2, 2, &log), Picture(2, 2, &log));
        EXPECT_EQ(log.destroyed, 4) << "pictures for an invalid index are not kept";

        catalog.SetCount(1);
        EXPECT_EQ(log.destroyed, 5) << "shrinking destroys the elements past the count";
        catalog.SetCount(3);
        EXPECT_EQ(catalog.GetCount(), 3);
        EXPECT_EQ(catalog.GetImageSize(0), C2DSize(2, 2));
        for (int index : {1, 2})
            EXPECT_EQ(catalog.GetImageSize(index), C2DSize(0, 0)) << "new slots are empty";
        catalog.SetImage(2, Picture(3, 1, &log), nullptr);
        EXPECT_EQ(catalog.GetImageSize(2), C2DSize(3, 1));
    }
    // Seven pictures and masks were made. Five were gone before the block ended, and the last two,
    // in slots 0 and 2, go with the catalog.
    EXPECT_EQ(log.destroyed, 7) << "the catalog destroys what it holds";
}
