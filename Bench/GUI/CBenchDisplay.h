#pragma once
// The Xvfb of a GUI benchmark with the layer's connection to it and a connection of the
// benchmark's own (sending events, or drawing the yardstick), closed in reverse order.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

#include "Bench/Support/PairedTimes.h"

#include "Platform/NativeUI/X11Display.h"
#include "X11/CXvfbServer.h"

namespace Corvel::Bench {

class CBenchDisplay
{
public:
    // A skipped benchmark when no server could be started.
    CBenchDisplay(benchmark::State& state, const char* screen = "1280x800x24")
    {
        if (!m_Server.Start(screen)) {
            state.SkipWithError(m_Server.GetFailure().c_str());
            return;
        }
        m_Server.Export();
        GUI::EnsureActivationPolicy();
        m_Own = XOpenDisplay(m_Server.GetDisplayName().c_str());
    }
    ~CBenchDisplay()
    {
        if (m_Own != nullptr)
            XCloseDisplay(m_Own);
        Platform::CX11Display::Close();
    }
    CBenchDisplay(const CBenchDisplay&) = delete;
    CBenchDisplay& operator=(const CBenchDisplay&) = delete;

    bool IsReady() const { return m_Own != nullptr && Platform::CX11Display::Get() != nullptr; }
    Display* GetOwn() const { return m_Own; }
    const char* GetName() const { return m_Server.GetDisplayName().c_str(); }

private:
    Test::CXvfbServer m_Server;
    Display* m_Own = nullptr;
};

// Motion of the pointer at (x, y) of the window, with buttons held as the state says, sent by
// another client straight to it as the server would deliver it.
inline void SendMotion(Display* sender, Window target, int x, int y, unsigned state = 0)
{
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.window = target;
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = state;
    event.xany.send_event = True;
    XSendEvent(sender, target, False, NoEventMask, &event);
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The yardstick: a plain Xlib loop reading events and calling one function each, until that
// function has counted `count` of them. Seconds.
inline double TimePlainLoop(Display* plain, const long& calls, long count, void (*handle)(const XEvent&))
{
    const auto start = std::chrono::steady_clock::now();
    while (calls < count) {
        XEvent event;
        XNextEvent(plain, &event);
        handle(event);
    }
    return SecondsSince(start);
}

// Our time and the plain loop's per event (medians), and their ratio.
inline void ReportPerEvent(benchmark::State& state, std::vector<double>& ours, std::vector<double>& theirs, long events)
{
    const double oursMedian = Median(ours), theirsMedian = Median(theirs);
    state.counters["us_per_event"] = oursMedian * 1e6 / static_cast<double>(events);
    state.counters["xlib_us_per_event"] = theirsMedian * 1e6 / static_cast<double>(events);
    state.counters["x_xlib"] = theirsMedian > 0 ? oursMedian / theirsMedian : 0;
    state.SetItemsProcessed(state.iterations() * events);
}

} // namespace Corvel::Bench
