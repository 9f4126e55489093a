/*
 * Checks a graph that plots one curve against another: at each position the horizontal curve gives
 * x and the vertical curve gives y. The fixture connects two counting functions to the viewer, so
 * the tests can look at pixels, at recorded draw calls or at how often a curve was evaluated. The
 * viewer has to be sized before drawing, since the size sets both the scale and the cap on
 * positions.
 */
#include "DataModel/GUIWidgets/CXYCurvesGraphics.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/Graphics/RecordingDrawSurface.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
namespace CT = Corvel::Test;

// Two curves over [0, 1] on both axes, the horizontal one the identity.
class XYCurves : public ::testing::Test
{
public:
    explicit XYCurves(std::function<double(double)> vertical = [](double t) { return t; })
        : m_VerticalFunction(std::move(vertical))
    {
        m_Viewer.GetHorizontalViewer().Connect(&m_HorizontalCurve.curve);
        m_Viewer.GetVerticalViewer().Connect(&m_VerticalCurve.curve);
        Graphics().SetColor(Core::CColor(255, 255, 255));
    }
    ~XYCurves() override
    {
        // The body runs before any member is destroyed, so both curves are taken off while they
        // and the viewer still exist.
        m_Viewer.GetHorizontalViewer().Connect(nullptr);
        m_Viewer.GetVerticalViewer().Connect(nullptr);
    }
    CXYCurvesGraphics& Graphics() { return m_Viewer.GetCurvesGraphics(); }
    std::unique_ptr<Corvel::Graphics::CDIBBitmap> Draw(C2DSize size)
    {
        m_Viewer.SetSize(size);
        return CT::DrawToBitmap(Graphics(), size);
    }

    CT::CCountingFunction m_HorizontalFunction{[](double t) { return t; }};
    CT::CCountingFunction m_VerticalFunction;
    CT::CTestCurve m_HorizontalCurve{m_HorizontalFunction, 0.0, 1.0, 0.0, 1.0};
    CT::CTestCurve m_VerticalCurve{m_VerticalFunction, 0.0, 1.0, 0.0, 1.0};
    CXYCurvesViewer m_Viewer;
};

// Not a number around 0.4, +infinity around 0.6.
class XYCurvesWithGaps : public XYCurves
{
public:
    XYCurvesWithGaps()
        : XYCurves(
              [](double t)
              {
                  // Bands rather than exact values, because the sampled 0.4 and 0.6 need not be
                  // exact doubles.
                  if (t > 0.35 && t < 0.45)
                      return std::numeric_limits<double>::quiet_NaN();
                  if (t > 0.55 && t < 0.65)
                      return std::numeric_limits<double>::infinity();
                  return t;
              })
    {
    }
};

TEST_F(XYCurves, IdentityCurvesDrawTheDiagonal)
{
    Graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    Graphics().SetAntiAlias(true);
    auto picture = Draw(C2DSize(256, 256));
    CT::SavePicture(*picture, "xy-curves-diagonal.png");
    for (int x = 2; x < 254; ++x)
    {
        // The line can split its coverage between two neighbouring rows, so their alphas are
        // added.
        EXPECT_GT(CT::Alpha(CT::PixelAt(*picture, x, 255 - x)) + CT::Alpha(CT::PixelAt(*picture, x, 254 - x)),
                  128)
            << x;
        // The bounds on x keep the rows ten away from the diagonal inside the bitmap: 245 - x must
        // not fall below 0, nor 265 - x exceed 255.
        if (x <= 245)
            EXPECT_EQ(CT::PixelAt(*picture, x, 245 - x), 0u) << x;
        if (x >= 10)
            EXPECT_EQ(CT::PixelAt(*picture, x, 265 - x), 0u) << x;
    }
    EXPECT_EQ(m_HorizontalFunction.evaluations.size(), 1024u);
}

