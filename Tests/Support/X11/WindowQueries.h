#pragma once
// What the server says of the layer's windows, asked on the test's own connection.
#include <X11/Xlib.h>

namespace Corvel::Test {

// Whether the window is a child of the root now (it has not been destroyed).
inline bool IsTopLevel(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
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
