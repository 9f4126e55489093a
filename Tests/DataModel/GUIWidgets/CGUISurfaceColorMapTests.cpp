/*
 * Checks a widget that samples a function of x and y, turns each z into a colour between a low and
 * a high one, and stretches the samples over its plot. The fixture joins a counting function, a
 * surface with three axes from 0 to 1 and the map, then draws into a bitmap whose pixels the tests
 * read. One group of tests counts evaluations to pin down the sampling, another uses z = x to see
 * directions and blending. The rest cover opacity, zoom and mouse handling.
 */
#include "DataModel/GUIWidgets/CGUISurfaceColorMap.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "DataModel/CCaptureSurface.h"
#include "Graphics/CairoDrawSurface.h"
#include "Math/CConstantBinaryFunction.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
using Core::CColor;
namespace CT = Corvel::Test;

// Any function of x and y, counting its evaluations.
class CCountingSurface : public Math::CConstantBinaryFunction
{
public:
    explicit CCountingSurface(std::function<double(double, double)> function)
        : m_Function(std::move(function))
    {
    }
    double Evaluate(double x, double y) const override
    {
        ++evaluations;
        return m_Function(x, y);
    }
    // Mutable because Evaluate is const, yet has to count its calls.
    mutable int evaluations = 0;

private:
    std::function<double(double, double)> m_Function;
};

class SurfaceColorMap : public ::testing::Test
{
public:
    explicit SurfaceColorMap(std::function<double(double, double)> function = [](double, double)
                             { return 0.5; })
        : m_Function(std::move(function))
    {
        for (Objects::IParamInfo* axis :
             {&m_Surface.GetInfo().GetXAxisInfo(), &m_Surface.GetInfo().GetYAxisInfo(),
              &m_Surface.GetInfo().GetZAxisInfo()})
        {
            axis->SetMinValue(0.0);
            axis->SetMaxValue(1.0);
        }
        // The viewer is given a pointer to the surface, so the destructor connects it to null
        // before any member goes away.
        m_Map.GetViewer().Connect(&m_Surface);
    }
    ~SurfaceColorMap() override { m_Map.GetViewer().Connect(nullptr); }

    std::unique_ptr<Graphics::CDIBBitmap> Draw(C2DSize size)
    {
        m_Map.SetSize(size);
        // Cleared after the resize, so the count covers the drawing alone.
        m_Function.evaluations = 0;
        return CT::DrawToBitmap(*m_Map.GetGraphics(), size);
    }
    CGUISurfaceColorMapDrawer& Drawer() { return m_Map.GetDrawer(); }

    CCountingSurface m_Function;
    Objects::CCaptureSurface m_Surface{&m_Function, 0};
    CGUISurfaceColorMap m_Map;
};

// z = x, so the colour shows where the x axis runs.
class SurfaceColorMapAlongX : public SurfaceColorMap
{
public:
    SurfaceColorMapAlongX() : SurfaceColorMap([](double x, double) { return x; }) {}
};

TEST_F(SurfaceColorMap, EvaluatesOncePerSampleCappedAtFourPerPixel)
{
    // Samples are counted per axis and multiplied. A continuous axis takes its pixels times the
    // sample rate, so 100 rows at 0.5 give 50; a stepped axis takes its positions, so 4 by 5 gives
    // 20. Either way an axis stops at four samples per pixel: 100 columns give at most 400, and 10
    // by 10 gives 40 * 40. A rate that is not a number gives no samples.
    struct Case
    {
        const char* name;
        C2DSize size;
        int xPositions, yPositions; // -1 continuous
        float sampleRate;
        int expected;
    } cases[] = {
        {"3 x positions, continuous y at half rate", C2DSize(200, 100), 3, -1, 0.5f, 3 * 50},
        {"continuous", C2DSize(30, 20), -1, -1, 1.0f, 600},
        {"stepped both", C2DSize(30, 20), 4, 5, 1.0f, 20},
        {"huge positions count", C2DSize(100, 10), std::numeric_limits<int>::max(), -1, 1.0f, 400 * 10},
        {"huge sample rate", C2DSize(10, 10), -1, -1, 1e9f, 40 * 40},
        {"no sample rate", C2DSize(10, 10), -1, -1, std::nanf(""), 0},
    };
    for (const Case& c : cases)
    {
        // The cases share one map, so both step counts and the rate are set anew for each.
        SCOPED_TRACE(c.name);
        m_Map.GetViewer().GetXConfig().SetStepsCount(c.xPositions);
        m_Map.GetViewer().GetYConfig().SetStepsCount(c.yPositions);
        Drawer().SetSampleRate(c.sampleRate);
        Draw(c.size);
        EXPECT_EQ(m_Function.evaluations, c.expected);
    }
}

TEST_F(SurfaceColorMap, FewSamplesStretchOpaquelyOverTheWholePlot)
{
    m_Map.GetViewer().GetXConfig().SetStepsCount(3);
    Drawer().SetSampleRate(0.5f);
    Drawer().SetHighColor(CColor(0, 0, 255));
    auto picture = Draw(C2DSize(200, 100));
    CT::SavePicture(*picture, "surface-colour-map-stretched.png");
    // The outermost columns and rows matter here: stretching three samples over 200 pixels must
    // not blend the edges with the transparent area outside the samples.
    for (int y : {0, 50, 99})
        for (int x : {0, 1, 100, 198, 199})
            EXPECT_EQ(CT::Alpha(CT::PixelAt(*picture, x, y)), 255) << x << "," << y;
}

