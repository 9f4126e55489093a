#pragma once
// What the server says of the layer's windows, asked on the test's own connection.
#include <X11/Xlib.h>

#include "Platform/NativeUI/X11Display.h"

namespace Corvel::Test {

// Whether the window is a child of the root now (it has not been destroyed).
inline bool IsTopLevel(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The server runs each connection's requests in that connection's order only: what the
    // layer has sent (a window it destroyed) must be through before the test's question.
    if (Display* layer = Platform::CX11Display::Get(); layer != nullptr && layer != display)
        XSync(layer, False);
    XSync(display, False);
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return false;
    bool found = false;
    for (unsigned i = 0; i < count; ++i)
        found = found || children[i] == window;
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace Corvel::Test
