#pragma once
// A test with a titled window of the layer under the test's own Xvfb, its top-left corner at
// a screen point, and a plain parent widget over the window's whole content.
#include <gtest/gtest.h>

#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/TextEditBoxFakes.h"
#include "X11/CLayerInputTest.h"
#include "X11/LayerLoop.h"

namespace Corvel::Test {

class CLayerWindowTest : public CLayerInputTest
{
protected:
    // Where the tests put their window's top-left corner on the screen.
    static constexpr int kWindowLeft = 100, kWindowTop = 100;

    // From SetUp, after the base's.
    void OpenWindow(int left, int top, int width, int height)
    {
        // The clipboard's window comes with the activation.
        GUI::EnsureActivationPolicy();
        const double screenHeight = NativeUI::NativeUIMainScreenFrame().size.height;
        m_Window = NativeUI::NativeUICreateWindow(
            NativeUI::NativeUIWindowClass(),
            CGRect{{double(left), screenHeight - top - height}, {double(width), double(height)}},
            NativeUI::NSWindowStyleMaskTitled);
        ASSERT_NE(m_Window, nullptr);
        NativeUI::objc_msgSend<void, NativeUI::BOOL>(m_Window, Sel("setReleasedWhenClosed:"), NativeUI::NO);
        m_Parent.SetSize(Core::C2DSize(width, height));
        ASSERT_TRUE(m_Parent.Create(NativeUI::objc_msgSend<NativeUI::id>(m_Window, Sel("contentView"))));
    }

    // Brings the window to the front and waits until it is the key window.
    void MakeWindowKey()
    {
        NativeUI::objc_msgSend<void, NativeUI::id>(m_Window, Sel("makeKeyAndOrderFront:"), nullptr);
        ASSERT_TRUE(PumpLayerUntil(
            [&] { return NativeUI::objc_msgSend<NativeUI::BOOL>(m_Window, Sel("isKeyWindow")) == NativeUI::YES; }));
    }

    // From TearDown, after the window's widgets have let go of their views.
    void CloseWindow()
    {
        m_Parent.DestroyNativeObject();
        if (m_Window != nullptr) {
            NativeUI::objc_msgSend(m_Window, Sel("close"));
            NativeUI::objc_msgSend(m_Window, Sel("release"));
            m_Window = nullptr;
        }
    }

    static NativeUI::SEL Sel(const char* name) { return NativeUI::sel_registerName(name); }

    NativeUI::id m_Window = nullptr;
    CParentWidget m_Parent;
};

} // namespace Corvel::Test
