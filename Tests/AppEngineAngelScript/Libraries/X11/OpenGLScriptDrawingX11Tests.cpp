/*
 * Runs a compiled script that draws a blue quad inside a 3D viewer, then reads pixels back from
 * the window that holds the viewer. Displaying the window leads to DrawContent, which executes the
 * script and records whether it ran to success, so a script that did not run can be told from one
 * whose drawing did not show. Pixel positions come from projecting scene points through the
 * viewer.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <memory>

#include "AppEngineAngelScript/Libraries/COpenGLScriptScope.h"
#include "DataModel/GUIWidgets/C3DCompositeObject.h"
#include "DataModel/GUIWidgets/CGUI3DObjectViewer.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"
#include "Tests/DataModel/GUIWidgets/X11/SceneProjection.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/GUI/X11/CParentedWindow.h"

using namespace Corvel;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using Corvel::Test::PicturePath;
using Corvel::Test::PixelAt;

namespace
{

// A 400 by 300 viewer at (10, 10) in the 420 by 320 window leaves a margin of 10 on each side.
constexpr int kLeft = 10, kTop = 10, kWidth = 400, kHeight = 300;

// A 3D object whose content is a render script run through the scripts' OpenGL library.
class CScriptObject : public GUI::OpenGL::C3DCompositeObject
{
public:
    // The script is borrowed, so the caller must keep it alive while this object can still be
    // drawn.
    explicit CScriptObject(AngelScriptEngine::IASScript* script) : m_Script(script) {}

protected:
    void DrawContent() override
    {
        // Opened before Execute and held until return, so the script's gl calls fall inside the
        // scope.
        AngelScriptEngine::COpenGLScriptScope scope;
        ran = m_Script->Execute(nullptr);
    }

public:
    bool ran = false;

private:
    AngelScriptEngine::IASScript* m_Script;
};

class OpenGLScriptDrawingX11 : public Corvel::Test::CLayerDisplayTest
{
};

TEST_F(OpenGLScriptDrawingX11, AQuadAScriptDrawsThroughTheLibraryShowsInTheWindow)
{
    Corvel::Test::CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    ASSERT_TRUE(harness.engine.LoadLibrary("OpenGL"));
    std::unique_ptr<AngelScriptEngine::IASScript> script(harness.engine.CompileScript(
        "glBegin(GL_QUADS);"
        "glColor3f(0.0f, 0.0f, 1.0f);"
        "glVertex3f(-0.5f, -0.5f, 0.0f); glVertex3f(0.5f, -0.5f, 0.0f);"
        "glVertex3f(0.5f, 0.5f, 0.0f); glVertex3f(-0.5f, 0.5f, 0.0f);"
        "glEnd();",
        nullptr, nullptr, 0));
    ASSERT_NE(script, nullptr);

    Corvel::Test::CParentedWindow window(C2DSize(420, 320));
    ASSERT_TRUE(window.IsReady());
    auto* root = new GUI::OpenGL::C3DCompositeObject;
    auto* quad = new CScriptObject(script.get());
    root->AddChild(quad, nullptr);
    GUI::OpenGL::CGUI3DObjectViewer viewer(root);
    viewer.SetPosition(C2DPoint(kLeft, kTop));
    viewer.SetSize(C2DSize(kWidth, kHeight));
    // The projection in pixelOf is given the same -2.0; change both together or the sampled pixels
    // miss the quad.
    viewer.SetDefaultTz(-2.0f);
    viewer.ResetView();
    ASSERT_TRUE(viewer.CreateInWidget(&window.parent));
    window.Display();
    EXPECT_TRUE(quad->ran);

    cairo_surface_t* backing = window.Backing();
    ASSERT_NE(backing, nullptr);
    cairo_surface_write_to_png(backing, PicturePath("OpenGLScriptDrawingX11_quad.png").c_str());
    // Where the quad's centre, a corner and a point beside it show.
    auto pixelOf = [&](double x, double y) {
        const auto [px, py] = Corvel::Test::SceneBackingPixel(viewer, kLeft, kTop, kHeight, x, y, -2.0);
        return PixelAt(backing, px, py);
    };
    // The quad spans -0.5 to 0.5 on both axes: (0, 0) and (0.4, -0.4) fall inside, while x = 0.7
    // falls outside and shows the window background.
    EXPECT_EQ(pixelOf(0, 0), 0x0000FFu);
    EXPECT_EQ(pixelOf(0.4, -0.4), 0x0000FFu);
    EXPECT_EQ(pixelOf(0.7, 0), kNativeUIWindowBackground);

    viewer.DestroyNativeObject();
}

} // namespace
