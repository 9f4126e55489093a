/*
 * Checks how a bitmap resource turns a rendered bitmap into a logical size, into bitmaps for a
 * device scale and into drawing calls. The logical size must depend only on the product of render
 * scale and factor, not on how the two share it.
 */
#include "Graphics/CSharedBitmapResource.h"

#include "Graphics/CBitmap.h"

#include "RecordingDrawSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Corvel::Core::C2DSize;
using namespace Corvel::Graphics;

TEST(CSharedBitmapResource, LogicalSizeIsTheDocumentAtTheAskedScaleWhateverTheRenderScale)
{
    struct SizeCase
    {
        C2DSize document;
        double renderScale;
        double factor;
    };
    // A picture asked at scale s is rendered at s and drawn as is when it is an SVG file
    // zoomed above 1, else read at 1 and drawn at s.
    const SizeCase cases[] = {{{200, 100}, 1.0, 0.5}, {{10, 5}, 2.0, 1.0}, {{10, 6}, 3.0, 1.0}, {{7, 3}, 1.0, 2.0}};
    for (const SizeCase& c : cases)
    {
        const double asked = c.renderScale * c.factor;
        // The bitmap handed in holds the document at the render scale: 10 x 5 at 2 gives 20 x 10,
        // and with factor 1 that is the logical size too.
        const C2DSize rendered(int(c.document.width * c.renderScale), int(c.document.height * c.renderScale));
        CSharedBitmapResource resource(new CDIBBitmap(rendered, 32), false, c.renderScale, c.factor, false, nullptr,
                                       "picture.svg");
        const C2DSize logical(int(std::lround(c.document.width * asked)), int(std::lround(c.document.height * asked)));
        EXPECT_EQ(resource.GetSize(), logical) << c.renderScale << " " << c.factor;
        for (double scale : {1.0, 2.0})
        {
            std::unique_ptr<ISharedBitmap> bitmap(resource.GetBitmap(scale));
            ASSERT_TRUE(bitmap);
            // A 200 x 100 document with factor 0.5 is logically 100 x 50, and so gives 200 x 100
            // at device scale 2.
            EXPECT_EQ(bitmap->GetSize(), C2DSize(int(logical.width * scale), int(logical.height * scale)))
                << c.renderScale << " " << c.factor << " at " << scale;
        }
    }
}

TEST(CSharedBitmapResource, DrawsItsBitmapScaledOntoTheLogicalSizeWithItsOpacity)
{
    CSharedBitmapResource resource(new CDIBBitmap(C2DSize(40, 20), 32), false, 1.0, 0.5, true, nullptr, "a.png");
    EXPECT_TRUE(resource.HasTransparency());
    EXPECT_TRUE(resource.SetOpacity(0.25));
    CorvelTest::RecordingDrawSurface surface;
    resource.Draw(surface);
    // The whole sequence is compared, order included: the clip to the logical rectangle must come
    // before the paint, and RestoreState last, to undo clip and transforms.
    const std::vector<std::string> expected = {"SaveState",   "Translate(0, 0)", "Scale(1, 1)",     "Source.SetBitmap(0, 0, 0, 4)",
                                               "Clear",       "Rectangle(0, 0, 20, 10)", "ClipWithPath",
                                               "PaintWithAlpha(0.25)", "RestoreState"};
    EXPECT_EQ(surface.calls, expected) << "the screen copy at device scale 1 is 20 x 10";
}
