/*
 * Loads skins from text into a skin widget, shows them in a titled window and checks single pixels
 * of what was drawn. A test calls Open once, then Picture for the window's backing surface, which
 * is also saved as a PNG. Find reaches objects of the loaded skin's model by name, so a test can
 * change a value or run an action between two pictures. One test covers a canvas script that draws
 * with cairo-like paths, the other a scripted OpenGL object.
 */
#include "AppEngine/SkinUI/CGUISkinWidget.h"

#include "AppEngine/ISkinModel.h"
#include "DataModel/IConstAction.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Tests/AppEngine/SkinUI/FindSkinObject.h"
#include "Tests/AppEngine/SkinUI/X11/TitledWindow.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "X11/LayerLoop.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel;
namespace CT = Corvel::Test;

namespace
{

// A skin loaded from text into a skin widget, shown in a titled window of its size.
class SkinScriptsX11 : public CT::CLayerDisplayTest
{
protected:
    void TearDown() override
    {
        // The widget is attached to the window's content view, so it is destroyed before the
        // window is released. The window is still null if a test stopped before Open created it.
        m_Widget.reset();
        if (m_Window != nullptr)
            NativeUI::objc_msgSend(m_Window, NativeUI::sel_registerName("release"));
        CT::CLayerDisplayTest::TearDown();
    }

    void Open(const char* skin, Core::C2DSize size)
    {
        // The skin is loaded before the widget is attached, and the window is shown last, with its
        // content in place. A failed assertion here leaves only Open, so the tests check the
        // picture for null themselves.
        ASSERT_TRUE(m_Widget->LoadSkin(skin, false, 1.0));
        m_Window = CT::NewTitledWindow(size);
        ASSERT_NE(m_Window, nullptr);
        ASSERT_TRUE(m_Widget->Attach(CT::ContentViewOf(m_Window)));
        CT::ShowTitledWindow(m_Window);
    }

    // The window's picture, saved under the name for a look.
    cairo_surface_t* Picture(const char* name)
    {
        // Pending layer work is handled first, then the window is drawn at once, so the backing
        // holds the current state and not that of an earlier pass.
        CT::DrainLayer();
        NativeUI::NativeUIDisplayWindow(m_Window, true);
        cairo_surface_t* backing = NativeUI::NativeUIWindowBacking(m_Window);
        if (backing == nullptr)
            return nullptr;
        // Cairo may hold back drawing, so the surface is flushed before its pixels are read
        // directly.
        cairo_surface_flush(backing);
        cairo_surface_write_to_png(backing, CT::PicturePath(name).c_str());
        return backing;
    }

    template <class T> T* Find(const char* name)
    {
        return CT::FindSkinObject<T>(m_Widget->GetSkinData().GetSkinModel(), name);
    }

    std::unique_ptr<AppEngine::CGUISkinWidget> m_Widget = std::make_unique<AppEngine::CGUISkinWidget>();
    NativeUI::id m_Window = nullptr;
};

// The script draws its rectangle without setting a colour, so the fill shows the canvas's
// text_color. The requires list names the objects that the test looks up with Find.
const char kCanvasSkin[] = R"(<SKIN background_color="#FFFFFF" width="100" height="60" show_messages="false">
  <CANVAS id="c" width="100" height="60" text_color="#FF0000"
    requires="c.text_color.r;c.text_color.g;c.text_color.b;c.Invalidate"
    render_script="Cv::Graphics::Context@ g = Cv::Graphics::GetCurrentContext();
                   g.path.Clear(); g.path.Rectangle(5, 5, 10, 10); g.FillPath();"/>
</SKIN>)";

TEST_F(SkinScriptsX11, ACanvasInAWindowRedrawsInItsNewTextColourWhenInvalidated)
{
    Open(kCanvasSkin, Core::C2DSize(100, 60));
    cairo_surface_t* red = Picture("SkinScriptsX11_canvas_red.png");
    ASSERT_NE(red, nullptr);
    // The rectangle starts at 5 and is 10 wide, so it covers pixels 5 to 14: (14, 14) is its last
    // red pixel and (15, 15) is white background. The mask drops the alpha byte.
    EXPECT_EQ(CT::PixelAt(red, 5, 5) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(CT::PixelAt(red, 14, 14) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(CT::PixelAt(red, 15, 15) & 0xFFFFFFu, 0xFFFFFFu);

    const char* const components[] = {"c.text_color.r", "c.text_color.g", "c.text_color.b"};
    const double green[] = {0.0, 1.0, 0.0};
    // The colour is changed one component at a time, from (1, 0, 0) to (0, 1, 0).
    for (int i = 0; i < 3; ++i)
    {
        auto* param = Find<AppEngine::ISkinModel::ICaptureParam>(components[i]);
        ASSERT_NE(param, nullptr) << components[i];
        param->SetValue(green[i]);
    }
    auto* invalidate = Find<DataModel::Objects::IConstAction>("c.Invalidate");
    ASSERT_NE(invalidate, nullptr);
    // The second picture is taken after this runs, so it shows the script drawn again with the new
    // components.
    const_cast<DataModel::Objects::IConstAction*>(invalidate)->Execute();
    cairo_surface_t* green2 = Picture("SkinScriptsX11_canvas_green.png");
    ASSERT_NE(green2, nullptr);
    EXPECT_EQ(CT::PixelAt(green2, 5, 5) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(CT::PixelAt(green2, 15, 15) & 0xFFFFFFu, 0xFFFFFFu);
}

// The quad spans -0.5 to 0.5 in x and y at z 0, in pure blue, which differs from the #202020
// background in the pixel checks.
const char kQuadSkin[] = R"(<SKIN background_color="#202020" width="200" height="120" show_messages="false">
  <VIEW_3D id="v" width="200" height="120">
    <GL_OBJECT_3D id="quad" render_script="glBegin(GL_QUADS); glColor3f(0.0f, 0.0f, 1.0f);
      glVertex3f(-0.5f, -0.5f, 0.0f); glVertex3f(0.5f, -0.5f, 0.0f);
      glVertex3f(0.5f, 0.5f, 0.0f); glVertex3f(-0.5f, 0.5f, 0.0f); glEnd();"/>
  </VIEW_3D>
</SKIN>)";

TEST_F(SkinScriptsX11, AScriptedObjectsQuadShowsInTheViewsPicture)
{
    Open(kQuadSkin, Core::C2DSize(200, 120));
    cairo_surface_t* picture = Picture("SkinScriptsX11_gl_quad.png");
    ASSERT_NE(picture, nullptr);
    // The camera at z -2 looks at the quad's centre in the middle of the view; its corners
    // lie well inside the view.
    EXPECT_EQ(CT::PixelAt(picture, 100, 60) & 0xFFFFFFu, 0x0000FFu);
    // Two opposite corners of the 200 × 120 view must not be blue, so a view filled entirely with
    // the quad's colour would fail.
    EXPECT_NE(CT::PixelAt(picture, 3, 3) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_NE(CT::PixelAt(picture, 196, 116) & 0xFFFFFFu, 0x0000FFu);
}

} // namespace
