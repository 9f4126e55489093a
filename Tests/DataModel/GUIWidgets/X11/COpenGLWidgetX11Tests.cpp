#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <set>

#include "DataModel/GUIWidgets/C3DCompositeObject.h"
#include "DataModel/GUIWidgets/CGLSceneDrawing.h"
#include "DataModel/GUIWidgets/CGUI3DObjectViewer.h"
#include "DataModel/GUIWidgets/COpenGLWidget.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/DataModel/GUIWidgets/CameraEvents.h"
#include "Tests/DataModel/GUIWidgets/X11/SceneProjection.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/GUI/X11/CParentedWindow.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using Corvel::GUI::OpenGL::COpenGLWidget;
using Corvel::GUI::OpenGL::GLMatrix;
using Corvel::Test::CCameraMouseEvent;
using Corvel::Test::CEventCounter;
using Corvel::Test::PicturePath;
using Corvel::Test::PixelAt;

namespace {

SEL Sel(const char* name) { return sel_registerName(name); }

constexpr int kLeft = 10, kTop = 10, kWidth = 400, kHeight = 300;

// The 3D view at 400x300 in a window of the layer, shown once so that its set-up has run.
class COpenGLWidgetX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        Corvel::Test::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Window = std::make_unique<Corvel::Test::CParentedWindow>(C2DSize(420, 320));
        ASSERT_TRUE(m_Window->IsReady());
        m_Widget.SetPosition(C2DPoint(kLeft, kTop));
        m_Widget.SetSize(C2DSize(kWidth, kHeight));
        m_Widget.SetDefaultTz(-6.0f);
        m_Widget.ResetView();
        ASSERT_TRUE(m_Widget.CreateInWidget(&m_Window->parent));
        m_Window->Display();
    }

    void TearDown() override
    {
        m_Widget.DestroyNativeObject();
        m_Window.reset();
        Corvel::Test::CLayerDisplayTest::TearDown();
    }

    // The backing pixel where a scene point (camera at its defaults, no turn) shows.
    std::pair<int, int> BackingPixelOf(double x, double y, double z)
    {
        return Corvel::Test::SceneBackingPixel(m_Widget, kLeft, kTop, kHeight, x, y, z + m_Widget.GetTz());
    }

    void Drag(C2DPoint from, C2DPoint to, std::set<int> buttons, std::set<int> modifiers)
    {
        CCameraMouseEvent press(from, buttons, modifiers), move(to, buttons, modifiers);
        m_Widget.GetMouseTarget()->OnLeftButtonDown(press);
        m_Widget.GetMouseTarget()->OnMouseMove(move);
        m_Widget.GetMouseTarget()->OnLeftButtonUp(move);
    }

    std::unique_ptr<Corvel::Test::CParentedWindow> m_Window;
    COpenGLWidget m_Widget;
};

int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

TEST_F(COpenGLWidgetX11, TheDemonstrationSceneShowsTheCubesRedFrontAndThePyramidsRedApex)
{
    cairo_surface_t* backing = m_Window->Backing();
    ASSERT_NE(backing, nullptr);
    cairo_surface_write_to_png(backing, PicturePath("COpenGLWidgetX11_scene.png").c_str());
    // The cube sits at x 1.5, its front face at z 1; the pyramid at x -1.5 with its apex at
    // y 1, a tenth of the way down its front face.
    const auto [fx, fy] = BackingPixelOf(1.5, 0, 1);
    const std::uint32_t front = PixelAt(backing, fx, fy);
    EXPECT_EQ(front, 0xFF0000u) << std::hex << front;
    const auto [ax, ay] = BackingPixelOf(-1.5, 0.8, 0.1);
    const std::uint32_t apex = PixelAt(backing, ax, ay);
    EXPECT_GT(Channel(apex, 16), 200) << std::hex << apex;
    EXPECT_LT(Channel(apex, 8), 40) << std::hex << apex;
    EXPECT_LT(Channel(apex, 0), 40) << std::hex << apex;
    // Cleared parts let the window show through; nothing of the scene leaks past the view.
    EXPECT_EQ(PixelAt(backing, kLeft + 2, kTop + 2), kNativeUIWindowBackground);
    EXPECT_NE(PixelAt(backing, fx, kTop + kHeight + 3), 0xFF0000u);
}

struct CPanCase
{
    const char* name;
    std::set<int> buttons;
    std::set<int> modifiers;
};

class COpenGLWidgetPan : public COpenGLWidgetX11, public ::testing::WithParamInterface<CPanCase>
{
};

