#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"
#include "X11/CXvfbServer.h"
#include "X11/XTestInput.h"

namespace Corvel::Test::VST3Host
{

// One Xvfb for the whole program, shared by every file of the suite, since the bundle keeps
// its connection: it stops after the last test, when nothing calls the bundle any more.
inline CXvfbServer* g_Server = nullptr;

class CBundleX11ServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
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
        m_Input = XOpenDisplay(g_Server->GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
    }

    // The host's windows go after the bundle, whose windows may still be inside them.
    void TearDown() override
    {
        TBundleFixture::TearDown();
        for (Window window : HostWindows())
            if (window != 0)
                XDestroyWindow(m_Input, window);
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
    }

    // The host's top-level windows made on m_Input; 0 for one not made.
    virtual std::vector<Window> HostWindows() const = 0;

    std::size_t ChildCount(Window window) const { return VST3Host::ChildCount(m_Input, window); }
    std::size_t ViewableTopLevels() const { return VST3Host::ViewableTopLevels(m_Input, HostWindows()); }

    Display* m_Input = nullptr;
};

} // namespace Corvel::Test::VST3Host
