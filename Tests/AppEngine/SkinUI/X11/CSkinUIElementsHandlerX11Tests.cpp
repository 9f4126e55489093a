#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/AppEngine/SkinUI/ElementsFixture.h"
#include "Tests/AppEngine/SkinUI/EndToEndScene.h"
#include "Tests/AppEngine/SkinUI/X11/CAdapterWindow.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cairo.h>

#include <algorithm>
#include <string>

// For the whole suite (no other file of it defines these): fontconfig links its patterns
// by encoded offsets and cairo keeps a record of each X connection it drew on past the
// finished device, which the leak checker cannot follow; the font libraries fill their
// caches under locks of their own.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

namespace Corvel::AppEngine
{
namespace
{

namespace CT = Corvel::Test;

// The skin's root is the content of a 400 x 200 window at backing scale 2.
class SkinElementsX11 : public CT::TElementsFixture<CT::CLayerDisplayTest>
{
protected:
    void SetUp() override
    {
        CT::TElementsFixture<CT::CLayerDisplayTest>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
    }

    void TearDown() override
    {
        m_Window.reset();
        NativeUI::NativeUISetBackingScaleOverride(0);
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        CT::TElementsFixture<CT::CLayerDisplayTest>::TearDown();
    }

    Display* m_Input = nullptr;
    std::unique_ptr<CT::CAdapterWindow> m_Window;
};

TEST_F(SkinElementsX11, TheWindowOfAParsedSkinShowsTheSceneAsPlainCairoAndPangoDrawIt)
{
    const std::string picturePath = CT::PicturePath(CT::kScenePicture);
    ASSERT_TRUE(CT::WriteScenePicture(picturePath));
    ASSERT_TRUE(Build(CT::SceneMarkup()));
    LayOut();

    NativeUI::NativeUISetBackingScaleOverride(2);
    m_Window = std::make_unique<CT::CAdapterWindow>(root, Core::C2DSize(400, 200));
    ASSERT_TRUE(m_Window->IsReady());
    cairo_surface_t* backing = m_Window->Backing();
    ASSERT_NE(backing, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(backing), 800);
    cairo_surface_write_to_png(backing, CT::PicturePath("SkinElementsX11_window.png").c_str());

    const std::string screenPath = CT::PicturePath("SkinElementsX11_screen.png");
    XSync(m_Input, False);
    CT::DrainLayer();
    ASSERT_TRUE(CT::SaveWindowPNG(m_Input, NativeUI::NativeUIWindowXID(NativeUI::NativeUIKeyWindow()), screenPath));
    cairo_surface_t* screen = cairo_image_surface_create_from_png(screenPath.c_str());
    ASSERT_EQ(cairo_surface_status(screen), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(screen), 800);
    ASSERT_EQ(cairo_image_surface_get_height(screen), 400);

    CT::CSceneReference scene(picturePath);
    ASSERT_TRUE(scene.IsReady());
    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 400);
    cairo_surface_set_device_scale(reference, 2, 2);
    cairo_t* cr = cairo_create(reference);
    scene.Draw(cr, 400, 200);
    cairo_destroy(cr);
    cairo_surface_write_to_png(reference, CT::PicturePath("SkinElementsX11_reference.png").c_str());

    int worstInWindow = 0, worstOnScreen = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x)
        {
            const std::uint32_t expected = CT::PixelAt(reference, x, y);
            worstInWindow = std::max(worstInWindow, CT::LargestChannelDifference(CT::PixelAt(backing, x, y), expected));
            worstOnScreen = std::max(worstOnScreen, CT::LargestChannelDifference(CT::PixelAt(screen, x, y), expected));
        }
    EXPECT_LE(worstInWindow, 1);
    EXPECT_LE(worstOnScreen, 1);
    // The circle's centre on the screen, so that two white pictures cannot agree.
    EXPECT_EQ(CT::PixelAt(screen, 2 * (CT::kSceneCircle.x + 10), 2 * (CT::kSceneCircle.y + 10)), 0xE04010u);
    cairo_surface_destroy(reference);
    cairo_surface_destroy(screen);
}

} // namespace
} // namespace Corvel::AppEngine