TEST_F(SurfaceColorMap, RedToGreenIsYellowHalfway)
{
    // The function is 0.5 everywhere. Averaging each channel would give a dark yellow with red and
    // green near 127; the expected colour has both at full 255.
    Drawer().SetLowColor(CColor(255, 0, 0));
    Drawer().SetHighColor(CColor(0, 255, 0));
    auto picture = Draw(C2DSize(20, 10));
    for (int x : {0, 10, 19})
        EXPECT_EQ(CT::PixelAt(*picture, x, 5), 0xFFFFFF00u) << x;
}

TEST_F(SurfaceColorMapAlongX, XRunsRightwardsOrUpwardsWhenVertical)
{
    auto horizontal = Draw(C2DSize(64, 64));
    // The first column samples x = 0 and the last x = 1 exactly, so the ends show the pure low and
    // high colours, black and white by default.
    EXPECT_EQ(CT::PixelAt(*horizontal, 0, 32), 0xFF000000u);
    EXPECT_EQ(CT::PixelAt(*horizontal, 63, 32), 0xFFFFFFFFu);

    Drawer().SetPlotOrientation(CGUISurfaceColorMapDrawer::kVertical);
    auto vertical = Draw(C2DSize(64, 64));
    CT::SavePicture(*vertical, "surface-colour-map-vertical.png");
    // Vertical puts x = 0 on the bottom row and x = 1 on the top one; y then runs across, so the
    // two top corners match.
    EXPECT_EQ(CT::PixelAt(*vertical, 32, 63), 0xFF000000u);
    EXPECT_EQ(CT::PixelAt(*vertical, 32, 0), 0xFFFFFFFFu);
    EXPECT_EQ(CT::PixelAt(*vertical, 0, 0), CT::PixelAt(*vertical, 63, 0));
}

TEST_F(SurfaceColorMapAlongX, SamplesStaySmoothOnADoubleScaleSurface)
{
    // Two samples over two pixels: on a surface of double scale they still blend.
    m_Map.SetSize(C2DSize(2, 2));
    // Two units at a scale of 2 cover four device pixels. The middle two, 1 and 2, lie between the
    // black and the white sample and must be grey; copying the nearest sample would make them 0
    // and 255.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_surface_set_device_scale(target, 2.0, 2.0);
    cairo_t* cairo = cairo_create(target);
    {
        Graphics::CairoDrawSurface surface(cairo);
        m_Map.GetGraphics()->Draw(surface);
    }
    for (int x : {1, 2})
    {
        const int red = static_cast<int>((CT::PixelAt(target, x, 1) >> 16) & 0xFF);
        EXPECT_GT(red, 0) << x;
        EXPECT_LT(red, 255) << x;
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(target);
}

TEST_F(SurfaceColorMapAlongX, OpacityBelowOneGivesValidPremultipliedSamples)
{
    // An opacity of 0.5 is 127.5 of 255, stored as 128. In premultiplied pixels a colour channel
    // may not exceed alpha, so white at half opacity becomes 0x80 in all four bytes.
    ASSERT_TRUE(Drawer().SetOpacity(0.5));
    auto picture = Draw(C2DSize(32, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const std::uint32_t word = CT::PixelAt(*picture, x, y);
            ASSERT_EQ(CT::Alpha(word), 128) << x << "," << y;
            ASSERT_LE(CT::Red(word), 128) << x << "," << y;
        }
    EXPECT_EQ(CT::PixelAt(*picture, 31, 0), 0x80808080u);
}

TEST_F(SurfaceColorMap, DrawsNothingWhenTheSampleBitmapCannotGrow)
{
    // Wider than any bitmap can be.
    m_Map.SetSize(C2DSize(40000, 2));
    m_Function.evaluations = 0;
    EXPECT_TRUE(CT::IsBlank(*CT::DrawToBitmap(*m_Map.GetGraphics(), C2DSize(16, 2))));
    EXPECT_EQ(m_Function.evaluations, 0);
}

TEST_F(SurfaceColorMap, ZoomExposesThePixelsBeyondThePlot)
{
    m_Map.SetSize(C2DSize(300, 100));
    CT::CEventCounter extra(Drawer().GetExtraPixelsEvent());
    EXPECT_EQ(Drawer().GetXExtraPixels(), 0.0);
    // The extra pixels are size * (zoom - 1): 300 * 1 = 300 for x, 100 * 2 = 200 for y. A resize
    // counts them again, so a width of 150 gives 150.
    m_Map.GetViewer().GetXConfig().SetZoom(2.0);
    EXPECT_EQ(Drawer().GetXExtraPixels(), 300.0);
    m_Map.GetViewer().GetYConfig().SetZoom(3.0);
    EXPECT_EQ(Drawer().GetYExtraPixels(), 200.0);
    m_Map.SetSize(C2DSize(150, 100));
    EXPECT_EQ(Drawer().GetXExtraPixels(), 150.0);
    // At least one event for each of the three changes; a change may raise more than one.
    EXPECT_GE(extra.Count(), 3);
}

TEST_F(SurfaceColorMap, LetsClicksThrough)
{
    // Letting clicks through does not depend on being see-through: the graphics report themselves
    // as opaque.
    EXPECT_FALSE(m_Map.IsMouseSensitive());
    EXPECT_FALSE(m_Map.GetGraphics()->IsTransparent());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
