/*
 * Checks how a 3D colour surface turns a function into OpenGL quads, without a real OpenGL
 * context: calls go to a log, and the tests read vertices, colours and polygon modes back from it.
 * The fixture connects a surface over the unit square, whose function counts its evaluations, to
 * the object's viewer. A test then sets step counts or styles, draws, and inspects the log. The
 * log is reached through static functions, so loops that draw several cases clear it before each
 * one.
 */
#include "DataModel/GUIWidgets/C3DColorSurface.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CCaptureSurface.h"
#include "DataModel/GUIWidgets/C3DCompositeObject.h"
#include "Math/CConstantBinaryFunction.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CGLCallLog.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace CT = Corvel::Test;

namespace
{

using CT::CEventCounter;
using CT::CGLCallLog;
using CT::GLCall;

// Wraps a callable that a test can swap through shape, and counts evaluations; the counter is
// mutable because Evaluate is const.
class CSurfaceFunction : public Math::CConstantBinaryFunction
{
public:
    explicit CSurfaceFunction(std::function<double(double, double)> function) : shape(std::move(function)) {}
    double Evaluate(double x, double y) const override
    {
        ++evaluations;
        return shape(x, y);
    }
    std::function<double(double, double)> shape;
    mutable int evaluations = 0;
};

// A vertex with the colour given just before it.
struct Vertex
{
    double x, y, z;
    double r, g, b, a;
};

// Replays the log the way OpenGL keeps its current colour: a glColor4d applies to all vertices
// after it until the next one. The initial -1 marks vertices drawn before any colour was set,
// which no expected component matches.
std::vector<Vertex> VerticesOf(const std::vector<GLCall>& calls)
{
    std::vector<Vertex> vertices;
    std::vector<double> color(4, -1.0);
    for (const GLCall& call : calls)
    {
        if (call.name == "glColor4d")
            color = call.args;
        else if (call.name == "glVertex3d")
            vertices.push_back({call.args[0], call.args[1], call.args[2], color[0], color[1], color[2], color[3]});
    }
    return vertices;
}

class ColorSurface3D : public ::testing::Test
{
public:
    // Over the unit square, z from 0 to 1 on the z axis.
    explicit ColorSurface3D(std::function<double(double, double)> function = [](double x, double) { return x; })
        : m_Function(std::move(function))
    {
        for (Objects::IParamInfo* axis : {&m_Surface.GetInfo().GetXAxisInfo(), &m_Surface.GetInfo().GetYAxisInfo(),
                                          &m_Surface.GetInfo().GetZAxisInfo()})
        {
            axis->SetMinValue(0.0);
            axis->SetMaxValue(1.0);
        }
        m_Object.GetSurfaceViewer().Connect(&m_Surface);
    }
    // Disconnects while both still exist; m_Object is destroyed before m_Surface, in reverse order
    // of declaration.
    ~ColorSurface3D() override { m_Object.GetSurfaceViewer().Connect(nullptr); }

    void SetCounts(std::int32_t x, std::int32_t y)
    {
        m_Object.GetSurfaceViewer().GetXConfig().SetStepsCount(x);
        m_Object.GetSurfaceViewer().GetYConfig().SetStepsCount(y);
    }