TEST_P(COpenGLWidgetPan, APanDragMovesTheSceneInThePlaneOfItsDepthWithoutTurningIt)
{
    CEventCounter rx(m_Widget.GetRxChangedEvent()), ry(m_Widget.GetRyChangedEvent()), tx(m_Widget.GetTxChangedEvent());
    Drag(C2DPoint(200, 150), C2DPoint(240, 170), GetParam().buttons, GetParam().modifiers);
    // At depth 6 the view's 300 rows span 2 * 6 * tan(22.5 degrees) scene units.
    const double unitsPerPixel = 2 * 6 * std::tan(M_PI / 8) / kHeight;
    EXPECT_NEAR(m_Widget.GetTx(), 40 * unitsPerPixel, 1e-3);
    EXPECT_NEAR(m_Widget.GetTy(), -20 * unitsPerPixel, 1e-3);
    EXPECT_EQ(m_Widget.GetTz(), -6.0f);
    EXPECT_EQ(m_Widget.GetRx(), 0.0f);
    EXPECT_EQ(m_Widget.GetRy(), 0.0f);
    EXPECT_EQ(rx.Count() + ry.Count(), 0);
    EXPECT_EQ(tx.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, COpenGLWidgetPan,
                         ::testing::Values(CPanCase{"Control", {0}, {3}}, CPanCase{"BothButtons", {0, 1}, {}}),
                         [](const ::testing::TestParamInfo<CPanCase>& info) { return info.param.name; });

// The trackball's turn for a drag, from the figures of the virtual sphere: angle in degrees
// and the normalised axis, or a zero angle when degenerate.
struct CTurn
{
    float degrees = 0, x = 0, y = 0, z = 0;
};
CTurn TrackballTurn(C2DPoint from, C2DPoint to, float cx, float cy)
{
    auto sphere = [&](C2DPoint p) {
        const float vx = 2.0f * (p.x - cx) / (kWidth - 1), vy = -2.0f * (p.y - cy) / (kHeight - 1);
        const float d2 = vx * vx + vy * vy;
        const float z = 1 - d2 > 0 ? std::sqrt(1 - d2) : 0.0f;
        const float length = std::sqrt(std::max(1 - d2, 0.0f) + d2);
        return std::array<float, 3>{vx / length, vy / length, z / length};
    };
    const auto p = sphere(from), q = sphere(to);
    const float ax = p[1] * q[2] - p[2] * q[1], ay = p[2] * q[0] - p[0] * q[2], az = p[0] * q[1] - p[1] * q[0];
    const float length = std::sqrt(ax * ax + ay * ay + az * az);
    const float dot = std::clamp(p[0] * q[0] + p[1] * q[1] + p[2] * q[2], -1.0f, 1.0f);
    return {std::acos(dot) * 180.0f / static_cast<float>(M_PI), ax / length, ay / length, az / length};
}

struct CTurnCase
{
    const char* name;
    float rx, ry, rz; // degrees before the drag
    C2DPoint from, to;
};

class COpenGLWidgetTrackball : public COpenGLWidgetX11, public ::testing::WithParamInterface<CTurnCase>
{
};

TEST_P(COpenGLWidgetTrackball, AfterADragTheStoredAnglesRebuildTheTurnedMatrix)
{
    const CTurnCase& c = GetParam();
    m_Widget.SetRx(c.rx);
    m_Widget.SetRy(c.ry);
    m_Widget.SetRz(c.rz);
    const float deg = static_cast<float>(M_PI / 180);
    const GLMatrix before = Corvel::GUI::OpenGL::CameraRotationMatrix(c.rx * deg, c.ry * deg, c.rz * deg);
    CEventCounter rx(m_Widget.GetRxChangedEvent()), rz(m_Widget.GetRzChangedEvent());
    Drag(c.from, c.to, {0}, {});
    EXPECT_EQ(rx.Count(), 1);
    EXPECT_EQ(rz.Count(), 1);

    // The scene centre is the view's centre: the camera is not moved sideways.
    const CTurn turn = TrackballTurn(c.from, c.to, kWidth / 2.0f, kHeight / 2.0f);
    ASSERT_GT(turn.degrees, 0.5f);
    ASSERT_TRUE(m_Widget.MakeGLContextCurrent());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(turn.degrees, turn.x, turn.y, turn.z);
    glMultMatrixf(before.data());
    GLfloat expected[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, expected);
    glPopMatrix();
    COpenGLWidget::ClearGLContext();
    const GLMatrix rebuilt =
        Corvel::GUI::OpenGL::CameraRotationMatrix(m_Widget.GetRx() * deg, m_Widget.GetRy() * deg, m_Widget.GetRz() * deg);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(rebuilt[i], expected[i], 1e-5f) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Drags, COpenGLWidgetTrackball,
    ::testing::Values(CTurnCase{"FromRest", 0, 0, 0, C2DPoint(200, 150), C2DPoint(230, 140)},
                      CTurnCase{"Turned", 20, -35, 50, C2DPoint(150, 100), C2DPoint(260, 210)},
                      CTurnCase{"UpsideDown", 170, 10, -120, C2DPoint(300, 250), C2DPoint(120, 60)},
                      CTurnCase{"NearTheSideways", 0, 89, 0, C2DPoint(200, 150), C2DPoint(200, 120)}),
    [](const ::testing::TestParamInfo<CTurnCase>& info) { return info.param.name; });

TEST_F(COpenGLWidgetX11, AMoveToTheLastPositionTurnsNothing)
{
    m_Widget.SetRx(10);
    CEventCounter rx(m_Widget.GetRxChangedEvent());
    Drag(C2DPoint(120, 90), C2DPoint(120, 90), {0}, {});
    EXPECT_EQ(rx.Count(), 0);
    EXPECT_FLOAT_EQ(m_Widget.GetRx(), 10);
}

TEST_F(COpenGLWidgetX11, ARightPressDuringALeftDragResetsAndTheDragThenPans)
{
    CCameraMouseEvent press(C2DPoint(200, 150), {0});
    m_Widget.GetMouseTarget()->OnLeftButtonDown(press);
    CCameraMouseEvent turn(C2DPoint(230, 150), {0});
    m_Widget.GetMouseTarget()->OnMouseMove(turn);
    ASSERT_NE(m_Widget.GetRy(), 0.0f);
    CCameraMouseEvent right(C2DPoint(230, 150), {0, 1});
    m_Widget.GetMouseTarget()->OnRightButtonDown(right);
    EXPECT_EQ(m_Widget.GetRy(), 0.0f);
    CCameraMouseEvent both(C2DPoint(250, 150), {0, 1});
    m_Widget.GetMouseTarget()->OnMouseMove(both);
    EXPECT_GT(m_Widget.GetTx(), 0.0f);
    EXPECT_EQ(m_Widget.GetRy(), 0.0f);
}

TEST_F(COpenGLWidgetX11, ATurnedSceneIsDrawnTurned)
{
    cairo_surface_t* backing = m_Window->Backing();
    const auto [fx, fy] = BackingPixelOf(1.5, 0, 1);
    ASSERT_EQ(PixelAt(backing, fx, fy), 0xFF0000u);
    // A half turn about y shows the cube's yellow back where its front was, on the left.
    m_Widget.SetRy(180);
    NativeUIDisplayWindow(m_Window->window, false);
    cairo_surface_write_to_png(backing, PicturePath("COpenGLWidgetX11_turned.png").c_str());
    const auto [bx, by] = BackingPixelOf(-1.5, 0, 1);
    EXPECT_EQ(PixelAt(backing, bx, by), 0xFFFF00u) << std::hex << PixelAt(backing, bx, by);
}

// A root that remembers how it was drawn: inside the scene span, and the model-view then.
class CProbeObject : public Corvel::GUI::OpenGL::C3DCompositeObject
{
public:
    void DrawContent() override
    {
        ++draws;
        insideScene = Corvel::GUI::OpenGL::CGLSceneDrawing::IsActive();
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    }
    int draws = 0;
    bool insideScene = false;
    GLfloat modelView[16] = {};
};

TEST_F(COpenGLWidgetX11, AViewerDrawsItsTreeThroughTheCameraInsideTheSceneSpan)
{
    auto* root = new CProbeObject;
    Corvel::GUI::OpenGL::CGUI3DObjectViewer viewer(root);
    viewer.SetPosition(C2DPoint(kLeft, kTop));
    viewer.SetSize(C2DSize(100, 80));
    viewer.SetDefaultTz(-3.5f);
    viewer.ResetView();
    m_Widget.DestroyNativeObject();
    ASSERT_TRUE(viewer.CreateInWidget(&m_Window->parent));
    NativeUIDisplayWindow(m_Window->window, true);
    EXPECT_EQ(root->draws, 1);
    EXPECT_TRUE(root->insideScene);
    EXPECT_FALSE(Corvel::GUI::OpenGL::CGLSceneDrawing::IsActive());
    EXPECT_FLOAT_EQ(root->modelView[14], -3.5f);
    viewer.DestroyNativeObject();
}

TEST_F(COpenGLWidgetX11, AViewWithoutSizeIsSetUpWithAFiniteProjectionAndIgnoresDrags)
{
    COpenGLWidget empty;
    empty.SetSize(C2DSize(0, 0));
    m_Widget.DestroyNativeObject();
    ASSERT_TRUE(empty.CreateInWidget(&m_Window->parent));
    objc_msgSend(static_cast<id>(empty.GetNativeObject()), Sel("reshape"));
    ASSERT_TRUE(empty.MakeGLContextCurrent());
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    COpenGLWidget::ClearGLContext();
    for (double value : projection)
        EXPECT_TRUE(std::isfinite(value));
    CCameraMouseEvent press(C2DPoint(0, 0)), move(C2DPoint(5, 5));
    empty.GetMouseTarget()->OnLeftButtonDown(press);
    empty.GetMouseTarget()->OnMouseMove(move);
    EXPECT_EQ(empty.GetRx(), 0.0f);
    EXPECT_EQ(empty.GetRy(), 0.0f);
    empty.DestroyNativeObject();
}

} // namespace
