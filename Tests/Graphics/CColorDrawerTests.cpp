/*
 * Compares the drawer's output with the same rectangle painted by cairo alone, and checks which
 * colour changes cause a redraw. The drawer gets its size first, since that bounds both the
 * painted area and the reported redraw rectangle. Hit testing depends on a flag of its own, not on
 * size or colour.
 */
#include "Graphics/CColorDrawer.h"

#include "DrawerFakes.h"
#include "ImageResourceFakes.h"

#include <gtest/gtest.h>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::Core::CColor;
using Corvel::Graphics::CColorDrawer;
using namespace CorvelTest;

TEST(CColorDrawer, FillsItsAreaWithTheColourAtItsOpacity)
{
    struct ColourCase
    {
        double opacity;
        CColor color;
    };
    for (const ColourCase& c : {ColourCase{1.0, CColor(200, 40, 10)}, ColourCase{0.5, CColor(0, 255, 128)}})
    {
        CairoCanvas canvas(12, 8, 1, 0, 0, 0);
        CairoCanvas reference(12, 8, 1, 0, 0, 0);
        cairo_set_source_rgba(reference.cairo, c.color.r / 255.0, c.color.g / 255.0, c.color.b / 255.0, c.opacity);
        cairo_rectangle(reference.cairo, 0, 0, 10, 6);
        cairo_fill(reference.cairo);

        CColorDrawer drawer(c.color, false);
        drawer.SetSize(C2DSize(10, 6));
        EXPECT_TRUE(drawer.SetOpacity(c.opacity));
        CairoTestSurface surface(canvas.cairo);
        drawer.Draw(surface);
        // A difference of one level per channel is let through, as blending may round differently.
        EXPECT_LE(canvas.MaxDifference(reference), 1) << c.opacity;
        // Column 9 is the last one painted at width 10; column 10 must still show the background.
        EXPECT_NE(canvas.Pixel(9, 5), canvas.Pixel(10, 5)) << "the area ends at its size";
        EXPECT_FALSE(drawer.IsTransparent());
    }
}

TEST(CColorDrawer, HitTestAnswersTheFlagAnywhere)
{
    for (bool sensitive : {false, true})
    {
        // The fourth component is set against the flag, 0 when sensitive and 9 when not, so an
        // answer taken from the colour would fail.
        CColorDrawer drawer(CColor(1, 2, 3, sensitive ? 0 : 9), sensitive);
        drawer.SetSize(C2DSize(4, 4));
        for (const C2DPoint point : {C2DPoint(0, 0), C2DPoint(100, -5)})
            EXPECT_EQ(drawer.HitTest(point), sensitive);
    }
}

TEST(CColorDrawer, SetColorComparesAndCopiesOnlyTheComponents)
{
    CColorDrawer drawer(CColor(10, 20, 30), true);
    drawer.SetSize(C2DSize(3, 2));
    RedrawRecorder redraws;
    drawer.GetRedrawEvent().Connect(redraws);

    // Only the fourth component differs, which counts as no change, so no redraw is sent.
    drawer.SetColor(CColor(10, 20, 30, 0));
    EXPECT_TRUE(redraws.areas.empty());
    EXPECT_TRUE(drawer.HitTest(C2DPoint(0, 0))) << "the hit-test byte stays";

    drawer.SetColor(CColor(10, 21, 30, 0));
    EXPECT_EQ(redraws.areas, std::vector<C2DRectangle>{C2DRectangle(0, 0, 3, 2)});
    EXPECT_TRUE(drawer.HitTest(C2DPoint(0, 0)));
    EXPECT_EQ(drawer.GetColor(), CColor(10, 21, 30, 0));
    // The recorder is declared after the drawer and so is destroyed first; its connection has to
    // go before that.
    drawer.GetRedrawEvent().DisconnectAll(&redraws);
}
