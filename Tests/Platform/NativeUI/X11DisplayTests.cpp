#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "X11/CXvfbServer.h"
#include "X11/XTestInput.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"

namespace Corvel {
namespace {

using Platform::CX11Display;
using Platform::CX11MainLoop;

class CKeyRecorder : public Platform::IX11EventHandler
{
public:
    void HandleX11Event(XEvent& event) override
    {
        if (event.type == KeyPress)
        {
            lastKeysym = XLookupKeysym(&event.xkey, 0);
            ++keyPresses;
            CX11MainLoop::GetMain().Stop();
        }
    }
    KeySym lastKeysym = NoSymbol;
    int keyPresses = 0;
};

TEST(CX11Display, WithoutADisplayNothingOpens)
{
    unsetenv("DISPLAY");
    GUI::EnsureActivationPolicy();
    EXPECT_EQ(CX11Display::Get(), nullptr);
    EXPECT_EQ(CX11MainLoop::GetMain().GetX11Descriptor(), -1);
}

TEST(CX11Display, OpensTheTestsOwnXvfbOnceAndTheLoopWakesOnAnXTestKey)
{
    ::Corvel::Test::CXvfbServer server;
    CORVEL_START_XVFB(server);
    server.Export();

    GUI::EnsureActivationPolicy();
    Display* display = CX11Display::Get();
    ASSERT_NE(display, nullptr);
    GUI::EnsureActivationPolicy();
    EXPECT_EQ(CX11Display::Get(), display);  // once

    // Not from another thread.
    Display* seenElsewhere = display;
    std::thread([&] { seenElsewhere = CX11Display::Get(); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);

    // A plain window that takes keys, with the focus and the pointer inside it.
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 200, 120, 0, 0,
                                              0x2060C0);
    XSelectInput(display, window, KeyPressMask | ExposureMask | StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);

    // The helper's own connection drives the input, as a person at the keyboard.
    Display* input = XOpenDisplay(server.GetDisplayName().c_str());
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(::Corvel::Test::HasXTest(input));
    ASSERT_TRUE(::Corvel::Test::MovePointer(input, 150, 150));

    const std::string folder = std::getenv("CORVEL_TEST_TMP") ? std::getenv("CORVEL_TEST_TMP") : "/tmp";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string picture = folder + "/x11-display-window.png";
    EXPECT_TRUE(::Corvel::Test::SaveWindowPNG(input, 0, picture));
    EXPECT_EQ(::Corvel::Test::ProbeWindowPixel(input, 0, 150, 150), 0x2060C0);

    CKeyRecorder recorder;
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    loop.AddEventHandler(&recorder);
    // Drain mapping and expose events first: the key must be what wakes the loop.
    while (loop.RunOnce())
    {
    }
    ASSERT_TRUE(::Corvel::Test::TypeKey(input, XK_a));
    const auto started = std::chrono::steady_clock::now();
    loop.Run(Platform::kRunLoopDefaultMode);  // blocks in poll until the key arrives
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    loop.RemoveEventHandler(&recorder);
    EXPECT_EQ(recorder.keyPresses, 1);
    EXPECT_EQ(recorder.lastKeysym, static_cast<KeySym>(XK_a));

    XCloseDisplay(input);
    XDestroyWindow(display, window);
    CX11Display::Close();
    EXPECT_EQ(CX11Display::Get(), nullptr);
    server.Stop();
}

} // namespace
} // namespace Corvel
