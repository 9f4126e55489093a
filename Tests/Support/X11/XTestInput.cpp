/*
 * Drives the X server with XTest requests and reads windows back as cairo images. The functions
 * that send input hand their result to Sync, so the server has processed the request before the
 * caller goes on. Keys pass through a keysym lookup first, which may change the server's keymap.
 * SaveWindowPNG and ProbeWindowPixel both work on a client-side copy from CopyWindow, which they
 * must destroy.
 */
#include "X11/XTestInput.h"

#include <cairo-xlib.h>
#include <cairo.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace Corvel::Test {

namespace {

// The request is made while the argument is evaluated, so it is already queued when XSync flushes
// it and waits. The result is passed through unchanged.
bool Sync(Display* display, bool sent)
{
    XSync(display, False);
    return sent;
}

// Gives an image surface the caller owns, or null on failure. Window 0 stands for the root window.
cairo_surface_t* CopyWindow(Display* display, unsigned long window)
{
    const Window drawable = window != 0 ? window : DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, drawable, &attributes) == 0)
        return nullptr;
    cairo_surface_t* source = cairo_xlib_surface_create(display, drawable, attributes.visual, attributes.width,
                                                        attributes.height);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
    cairo_t* context = cairo_create(copy);
    cairo_set_source_surface(context, source, 0, 0);
    cairo_paint(context);
    cairo_destroy(context);
    // Finishing ends cairo's use of the window, whoever else may still hold a reference to the
    // surface.
    cairo_surface_finish(source);
    cairo_surface_destroy(source);
    // ProbeWindowPixel reads the memory directly, so pending drawing must have reached it.
    cairo_surface_flush(copy);
    // Cairo returns an error surface rather than null when creation fails, so the status has to be
    // asked.
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    return copy;
}

} // namespace

bool HasXTest(Display* display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

namespace {
// A keycode the server's map leaves empty, given the keysym: keymaps hold no "é" key.
KeyCode MapSpareKeycode(Display* display, unsigned long keysym)
{
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(display, &low, &high);
    // The map is one flat array with perCode keysyms for each keycode, starting at low. With low 8
    // and perCode 7, the entries of keycode 10 are 14 to 20.
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (map == nullptr)
        return 0;
    KeyCode spare = 0;
    // Searches downwards from the highest code and stops at the first with no keysym at all. X
    // keycodes start at 8, so 0 can mean "none found".
    for (int code = high; code >= low && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        if (empty)
            spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    if (spare == 0)
        return 0;
    // The same keysym goes in the plain and the shifted place, so the state of Shift does not
    // change what the key gives.
    KeySym symbols[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, spare, 2, symbols, 1);
    XSync(display, False);
    return spare;
}
} // namespace

bool PressKey(Display* display, unsigned long keysym, bool down)
{
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        code = MapSpareKeycode(display, keysym);
    if (code == 0)
        return false;
    return Sync(display, XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) != 0);
}

bool TypeKey(Display* display, unsigned long keysym)
{
    // The release is sent only when the press was.
    return PressKey(display, keysym, true) && PressKey(display, keysym, false);
}

bool PressButton(Display* display, unsigned int button, bool down)
{
    return Sync(display, XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime) != 0);
}

bool ClickButton(Display* display, unsigned int button)
{
    return PressButton(display, button, true) && PressButton(display, button, false);
}

bool ClickButtonTimes(Display* display, unsigned int button, int clicks)
{
    bool sent = true;
    // The old value of sent comes last in the condition, so a failed click is remembered but the
    // later ones are still sent.
    for (int i = 0; i < clicks; ++i)
        sent = XTestFakeButtonEvent(display, button, True, CurrentTime) != 0 &&
               XTestFakeButtonEvent(display, button, False, CurrentTime) != 0 && sent;
    return Sync(display, sent);
}

bool MovePointer(Display* display, int x, int y)
{
    // Screen -1 means the screen the pointer is on now.
    return Sync(display, XTestFakeMotionEvent(display, -1, x, y, CurrentTime) != 0);
}

bool SendDeleteWindow(Display* display, unsigned long window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the server read the data as the long values in data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected.
    return Sync(display, XSendEvent(display, window, False, NoEventMask, &event) != 0);
}

bool SaveWindowPNG(Display* display, unsigned long window, const std::string& path)
{
    cairo_surface_t* copy = CopyWindow(display, window);
    if (copy == nullptr)
        return false;
    const bool written = cairo_surface_write_to_png(copy, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(copy);
    return written;
}

long ProbeWindowPixel(Display* display, unsigned long window, int x, int y)
{
    cairo_surface_t* copy = CopyWindow(display, window);
    if (copy == nullptr)
        return -1;
    // Stays -1 for a point outside the window; a real colour is never negative because of the
    // 24-bit mask.
    long colour = -1;
    if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(copy) && y < cairo_image_surface_get_height(copy))
    {
        // The stride is in bytes, so the row is found on the byte pointer before the cast to
        // pixels.
        const unsigned char* row = cairo_image_surface_get_data(copy) + y * cairo_image_surface_get_stride(copy);
        colour = static_cast<long>(reinterpret_cast<const unsigned int*>(row)[x] & 0xFFFFFFu);
    }
    cairo_surface_destroy(copy);
    return colour;
}

} // namespace Corvel::Test
