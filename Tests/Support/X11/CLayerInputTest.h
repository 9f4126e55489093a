#pragma once
// A test with its own Xvfb, the layer's connection to it and a second connection of the test's
// (for XTest input and for asking the server what the layer did); both close after the test.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

namespace Corvel::Test {

class CLayerInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CORVEL_START_XVFB(m_Server);
        m_Server.Export();
        ASSERT_TRUE(Platform::CX11Display::Open());
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
        s_Input = m_Input;
        s_PreviousHandler = XSetErrorHandler(&IgnoreInputErrors);
        ASSERT_TRUE(HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    }
    void TearDown() override
    {
        NativeUI::NativeUISetBackingScaleOverride(0);
        if (m_Input != nullptr) {
            XSetErrorHandler(s_PreviousHandler);
            s_Input = nullptr;
            XCloseDisplay(m_Input);
        }
        RunQueuedRequests();
        Platform::CX11Display::Close();
    }

    static bool PumpUntil(const std::function<bool()>& done) { return PumpLayerUntil(done); }
    static void Drain() { DrainLayer(); }

    CXvfbServer m_Server;
    Display* m_Input = nullptr;

private:
    // The test's connection asks about the layer's windows, which the layer may have destroyed
    // meanwhile: such a request fails (its call returns 0) instead of ending the process. The
    // layer's own connection keeps the handler it had.
    static int IgnoreInputErrors(Display* display, XErrorEvent* error)
    {
        if (display == s_Input)
            return 0;
        return s_PreviousHandler != nullptr ? s_PreviousHandler(display, error) : 0;
    }

    static inline Display* s_Input = nullptr;
    static inline XErrorHandler s_PreviousHandler = nullptr;
};

} // namespace Corvel::Test
