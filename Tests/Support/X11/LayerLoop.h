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

} // namespace Corvel::Test
