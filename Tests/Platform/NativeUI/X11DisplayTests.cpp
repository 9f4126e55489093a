/*
 * Checks the process's X connection and the main loop that serves it. The connection must open
 * once, be handed only to the main thread and be absent without a display; the loop must wake on a
 * key typed through a second connection. The last test shows that idle passes cost no X request
 * and no allocation, while posted work, due timers and unflushed requests still count as work and
 * are dealt with in one pass.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "X11/CXvfbServer.h"
#include "X11/XTestInput.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Tests/Support/CountingAllocator.h"

namespace Corvel {
namespace {

using Platform::CX11Display;
using Platform::CX11MainLoop;

// Stops the main loop from inside the key event, which is what lets the blocking `Run` in the test
// return. Index 0 asks for the key's unshifted symbol, so typing `XK_a` records `XK_a`.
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
    // `seenElsewhere` starts out as the real display, so a null afterwards must have come from the
    // call on the other thread.
    std::thread([&] { seenElsewhere = CX11Display::Get(); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);

    // A plain window that takes keys, with the focus and the pointer inside it.
    const int screen = DefaultScreen(display);
    // Covers x 100 to 299 and y 100 to 219, so the point 150,150 used below for the pointer and
    // the pixel lies inside it. The background colour is the value that the probe expects.
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 200, 120, 0, 0,
                                              0x2060C0);
    XSelectInput(display, window, KeyPressMask | ExposureMask | StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
    // X refuses the focus with an error for a window that is not viewable, so the mapping has to
    // come first.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // The key will come over another connection, and the server keeps no order between
    // connections. Without this wait the key could arrive before the focus is set.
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
    // The recorder is a local object, so it must be taken off the loop, which lives on, before the
    // test ends.
    loop.RemoveEventHandler(&recorder);
    EXPECT_EQ(recorder.keyPresses, 1);
    EXPECT_EQ(recorder.lastKeysym, static_cast<KeySym>(XK_a));

    XCloseDisplay(input);
    XDestroyWindow(display, window);
    CX11Display::Close();
    EXPECT_EQ(CX11Display::Get(), nullptr);
    server.Stop();
}

// A host may call the loop on every turn of its own: with nothing pending a call returns
// without a request to the server and without allocating, and what is pending still runs.
TEST(CX11MainLoop, ACallWithNothingPendingMakesNoXRequestAndAllocatesButPendingWorkRuns)
{
    ::Corvel::Test::CXvfbServer server;
    CORVEL_START_XVFB(server);
    server.Export();
    GUI::EnsureActivationPolicy();
    Display* display = CX11Display::Get();
    ASSERT_NE(display, nullptr);
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    Platform::CThreadRunLoop& runLoop = loop.GetRunLoop();
    // Puts a request in the output buffer, so that the draining below has something to flush
    // before the loop can count as idle.
    XNoOp(display);
    while (loop.RunOnce())
    {
    }
    EXPECT_FALSE(loop.HasWork(loop.GetCurrentMode()));

    // Xlib counts requests on the client side, so reading this number sends nothing. If it is the
    // same after a thousand passes, none of them issued a request.
    const unsigned long serial = NextRequest(display);
    {
        ::Corvel::Test::CAllocationCounter allocations;
        for (int i = 0; i < 1000; ++i)
            EXPECT_FALSE(loop.RunOnce());
        EXPECT_EQ(allocations.GetCount(), 0u);
    }
    EXPECT_EQ(NextRequest(display), serial);

    struct CRan : Platform::IRunLoopRequest
    {
        int& runs;
        explicit CRan(int& count) : runs(count) {}
        void Perform() override { ++runs; }
    };
    int posted = 0;
    int fired = 0;
    // Due in one hour, so it stays quiet during the first case. The second case moves the clock
    // two hours ahead, which makes it an hour overdue without any waiting.
    Platform::CRunLoopTimer timer(runLoop.Now() + std::chrono::hours(1), 0.0,
                                  [](void* count) { ++*static_cast<int*>(count); }, &fired);
    runLoop.AddTimer(&timer, Platform::kRunLoopCommonModes);
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<bool()> ran;
    } cases[] = {
        {"a request posted from another thread",
         [&] { std::thread([&] { runLoop.Perform(new CRan(posted)); }).join(); }, [&] { return posted == 1; }},
        {"a timer come due", [&] { runLoop.SetClockOffsetForTesting(std::chrono::hours(2)); },
         [&] { return fired == 1; }},
        {"a request written but not flushed", [&] { XNoOp(display); }, [] { return true; }},
    };
    for (const auto& pending : cases)
    {
        SCOPED_TRACE(pending.what);
        // The posting thread is joined inside `make`, so its request is surely queued when
        // `HasWork` is asked.
        pending.make();
        EXPECT_TRUE(loop.HasWork(loop.GetCurrentMode()));
        loop.RunOnce();
        EXPECT_TRUE(pending.ran());
        // For the unflushed request this is the real check: it has no counter, so only `HasWork`
        // turning false shows that the pass flushed it.
        EXPECT_FALSE(loop.HasWork(loop.GetCurrentMode()));
    }
    // The main loop is shared by the whole process, so the shifted clock would otherwise carry
    // over into later tests.
    runLoop.SetClockOffsetForTesting({});
    CX11Display::Close();
    server.Stop();
}

} // namespace
} // namespace Corvel
