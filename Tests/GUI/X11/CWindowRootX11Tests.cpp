#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "GUI/NativePlatform.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/WidgetNativeHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/TestWidget.h"
#include "Tests/GUI/TestWindow.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using Corvel::Test::CTestWidget;
using Corvel::Test::CTestWindow;

namespace {

// A window class of the toolkit's windows: it carries the window back-pointer.
Class ToolkitWindowClass()
{
    static Class cls = [] {
        Class window = Private::OSXAllocateClass("RootTestsWindow", class_getName(NativeUIWindowClass()));
        class_addIvar(window, Private::GetWindowVariableName(), sizeof(void*), 3, "^v");
        Private::OSXRegisterClass(window);
        return window;
    }();
    return cls;
}

// The test's own Xvfb, the layer's connection to it, and a titled window over it held by
// a window root.
class CWindowRootX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Native = NativeUICreateWindow(ToolkitWindowClass(), CGRect{{100, 300}, {200, 100}},
                                        NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
        ASSERT_NE(m_Native, nullptr);
        m_Window.Attach(m_Native);
    }
    void TearDown() override
    {
        m_Window.DestroyNativeObject();
        CLayerDisplayTest::TearDown();
    }

    id ContentView() { return objc_msgSend<id>(m_Native, sel_registerName("contentView")); }

    id m_Native = nullptr;
    CTestWindow m_Window;
};

} // namespace

TEST_F(CWindowRootX11, AWindowResizedFrom200By100To200By150KeepsItsTopEdge)
{
    EXPECT_EQ(m_Window.GetSize(), C2DSize(200, 100));
    const C2DPoint top = m_Window.GetPosition();
    m_Window.SetSize(C2DSize(200, 150));
    EXPECT_EQ(m_Window.GetSize(), C2DSize(200, 150));
    EXPECT_EQ(m_Window.GetClientSize(), C2DSize(200, 150));
    EXPECT_EQ(m_Window.GetPosition(), top);
    EXPECT_EQ(objc_msgSend<CGRect>(m_Native, sel_registerName("frame")).origin.y, 300 - 149 + 99);
}

TEST_F(CWindowRootX11, FittingTo300By200ContentGivesA300By200ContentArea)
{
    const C2DPoint top = m_Window.GetPosition();
    CTestWidget content;
    content.Attach(ContentView());
    m_Window.SetContentWidget(&content, false);
    content.SetSize(C2DSize(300, 200));
    content.FireSizeChanged();
    EXPECT_EQ(m_Window.GetClientSize(), C2DSize(300, 200));
    EXPECT_EQ(Private::GetWindowContentRect(m_Native).width, 300);
    EXPECT_EQ(Private::GetWindowContentRect(m_Native).height, 200);
    EXPECT_EQ(m_Window.GetPosition(), top);
    EXPECT_EQ(GetParentNativeView(ContentView()), nullptr);
    EXPECT_EQ(content.GetNativeParent(), nullptr);
    m_Window.SetContentWidget(nullptr, false);
    content.Attach(nullptr);
}

TEST_F(CWindowRootX11, PositionTitleOpacityAndFocusReachTheWindow)
{
    m_Window.SetPosition(C2DPoint(40, 30));
    EXPECT_EQ(m_Window.GetPosition(), C2DPoint(40, 30));
    EXPECT_EQ(Private::GetWindowScreenPosition(m_Native), C2DPoint(40, 30));
    m_Window.Move(C2DPoint(5, 6));
    EXPECT_EQ(m_Window.GetPosition(), C2DPoint(45, 36));

    m_Window.SetTitle("Gain \xC3\xA9");
    Core::CCharString title;
    Private::GetWindowTitle(m_Native, title);
    EXPECT_STREQ(title, "Gain \xC3\xA9");
    m_Window.SetTitle(nullptr);
    EXPECT_STREQ(m_Window.GetTitle(), "");

    EXPECT_FALSE(m_Window.IsTransparent());
    m_Window.SetOpacity(0.5f);
    EXPECT_TRUE(m_Window.IsTransparent());
    EXPECT_FALSE(Private::IsWindowOpaque(m_Native));

    m_Window.ShowOnTop();
    EXPECT_TRUE(m_Window.HasFocus());
    EXPECT_TRUE(m_Window.IsShown());
    EXPECT_EQ(GUI::GetKeyWindow(), m_Native);
    m_Window.SetVisible(false);
    EXPECT_FALSE(m_Window.IsShown());
    EXPECT_FALSE(m_Window.HasFocus());
    m_Window.SetVisible(true);
    m_Window.BringToFront();
    EXPECT_TRUE(m_Window.HasFocus());
}

TEST_F(CWindowRootX11, AToolkitWindowAnswersTheOpacityHelpers)
{
    // The native class stores itself; this root stands for one.
    Private::SetWindowOwner(m_Native, reinterpret_cast<CWindowBase*>(static_cast<CWindowRoot*>(&m_Window)));
    EXPECT_EQ(CWindowRoot::FromNativeObject(m_Native), &m_Window);
    GUI::SetWindowOpacity(m_Native, 2.0f);
    EXPECT_EQ(m_Window.GetOpacity(), 1.0f);
    GUI::SetWindowOpacity(m_Native, 0.25f);
    EXPECT_EQ(m_Window.GetOpacity(), 0.25f);
    EXPECT_FALSE(GUI::IsWindowOpaque(m_Native));
    Private::SetWindowOwner(m_Native, nullptr);
}

TEST_F(CWindowRootX11, AWidgetInTheWindowTakesTheFocusAndItsWindowsScale)
{
    CTestWidget parent;
    parent.SetPosition(C2DPoint(5, 7));
    CTestWidget widget;
    widget.SetCreatingParent(&parent);
    id view = NativeUICreateView(CGRect{{0, 0}, {20, 10}});
    objc_msgSend<void, id>(ContentView(), sel_registerName("addSubview:"), view);
    widget.Attach(view);
    widget.SetSize(C2DSize(20, 10));
    widget.SetPosition(C2DPoint(10, 10));
    EXPECT_EQ(Private::GetViewPosition(view), C2DPoint(15, 17));
    EXPECT_EQ(widget.GetOwningWindow(), m_Native);
    EXPECT_EQ(widget.GetScaleFactor(), 1.0);

    Private::ShowWindowFront(m_Native);
    widget.SetFocus(true);
    EXPECT_TRUE(widget.HasFocus());
    EXPECT_EQ(widget.GetScreenPosition(), m_Window.GetPosition() + C2DPoint(15, 17));
    widget.DestroyNativeObject();
    objc_msgSend(view, sel_registerName("release"));
}

TEST_F(CWindowRootX11, DestroyingTheNativeObjectClosesAndForgetsTheWindow)
{
    Private::ShowWindowFront(m_Native);
    const unsigned long xid = NativeUIWindowXID(m_Native);
    ASSERT_NE(xid, 0u);
    m_Window.DestroyNativeObject();  // released when closed
    EXPECT_FALSE(m_Window.IsCreated());
    EXPECT_EQ(NativeUIWindowOfXWindow(xid), nullptr);
    EXPECT_EQ(m_Window.GetSize(), C2DSize());
}