    // Declaration order matters: the log exists before the object that draws and outlives it, and
    // m_Surface needs the address of m_Function.
    CGLCallLog m_Log;
    CSurfaceFunction m_Function;
    Objects::CCaptureSurface m_Surface{&m_Function, 0};
    C3DColorSurface m_Object;
};

TEST_F(ColorSurface3D, UnsetCountsDraw127By127QuadsFromOneValuePerVertex)
{
    m_Object.Draw();
    EXPECT_EQ(CGLCallLog::Named("glBegin").size(), 1u);
    EXPECT_EQ(CGLCallLog::Named("glBegin").at(0).args.at(0), GL_QUADS);
    EXPECT_EQ(CGLCallLog::Named("glVertex3d").size(), 127u * 127u * 4u);
    // 128 positions per axis bound 127 quads. An inner vertex belongs to four quads, so 64516
    // vertices are sent from only 16384 evaluations.
    EXPECT_EQ(m_Function.evaluations, 128 * 128);
    m_Function.evaluations = 0;
    m_Object.Draw();
    EXPECT_EQ(m_Function.evaluations, 128 * 128) << "the next frame computes every value once again";
}

TEST_F(ColorSurface3D, EveryVertexLiesOnTheSurfaceInItsOwnColour)
{
    SetCounts(4, 3);
    m_Object.SetOpacity(0.75f);
    m_Object.Draw();
    const std::vector<Vertex> vertices = VerticesOf(CGLCallLog::Calls());
    // Counts are positions, not quads: 4 by 3 positions give 3 by 2 quads, or 24 vertices.
    ASSERT_EQ(vertices.size(), 3u * 2u * 4u);
    for (const Vertex& v : vertices)
    {
        EXPECT_NEAR(v.z, v.x, 1e-12) << "at (" << v.x << ", " << v.y << ")";
        // Black to white: every component is the height.
        EXPECT_NEAR(v.r, v.z, 1e-9);
        EXPECT_NEAR(v.g, v.z, 1e-9);
        EXPECT_NEAR(v.b, v.z, 1e-9);
        // Exact comparison works because 0.75 has the same value as float and as double.
        EXPECT_EQ(v.a, 0.75);
    }
    // The first quad: from (0, 0) over (1/3, 0) and (1/3, 1/2) to (0, 1/2).
    const double xs[] = {0.0, 1.0 / 3.0, 1.0 / 3.0, 0.0}, ys[] = {0.0, 0.0, 0.5, 0.5};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(vertices[i].x, xs[i], 1e-12) << i;
        EXPECT_NEAR(vertices[i].y, ys[i], 1e-12) << i;
    }
    // The last quad's third vertex is the far corner.
    EXPECT_NEAR(vertices[vertices.size() - 2].x, 1.0, 1e-12);
    EXPECT_NEAR(vertices[vertices.size() - 2].y, 1.0, 1e-12);
}

TEST_F(ColorSurface3D, HeightsAreUnclampedButColoursClamped)
{
    // Twice the z axis maximum: the height stays 2, while the colour stops at the high end, pure
    // red, instead of running past it.
    m_Function.shape = [](double, double) { return 2.0; };
    SetCounts(2, 2);
    m_Object.SetHighColor(Core::CColor(255, 0, 0));
    m_Object.Draw();
    for (const Vertex& v : VerticesOf(CGLCallLog::Calls()))
    {
        EXPECT_EQ(v.z, 2.0);
        EXPECT_NEAR(v.r, 1.0, 1e-9);
        EXPECT_NEAR(v.g, 0.0, 1e-9);
    }
}

TEST_F(ColorSurface3D, CountsBelowTwoDrawNothing)
{
    // One position on either axis bounds no quad, whatever the other axis has.
    for (const auto& counts : {std::pair(1, 5), std::pair(5, 1), std::pair(0, 0)})
    {
        CGLCallLog::Calls().clear();
        SetCounts(counts.first, counts.second);
        m_Object.Draw();
        EXPECT_TRUE(CGLCallLog::Named("glBegin").empty()) << counts.first << " x " << counts.second;
        // The polygon mode isn't touched either, so an empty surface leaves that state as it was.
        EXPECT_TRUE(CGLCallLog::Named("glPolygonMode").empty());
    }
}

TEST_F(ColorSurface3D, LargeCountsAreLimitedAndStillSpanTheSurface)
{
    SetCounts(2000000000, 3);
    m_Object.Draw();
    const std::vector<Vertex> vertices = VerticesOf(CGLCallLog::Calls());
    // The x count is cut to kMaxAxisCount while y keeps 3 positions, hence two rows of quads.
    EXPECT_EQ(vertices.size(), std::size_t(C3DColorSurface::kMaxAxisCount - 1) * 2u * 4u);
    EXPECT_EQ(m_Function.evaluations, C3DColorSurface::kMaxAxisCount * 3);
    // The last quad still ends at x = 1, so the limit widens the spacing instead of cutting the
    // surface short.
    EXPECT_NEAR(vertices[vertices.size() - 2].x, 1.0, 1e-9);
}

// The last case, 7, shows that a number other than the three listed styles is drawn filled.
TEST_F(ColorSurface3D, DrawStylesSetThePolygonModeOfBothFaces)
{
    const struct
    {
        std::int32_t style;
        GLenum mode;
    } cases[] = {{C3DColorSurface::kPoints, GL_POINT}, {C3DColorSurface::kWireframe, GL_LINE},
                 {C3DColorSurface::kSolid, GL_FILL}, {7, GL_FILL}};
    SetCounts(2, 2);
    for (const auto& c : cases)
    {
        CGLCallLog::Calls().clear();
        m_Object.SetDrawStyle(c.style);
        m_Object.Draw();
        const std::vector<GLCall> modes = CGLCallLog::Named("glPolygonMode");
        ASSERT_EQ(modes.size(), 1u) << c.style;
        // The log stores arguments as doubles, so the enum values are converted for the
        // comparison.
        EXPECT_EQ(modes[0].args, std::vector<double>({GL_FRONT_AND_BACK, double(c.mode)})) << c.style;
    }
}

