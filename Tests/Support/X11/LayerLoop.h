#pragma once
// Running the layer's main loop in a test: until a condition holds (at most twenty
// seconds, which only a failing test waits out on a crowded machine, unless the test
// gives its own limit), or until what the server has sent so far is handled.
#include <chrono>
#include <functional>

#include <X11/Xlib.h>

#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"

namespace Corvel::Test {

inline bool PumpLayerUntil(const std::function<bool()>& done,
                           std::chrono::steady_clock::duration limit = std::chrono::seconds(20))
{
    auto& loop = Platform::CX11MainLoop::GetMain();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        loop.RunPass(loop.GetCurrentMode(), 10);
    }
    return true;
}

inline void DrainLayer()
{
    if (Display* display = Platform::CX11Display::Get())
        XSync(display, False);
    auto& loop = Platform::CX11MainLoop::GetMain();
    while (loop.RunPass(loop.GetCurrentMode(), 20)) {
    }
}

// Runs what the test's windows left queued on the main thread's loop (display passes,
// main-thread sends), while the test's display is still open: the loop is the process's, and
// the next test must find it empty. Bounded, for a request that queues itself again.
inline void RunQueuedRequests()
{
    auto& loop = Platform::CX11MainLoop::GetMain().GetRunLoop();
    for (int round = 0; round < 20 && loop.RunPending(Platform::kRunLoopCommonModes) != 0; ++round) {
    }
}

} // namespace Corvel::Test
