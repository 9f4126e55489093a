#pragma once
// A shown window of ours under the test's own Xvfb with a content widget to place native
// controls in, and the test's XTest connection for clicking and typing at them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "GUI/CGenericWindow.h"
#include "GUI/CWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/TextEditBoxFakes.h"
#include "X11/CLayerInputTest.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

namespace Corvel::Test {

class CControlWindowTest : public CLayerInputTest
{
protected:
    static constexpr int kLeft = 100, kTop = 100, kWidth = 360, kHeight = 140;

    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GUI::EnsureActivationPolicy();
        m_Window.SetStyle(0x21);
        m_Window.SetPosition(Core::C2DPoint(kLeft, kTop));
        m_Window.SetSize(Core::C2DSize(kWidth, kHeight));
        ASSERT_TRUE(m_Window.CreateChild(nullptr));
        m_Content.SetSize(Core::C2DSize(kWidth, kHeight));
        ASSERT_TRUE(m_Content.CreateInWindow(&m_Window));
    }

    void TearDown() override
    {
        m_Window.GetDefaultButtonManager().RemoveAllButtons();
        m_Content.DestroyNativeObject();
        m_Window.DestroyNativeObject();
        CLayerInputTest::TearDown();
    }

    // Shows the window and waits until it is mapped, key and drawn.
    void Show()
    {
        m_Window.SetVisible(true);
        objc_msgSend<void, NativeUI::id>(NativeWindow(), NativeUI::sel_registerName("makeKeyAndOrderFront:"), nullptr);
        ASSERT_TRUE(PumpLayerUntil([&] {
            return objc_msgSend<NativeUI::BOOL>(NativeWindow(), NativeUI::sel_registerName("isKeyWindow")) == NativeUI::YES;
        }));
        DrainLayer();
    }

    NativeUI::id NativeWindow() { return static_cast<NativeUI::id>(m_Window.GetNativeObject()); }
    unsigned long XWindow() { return NativeUI::NativeUIWindowXID(NativeWindow()); }
    NativeUI::id DefaultCell()
    {
        return objc_msgSend<NativeUI::id>(NativeWindow(), NativeUI::sel_registerName("defaultButtonCell"));
    }
    long Pixel(int x, int y)
    {
        DrainLayer();
        return ProbeWindowPixel(m_Input, XWindow(), x, y);
    }
    // A click at a point of the window's content, apart from an earlier one: the second press
    // of a double click reaches no control.
    void ClickAt(int x, int y)
    {
        const auto apart = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        PumpLayerUntil([&] { return std::chrono::steady_clock::now() > apart; });
        ASSERT_TRUE(MovePointer(m_Input, kLeft + x, kTop + y));
        ASSERT_TRUE(ClickButton(m_Input, 1));
        DrainLayer();
    }
    void SavePicture(const char* name)
    {
        const char* folder = std::getenv("CORVEL_TEST_TMP");
        SaveWindowPNG(m_Input, XWindow(), std::string(folder != nullptr ? folder : "/tmp") + "/" + name + ".png");
    }

    GUI::CGenericWindow m_Window;
    CParentWidget m_Content;
};

} // namespace Corvel::Test