// Keeps the polygon mode as OpenGL would, with the attribute stack.
GLenum g_PolygonMode = GL_FILL;
// Each entry pairs the mask of a push with the mode current at that time.
std::vector<std::pair<GLbitfield, GLenum>> g_AttribStack;

// Writes down the polygon mode it is drawn in.
class CModeProbe : public GUI::OpenGL::C3DObjectBase
{
protected:
    void DrawContent() override { CGLCallLog::Add("probe", {double(g_PolygonMode)}); }
};

TEST_F(ColorSurface3D, ObjectsDrawnAfterAWireframeSurfaceAreFilled)
{
    // These variables outlive a test, so they start from a known state here.
    g_PolygonMode = GL_FILL;
    g_AttribStack.clear();
    m_Log.Table().glPolygonMode = [](GLenum, GLenum mode) { g_PolygonMode = mode; };
    m_Log.Table().glPushAttrib = [](GLbitfield mask) { g_AttribStack.emplace_back(mask, g_PolygonMode); };
    m_Log.Table().glPopAttrib = [] {
        // As in OpenGL, a pop restores the polygon mode only when the push asked for it with
        // GL_POLYGON_BIT. A surface that saved other attributes alone would leave GL_LINE behind,
        // and the probe would record it.
        if (g_AttribStack.back().first & GL_POLYGON_BIT)
            g_PolygonMode = g_AttribStack.back().second;
        g_AttribStack.pop_back();
    };
    GUI::OpenGL::C3DCompositeObject root;
    auto* surface = new C3DColorSurface;
    surface->SetDrawStyle(C3DColorSurface::kWireframe);
    root.AddChild(surface, nullptr);
    // Added after the surface, so it's drawn second and sees whatever mode the surface leaves.
    root.AddChild(new CModeProbe, nullptr);
    root.Draw();
    ASSERT_EQ(CGLCallLog::Named("probe").size(), 1u);
    EXPECT_EQ(CGLCallLog::Named("probe")[0].args[0], GL_FILL);
    // An empty stack proves that each push was matched by a pop.
    EXPECT_TRUE(g_AttribStack.empty());
}

TEST_F(ColorSurface3D, SettersNotifyOnlyOnAChange)
{
    CEventCounter counter(m_Object.GetChangedEvent());
    // Black, white and solid are the values a new object already has, so these three calls change
    // nothing.
    m_Object.SetLowColor(Core::CColor(0, 0, 0));
    m_Object.SetHighColor(Core::CColor(255, 255, 255));
    m_Object.SetDrawStyle(C3DColorSurface::kSolid);
    EXPECT_EQ(counter.Count(), 0);
    m_Object.SetLowColor(Core::CColor(1, 0, 0));
    m_Object.SetHighColor(Core::CColor(255, 255, 0));
    m_Object.SetDrawStyle(C3DColorSurface::kWireframe);
    EXPECT_EQ(counter.Count(), 3);
    EXPECT_EQ(m_Object.GetDrawStyle(), C3DColorSurface::kWireframe);
    m_Object.SetVisible(false);
    m_Object.SetDrawStyle(C3DColorSurface::kPoints);
    // Three changes above plus the hiding make 4; the style set while hidden adds none.
    EXPECT_EQ(counter.Count(), 4) << "hidden: only the hiding itself";
}

TEST_F(ColorSurface3D, SurfaceChangesReachTheObject)
{
    CEventCounter counter(m_Object.GetChangedEvent());
    // The event travels from the viewer to the object that owns it, so a listener on the object
    // alone learns of surface changes.
    m_Object.GetSurfaceViewer().Update();
    EXPECT_EQ(counter.Count(), 1);
}

// Skips the fixture, since that always connects a surface. With none connected the object still
// draws its single quad, at height 0.
TEST(ColorSurface3DWithoutSurface, IsFlatInTheLowColour)
{
    CGLCallLog log;
    C3DColorSurface object;
    object.SetLowColor(Core::CColor(0, 0, 255));
    object.GetSurfaceViewer().GetXConfig().SetStepsCount(2);
    object.GetSurfaceViewer().GetYConfig().SetStepsCount(2);
    object.Draw();
    const std::vector<Vertex> vertices = VerticesOf(CGLCallLog::Calls());
    ASSERT_EQ(vertices.size(), 4u);
    for (const Vertex& v : vertices)
    {
        EXPECT_EQ(v.z, 0.0);
        EXPECT_NEAR(v.b, 1.0, 1e-9);
        EXPECT_NEAR(v.r, 0.0, 1e-9);
    }
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
