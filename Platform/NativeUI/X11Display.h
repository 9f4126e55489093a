#pragma once

#include <pthread.h>

// Xlib's own types, without pulling its macros into every user.
struct _XDisplay;
using Display = _XDisplay;
struct _cairo_surface;

namespace Corvel::Platform {

// The native layer's one connection to the X server named by $DISPLAY. It is
// opened by the first thread that asks and is used by that thread only: Xlib's
// error handlers are process-wide and a host's may end the process, so nothing
// here may raise an X error or touch the connection from two threads at once.
class CX11Display
{
public:
    // Opens $DISPLAY when no connection is open; true when one is (on its thread).
    static bool Open();
    // The connection, or null without one or when called from another thread.
    static Display* Get();
    // The connection's descriptor, or -1.
    static int GetDescriptor();
    // Closes the connection (on its thread): before the server goes away, so that
    // Xlib never meets a dead connection.
    static void Close();
    // Runs before the connection closes, on its thread: what keeps state per connection
    // (cairo's device for it) lets go of it first. Added once per hook.
    static void AddCloseHook(void (*hook)(Display* display));
    // Keeps cairo's device of a surface over the connection until the connection closes,
    // and finishes it then: cairo would otherwise meet a closed connection at its exit.
    static void KeepCairoDevice(_cairo_surface* surface);
    static bool IsConnectionThread();
};

} // namespace Corvel::Platform

namespace Corvel::GUI {

// Makes sure the process may show windows: opens $DISPLAY once. Without a display
// no native object is made.
void EnsureActivationPolicy();

} // namespace Corvel::GUI
