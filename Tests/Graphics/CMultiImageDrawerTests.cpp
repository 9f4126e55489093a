/*
 * Checks a drawer that shows one picture of a catalog, chosen by index. Drawing, hit tests,
 * opacity and transparency go to the picture of the index, while the fitted size comes from the
 * whole catalog. An index without a picture has to be harmless, and only a changed index may
 * notify a redraw.
 */
#include "Graphics/CMultiImageDrawer.h"

#include "DrawerFakes.h"

#include <gtest/gtest.h>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::Graphics::CMultiImageDrawer;
using namespace CorvelTest;

TEST(CMultiImageDrawer, DrawsAndHitTestsThePictureOfTheIndex)
{
    PictureLog log;
    CMultiImageDrawer drawer;
    PutPicture(drawer.GetCatalog(), 0, "off", 20, 10, &log);
    NamedPicture* on = PutPicture(drawer.GetCatalog(), 1, "on", 16, 30, &log);
    drawer.FitToImages();
    // The width comes from the first picture and the height from the second.
    EXPECT_EQ(drawer.GetSize(), C2DSize(20, 30));

    drawer.SetImageIndex(1);
    PieceSurface surface;
    drawer.Draw(surface);
    ASSERT_EQ(surface.pieces.size(), 1u);
    EXPECT_EQ(surface.pieces[0].picture, "on");
    // The part has the drawer's width of 20, not the picture's 16; hit tests below do stop at
    // column 15.
    EXPECT_EQ(surface.pieces[0].part.width, 20);
    EXPECT_EQ(surface.pieces[0].part.height, 30);

    EXPECT_TRUE(drawer.HitTest(C2DPoint(15, 29)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(16, 5))) << "beyond the picture of the index";
    on->acceptsOpacity = false;
    EXPECT_FALSE(drawer.SetOpacity(0.5));
    // The picture that is not shown is not asked.
    EXPECT_EQ(log.opacityAsked, std::vector<std::string>{"on"});
    on->transparent = true;
    EXPECT_TRUE(drawer.IsTransparent());
}

TEST(CMultiImageDrawer, IndexWithoutAPictureDrawsNothingAndIsTransparent)
{
    for (int index : {-1, 1, 7})
    {
        CMultiImageDrawer drawer;
        PutPicture(drawer.GetCatalog(), 0, "only", 20, 10);
        // Makes slot 1 exist without a picture, so the indexes cover a negative one, an empty slot
        // and one past the end.
        drawer.GetCatalog().SetCount(2);
        drawer.SetSize(C2DSize(20, 10));
        drawer.SetImageIndex(index);
        PieceSurface surface;
        drawer.Draw(surface);
        EXPECT_TRUE(surface.pieces.empty()) << index;
        EXPECT_TRUE(drawer.IsTransparent()) << index;
        EXPECT_FALSE(drawer.HitTest(C2DPoint(1, 1))) << index;
    }
    EXPECT_EQ(CMultiImageDrawer().GetMaxImageSize(), C2DSize(0, 0));
}

TEST(CMultiImageDrawer, ImageIndexRedrawsOnlyOnAChange)
{
    CMultiImageDrawer drawer;
    drawer.SetSize(C2DSize(5, 6));
    RedrawRecorder redraws;
    drawer.GetRedrawEvent().Connect(redraws);
    // A new drawer is at index 0 already, so this is no change.
    drawer.SetImageIndex(0);
    EXPECT_TRUE(redraws.areas.empty());
    drawer.SetImageIndex(2);
    EXPECT_EQ(redraws.areas, std::vector<C2DRectangle>{C2DRectangle(0, 0, 5, 6)});
    drawer.GetRedrawEvent().DisconnectAll(&redraws);
}
