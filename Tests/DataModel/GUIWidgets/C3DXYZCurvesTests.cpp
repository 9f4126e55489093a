/*
 * Checks the geometry, colours and notifications of an object that draws two curves as one 3D line
 * with a curtain hanging from it. The first curve gives x, the second gives y, and the position
 * from 0 to 1 gives z. Drawing goes into a GL call log, from which the vertices of the line and of
 * the curtain are picked out by their primitive mode. The fixture connects a rising and a falling
 * curve, so expected points can be worked out by hand.
 */
#include "DataModel/GUIWidgets/C3DXYZCurves.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/DataModel/GUIWidgets/DisplayTestSupport.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CGLCallLog.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace CT = Corvel::Test;

namespace
{

using CT::CGLCallLog;
using CT::GLCall;
using Points = std::vector<std::vector<double>>;

// The vertices between one glBegin of the mode and its glEnd.
Points VerticesIn(GLenum mode)
{
    // Vertices from several blocks of the same mode are joined into one list. A glBegin with
    // another mode switches collecting off, so the line and curtain vertices do not mix.
    Points vertices;
    bool inside = false;
    for (const GLCall& call : CGLCallLog::Calls())
    {
        if (call.name == "glBegin")
            inside = call.args[0] == mode;
        else if (call.name == "glEnd")
            inside = false;
        else if (inside && call.name == "glVertex3d")
            vertices.push_back(call.args);
    }
    return vertices;
}

class XYZCurves3D : public ::testing::Test
{
public:
    XYZCurves3D()
    {
        // The last arguments, 0.25 and 0.75, become the x and y of the curtain's foot in the
        // expected quads.
        CT::SetAxis(m_X.curve.GetInfo().GetYAxisInfo(), 0.0, 1.0, 0.25);
        CT::SetAxis(m_Y.curve.GetInfo().GetYAxisInfo(), 0.0, 1.0, 0.75);
        m_Object.GetXCurveViewer().Connect(&m_X.curve);
        m_Object.GetYCurveViewer().Connect(&m_Y.curve);
    }
    ~XYZCurves3D() override
    {
        // The destructor body runs before the members are destroyed, so the viewers let go of the
        // curves while both sides still exist.
        m_Object.GetXCurveViewer().Connect(nullptr);
        m_Object.GetYCurveViewer().Connect(nullptr);
    }

    // Members are built in this order and destroyed in reverse: the log outlives everything that
    // may write to it, and each function exists before the curve made from it.
    CGLCallLog m_Log;
    CT::CCountingFunction m_Rising{[](double x) { return x; }};
    CT::CCountingFunction m_Falling{[](double x) { return 1.0 - x; }};
    CT::CTestCurve m_X{m_Rising, 0.0, 1.0, 0.0, 1.0};
    CT::CTestCurve m_Y{m_Falling, 0.0, 1.0, 0.0, 1.0};
    C3DXYZCurves m_Object;
};

TEST_F(XYZCurves3D, TwoPositionsDrawOneSegmentAndOneCurtainQuad)
{
    m_Object.SetPositionsCount(2);
    m_Object.Draw();
    // Position 0 gives x = 0 and y = 1 - 0 = 1, and position 1 gives x = 1 and y = 0.
    EXPECT_EQ(VerticesIn(GL_LINES), Points({{0, 1, 0}, {1, 0, 1}}));
    // The first four vertices close one quad: foot, curve, next curve, next foot. The last two
    // open a further quad that has no end; OpenGL ignores an incomplete quad.
    EXPECT_EQ(VerticesIn(GL_QUADS),
              Points({{0.25, 0.75, 0}, {0, 1, 0}, {1, 0, 1}, {0.25, 0.75, 1}, {0.25, 0.75, 1}, {1, 0, 1}}));
}

TEST_F(XYZCurves3D, PositionsCountGivesThePolylineAndCurtainSizes)
{
    const struct
    {
        std::int32_t count;
        std::size_t lineVertices;
        std::size_t curtainVertices;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {1, 0, 0}, {3, 4, 10}, {1024, 2046, 4094}};
    // Below two positions there is no segment and nothing is emitted. From there on, n positions
    // give 2(n - 1) line vertices and 4n - 2 curtain vertices, so 3 gives 4 and 10.
    for (const auto& c : cases)
    {
        CGLCallLog::Calls().clear();
        m_Object.SetPositionsCount(c.count);
        m_Object.Draw();
        EXPECT_EQ(VerticesIn(GL_LINES).size(), c.lineVertices) << c.count;
        EXPECT_EQ(VerticesIn(GL_QUADS).size(), c.curtainVertices) << c.count;
        EXPECT_EQ(CGLCallLog::Named("glBegin").size(), CGLCallLog::Named("glEnd").size());
    }
}

TEST_F(XYZCurves3D, PositionsCountIsLimited)
{
    // One step past the limit and the largest integer are both stored as the limit.
    const std::int32_t requests[] = {C3DXYZCurves::kMaxPositionsCount + 1, std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t request : requests)
    {
        m_Object.SetPositionsCount(request);
        EXPECT_EQ(m_Object.GetPositionsCount(), C3DXYZCurves::kMaxPositionsCount) << request;
    }
    CGLCallLog::Calls().clear();
    m_Object.Draw();
    EXPECT_EQ(VerticesIn(GL_LINES).size(), 2u * (C3DXYZCurves::kMaxPositionsCount - 1));
}

TEST_F(XYZCurves3D, CurtainIsHalfAsOpaqueAsTheCurve)
{
    m_Object.SetColor(Core::CColor(255, 0, 51));
    m_Object.SetOpacity(0.5f);
    m_Object.SetPositionsCount(2);
    m_Object.Draw();
    const auto colors = CGLCallLog::Named("glColor4d");
    ASSERT_EQ(colors.size(), 2u);
    // The line's colour is set first and the curtain's second. Channels are divided by 255, so 51
    // becomes 0.2, and the curtain's alpha is 0.5 / 2 = 0.25.
    EXPECT_EQ(colors[0].args, std::vector<double>({1.0, 0.0, 0.2, 0.5}));
    EXPECT_EQ(colors[1].args, std::vector<double>({1.0, 0.0, 0.2, 0.25}));
}

TEST_F(XYZCurves3D, SettersAndCurvesNotifyOnlyOnAChange)
{
    CT::CEventCounter counter(m_Object.GetChangedEvent());
    // Black and 1024 positions are the starting values, so setting them again raises no event.
    m_Object.SetColor(Core::CColor(0, 0, 0));
    m_Object.SetPositionsCount(1024);
    EXPECT_EQ(counter.Count(), 0);
    m_Object.SetColor(Core::CColor(0, 0, 1));
    m_Object.SetPositionsCount(16);
    EXPECT_EQ(counter.Count(), 2);
    // An update of a connected curve's viewer is passed on through the object's own changed event.
    m_Object.GetYCurveViewer().Update();
    EXPECT_EQ(counter.Count(), 3);
}

// With no curve connected, x and y stay at 0 along the line instead of the drawing failing.
TEST(XYZCurves3DWithoutCurves, DrawTheDefaultPositions)
{
    CGLCallLog log;
    C3DXYZCurves object;
    object.SetPositionsCount(2);
    object.Draw();
    for (const auto& vertex : VerticesIn(GL_LINES))
    {
        EXPECT_EQ(vertex[0], 0.0);
        EXPECT_EQ(vertex[1], 0.0);
    }
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