TEST_F(XYCurves, DotsAreFilledSquaresOfTheLineWidth)
{
    // No style is set, so this also relies on dots being the default.
    Graphics().SetPositionsCount(3);
    Graphics().SetLineWidth(3.0);
    // The middle point lies on a pixel centre: (50.5, 50.5).
    auto picture = Draw(C2DSize(102, 102));
    // A 3-pixel square centred on 50.5 spans 49 to 52, which is pixels 49 to 51 in full, so no
    // edge is half covered. The window adds two blank pixels around it.
    for (int y = 47; y <= 53; ++y)
        for (int x = 47; x <= 53; ++x)
        {
            const bool inside = x >= 49 && x <= 51 && y >= 49 && y <= 51;
            EXPECT_EQ(CT::PixelAt(*picture, x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
}

TEST_F(XYCurves, PositionsAreCappedAtFourPerPixelAndNeedTwo)
{
    // The cap goes by the longer side: 50 by 20 allows 4 * 50 = 200, while 50 by 300 allows 1200
    // and leaves 1024 alone. One position or an empty size draws nothing.
    struct Case
    {
        int positions;
        C2DSize size;
        std::size_t evaluations;
    } cases[] = {
        {std::numeric_limits<int>::max(), C2DSize(50, 20), 200},
        {1024, C2DSize(50, 300), 1024},
        {1, C2DSize(50, 20), 0},
        {100, C2DSize(0, 0), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.positions);
        Graphics().SetPositionsCount(c.positions);
        m_Viewer.SetSize(c.size);
        m_HorizontalFunction.evaluations.clear();
        CorvelTest::RecordingDrawSurface surface;
        Graphics().Draw(surface);
        EXPECT_EQ(m_HorizontalFunction.evaluations.size(), c.evaluations);
        EXPECT_EQ(surface.calls.empty(), c.evaluations == 0);
    }
}

TEST_F(XYCurvesWithGaps, NotANumberLeavesAGapAndInfinityLandsBeyondTheEdge)
{
    for (int style : {CXYCurvesGraphics::kCurve, CXYCurvesGraphics::kDots})
    {
        SCOPED_TRACE(style);
        Graphics().SetGraphStyle(style);
        // 11 positions lie 0.1 apart from 0 to 1, so point 4 hits the gap and point 6 the
        // infinity.
        Graphics().SetPositionsCount(11);
        m_Viewer.SetSize(C2DSize(11, 11));
        CorvelTest::RecordingDrawSurface surface;
        Graphics().Draw(surface);
        EXPECT_FALSE(CT::AnyCallHasNaN(surface.calls));
        for (const std::string& call : surface.calls)
            EXPECT_EQ(call.find("inf"), std::string::npos) << call;
        if (style == CXYCurvesGraphics::kCurve)
        {
            // Point 4 is not a number: segments 3-4 and 4-5 are left out of 10.
            EXPECT_EQ(CT::CountCalls(surface.calls, "StrokePath"), 8);
            // Position 2 of a 10-pixel axis, above the top edge.
            EXPECT_EQ(CT::CountCalls(surface.calls, "LineTo(6, -10)"), 1);
        }
        else
        {
            // Of 11 dots just the one at point 4 is missing; the infinite one is still drawn.
            EXPECT_EQ(CT::CountCalls(surface.calls, "Rectangle"), 10);
        }
    }
}

TEST_F(XYCurves, ZoomOfTheCurvesYAxesExposesExtraPixels)
{
    m_Viewer.SetSize(C2DSize(300, 100));
    CT::CEventCounter extra(Graphics().GetExtraPixelsChangedEvent());
    EXPECT_EQ(Graphics().GetXExtraPixels(), 0.0);
    m_Viewer.GetHorizontalViewer().GetYConfig().SetZoom(2.0);
    m_Viewer.GetVerticalViewer().GetYConfig().SetZoom(4.0);
    // Extra pixels are size times (zoom - 1): 300 * (2 - 1) across and 100 * (4 - 1) down. The
    // horizontal curve's y axis sets the first, as its output is the x of the picture.
    EXPECT_EQ(Graphics().GetXExtraPixels(), 300.0);
    EXPECT_EQ(Graphics().GetYExtraPixels(), 300.0);
    EXPECT_EQ(extra.Count(), 2);
    EXPECT_FALSE(m_Viewer.IsMouseSensitive());
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
