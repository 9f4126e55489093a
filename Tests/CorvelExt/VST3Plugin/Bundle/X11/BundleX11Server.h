#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <vector>

#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"
#include "X11/CXvfbServer.h"
#include "X11/XTestInput.h"

namespace Corvel::Test::VST3Host
{

// The tests' own connections ask about windows that the bundle may destroy meanwhile (a
// menu closing, a view going): such a request fails, its call returning 0, instead of
// Xlib's default handler ending the program. Errors on any other connection (the bundle's)
// go to the handler set before. Installed once, before the bundle runs, so that the
// bundle's own error traps find it and put it back.
class CTestConnections
{
public:
    static void InstallHandler() { s_Previous = XSetErrorHandler(&Handle); }

    static Display* Open(const char* name)
    {
        Display* display = XOpenDisplay(name);
        for (std::atomic<Display*>& slot : s_Displays)
        {
            Display* empty = nullptr;
            if (display != nullptr && slot.compare_exchange_strong(empty, display))
                break;
        }
        return display;
    }

    static void Close(Display* display)
    {
        if (display == nullptr)
            return;
        for (std::atomic<Display*>& slot : s_Displays)
        {
            Display* expected = display;
            slot.compare_exchange_strong(expected, nullptr);
        }
        XCloseDisplay(display);
    }

private:
    static int Handle(Display* display, XErrorEvent* error)
    {
        for (const std::atomic<Display*>& slot : s_Displays)
            if (slot.load() == display)
                return 0;
        return s_Previous != nullptr ? s_Previous(display, error) : 0;
    }

    static inline std::atomic<Display*> s_Displays[8] = {};
    static inline XErrorHandler s_Previous = nullptr;
};

// One Xvfb for the whole program, shared by every file of the suite, since the bundle keeps
// its connection: it stops after the last test, when nothing calls the bundle any more.
inline CXvfbServer* g_Server = nullptr;

class CBundleX11ServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CTestConnections::InstallHandler();
        g_Server = new CXvfbServer;
        if (g_Server->Start())
            g_Server->Export();
    }
    void TearDown() override
    {
        delete g_Server;
        g_Server = nullptr;
    }
};

inline ::testing::Environment* const g_BundleX11Environment =
    ::testing::AddGlobalTestEnvironment(new CBundleX11ServerEnvironment);

// How many children the window has; 0 when it is gone.
inline std::size_t ChildCount(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        XFree(children);
    return count;
}

// Top-level windows that the server shows, the host's own left out.
inline std::size_t ViewableTopLevels(Display* display, const std::vector<Window>& hostWindows)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    std::size_t viewable = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        bool host = false;
        for (Window window : hostWindows)
            host = host || children[i] == window;
        XWindowAttributes attributes{};
        if (!host && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            ++viewable;
    }
    if (children != nullptr)
        XFree(children);
    return viewable;
}

// A left-button drag dy px down from the screen point (x, y), in steps of 5 px as a hand
// moves, the host's loop serving the editor between them; false when a step is refused.
inline bool DragDown(Display* display, CPlugFrame& frame, int x, int y, int dy)
{
    using namespace std::chrono_literals;
    if (!MovePointer(display, x, y))
        return false;
    frame.RunFor(50ms);
    if (!PressButton(display, 1, true))
        return false;
    frame.RunFor(50ms);
    for (int step = 5; step <= dy; step += 5)
    {
        if (!MovePointer(display, x, y + step))
            return false;
        frame.RunFor(30ms);
    }
    return PressButton(display, 1, false);
}

// A bundle's test as a host on the suite's Xvfb: skipped where Xvfb is not installed,
// failed where it would not start; m_Input is the host's connection, for its windows and
// the input it sends.
template <class TBundleFixture>
class TBundleX11Test : public TBundleFixture
{
protected:
    using TBundleFixture::TBundleFixture;

    void SetUp() override
    {
        if (!g_Server->IsRunning())
        {
            if (!g_Server->IsInstalled())
                GTEST_SKIP() << g_Server->GetFailure();
            FAIL() << g_Server->GetFailure();
        }
        TBundleFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        m_Input = CTestConnections::Open(g_Server->GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
    }

    // The host's windows go after the bundle, whose windows may still be inside them.
    void TearDown() override
    {
        TBundleFixture::TearDown();
        for (Window window : HostWindows())
            if (window != 0)
                XDestroyWindow(m_Input, window);
        CTestConnections::Close(m_Input);
    }

    // The host's top-level windows made on m_Input; 0 for one not made.
    virtual std::vector<Window> HostWindows() const = 0;

    std::size_t ChildCount(Window window) const { return VST3Host::ChildCount(m_Input, window); }
    std::size_t ViewableTopLevels() const { return VST3Host::ViewableTopLevels(m_Input, HostWindows()); }

    Display* m_Input = nullptr;
};

} // namespace Corvel::Test::VST3Host
