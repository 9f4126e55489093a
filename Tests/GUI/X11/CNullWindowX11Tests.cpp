#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "GUI/CFrameWindow.h"
#include "GUI/CNullWindow.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Platform::CX11Display;

namespace {

using NativeUI::Detail::Sel;

class CNullWindowX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    // Whether the server maps the window's X side.
    bool IsMapped(GUI::CWindow& window)
    {
        Display* display = CX11Display::Get();
        XSync(display, False);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, NativeUIWindowXID(static_cast<id>(window.GetNativeObject())),
                                 &attributes) == 0)
            return false;
        return attributes.map_state != IsUnmapped;
    }
};

} // namespace

TEST_F(CNullWindowX11, ItsNativeWindowIsMarkedHiddenAndHasAContentView)
{
    GUI::CNullWindow window;
    window.SetSize(Core::C2DSize(160, 90));
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(window.IsCreated());
    ASSERT_TRUE(window.CreateWithNativeParent(nullptr));
    id native = static_cast<id>(window.GetNativeObject());
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(GUI::Private::IsNullWindow(native));
    EXPECT_EQ(objc_msgSend<unsigned long>(native, Sel("styleMask")), 3u);
    EXPECT_FALSE(IsMapped(window));
    GUI::IWidget* content = window.GetContentWidget();
    ASSERT_NE(content, nullptr);
    EXPECT_NE(content->GetNativeObject(), nullptr);
    window.DestroyNativeObject();
    EXPECT_FALSE(window.IsCreated());
}

TEST_F(CNullWindowX11, NoWindowIsMadeUnderIt)
{
    GUI::CNullWindow nullWindow;
    ASSERT_TRUE(nullWindow.CreateWithNativeParent(nullptr));
    GUI::CFrameWindow child;
    child.SetSize(Core::C2DSize(50, 50));
    EXPECT_FALSE(child.CreateChild(nullWindow.GetNativeObject()));
    EXPECT_FALSE(child.IsCreated());
    nullWindow.DestroyNativeObject();
}
