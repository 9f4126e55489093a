/*
 * Builds a skin from the scene's markup, lays it out and draws it into an image at twice its size,
 * then has CSceneReference draw the same scene into a second image and compares them pixel by
 * pixel. Positions and sizes are checked before drawing, so a wrong layout shows up as such and
 * not only as differing pixels. The picture file is written before the markup is built and serves
 * the reference and one of the probes too.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Graphics/CairoDrawSurface.h"
#include "Tests/AppEngine/SkinUI/ElementsFixture.h"
#include "Tests/AppEngine/SkinUI/EndToEndScene.h"
#include "Tests/GUI/TestPictures.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::LargestChannelDifference;
using Corvel::Test::PicturePath;
using Corvel::Test::PixelAt;

constexpr int kScale = 2;

// The image has twice the scene's width and height in pixels, while the device scale lets drawing
// code stay in scene units: a point at 10 lands on pixel 20. Pixel reads bypass that scale and
// must multiply by kScale themselves. The caller owns the surface and destroys it.
cairo_surface_t* NewScaledTarget()
{
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScale * Corvel::Test::kSceneWidth, kScale * Corvel::Test::kSceneHeight);
    cairo_surface_set_device_scale(target, kScale, kScale);
    return target;
}

class EndToEndTest : public Corvel::Test::CElementsFixture
{
};

TEST_F(EndToEndTest, AParsedSkinDrawnAtScaleTwoMatchesTheSceneInPlainCairoAndPango)
{
    const std::string picturePath = PicturePath(Corvel::Test::kScenePicture);
    ASSERT_TRUE(Corvel::Test::WriteScenePicture(picturePath));
    ASSERT_TRUE(Build(Corvel::Test::SceneMarkup()));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Depths(), kBalanced);
    LayOut();

    const std::vector<GUI::ILightWidget*> widgets = Widgets();
    // Three boxes come first and four table squares follow from index 3; the loops below rely on
    // that order.
    ASSERT_EQ(widgets.size(), 7u);
    const Core::C2DRectangle boxes[] = {Corvel::Test::kSceneText, Corvel::Test::kScenePictureBox, Corvel::Test::kSceneCircle};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(widgets[i]->GetPosition(), Core::C2DPoint(boxes[i].x, boxes[i].y));
        EXPECT_EQ(widgets[i]->GetSize(), Core::C2DSize(boxes[i].width, boxes[i].height));
    }
    for (int i = 0; i < 4; ++i)
    {
        const Corvel::Test::SSceneSquare& square = Corvel::Test::kSceneSquares[i];
        // Cells are 10 units apart, so column 1, row 1 starts 10 right and 10 down from the
        // table's corner. The last probe, at 14 and 14, falls inside that cell.
        EXPECT_EQ(widgets[3 + i]->GetPosition(),
                  Core::C2DPoint(Corvel::Test::kSceneTable.x + 10 * square.column, Corvel::Test::kSceneTable.y + 10 * square.row));
    }

    cairo_surface_t* ours = NewScaledTarget();
    cairo_t* cr = cairo_create(ours);
    {
        // The inner scope ends this wrapper before the context it draws on is destroyed.
        Graphics::CairoDrawSurface surface(cr);
        root.GetRecursiveGraphics()->Draw(surface);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(ours, PicturePath("EndToEndScene_ours.png").c_str());

    Corvel::Test::CSceneReference scene(picturePath);
    ASSERT_TRUE(scene.IsReady());
    cairo_surface_t* reference = NewScaledTarget();
    cr = cairo_create(reference);
    scene.Draw(cr, Corvel::Test::kSceneWidth, Corvel::Test::kSceneHeight);
    cairo_destroy(cr);
    cairo_surface_write_to_png(reference, PicturePath("EndToEndScene_reference.png").c_str());

    int worst = 0;
    Core::C2DPoint worstAt;
    for (int y = 0; y < kScale * Corvel::Test::kSceneHeight; ++y)
        for (int x = 0; x < kScale * Corvel::Test::kSceneWidth; ++x)
        {
            const int difference = LargestChannelDifference(PixelAt(ours, x, y), PixelAt(reference, x, y));
            if (difference > worst)
            {
                worst = difference;
                worstAt = Core::C2DPoint(x, y);
            }
        }
    // A channel may be off by one step, which leaves room for rounding but not for a moved edge.
    // The reported place is in image pixels, twice the scene's units.
    EXPECT_LE(worst, 1) << "at " << worstAt.x << "," << worstAt.y;

    // Probes, so that two empty pictures cannot agree: the text's ink, the picture's
    // first quadrant, the circle's centre and the last square.
    int ink = 0;
    // Each pixel whose low byte is under 0x80 adds one.
    for (int y = kScale * Corvel::Test::kSceneText.y; y < kScale * (Corvel::Test::kSceneText.y + Corvel::Test::kSceneText.height); ++y)
        for (int x = kScale * Corvel::Test::kSceneText.x; x < kScale * (Corvel::Test::kSceneText.x + Corvel::Test::kSceneText.width); ++x)
            ink += (PixelAt(ours, x, y) & 0xFF) < 0x80;
    EXPECT_GT(ink, 60);
    cairo_surface_t* file = cairo_image_surface_create_from_png(picturePath.c_str());
    EXPECT_EQ(PixelAt(ours, kScale * (Corvel::Test::kScenePictureBox.x + 3), kScale * (Corvel::Test::kScenePictureBox.y + 3)),
              PixelAt(file, 3, 3));
    cairo_surface_destroy(file);
    EXPECT_EQ(PixelAt(ours, kScale * (Corvel::Test::kSceneCircle.x + 10), kScale * (Corvel::Test::kSceneCircle.y + 10)), 0xE04010u);
    EXPECT_EQ(PixelAt(ours, kScale * (Corvel::Test::kSceneTable.x + 14), kScale * (Corvel::Test::kSceneTable.y + 14)), 0xC0C030u);
    cairo_surface_destroy(reference);
    cairo_surface_destroy(ours);
}

} // namespace
} // namespace Corvel::AppEngine
