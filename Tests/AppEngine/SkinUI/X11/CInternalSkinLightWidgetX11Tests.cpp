/*
 * Shows a skin's root light widget in a real X11 window and checks its background and right-click
 * action from outside the toolkit. The fixture opens a second connection to the test's X server
 * for sending input, sets up the root widget, then hosts it in an adapter window. Fake input goes
 * out on that connection, Pump lets it arrive, and the action counts its runs in m_Runs for the
 * test to compare.
 */
#include "AppEngine/SkinUI/CInternalSkinLightWidget.h"

#include "DataModel/CAction.h"
#include "Graphics/CColorDrawer.h"
#include "Tests/AppEngine/SkinUI/X11/CAdapterWindow.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <memory>

using namespace Corvel;
namespace CT = Corvel::Test;

namespace {

// A 200 × 120 window at (100, 100) whose content is an adapter over a skin's root light
// widget with a solid background and a right-click action that counts its runs.
class CInternalSkinLightWidgetX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before the server's display name is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
        m_Root.SetBackground(&m_Background);
        m_Root.SetSize(Core::C2DSize(200, 120));
        m_Root.SetRightClickAction(new DataModel::Objects::CAction(new CT::CLambdaCommand([this] { ++m_Runs; })), 1);
        m_Window = std::make_unique<CT::CAdapterWindow>(m_Root, Core::C2DSize(200, 120));
        ASSERT_TRUE(m_Window->IsReady());
    }

    void TearDown() override
    {
        // The window shows m_Root, so it goes while the root widget and the layer display still
        // exist.
        m_Window.reset();
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        CT::CLayerDisplayTest::TearDown();
    }

    void Pump()
    {
        // XSync returns once the server has handled the requests sent on this connection, so the
        // input has taken effect before the layer is drained.
        XSync(m_Input, False);
        CT::DrainLayer();
    }

    // A click of the button at a point of the screen, with Control held when asked.
    void Click(int x, int y, unsigned button, bool control)
    {
        ASSERT_TRUE(CT::MovePointer(m_Input, x, y));
        Pump();
        if (control)
            ASSERT_TRUE(CT::PressKey(m_Input, XK_Control_L, true));
        ASSERT_TRUE(CT::ClickButton(m_Input, button));
        if (control)
            ASSERT_TRUE(CT::PressKey(m_Input, XK_Control_L, false));
        Pump();
    }

    Display* m_Input = nullptr;
    // Declared before m_Root, which is given its address, so it is destroyed after the root.
    Graphics::CColorDrawer m_Background{Core::CColor(30, 120, 200), true};
    AppEngine::CInternalSkinLightWidget m_Root;
    std::unique_ptr<CT::CAdapterWindow> m_Window;
    int m_Runs = 0;
};

} // namespace

TEST_F(CInternalSkinLightWidgetX11, TheWindowShowsTheSkinsBackground)
{
    cairo_surface_t* backing = m_Window->Backing();
    ASSERT_NE(backing, nullptr);
    cairo_surface_flush(backing);
    // The centre of the 200 × 120 content. The colour (30, 120, 200) is 1E, 78, C8 in hex, and a
    // channel may be off by one from rounding.
    const std::uint32_t pixel = CT::PixelAt(backing, 100, 60);
    EXPECT_LE(CT::LargestChannelDifference(pixel, 0xFF1E78C8u), 1) << std::hex << pixel;
    cairo_surface_write_to_png(backing, CT::PicturePath("CInternalSkinLightWidgetX11_background.png").c_str());
}

TEST_F(CInternalSkinLightWidgetX11, AControlClickOrARightClickInTheWindowRunsTheRightClickAction)
{
    ASSERT_TRUE(CT::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    struct Case
    {
        const char* name;
        int x;
        unsigned button;
        bool control;
        // The running total after this click, not the runs it adds: the plain click leaves 0 and
        // the last right click makes 3.
        int runsAfter;
    };
    // The buttons take turns: two quick clicks of one button would make a double click.
    const Case cases[] = {
        {"plain click", 120, 1, false, 0},
        {"right click", 170, 3, false, 1},
        {"control click", 220, 1, true, 2},
        {"right click again", 270, 3, false, 3},
    };
    for (const Case& c : cases)
    {
        // With the window at (100, 100), y 160 is row 60 of the content, and x from 120 to 270 is
        // column 20 to 170.
        Click(c.x, 160, c.button, c.control);
        CT::PumpLayerUntil([&] { return m_Runs >= c.runsAfter; });
        // The wait ends as soon as the total is reached, at once for the plain click, which
        // expects 0. This further pass gives an unwanted extra run the chance to show up in the
        // count.
        Pump();
        EXPECT_EQ(m_Runs, c.runsAfter) << c.name;
    }
}
