#include <gtest/gtest.h>

#include <thread>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include "Platform/NativeUI/NativeCursor.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "X11/CLayerInputTest.h"

using namespace NativeUI;
using Corvel::Platform::CX11Display;

namespace
{

class NativeCursorX11 : public Corvel::Test::CLayerInputTest
{
};

TEST_F(NativeCursorX11, CursorSetWhileAnEmbeddedWindowsHostIsGoneRaisesNoError)
{
    // A plain window of another client stands in for a host's editor window.
    const Window host =
        XCreateSimpleWindow(m_Input, DefaultRootWindow(m_Input), 100, 100, 300, 200, 0, 0, 0xFFFFFF);
    XMapWindow(m_Input, host);
    XSync(m_Input, False);
    id embedded = NativeUICreateEmbeddedWindow(host);
    ASSERT_NE(embedded, nullptr);
    objc_msgSend<void, id>(embedded, sel_registerName("orderFront:"), nullptr);
    XSync(CX11Display::Get(), False);
    id hand = NativeUIFontCursor(XC_hand2);
    ASSERT_NE(hand, nullptr);

    // The host destroys its window before the layer hears of it: Xlib's default handler
    // would end the test at the first error on the layer's connection.
    XDestroyWindow(m_Input, host);
    XSync(m_Input, False);
    objc_msgSend(hand, sel_registerName("set"));
    XSync(CX11Display::Get(), False);
    EXPECT_EQ(NativeUICurrentCursor(), hand);
    ASSERT_TRUE(PumpUntil([&] { return NativeUIWindowXID(embedded) == 0; }));
    objc_msgSend(embedded, sel_registerName("close"));
    XSync(CX11Display::Get(), False);
}

TEST_F(NativeCursorX11, CursorSetOffTheConnectionsThreadChangesNothing)
{
    id hand = NativeUIFontCursor(XC_hand2);
    id arrow = NativeUIFontCursor(XC_left_ptr);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(arrow, nullptr);
    objc_msgSend(arrow, sel_registerName("set"));
    // A script thread holding a cursor made on the main thread.
    std::thread other([hand] { objc_msgSend(hand, sel_registerName("set")); });
    other.join();
    EXPECT_EQ(NativeUICurrentCursor(), arrow);
}

} // namespace
