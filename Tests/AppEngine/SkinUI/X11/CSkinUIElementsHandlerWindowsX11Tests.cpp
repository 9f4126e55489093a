/*
 * Checks how skin windows are shown, hidden, placed and made modal on a real X display. The first
 * fixture drives a window controller directly over a window that records modal requests, with a
 * creating command in the controller's open list. The second builds a whole skin from markup,
 * clicks its button through XTest and follows the action to the "w.visible" parameter and on to a
 * separate X window. Results of input and moves arrive through the event loop, so the tests drain
 * or pump the layer before they check them.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/SkinUI/CWindowController.h"
#include "DataModel/CAction.h"
#include "GUI/CGenericWindow.h"
#include "GUI/CWindowRoot.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/AppEngine/SkinUI/ElementsFixture.h"
#include "Tests/AppEngine/SkinUI/X11/CAdapterWindow.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace CT = Corvel::Test;

// Records the modal requests instead of starting modal loops.
class CRecordingWindow : public GUI::CGenericWindow
{
public:
    // Does not call the base, so no modal loop can block the test; the order of the requests is
    // kept.
    void SetModal(bool modal) override { modalRequests.push_back(modal); }
    std::vector<bool> modalRequests;
};

// An opening of the content list: makes the window, as the skin's queued opening does.
class CCreateCommand : public Core::TIReturnCommand<bool>
{
public:
    explicit CCreateCommand(GUI::CGenericWindow& window) : m_Window(window) {}
    // A window that already exists counts as success, so running the open list again does not
    // create it twice.
    bool Execute() override { return m_Window.IsCreated() || m_Window.CreateChild(nullptr); }

private:
    GUI::CGenericWindow& m_Window;
};

class WindowControllerX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Window.SetStyle(GUI::CWindow::kClosable | GUI::CWindow::kTitled);
        m_Window.SetSize(Core::C2DSize(120, 80));
        m_Window.SetPosition(Core::C2DPoint(300, 250));
        m_Controller.GetOpenList().AddCommand(new CCreateCommand(m_Window));
    }

    void TearDown() override
    {
        // The controller lets go of the window before its native object is destroyed.
        m_Controller.Disconnect();
        m_Window.DestroyNativeObject();
        CT::CLayerDisplayTest::TearDown();
    }

    CRecordingWindow m_Window;
    // Takes the address of m_Window, which must therefore stay declared above it; destruction in
    // reverse order also ends the controller first.
    CWindowController m_Controller{&m_Window};
};

TEST_F(WindowControllerX11, AModalWindowStaysHiddenUntilShownAndThenTurnsModal)
{
    // As the element reads "modal" and "visible": a modal window starts hidden.
    m_Controller.SetVisible(true);
    m_Controller.SetVisible(false);
    m_Controller.SetModal(true);
    // While hidden, opening returns false and the creating command has not run, so there is
    // neither a native window nor a modal request.
    EXPECT_FALSE(m_Controller.OnWindowOpened()) << "a hidden window is made when first shown";
    EXPECT_FALSE(m_Window.IsCreated());
    EXPECT_TRUE(m_Window.modalRequests.empty());

    // The first showing is what creates the window, and only then is modality requested, once.
    m_Controller.SetVisible(true);
    CT::DrainLayer();
    ASSERT_TRUE(m_Window.IsCreated());
    EXPECT_TRUE(m_Window.IsVisible());
    EXPECT_EQ(m_Window.modalRequests, std::vector<bool>({true}));

    m_Controller.SetVisible(false);
    // Hiding takes the modality back, which adds a false after the earlier true.
    EXPECT_EQ(m_Window.modalRequests, std::vector<bool>({true, false}));
    EXPECT_FALSE(m_Window.IsVisible());
}

TEST_F(WindowControllerX11, ASetLeftEdgeAloneMovesTheWindowAndKeepsItsTop)
{
    // Only the left edge is set; the top stays unset, so the 250 given in SetUp has to survive the
    // showing.
    m_Controller.SetHPosition(100);
    ASSERT_TRUE(m_Controller.OnWindowOpened());
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return m_Window.GetPosition().x == 100; }))
        << m_Window.GetPosition().x << ", " << m_Window.GetPosition().y;
    EXPECT_EQ(m_Window.GetPosition().y, 250);
    // From the showing on, the window's own coordinates are followed.
    EXPECT_EQ(m_Controller.GetVPosition(), 250.0);

    // Moves of the shown window are followed, halves rounded away from zero.
    m_Controller.SetVPosition(180.5);
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return m_Window.GetPosition().y == 181; }));
    EXPECT_EQ(m_Controller.GetHPosition(), 100.0);
}

TEST_F(WindowControllerX11, HidingWithResetPositionOnCloseLetsTheNextShowingKeepTheWindowsPlace)
{
    m_Controller.SetResetPositionOnClose(true);
    m_Controller.SetHPosition(100);
    ASSERT_TRUE(m_Controller.OnWindowOpened());
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return m_Window.GetPosition().x == 100; }));
    m_Controller.SetVisible(false);
    // The hiding has dropped the stored 100, so nothing is left to impose on the next showing.
    EXPECT_EQ(m_Controller.GetHPosition(), CWindowController::kUnsetPosition);
    // Moves the hidden window elsewhere: a remembered left edge would bring it back to x = 100
    // instead of leaving it at 40.
    m_Window.SetPosition(Core::C2DPoint(40, 60));
    CT::DrainLayer();
    m_Controller.SetVisible(true);
    CT::DrainLayer();
    EXPECT_EQ(m_Window.GetPosition().x, 40);
    EXPECT_EQ(m_Window.GetPosition().y, 60);
}

// A skin whose root shows in a window of its own, with the skin's "show" action.
class SkinWindowsX11 : public CT::TElementsFixture<CT::CLayerDisplayTest>
{
protected:
    void SetUp() override
    {
        CT::TElementsFixture<CT::CLayerDisplayTest>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A connection of the test's own, used to send input and to look at windows from outside
        // the toolkit.
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
        ASSERT_TRUE(CT::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
        // With a scale of 1, points and pixels are the same, so the markup's sizes can serve as
        // screen and pixel coordinates below. It is set before the window is made.
        NativeUI::NativeUISetBackingScaleOverride(1);
        m_Root = std::make_unique<CT::CAdapterWindow>(root, Core::C2DSize(400, 200));
        ASSERT_TRUE(m_Root->IsReady());
        // The markup's action="show" names this entry, so it has to be in the model before a test
        // builds its skin.
        skin.GetModel().AddAction("show", &m_Show, nullptr, 0);
    }

    void TearDown() override
    {
        // The skin is cleared while the root window and the display are still there; the base
        // TearDown comes last.
        skin.Clear();
        m_Root.reset();
        NativeUI::NativeUISetBackingScaleOverride(0);
        // GoogleTest runs TearDown even after SetUp was skipped or failed, so the connection may
        // never have been opened.
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        CT::TElementsFixture<CT::CLayerDisplayTest>::TearDown();
    }

    // Links the build and opens what it queued, as a skin that starts.
    bool Start()
    {
        Containers::CNamedAttributes none;
        if (!handler.ReadSkinRootAttributes(none) || !handler.FinishSkin())
            return false;
        // The open list is activated and run only after the build is finished, when the windows it
        // opens are linked to their parameters.
        skin.GetOpenList().SetActive(true);
        skin.GetOpenList().Execute();
        CT::DrainLayer();
        return true;
    }

    // The toolkit window of a top-level X window with that title, or null.
    GUI::CGenericWindow* FindWindowTitled(const char* title)
    {
        Window rootWindow = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // XQueryTree returns 0 on failure, and then there is no child list to free.
        if (XQueryTree(m_Input, DefaultRootWindow(m_Input), &rootWindow, &parent, &children, &count) == 0)
            return nullptr;
        GUI::CGenericWindow* found = nullptr;
        for (unsigned int i = 0; i < count && found == nullptr; ++i)
        {
            // The cast gives null for a window root of another class, and the loop passes over it.
            auto* window = dynamic_cast<GUI::CGenericWindow*>(
                GUI::CWindowRoot::FromNativeObject(NativeUI::NativeUIWindowOfXWindow(children[i])));
            // The null test has to come first, since a std::string cannot be built from a null
            // title.
            if (window != nullptr && window->GetTitle() != nullptr && std::string(window->GetTitle()) == title)
                found = window;
        }
        // Xlib allocates the list, so it is freed here whether or not a window matched; it is null
        // when there are no children.
        if (children != nullptr)
            XFree(children);
        return found;
    }

    Display* m_Input = nullptr;
    std::unique_ptr<CT::CAdapterWindow> m_Root;
    // Looks the parameter up when the action runs, not when the fixture is made, as the skin is
    // not built yet at that point.
    CT::CLambdaCommand m_ShowCommand{[this] {
        if (auto* visible = Param("w.visible"))
            visible->SetValue(1.0);
    }};
    DataModel::Objects::CAction m_Show{&m_ShowCommand, 0};
};

TEST_F(SkinWindowsX11, AClickOnAnActionButtonOpensTheSkinsWindowAsAnXWindowOfItsOwn)
{
    Require("w.visible");
    Require("w.h_position");
    ASSERT_TRUE(Build(R"(<INVISIBLE_ACTION_BUTTON action="show" width="100" height="40"/>)"
                      R"(<WINDOW id="w" visible="false" title="Cab" h_position="520" v_position="140">)"
                      R"(<WIDGET width="160" height="90" background_color="#2060C0"/></WINDOW>)"))
        << Depths();
    ASSERT_TRUE(Start()) << ::testing::PrintToString(Errors());
    EXPECT_EQ(Param("w.visible")->GetValue(), 0.0);

    // The button sits at the root window's top-left corner, at (100, 100) on the screen.
    ASSERT_TRUE(CT::MovePointer(m_Input, 100 + 50, 100 + 20));
    // The click runs "show", which sets w.visible to 1; the test itself does not touch the
    // parameter before that.
    ASSERT_TRUE(CT::ClickButton(m_Input, 1));
    XSync(m_Input, False);
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return Param("w.visible")->GetValue() == 1.0; }));

    GUI::CGenericWindow* window = FindWindowTitled("Cab");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsCreated());
    EXPECT_STREQ(window->GetTitle(), "Cab");
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return window->GetPosition().x == 520; }));
    EXPECT_EQ(window->GetPosition().y, 140);
    // The parameter agrees with the window's real left edge, not just with the markup.
    EXPECT_EQ(Param("w.h_position")->GetValue(), 520.0);

    auto* nativeWindow = static_cast<NativeUI::id>(window->GetNativeObject());
    const unsigned long xid = NativeUI::NativeUIWindowXID(nativeWindow);
    ASSERT_NE(xid, 0ul);
    // Differs from the root's X window, so the skin's window is not merely drawn inside the root.
    EXPECT_NE(xid, NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(root.GetOwningWindow())));
    // (80, 45) is the centre of the 160 x 90 widget, read from the X window itself and therefore
    // only right once the drawing has reached the server.
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return CT::ProbeWindowPixel(m_Input, xid, 80, 45) == 0x2060C0; }))
        << std::hex << CT::ProbeWindowPixel(m_Input, xid, 80, 45);
    // Pictures are saved only when the variable names a folder; otherwise the test writes none.
    if (const char* shots = std::getenv("CORVEL_TEST_SCREENSHOTS"))
        EXPECT_TRUE(CT::SaveWindowPNG(m_Input, xid, std::string(shots) + "/skin-window.png"));

    // Hidden again through its object, the window leaves the screen.
    Param("w.visible")->SetValue(0.0);
    CT::DrainLayer();
    EXPECT_FALSE(window->IsVisible());
}

} // namespace
} // namespace Corvel::AppEngine
