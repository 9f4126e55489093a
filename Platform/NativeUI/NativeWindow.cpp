#include "Platform/NativeUI/NativeWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <optional>
#include <unordered_map>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeToolTips.h"
#include "Platform/NativeUI/NativeTracking.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11ErrorTrap.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/NativeUI/XEventTranslation.h"

namespace NativeUI {

namespace {

using Corvel::Platform::CX11Display;
using Corvel::Platform::CX11MainLoop;
using Detail::AnswerYes;
using Detail::AsIMP;
using Detail::DoNothing;
using Detail::Sel;

const char* const g_WindowVariable = "m_nativeWindowState";
// 32 bits, premultiplied ARGB, as cairo's ARGB32.
constexpr CGBitmapInfo kNativeUIBackingBitmapInfo = 0x2002;

// A device-pixel rectangle of the backing, top-left based.
struct WindowPixelRect
{
    int x, y, width, height;
};

struct WindowState
{
    CGRect frame{};
    unsigned long style = 0;
    Window xid = 0;
    Window host = 0; // the host's window an embedded window lives in, or 0
    Visual* visual = nullptr;
    Colormap colormap = 0; // ours to free when not the default
    bool mapped = false;   // the server has mapped it
    bool wantsFocus = false;
    // An embedded window holds the X focus only while one of its views borrowed it from
    // the window that had it (the host's), which gets it back.
    bool borrowedFocus = false;
    Window focusLender = 0;
    bool visible = false;
    bool key = false;
    bool closed = false;
    bool closing = false;
    bool acceptsMouseMoved = false;
    bool releasedWhenClosed = true;
    bool dialog = false; // run modally: a dialog to the window manager
    double scale = 1;
    double alpha = 1;
    long level = 0;
    std::string title;
    id contentView = nullptr;    // retained
    id firstResponder = nullptr; // not retained: a view of the content tree
    id pressedView = nullptr;    // retained from a press until every button it got is up
    unsigned long heldButtons = 0; // bits of the button numbers whose presses it got
    id parent = nullptr;         // not retained
    id defaultButton = nullptr;  // not retained: kept only while it is in the content tree
    std::vector<id> children;    // not retained
    id buttons[3] = {};          // the standard buttons asked for, retained
    bool hiddenButtons[3] = {};  // close, miniaturize, zoom
    bool disabledButtons[3] = {};
    cairo_surface_t* backing = nullptr;
    cairo_surface_t* target = nullptr; // the X window as cairo sees it
    CNativeClickCounter clicks;
    std::vector<WindowPixelRect> exposed; // of a series of exposures not yet ended
};

// Main thread only, as the whole layer.
std::vector<id>& Windows() // front to back
{
    static std::vector<id> windows;
    return windows;
}
std::unordered_map<Window, id>& ByXID()
{
    static std::unordered_map<Window, id> map;
    return map;
}
// Hosts' windows by id, to the embedded window in each.
std::unordered_map<Window, id>& ByHost()
{
    static std::unordered_map<Window, id> map;
    return map;
}
id g_KeyWindow = nullptr;
double g_ScaleOverride = 0;
// The scale of screen points, read from the server when a window is made.
double g_ScreenScale = 1;

double ScreenScale() { return g_ScaleOverride > 0 ? g_ScaleOverride : g_ScreenScale; }
INativePointerCapture* g_Capture = nullptr;

Class NativeUIWindowClassForState();

WindowState* WindowStateOf(id window)
{
    static const long slot = NativeUIVariableSlot(NativeUIWindowClassForState(), g_WindowVariable);
    void** state = NativeUIObjectSlot(window, slot);
    if (state == nullptr || !class_isSubclassOf(object_getClass(window), NativeUIWindowClassForState()))
        return nullptr;
    if (*state == nullptr)
        *state = new WindowState;
    return static_cast<WindowState*>(*state);
}

bool IsWindow(id object)
{
    return object != nullptr && class_isSubclassOf(object_getClass(object), NativeUIWindowClass());
}

double MainScreenHeight()
{
    return NativeUIMainScreenFrame().size.height;
}

int Pixels(double points, double scale) { return static_cast<int>(std::lround(points * scale)); }

// The X geometry (root pixels, top-left) of a frame in screen points.
void XGeometry(const WindowState& state, int& x, int& y, unsigned& width, unsigned& height)
{
    const double screenScale = ScreenScale();
    x = Pixels(state.frame.origin.x, screenScale);
    y = Pixels(MainScreenHeight() - (state.frame.origin.y + state.frame.size.height), screenScale);
    width = static_cast<unsigned>(std::max(1, Pixels(state.frame.size.width, state.scale)));
    height = static_cast<unsigned>(std::max(1, Pixels(state.frame.size.height, state.scale)));
}

Atom AtomOf(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Our window inside a host's goes with the host's at any moment, before we hear of it: what
// is asked of it is trapped. Top-level windows live until we destroy them.
class CHostedRequests
{
public:
    CHostedRequests(Display* display, const WindowState& state)
    {
        if (state.host != 0)
            m_Trap.emplace(display);
    }

private:
    std::optional<Corvel::Platform::CX11ErrorTrap> m_Trap;
};

void ReleaseTarget(WindowState& state)
{
    if (state.target == nullptr)
        return;
    // What lives in a host's window may be gone with it.
    Display* display = CX11Display::Get();
    if (state.host != 0 && display != nullptr) {
        Corvel::Platform::CX11ErrorTrap trap(display);
        cairo_surface_finish(state.target);
    } else {
        cairo_surface_finish(state.target);
    }
    cairo_surface_destroy(state.target);
    state.target = nullptr;
}

// A backing of the frame's size at the window's scale; what the old one held stays at the
// top left.
void ResizeBacking(WindowState& state)
{
    const int width = std::max(1, Pixels(state.frame.size.width, state.scale));
    const int height = std::max(1, Pixels(state.frame.size.height, state.scale));
    if (state.backing != nullptr && cairo_image_surface_get_width(state.backing) == width &&
        cairo_image_surface_get_height(state.backing) == height)
        return;
    // The backing draws into a bitmap context, the port of the views' drawing.
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    CGContextRef context = CGBitmapContextCreate(nullptr, static_cast<std::size_t>(width), static_cast<std::size_t>(height), 8,
                                                 static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)),
                                                 rgb, kNativeUIBackingBitmapInfo);
    CGColorSpaceRelease(rgb);
    cairo_surface_t* backing = CGBitmapContextCreateCairoSurface(context);
    CGContextRelease(context); // the surface keeps it
    if (backing == nullptr)
        return;
    if (state.backing != nullptr) {
        cairo_t* cairo = cairo_create(backing);
        cairo_set_source_surface(cairo, state.backing, 0, 0);
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_destroy(state.backing);
    }
    state.backing = backing;
    if (state.target != nullptr)
        cairo_xlib_surface_set_size(state.target, width, height);
}

void SetAtomProperty(Display* display, Window xid, const char* property, const std::vector<Atom>& atoms)
{
    if (atoms.empty())
        XDeleteProperty(display, xid, AtomOf(display, property));
    else
        XChangeProperty(display, xid, AtomOf(display, property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void ApplyLevel(Display* display, const WindowState& state)
{
    const Atom above = AtomOf(display, "_NET_WM_STATE_ABOVE");
    const bool floating = state.level >= kNativeUIFloatingLevel;
    // Before mapping the property is the request; afterwards the window manager owns it and
    // takes a message, but a server without one keeps what the property says.
    SetAtomProperty(display, state.xid, "_NET_WM_STATE", floating ? std::vector<Atom>{above} : std::vector<Atom>{});
    if (!state.mapped)
        return;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = state.xid;
    message.xclient.message_type = AtomOf(display, "_NET_WM_STATE");
    message.xclient.format = 32;
    message.xclient.data.l[0] = floating ? 1 : 0;
    message.xclient.data.l[1] = static_cast<long>(above);
    message.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

void ApplyTitle(Display* display, const WindowState& state)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(state.title.c_str());
    const int length = static_cast<int>(state.title.size());
    XChangeProperty(display, state.xid, AtomOf(display, "_NET_WM_NAME"), AtomOf(display, "UTF8_STRING"), 8,
                    PropModeReplace, bytes, length);
    XTextProperty text{};
    char* list[] = {const_cast<char*>(state.title.c_str())};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(display, state.xid, &text);
        XFree(text.value);
    }
}

void ApplyOpacity(Display* display, const WindowState& state)
{
    const Atom opacity = AtomOf(display, "_NET_WM_WINDOW_OPACITY");
    if (state.alpha >= 1.0) {
        XDeleteProperty(display, state.xid, opacity);
        return;
    }
    const long value = static_cast<long>(std::clamp(state.alpha, 0.0, 1.0) * 0xFFFFFFFFu);
    XChangeProperty(display, state.xid, opacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

// The host window of the editor that was made or clicked last: windows without a parent
// of ours belong to it.
Window g_ActiveHost = 0;

bool HasWMState(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, AtomOf(display, "WM_STATE"), 0, 0, False, AnyPropertyType,
                                          &type, &format, &count, &left, &data);
    if (data != nullptr)
        XFree(data);
    return status == Success && type != None;
}

// The host's top-level that holds an X window: the highest ancestor a window manager
// manages (WM_STATE; above it are only the manager's frames), else the child of the root.
// 0 when the window is gone. Asked each time: hosts map and reparent their windows late.
Window HostTopLevel(Display* display, Window window)
{
    Corvel::Platform::CX11ErrorTrap trap(display);
    Window managed = 0;
    Window topLevel = 0;
    for (Window current = window; current != 0;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        if (HasWMState(display, current))
            managed = current;
        if (parent == root || parent == 0) {
            topLevel = current;
            break;
        }
        current = parent;
    }
    if (!trap.End() || topLevel == 0)
        return 0;
    return managed != 0 ? managed : topLevel;
}

Window ActiveHost()
{
    if (g_ActiveHost != 0 && ByHost().count(g_ActiveHost) != 0)
        return g_ActiveHost;
    return ByHost().empty() ? 0 : ByHost().begin()->first;
}

// What a window of ours stays above: its parent window, the host's top-level when that
// parent is an editor's window in a host or when it has no parent, else nothing.
Window TransientTarget(Display* display, const WindowState* parent)
{
    if (parent != nullptr && parent->host == 0)
        return parent->xid;
    const Window host = parent != nullptr ? parent->host : ActiveHost();
    return host != 0 ? HostTopLevel(display, host) : 0;
}

void ApplyParent(Display* display, const WindowState& state)
{
    const Window target = TransientTarget(display, WindowStateOf(state.parent));
    if (target != 0)
        XSetTransientForHint(display, state.xid, target);
    else
        XDeleteProperty(display, state.xid, XA_WM_TRANSIENT_FOR);
}

// X request batches sent by windows' copies to the screen, for tests and benchmarks.
unsigned long g_WindowScreenUpdates = 0;

// Copies the rectangles of the backing to the X window in one batch: one paint through a
// clip of them all and one flush, however many there are.
void Flush(WindowState& state, const WindowPixelRect* rects, std::size_t count)
{
    Display* display = CX11Display::Get();
    if (display == nullptr || state.xid == 0 || state.backing == nullptr || !state.mapped || count == 0)
        return;
    if (state.target == nullptr) {
        state.target = cairo_xlib_surface_create(display, state.xid, state.visual, cairo_image_surface_get_width(state.backing),
                                                 cairo_image_surface_get_height(state.backing));
        CX11Display::KeepCairoDevice(state.target);
    }
    // Views draw into the pixels through surfaces of their own: what cairo kept of them is stale.
    cairo_surface_mark_dirty(state.backing);
    CHostedRequests hosted(display, state);
    cairo_t* cairo = cairo_create(state.target);
    for (std::size_t i = 0; i < count; ++i)
        cairo_rectangle(cairo, rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    cairo_clip(cairo);
    cairo_set_source_surface(cairo, state.backing, 0, 0);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(state.target);
    XFlush(display);
    ++g_WindowScreenUpdates;
}

void Flush(WindowState& state, int x, int y, int width, int height)
{
    const WindowPixelRect rect{x, y, width, height};
    Flush(state, &rect, 1);
}

void FlushAll(WindowState& state)
{
    if (state.backing != nullptr)
        Flush(state, 0, 0, cairo_image_surface_get_width(state.backing), cairo_image_surface_get_height(state.backing));
}

// Window points (bottom-left origin) to the whole device pixels they touch.
WindowPixelRect PixelsOf(const WindowState& state, const CGRect& rect)
{
    const double s = state.scale;
    const double top = state.frame.size.height - (rect.origin.y + rect.size.height);
    const int x = static_cast<int>(std::floor(rect.origin.x * s));
    const int y = static_cast<int>(std::floor(top * s));
    return WindowPixelRect{x, y, static_cast<int>(std::ceil((rect.origin.x + rect.size.width) * s)) - x,
                     static_cast<int>(std::ceil((top + rect.size.height) * s)) - y};
}

void MoveToFront(id window)
{
    auto& list = Windows();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    list.insert(list.begin(), window);
}

// The window and its observers learn of key changes as the platform's windows do.
void TellKey(id window, bool key)
{
    objc_msgSend(window, Sel(key ? "becomeKeyWindow" : "resignKeyWindow"));
    NativeUIPostNotification(key ? NSWindowDidBecomeKeyNotification : NSWindowDidResignKeyNotification, window);
}

void LoseKey(id window)
{
    bool was = false;
    if (WindowState* state = WindowStateOf(window)) {
        was = state->key;
        state->key = false;
        state->wantsFocus = false;
    }
    if (g_KeyWindow == window)
        g_KeyWindow = nullptr;
    if (was)
        TellKey(window, false);
}

void BecomeKey(id window, WindowState& state)
{
    if (g_KeyWindow != nullptr && g_KeyWindow != window)
        LoseKey(g_KeyWindow);
    g_KeyWindow = window;
    if (state.key)
        return;
    state.key = true;
    TellKey(window, true);
}

void TakeFocus(WindowState& state)
{
    Display* display = CX11Display::Get();
    // Focusing a window the server has not mapped yet is an error: wait for its MapNotify.
    if (display == nullptr || state.xid == 0 || !state.mapped)
        return;
    state.wantsFocus = false;
    // It may be unmapped by now all the same (ordered out, minimised) before we hear of it.
    Corvel::Platform::CX11ErrorTrap trap(display);
    XSetInputFocus(display, state.xid, RevertToParent, CurrentTime);
    XFlush(display);
}

constexpr long kKeyEventMask = KeyPressMask | KeyReleaseMask;
constexpr long kWindowEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                  EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask;

void SelectKeys(Display* display, const WindowState& state, bool keys)
{
    XSelectInput(display, state.xid, keys ? kWindowEventMask | kKeyEventMask : kWindowEventMask);
}

// The host's window gets back the focus an embedded window borrowed, unless someone else
// has taken it meanwhile; a lender that has gone leaves it with the host's window.
void GiveFocusBack(WindowState& state)
{
    if (!state.borrowedFocus)
        return;
    state.borrowedFocus = false;
    const Window lender = state.focusLender;
    state.focusLender = 0;
    Display* display = CX11Display::Get();
    if (display == nullptr || state.xid == 0)
        return;
    Corvel::Platform::CX11ErrorTrap trap(display);
    SelectKeys(display, state, false);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != state.xid)
        return;
    XSetInputFocus(display, lender != None ? lender : state.host, RevertToParent, CurrentTime);
    XSync(display, False);
    if (!trap.End()) {
        Corvel::Platform::CX11ErrorTrap again(display);
        XSetInputFocus(display, state.host, RevertToParent, CurrentTime);
        XFlush(display);
    }
}

void EndEditing(id window, WindowState& state);
void ListenOnce();

enum StandardButton { kCloseButton = 0, kMiniaturizeButton = 1, kZoomButton = 2 };

bool HasButton(const WindowState& state, int button, unsigned long styleBit)
{
    return (state.style & styleBit) != 0 && !state.hiddenButtons[button] && !state.disabledButtons[button];
}

// What the window manager shows and offers: the title bar of titled windows, the close,
// minimise and maximise functions the style and the standard buttons allow.
void ApplyMotifHints(Display* display, const WindowState& state)
{
    enum : long { kFunctions = 1, kDecorations = 2 };
    enum : long { kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32 };
    enum : long { kDecorBorder = 2, kDecorResize = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32, kDecorMaximize = 64 };
    long functions = kFuncMove;
    long decorations = 0;
    if ((state.style & NSWindowStyleMaskTitled) != 0)
        decorations |= kDecorBorder | kDecorTitle | kDecorMenu;
    if (HasButton(state, kCloseButton, NSWindowStyleMaskClosable))
        functions |= kFuncClose;
    if (HasButton(state, kMiniaturizeButton, NSWindowStyleMaskMiniaturizable)) {
        functions |= kFuncMinimize;
        decorations |= kDecorMinimize;
    }
    if ((state.style & NSWindowStyleMaskResizable) != 0) {
        functions |= kFuncResize;
        decorations |= kDecorResize;
        if (HasButton(state, kZoomButton, NSWindowStyleMaskResizable)) {
            functions |= kFuncMaximize;
            decorations |= kDecorMaximize;
        }
    }
    const long hints[5] = {kFunctions | kDecorations, functions, decorations, 0, 0};
    const Atom atom = AtomOf(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, state.xid, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

void ApplyWindowType(Display* display, const WindowState& state)
{
    const bool utility = (state.style & NSWindowStyleMaskUtilityWindow) != 0;
    const char* type = state.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG"
                       : utility    ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                    : "_NET_WM_WINDOW_TYPE_NORMAL";
    SetAtomProperty(display, state.xid, "_NET_WM_WINDOW_TYPE", {AtomOf(display, type)});
}

// Windows without the resizable style keep their size.
void ApplySizeHints(Display* display, const WindowState& state)
{
    int x = 0, y = 0;
    unsigned width = 1, height = 1;
    XGeometry(state, x, y, width, height);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    if ((state.style & NSWindowStyleMaskResizable) == 0) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = static_cast<int>(width);
        hints.min_height = hints.max_height = static_cast<int>(height);
    }
    XSetWMNormalHints(display, state.xid, &hints);
}

void ApplyStyle(const WindowState& state)
{
    Display* display = CX11Display::Get();
    if (display == nullptr || state.xid == 0)
        return;
    CHostedRequests hosted(display, state);
    ApplyWindowType(display, state);
    ApplyMotifHints(display, state);
    ApplySizeHints(display, state);
    XFlush(display);
}

// A standard button stands for its part of the window manager's hints.
struct ButtonData
{
    id window; // not retained: the window keeps the button
    int button;
};

void StandardButtonChanged(id self, bool hidden, bool value)
{
    auto* data = static_cast<ButtonData*>(object_getIndexedIvars(self));
    WindowState* state = WindowStateOf(data->window);
    if (state == nullptr)
        return;
    (hidden ? state->hiddenButtons : state->disabledButtons)[data->button] = value;
    ApplyStyle(*state);
}
void StandardButtonSetHidden(id self, SEL, BOOL hidden) { StandardButtonChanged(self, true, hidden != NO); }
void StandardButtonSetEnabled(id self, SEL, BOOL enabled)
{
    StandardButtonChanged(self, false, enabled == NO);
}
BOOL StandardButtonIsHidden(id self, SEL)
{
    auto* data = static_cast<ButtonData*>(object_getIndexedIvars(self));
    WindowState* state = WindowStateOf(data->window);
    return state != nullptr && state->hiddenButtons[data->button] ? YES : NO;
}

Class StandardButtonClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NativeUIStandardWindowButton", 0);
        class_addMethod(c, sel_registerName("setHidden:"), reinterpret_cast<IMP>(&StandardButtonSetHidden),
                        "v@:c");
        class_addMethod(c, sel_registerName("setEnabled:"), reinterpret_cast<IMP>(&StandardButtonSetEnabled),
                        "v@:c");
        class_addMethod(c, sel_registerName("isHidden"), reinterpret_cast<IMP>(&StandardButtonIsHidden),
                        "c@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// --- the window's methods ---

// A window of the screen, or (with a host) one inside a host's window, with the host's
// visual so that pictures of the host show it.
id InitWindow(id self, CGRect rect, unsigned long style, Window host, Visual* hostVisual, int hostDepth)
{
    Display* display = CX11Display::Get();
    WindowState* state = WindowStateOf(self);
    if (display == nullptr || state == nullptr) {
        objc_msgSend(self, Sel("release"));
        return nullptr;
    }
    state->host = host;
    ListenOnce();
    state->frame = rect;
    state->style = style;
    state->scale = NativeUIDefaultBackingScale();
    g_ScreenScale = state->scale;
    // Panels stay when closed, as the platform's do.
    state->releasedWhenClosed = !class_isSubclassOf(object_getClass(self), NativeUIPanelClass());

    const int screen = DefaultScreen(display);
    XVisualInfo info{};
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBorderPixel | CWBackPixmap;
    int depth = DefaultDepth(display, screen);
    state->visual = DefaultVisual(display, screen);
    if (host != 0) {
        depth = hostDepth;
        state->visual = hostVisual;
        if (hostVisual != DefaultVisual(display, screen)) {
            state->colormap = XCreateColormap(display, RootWindow(display, screen), hostVisual, AllocNone);
            attributes.colormap = state->colormap;
            mask |= CWColormap;
        }
    } else if (XMatchVisualInfo(display, screen, 32, TrueColor, &info) != 0) {
        // An ARGB visual lets a compositor honour the backing's alpha.
        state->visual = info.visual;
        depth = 32;
        state->colormap = XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone);
        attributes.colormap = state->colormap;
        mask |= CWColormap;
    }
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    // Inside a host the window takes no keys until a field borrows the focus: X reports a key
    // to the window under the pointer when that is inside the focus window, so a window that
    // selected keys would take them from a host whose own window has the focus.
    attributes.event_mask = host != 0 ? kWindowEventMask : kWindowEventMask | kKeyEventMask;
    int x = 0, y = 0;
    unsigned width = 1, height = 1;
    XGeometry(*state, x, y, width, height);
    if (host != 0) {
        // At the host window's top-left corner; no window manager sees it.
        Corvel::Platform::CX11ErrorTrap trap(display);
        state->xid = XCreateWindow(display, host, 0, 0, width, height, 0, depth, InputOutput, state->visual, mask,
                                   &attributes);
        const long info[2] = {0, 0}; // protocol version 0, not mapped yet
        const Atom xembed = AtomOf(display, "_XEMBED_INFO");
        XChangeProperty(display, state->xid, xembed, xembed, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
        XSelectInput(display, host, StructureNotifyMask);
        if (!trap.End()) {
            state->xid = 0;
            objc_msgSend(self, Sel("release"));
            return nullptr;
        }
        ByHost()[host] = self;
        g_ActiveHost = host;
    } else {
        state->xid = XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0, depth, InputOutput,
                                   state->visual, mask, &attributes);
        Atom deleteAtom = AtomOf(display, "WM_DELETE_WINDOW");
        XSetWMProtocols(display, state->xid, &deleteAtom, 1);
        ApplyTitle(display, *state);
        ApplyStyle(*state);
    }
    ResizeBacking(*state);
    ByXID()[state->xid] = self;
    Windows().push_back(self);

    state->contentView = NativeUICreateView(CGRect{{0, 0}, rect.size});
    NativeUISetViewWindow(state->contentView, self);
    // A new window shows its whole content once.
    objc_msgSend<void, BOOL>(state->contentView, Sel("setNeedsDisplay:"), YES);
    return self;
}

id InitWithContentRect(id self, SEL, CGRect rect, unsigned long style, unsigned long, BOOL)
{
    return InitWindow(self, rect, style, 0, nullptr, 0);
}

// A window released late must not take the host window from a newer one embedded in it.
bool ForgetHost(WindowState& state)
{
    const auto found = state.host != 0 ? ByHost().find(state.host) : ByHost().end();
    if (found == ByHost().end() || WindowStateOf(found->second) != &state)
        return false;
    ByHost().erase(found);
    return true;
}

void ForgetX(WindowState& state)
{
    GiveFocusBack(state);
    ReleaseTarget(state);
    if (state.xid != 0)
        ByXID().erase(state.xid);
    Display* display = CX11Display::Get();
    if (display != nullptr) {
        CHostedRequests hosted(display, state);
        if (state.xid != 0)
            XDestroyWindow(display, state.xid);
        if (state.colormap != 0)
            XFreeColormap(display, state.colormap);
        if (ForgetHost(state))
            XSelectInput(display, state.host, NoEventMask);
        XFlush(display);
    }
    ForgetHost(state);
    state.xid = 0;
    state.colormap = 0;
    state.mapped = false;
}

void DetachFromParent(id self, WindowState& state)
{
    if (WindowState* parent = WindowStateOf(state.parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
    state.parent = nullptr;
}

void ReleasePressed(WindowState& state)
{
    state.heldButtons = 0;
    if (state.pressedView != nullptr) {
        id view = state.pressedView;
        state.pressedView = nullptr;
        objc_msgSend(view, Sel("release"));
    }
}

void WindowDealloc(id self, SEL)
{
    void* raw = nullptr;
    object_getInstanceVariable(self, g_WindowVariable, &raw);
    if (auto* state = static_cast<WindowState*>(raw)) {
        ForgetX(*state);
        DetachFromParent(self, *state);
        for (id child : state->children)
            if (WindowState* childState = WindowStateOf(child))
                childState->parent = nullptr;
        ReleasePressed(*state);
        for (id button : state->buttons)
            objc_msgSend(button, Sel("release"));
        if (state->contentView != nullptr) {
            NativeUISetViewWindow(state->contentView, nullptr);
            objc_msgSend(state->contentView, Sel("release"));
        }
        if (state->backing != nullptr)
            cairo_surface_destroy(state->backing);
        delete state;
        object_setInstanceVariable(self, g_WindowVariable, nullptr);
    }
    auto& list = Windows();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (g_KeyWindow == self)
        g_KeyWindow = nullptr;
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

CGRect WindowFrame(id self, SEL) { return WindowStateOf(self)->frame; }

void ApplySizeHints(Display* display, const WindowState& state);

// A new frame: the backing and the content view follow its size, observers hear of it.
void TakeFrame(id window, WindowState& state, const CGRect& frame)
{
    const bool resized = frame.size.width != state.frame.size.width || frame.size.height != state.frame.size.height;
    const bool moved = frame.origin.x != state.frame.origin.x ||
                       frame.origin.y + frame.size.height != state.frame.origin.y + state.frame.size.height;
    state.frame = frame;
    if (resized) {
        ResizeBacking(state);
        objc_msgSend<void, CGRect>(state.contentView, Sel("setFrame:"), CGRect{{0, 0}, frame.size});
        NativeUIPostNotification(NSWindowDidResizeNotification, window);
    }
    if (moved)
        NativeUIPostNotification(NSWindowDidMoveNotification, window);
}

void SetFrameDisplay(id self, SEL, CGRect frame, BOOL)
{
    WindowState* state = WindowStateOf(self);
    const bool resized = frame.size.width != state->frame.size.width || frame.size.height != state->frame.size.height;
    TakeFrame(self, *state, frame);
    Display* display = CX11Display::Get();
    if (display == nullptr || state->xid == 0)
        return;
    int x = 0, y = 0;
    unsigned width = 1, height = 1;
    XGeometry(*state, x, y, width, height);
    if (state->host != 0) {
        // It stays at the host window's corner; only its size follows.
        Corvel::Platform::CX11ErrorTrap trap(display);
        XResizeWindow(display, state->xid, width, height);
        return;
    }
    if (resized)
        ApplySizeHints(display, *state);
    XMoveResizeWindow(display, state->xid, x, y, width, height);
    XFlush(display);
}

void WindowSetFrameOrigin(id self, SEL, CGPoint origin)
{
    CGRect frame = WindowStateOf(self)->frame;
    frame.origin = origin;
    SetFrameDisplay(self, nullptr, frame, NO);
}

void SetFrameTopLeftPoint(id self, SEL, CGPoint point)
{
    CGRect frame = WindowStateOf(self)->frame;
    frame.origin = CGPoint{point.x, point.y - frame.size.height};
    SetFrameDisplay(self, nullptr, frame, NO);
}

void SetContentSize(id self, SEL, CGSize size)
{
    // The top edge stays, as the platform's windows keep theirs.
    CGRect frame = WindowStateOf(self)->frame;
    frame.origin.y += frame.size.height - size.height;
    frame.size = size;
    SetFrameDisplay(self, nullptr, frame, YES);
}

CGRect SameRect(id, SEL, CGRect rect) { return rect; }
unsigned long StyleMask(id self, SEL) { return WindowStateOf(self)->style; }
id WindowContentView(id self, SEL) { return WindowStateOf(self)->contentView; }

bool IsInTree(id view, id root)
{
    for (id v = view; v != nullptr; v = objc_msgSend<id>(v, Sel("superview")))
        if (v == root)
            return true;
    return false;
}

void WindowSetContentView(id self, SEL, id view)
{
    WindowState* state = WindowStateOf(self);
    if (view == state->contentView)
        return;
    if (view != nullptr) {
        objc_msgSend(view, Sel("retain"));
        objc_msgSend(view, Sel("removeFromSuperview"));
        objc_msgSend<void, CGRect>(view, Sel("setFrame:"), CGRect{{0, 0}, state->frame.size});
    }
    if (id old = state->contentView) {
        if (IsInTree(state->firstResponder, old))
            state->firstResponder = nullptr;
        NativeUISetViewWindow(old, nullptr);
        objc_msgSend(old, Sel("release"));
    }
    state->contentView = view;
    NativeUISetViewWindow(view, self);
    objc_msgSend<void, BOOL>(view, Sel("setNeedsDisplay:"), YES);
}

void OrderFront(id self, SEL, id)
{
    WindowState* state = WindowStateOf(self);
    if (state->closed)
        return;
    state->visible = true;
    MoveToFront(self);
    Display* display = CX11Display::Get();
    if (display == nullptr || state->xid == 0)
        return;
    CHostedRequests hosted(display, *state);
    // The window manager reads what the window stays above when it first manages it.
    if (state->host == 0 && !state->mapped)
        ApplyParent(display, *state);
    XMapRaised(display, state->xid);
    XFlush(display);
}

void OrderOut(id self, SEL, id)
{
    WindowState* state = WindowStateOf(self);
    state->visible = false;
    if (state->key)
        LoseKey(self);
    Display* display = CX11Display::Get();
    if (display == nullptr || state->xid == 0)
        return;
    CHostedRequests hosted(display, *state);
    XUnmapWindow(display, state->xid);
    XFlush(display);
}

void MakeKeyWindow(id self, SEL)
{
    WindowState* state = WindowStateOf(self);
    if (state->closed || state->key)
        return;
    // Inside a host's window the host keeps its keyboard (Space still plays): the window is
    // key for its own views only, and a text field borrows the X focus while it is edited.
    if (state->host != 0) {
        BecomeKey(self, *state);
        return;
    }
    // Key at once, as the platform answers; the focus follows once the server maps it.
    state->wantsFocus = true;
    BecomeKey(self, *state);
    TakeFocus(*state);
}

void MakeKeyAndOrderFront(id self, SEL, id sender)
{
    OrderFront(self, nullptr, sender);
    MakeKeyWindow(self, nullptr);
}

BOOL IsKeyWindow(id self, SEL) { return WindowStateOf(self)->key ? YES : NO; }
BOOL IsVisible(id self, SEL) { return WindowStateOf(self)->visible ? YES : NO; }
void SetLevel(id self, SEL, long level)
{
    WindowState* state = WindowStateOf(self);
    state->level = level;
    if (Display* display = CX11Display::Get(); display != nullptr && state->xid != 0) {
        CHostedRequests hosted(display, *state);
        ApplyLevel(display, *state);
        XFlush(display);
    }
}
long Level(id self, SEL) { return WindowStateOf(self)->level; }

void SetAlphaValue(id self, SEL, double alpha)
{
    WindowState* state = WindowStateOf(self);
    state->alpha = std::clamp(alpha, 0.0, 1.0);
    if (Display* display = CX11Display::Get(); display != nullptr && state->xid != 0) {
        CHostedRequests hosted(display, *state);
        ApplyOpacity(display, *state);
        XFlush(display);
    }
}
double AlphaValue(id self, SEL) { return WindowStateOf(self)->alpha; }

void WindowSetTitle(id self, SEL, const char* title)
{
    WindowState* state = WindowStateOf(self);
    state->title = title != nullptr ? title : "";
    if (Display* display = CX11Display::Get(); display != nullptr && state->xid != 0) {
        CHostedRequests hosted(display, *state);
        ApplyTitle(display, *state);
        XFlush(display);
    }
}
const char* WindowTitle(id self, SEL) { return WindowStateOf(self)->title.c_str(); }

void Close(id self, SEL)
{
    WindowState* state = WindowStateOf(self);
    if (state->closed || state->closing)
        return;
    // Observers hear of it while the window is still whole.
    state->closing = true;
    objc_msgSend(self, Sel("retain"));
    NativeUIPostNotification(NSWindowWillCloseNotification, self);
    // A field still edited inside a host ends its editing before the focus goes back.
    if (state->borrowedFocus)
        EndEditing(self, *state);
    objc_msgSend(self, Sel("release"));
    state->closing = false;
    state->closed = true;
    state->visible = false;
    if (state->key)
        LoseKey(self);
    DetachFromParent(self, *state);
    ReleasePressed(*state);
    ForgetX(*state);
    auto& list = Windows();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (state->releasedWhenClosed)
        objc_msgSend(self, Sel("release"));
}

void WindowPerformClose(id self, SEL, id sender)
{
    WindowState* state = WindowStateOf(self);
    if ((state->style & NSWindowStyleMaskClosable) == 0 || state->closed)
        return;
    SEL shouldClose = Sel("windowShouldClose:");
    if (class_respondsToSelector(object_getClass(self), shouldClose) &&
        objc_msgSend<BOOL, id>(self, shouldClose, sender) == NO)
        return;
    objc_msgSend(self, Sel("close"));
}

void SetReleasedWhenClosed(id self, SEL, BOOL released)
{
    WindowStateOf(self)->releasedWhenClosed = released != NO;
}
BOOL IsReleasedWhenClosed(id self, SEL) { return WindowStateOf(self)->releasedWhenClosed ? YES : NO; }
id ParentWindow(id self, SEL) { return WindowStateOf(self)->parent; }

void AddChildWindow(id self, SEL, id child, long)
{
    WindowState* childState = WindowStateOf(child);
    if (!IsWindow(child) || child == self || childState == nullptr)
        return;
    DetachFromParent(child, *childState);
    childState->parent = self;
    WindowStateOf(self)->children.push_back(child);
    if (Display* display = CX11Display::Get(); display != nullptr && childState->xid != 0) {
        CHostedRequests hosted(display, *childState);
        ApplyParent(display, *childState);
        XFlush(display);
    }
}

void RemoveChildWindow(id self, SEL, id child)
{
    WindowState* childState = WindowStateOf(child);
    if (!IsWindow(child) || childState == nullptr || childState->parent != self)
        return;
    DetachFromParent(child, *childState);
    if (Display* display = CX11Display::Get(); display != nullptr && childState->xid != 0) {
        CHostedRequests hosted(display, *childState);
        ApplyParent(display, *childState);
        XFlush(display);
    }
}

double BackingScaleFactor(id self, SEL) { return WindowStateOf(self)->scale; }
id FirstResponder(id self, SEL) { return WindowStateOf(self)->firstResponder; }

BOOL MakeFirstResponder(id self, SEL, id responder)
{
    WindowState* state = WindowStateOf(self);
    if (responder == state->firstResponder)
        return YES;
    if (state->firstResponder != nullptr &&
        objc_msgSend<BOOL>(state->firstResponder, Sel("resignFirstResponder")) == NO)
        return NO;
    state->firstResponder = nullptr;
    if (responder == nullptr)
        return YES;
    if (!IsInTree(responder, state->contentView) || objc_msgSend<BOOL>(responder, Sel("becomeFirstResponder")) == NO)
        return NO;
    state->firstResponder = responder;
    return YES;
}

long WindowNumber(id self, SEL) { return static_cast<long>(WindowStateOf(self)->xid); }

CGPoint ConvertPointFromScreen(id self, SEL, CGPoint point)
{
    const CGRect& frame = WindowStateOf(self)->frame;
    return CGPoint{point.x - frame.origin.x, point.y - frame.origin.y};
}

CGPoint ConvertPointToScreen(id self, SEL, CGPoint point)
{
    const CGRect& frame = WindowStateOf(self)->frame;
    return CGPoint{point.x + frame.origin.x, point.y + frame.origin.y};
}

void FlushWindow(id self, SEL) { FlushAll(*WindowStateOf(self)); }

// The view under a point of the window (its base system), or null.
id HitView(WindowState& state, CGPoint point)
{
    static const SEL hitTest = Sel("hitTest:");
    return objc_msgSend<id, CGPoint>(state.contentView, hitTest, point);
}

void SendToView(id view, SEL selector, id event)
{
    if (view != nullptr && selector != nullptr)
        objc_msgSend<void, id>(view, selector, event);
}

// The view and its subviews, front to back, until one answers YES.
bool PerformKeyEquivalent(id view, id event)
{
    static const SEL perform = Sel("performKeyEquivalent:");
    if (view == nullptr || objc_msgSend<BOOL>(view, Sel("isHidden")) == YES)
        return false;
    for (std::size_t i = NativeUIViewSubviewCount(view); i > 0; --i)
        if (PerformKeyEquivalent(NativeUIViewSubviewAt(view, i - 1), event))
            return true;
    return objc_msgSend<BOOL, id>(view, perform, event) == YES;
}

bool IsInViewTree(id root, id view)
{
    if (root == nullptr)
        return false;
    if (root == view)
        return true;
    for (std::size_t i = 0; i < NativeUIViewSubviewCount(root); ++i)
        if (IsInViewTree(NativeUIViewSubviewAt(root, i), view))
            return true;
    return false;
}

// The default button while it is still one of the window's views: the window does not own
// it, so one that left the tree (and may be gone) is forgotten.
id LiveDefaultButton(WindowState& state)
{
    if (state.defaultButton != nullptr && !IsInViewTree(state.contentView, state.defaultButton))
        state.defaultButton = nullptr;
    return state.defaultButton;
}

id DefaultButtonCell(id self, SEL) { return LiveDefaultButton(*WindowStateOf(self)); }

void SetDefaultButtonCell(id self, SEL, id button)
{
    WindowState* state = WindowStateOf(self);
    id previous = LiveDefaultButton(*state);
    state->defaultButton = IsInViewTree(state->contentView, button) ? button : nullptr;
    for (id changed : {previous, state->defaultButton})
        if (changed != nullptr)
            objc_msgSend<void, BOOL>(changed, Sel("setNeedsDisplay:"), YES);
}

// Return (or Enter) presses the default button, unless a text field takes it for its own
// end of editing.
bool PressDefaultButton(WindowState& state, const NativeEventRecord& record)
{
    const std::uint32_t character = NativeUIFirstCharacter(record.characters.c_str());
    if ((character != 13 && character != 3) || (record.modifierFlags & NSEventModifierFlagCommand) != 0)
        return false;
    id button = LiveDefaultButton(state);
    if (button == nullptr || objc_msgSend<BOOL>(button, Sel("isHiddenOrHasHiddenAncestor")) == YES ||
        objc_msgSend<BOOL>(button, Sel("isEnabled")) == NO)
        return false;
    if (Class field = objc_getClass("NSTextField");
        field != nullptr && state.firstResponder != nullptr &&
        class_isSubclassOf(object_getClass(state.firstResponder), field))
        return false;
    objc_msgSend<void, id>(button, Sel("performClick:"), nullptr);
    return true;
}

// Button numbers past the word share its last bit.
unsigned long ButtonBit(long buttonNumber)
{
    constexpr long kLast = sizeof(unsigned long) * 8 - 1;
    return 1ul << (buttonNumber < 0 || buttonNumber > kLast ? kLast : buttonNumber);
}

void SendEvent(id self, SEL, id event)
{
    WindowState* state = WindowStateOf(self);
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (record == nullptr || state->closed)
        return;
    const SEL selector = NativeUISelectorOfEventType(record->type);
    switch (record->type) {
    case NSEventTypeKeyDown:
        // Command keys are offered to the views as key equivalents first.
        if ((record->modifierFlags & NSEventModifierFlagCommand) != 0 && PerformKeyEquivalent(state->contentView, event))
            return;
        if (PressDefaultButton(*state, *record))
            return;
        SendToView(state->firstResponder, selector, event);
        return;
    case NSEventTypeKeyUp:
    case NSEventTypeFlagsChanged:
        SendToView(state->firstResponder, selector, event);
        return;
    case NSEventTypeLeftMouseDown:
    case NSEventTypeRightMouseDown:
    case NSEventTypeOtherMouseDown: {
        // A press while another button is held joins that press: its release, and the first
        // button's, go to the same view.
        if (state->heldButtons == 0 || state->pressedView == nullptr) {
            id hit = HitView(*state, record->locationInWindow);
            ReleasePressed(*state);
            if (hit != nullptr) {
                state->pressedView = hit;
                objc_msgSend(hit, Sel("retain"));
            }
        }
        id pressed = state->pressedView;
        if (pressed == nullptr)
            return;
        state->heldButtons |= ButtonBit(record->buttonNumber);
        objc_msgSend(pressed, Sel("retain"));
        SendToView(pressed, selector, event);
        objc_msgSend(pressed, Sel("release"));
        return;
    }
    case NSEventTypeLeftMouseUp:
    case NSEventTypeRightMouseUp:
    case NSEventTypeOtherMouseUp:
    case NSEventTypeLeftMouseDragged:
    case NSEventTypeRightMouseDragged:
    case NSEventTypeOtherMouseDragged: {
        // A drag and its release belong to the view the press went to.
        id pressed = state->pressedView;
        if (pressed == nullptr)
            return;
        objc_msgSend(pressed, Sel("retain"));
        SendToView(pressed, selector, event);
        const bool released = record->type == NSEventTypeLeftMouseUp || record->type == NSEventTypeRightMouseUp ||
                              record->type == NSEventTypeOtherMouseUp;
        if (released && WindowStateOf(self) == state && state->pressedView == pressed) {
            state->heldButtons &= ~ButtonBit(record->buttonNumber);
            if (state->heldButtons == 0)
                ReleasePressed(*state);
        }
        objc_msgSend(pressed, Sel("release"));
        return;
    }
    case NSEventTypeMouseMoved:
        // Moves reach tracking areas; the first responder gets them only when asked for.
        if (state->acceptsMouseMoved)
            SendToView(state->firstResponder, selector, event);
        return;
    default:
        SendToView(HitView(*state, record->locationInWindow), selector, event);
        return;
    }
}

void SetAcceptsMouseMovedEvents(id self, SEL, BOOL accepts)
{
    WindowStateOf(self)->acceptsMouseMoved = accepts != NO;
}
BOOL AcceptsMouseMovedEvents(id self, SEL) { return WindowStateOf(self)->acceptsMouseMoved ? YES : NO; }

// --- X events to windows ---

bool IsPointerEvent(int type)
{
    return type == ButtonPress || type == ButtonRelease || type == MotionNotify || type == EnterNotify ||
           type == LeaveNotify;
}

// One event object serves the events in turn while no receiver keeps it.
id g_SpareEvent = nullptr;

bool IsInputEvent(const XEvent& event)
{
    return event.type == KeyPress || event.type == KeyRelease || IsPointerEvent(event.type) ||
           event.type == ClientMessage;
}

// An event object for the record: the spare one while no receiver kept it.
id TakeEvent(NativeEventRecord&& record)
{
    id event = g_SpareEvent;
    g_SpareEvent = nullptr;
    if (event != nullptr)
        *const_cast<NativeEventRecord*>(NativeUIGetEventRecord(event)) = std::move(record);
    else
        event = NativeUICreateEvent(record);
    return event;
}

void GiveBackEvent(id event)
{
    static const SEL release = Sel("release"), retainCount = Sel("retainCount");
    if (g_SpareEvent == nullptr && objc_msgSend<unsigned long>(event, retainCount) == 1)
        g_SpareEvent = event;
    else
        objc_msgSend(event, release);
}

void SendToWindow(id window, id event)
{
    static const SEL retain = Sel("retain"), release = Sel("release"), sendEvent = Sel("sendEvent:");
    objc_msgSend(window, retain);
    objc_msgSend<void, id>(window, sendEvent, event);
    objc_msgSend(window, release);
}

void Deliver(id window, NativeEventRecord&& record)
{
    record.window = window;
    id event = TakeEvent(std::move(record));
    SendToWindow(window, event);
    GiveBackEvent(event);
}
void HandleConfigure(id window, WindowState& state, const XConfigureEvent& configure)
{
    Display* display = CX11Display::Get();
    int rootX = configure.x, rootY = configure.y;
    // A window manager's frame makes the event's position relative to it; ask for the root's.
    if (!configure.send_event && display != nullptr) {
        Window child = 0;
        CHostedRequests hosted(display, state);
        XTranslateCoordinates(display, state.xid, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    }
    const double screenScale = ScreenScale();
    CGRect frame = state.frame;
    frame.size = CGSize{configure.width / state.scale, configure.height / state.scale};
    frame.origin.x = rootX / screenScale;
    frame.origin.y = MainScreenHeight() - rootY / screenScale - frame.size.height;
    TakeFrame(window, state, frame);
}

// The first responder resigns (a field ends its editing and gives a borrowed focus back).
void EndEditing(id window, WindowState& state)
{
    objc_msgSend(window, Sel("retain"));
    if (MakeFirstResponder(window, nullptr, nullptr) == NO) {
        state.firstResponder = nullptr;
        GiveFocusBack(state);
    }
    objc_msgSend(window, Sel("release"));
}

void HandleX(id window, WindowState& state, XEvent& event)
{
    Display* display = CX11Display::Get();
    switch (event.type) {
    case KeyPress:
    case KeyRelease: {
        if (event.type == KeyPress)
            NativeUIToolTipDismiss();
        char buffer[16];
        KeySym keysym = NoSymbol;
        XLookupString(&event.xkey, buffer, sizeof(buffer), &keysym, nullptr);
        const CGPoint location = NativeUIWindowPointOfXPoint(window, event.xkey.x, event.xkey.y);
        Deliver(window, NativeUITranslateXKey(static_cast<std::uint32_t>(keysym), event.xkey.state,
                                              event.type == KeyPress, event.xkey.keycode, event.xkey.time, location));
        return;
    }
    case ButtonPress:
    case ButtonRelease: {
        if (event.type == ButtonPress && state.host != 0)
            g_ActiveHost = state.host;
        // A click makes the window key, as the platform's windows take the focus on one.
        if (event.type == ButtonPress && !state.key)
            MakeKeyWindow(window, nullptr);
        // Inside a host, a click beside the field being edited ends the editing, so the host
        // has its keys again whatever the click hits.
        if (event.type == ButtonPress && state.borrowedFocus) {
            const CGPoint at = NativeUIWindowPointOfXPoint(window, event.xbutton.x, event.xbutton.y);
            id hit = HitView(state, at);
            if (state.firstResponder == nullptr || !IsInTree(hit, state.firstResponder)) {
                EndEditing(window, state);
                if (WindowStateOf(window) != &state || state.closed)
                    return;
            }
        }
        if (event.type == ButtonPress) {
            NativeUIToolTipDismiss();
            // Presses whose release went elsewhere (a menu's grab, a drag session) are no
            // longer held once the server says so.
            state.heldButtons &= NativeUIHeldButtonsOfXState(event.xbutton.state);
        }
        NativeEventRecord record;
        const CGPoint location = NativeUIWindowPointOfXPoint(window, event.xbutton.x, event.xbutton.y);
        if (NativeUITranslateXButton(event.xbutton.button, event.xbutton.state, event.type == ButtonPress,
                                     event.xbutton.time, location, state.clicks, record))
            Deliver(window, std::move(record));
        return;
    }
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify: {
        // Crossing events share the motion event's layout for what is read here.
        const XMotionEvent& motion = event.xmotion;
        const CGPoint location = NativeUIWindowPointOfXPoint(window, motion.x, motion.y);
        NativeEventRecord record = NativeUITranslateXMotion(motion.state, motion.time, location);
        record.window = window;
        id moved = TakeEvent(std::move(record));
        objc_msgSend(window, Sel("retain"));
        NativeUITrackPointer(window, moved, event.type != LeaveNotify);
        if (event.type == LeaveNotify)
            NativeUIToolTipDismiss();
        else if (WindowStateOf(window) == &state && !state.closed)
            NativeUIToolTipPointerMoved(window, location);
        if (event.type == MotionNotify && WindowStateOf(window) == &state && !state.closed)
            SendToWindow(window, moved);
        objc_msgSend(window, Sel("release"));
        GiveBackEvent(moved);
        return;
    }
    case Expose:
        // The server tells how many exposures follow: the series is copied as one batch.
        state.exposed.push_back(
            WindowPixelRect{event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
        if (event.xexpose.count == 0) {
            Flush(state, state.exposed.data(), state.exposed.size());
            state.exposed.clear();
        }
        return;
    case MapNotify:
        state.mapped = true;
        if (state.wantsFocus)
            TakeFocus(state);
        if (display != nullptr && state.host == 0) {
            ApplyLevel(display, state);
            ApplyOpacity(display, state);
            ApplyParent(display, state);
        }
        return;
    case DestroyNotify:
        // Our window inside a host's went with the host's: nothing of it is left to free.
        if (state.host != 0 && event.xdestroywindow.window == state.xid) {
            ReleaseTarget(state);
            ByXID().erase(state.xid);
            ByHost().erase(state.host);
            state.xid = 0;
            state.mapped = false;
            state.borrowedFocus = false;
            state.focusLender = 0;
            if (state.key)
                LoseKey(window);
        }
        return;
    case UnmapNotify:
        state.mapped = false;
        ReleaseTarget(state);
        return;
    case ConfigureNotify:
        HandleConfigure(window, state, event.xconfigure);
        return;
    case FocusIn:
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab || event.xfocus.detail == NotifyPointer)
            return;
        BecomeKey(window, state);
        return;
    case FocusOut:
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab || event.xfocus.detail == NotifyPointer ||
            event.xfocus.detail == NotifyInferior)
            return;
        // Someone else took the focus a field of ours borrowed (a click into the host): the
        // editing ends, and the focus stays where it went.
        if (state.borrowedFocus) {
            state.borrowedFocus = false;
            state.focusLender = 0;
            if (display != nullptr) {
                Corvel::Platform::CX11ErrorTrap trap(display);
                SelectKeys(display, state, false);
            }
            EndEditing(window, state);
            if (WindowStateOf(window) != &state)
                return;
        }
        // Moving the key to another of our windows has already taken it from this one.
        if (!state.wantsFocus)
            LoseKey(window);
        return;
    case ClientMessage:
        if (display != nullptr && event.xclient.message_type == AtomOf(display, "WM_PROTOCOLS") &&
            static_cast<Atom>(event.xclient.data.l[0]) == AtomOf(display, "WM_DELETE_WINDOW")) {
            objc_msgSend(window, Sel("retain"));
            objc_msgSend<void, id>(window, Sel("performClose:"), nullptr);
            objc_msgSend(window, Sel("release"));
        }
        return;
    default:
        return;
    }
}

// An embedded window takes its host window's size; the host's going takes it too.
void FollowHost(id window, const XEvent& event)
{
    WindowState* state = WindowStateOf(window);
    if (state == nullptr)
        return;
    if (event.type == DestroyNotify) {
        ByHost().erase(state->host);
        return;
    }
    CGRect frame = state->frame;
    const CGSize size{event.xconfigure.width / state->scale, event.xconfigure.height / state->scale};
    if (size.width == frame.size.width && size.height == frame.size.height)
        return;
    const double grown = size.height - frame.size.height;
    frame.origin.y -= grown;
    frame.size = size;
    SetFrameDisplay(window, nullptr, frame, YES);
    // X keeps a window's children at its top-left corner: so does the view standing for
    // the host's window, or a host that sizes its window after embedding hides the editor.
    id content = state->contentView;
    for (std::size_t i = 0; i < NativeUIViewSubviewCount(content); ++i) {
        id child = NativeUIViewSubviewAt(content, i);
        CGRect childFrame = objc_msgSend<CGRect>(child, Sel("frame"));
        childFrame.origin.y += grown;
        objc_msgSend<void, CGPoint>(child, Sel("setFrameOrigin:"), childFrame.origin);
    }
    objc_msgSend<void, BOOL>(content, Sel("setNeedsDisplay:"), YES);
}

class CWindowEvents final : public Corvel::Platform::IX11EventHandler
{
public:
    void HandleX11Event(XEvent& event) override
    {
        // Keys read through a changed keymap would give the old keysyms.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            return;
        }
        if (event.type == ConfigureNotify || event.type == DestroyNotify) {
            auto host = ByHost().find(event.xany.window);
            if (host != ByHost().end()) {
                FollowHost(host->second, event);
                return;
            }
        }
        auto found = ByXID().find(event.xany.window);
        if (found == ByXID().end())
            return;
        if (g_Capture != nullptr && IsPointerEvent(event.type)) {
            g_Capture->HandlePointerEvent(event);
            return;
        }
        id window = found->second;
        // A modal session takes the input and the close requests of the other windows.
        if (IsInputEvent(event) && !NativeUIWindowTakesInput(window))
            return;
        if (WindowState* state = WindowStateOf(window))
            HandleX(window, *state, event);
    }
};

// A connection that closes takes every window's X side with it.
void ForgetConnection(Display*)
{
    for (id window : Windows())
        if (WindowState* state = WindowStateOf(window)) {
            ReleaseTarget(*state);
            if (state->xid != 0)
                ByXID().erase(state->xid);
            state->xid = 0;
            state->colormap = 0;
            state->mapped = false;
        }
    g_ScreenScale = 1;
    if (g_SpareEvent != nullptr) {
        objc_msgSend(g_SpareEvent, Sel("release"));
        g_SpareEvent = nullptr;
    }
}

void ListenOnce()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    static CWindowEvents handler;
    CX11MainLoop::GetMain().AddEventHandler(&handler);
    CX11Display::AddCloseHook(&ForgetConnection);
}

id StandardWindowButton(id self, SEL, unsigned long which)
{
    WindowState* state = WindowStateOf(self);
    if (which > kZoomButton)
        return nullptr;
    if (state->buttons[which] == nullptr) {
        id button = class_createInstance(StandardButtonClass(), sizeof(ButtonData));
        *static_cast<ButtonData*>(object_getIndexedIvars(button)) = ButtonData{self, static_cast<int>(which)};
        state->buttons[which] = button;
    }
    return state->buttons[which];
}

// Placed as the platform places new windows: centred across, a third down.
void Center(id self, SEL)
{
    WindowState* state = WindowStateOf(self);
    const CGRect screen = NativeUIMainScreenFrame();
    const double top = std::max(0.0, std::floor((screen.size.height - state->frame.size.height) / 3));
    CGRect frame = state->frame;
    frame.origin.x = std::max(0.0, std::floor((screen.size.width - frame.size.width) / 2));
    frame.origin.y = screen.size.height - top - frame.size.height;
    SetFrameDisplay(self, nullptr, frame, NO);
}

CGRect SameRectForStyle(id, SEL, CGRect rect, unsigned long) { return rect; }
void DoNothingWithFlag(id, SEL, BOOL) {}

Class BuildWindowClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSWindow", 0);
    if (cls == nullptr)
        return objc_getClass("NSWindow");
    class_addIvar(cls, g_WindowVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("initWithContentRect:styleMask:backing:defer:"), AsIMP(&InitWithContentRect),
                    "@@:{CGRect}QQc");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&WindowDealloc), "v@:");
    class_addMethod(cls, Sel("frame"), AsIMP(&WindowFrame), "{CGRect}@:");
    class_addMethod(cls, Sel("setFrame:display:"), AsIMP(&SetFrameDisplay), "v@:{CGRect}c");
    class_addMethod(cls, Sel("setFrameOrigin:"), AsIMP(&WindowSetFrameOrigin), "v@:{CGPoint}");
    class_addMethod(cls, Sel("setFrameTopLeftPoint:"), AsIMP(&SetFrameTopLeftPoint), "v@:{CGPoint}");
    class_addMethod(cls, Sel("setContentSize:"), AsIMP(&SetContentSize), "v@:{CGSize}");
    class_addMethod(cls, Sel("frameRectForContentRect:"), AsIMP(&SameRect), "{CGRect}@:{CGRect}");
    class_addMethod(cls, Sel("contentRectForFrameRect:"), AsIMP(&SameRect), "{CGRect}@:{CGRect}");
    class_addMethod(cls, Sel("styleMask"), AsIMP(&StyleMask), "Q@:");
    class_addMethod(cls, Sel("contentView"), AsIMP(&WindowContentView), "@@:");
    class_addMethod(cls, Sel("setContentView:"), AsIMP(&WindowSetContentView), "v@:@");
    class_addMethod(cls, Sel("orderFront:"), AsIMP(&OrderFront), "v@:@");
    class_addMethod(cls, Sel("orderOut:"), AsIMP(&OrderOut), "v@:@");
    class_addMethod(cls, Sel("makeKeyWindow"), AsIMP(&MakeKeyWindow), "v@:");
    class_addMethod(cls, Sel("makeKeyAndOrderFront:"), AsIMP(&MakeKeyAndOrderFront), "v@:@");
    class_addMethod(cls, Sel("isKeyWindow"), AsIMP(&IsKeyWindow), "c@:");
    class_addMethod(cls, Sel("isVisible"), AsIMP(&IsVisible), "c@:");
    class_addMethod(cls, Sel("canBecomeKeyWindow"), AsIMP(&AnswerYes), "c@:");
    class_addMethod(cls, Sel("setLevel:"), AsIMP(&SetLevel), "v@:q");
    class_addMethod(cls, Sel("level"), AsIMP(&Level), "q@:");
    class_addMethod(cls, Sel("setAlphaValue:"), AsIMP(&SetAlphaValue), "v@:d");
    class_addMethod(cls, Sel("alphaValue"), AsIMP(&AlphaValue), "d@:");
    class_addMethod(cls, Sel("setTitle:"), AsIMP(&WindowSetTitle), "v@:*");
    class_addMethod(cls, Sel("title"), AsIMP(&WindowTitle), "*@:");
    class_addMethod(cls, Sel("close"), AsIMP(&Close), "v@:");
    class_addMethod(cls, Sel("performClose:"), AsIMP(&WindowPerformClose), "v@:@");
    class_addMethod(cls, Sel("setReleasedWhenClosed:"), AsIMP(&SetReleasedWhenClosed), "v@:c");
    class_addMethod(cls, Sel("isReleasedWhenClosed"), AsIMP(&IsReleasedWhenClosed), "c@:");
    class_addMethod(cls, Sel("parentWindow"), AsIMP(&ParentWindow), "@@:");
    class_addMethod(cls, Sel("addChildWindow:ordered:"), AsIMP(&AddChildWindow), "v@:@q");
    class_addMethod(cls, Sel("removeChildWindow:"), AsIMP(&RemoveChildWindow), "v@:@");
    class_addMethod(cls, Sel("backingScaleFactor"), AsIMP(&BackingScaleFactor), "d@:");
    class_addMethod(cls, Sel("firstResponder"), AsIMP(&FirstResponder), "@@:");
    class_addMethod(cls, Sel("makeFirstResponder:"), AsIMP(&MakeFirstResponder), "c@:@");
    class_addMethod(cls, Sel("windowNumber"), AsIMP(&WindowNumber), "q@:");
    class_addMethod(cls, Sel("convertPointFromScreen:"), AsIMP(&ConvertPointFromScreen), "{CGPoint}@:{CGPoint}");
    class_addMethod(cls, Sel("convertPointToScreen:"), AsIMP(&ConvertPointToScreen), "{CGPoint}@:{CGPoint}");
    class_addMethod(cls, Sel("flushWindow"), AsIMP(&FlushWindow), "v@:");
    class_addMethod(cls, Sel("sendEvent:"), AsIMP(&SendEvent), "v@:@");
    class_addMethod(cls, Sel("standardWindowButton:"), AsIMP(&StandardWindowButton), "@@:Q");
    class_addMethod(cls, Sel("defaultButtonCell"), AsIMP(&DefaultButtonCell), "@@:");
    class_addMethod(cls, Sel("setDefaultButtonCell:"), AsIMP(&SetDefaultButtonCell), "v@:@");
    class_addMethod(cls, Sel("setAcceptsMouseMovedEvents:"), AsIMP(&SetAcceptsMouseMovedEvents), "v@:c");
    class_addMethod(cls, Sel("acceptsMouseMovedEvents"), AsIMP(&AcceptsMouseMovedEvents), "c@:");
    NativeUIAddWindowDisplayMethods(cls);
    class_addMethod(cls, Sel("center"), AsIMP(&Center), "v@:");
    class_addMethod(cls, Sel("contentRectForFrameRect:styleMask:"), AsIMP(&SameRectForStyle), "{CGRect}@:{CGRect}Q");
    class_addMethod(cls, Sel("frameRectForContentRect:styleMask:"), AsIMP(&SameRectForStyle), "{CGRect}@:{CGRect}Q");
    class_addMethod(cls, Sel("becomeKeyWindow"), AsIMP(&DoNothing), "v@:");
    class_addMethod(cls, Sel("resignKeyWindow"), AsIMP(&DoNothing), "v@:");
    // Nothing to recalculate: keys go to the first responder, cursors to the views' widgets.
    class_addMethod(cls, Sel("recalculateKeyViewLoop"), AsIMP(&DoNothing), "v@:");
    class_addMethod(cls, Sel("disableCursorRects"), AsIMP(&DoNothing), "v@:");
    class_addMethod(cls, Sel("setAutorecalculatesKeyViewLoop:"), AsIMP(&DoNothingWithFlag), "v@:c");
    objc_registerClassPair(cls);
    return cls;
}

Class BuildPanelClass()
{
    Class cls = objc_allocateClassPair(NativeUIWindowClass(), "NSPanel", 0);
    if (cls == nullptr)
        return objc_getClass("NSPanel");
    objc_registerClassPair(cls);
    return cls;
}

Class NativeUIWindowClassForState() { return NativeUIWindowClass(); }

} // namespace

Class NativeUIWindowClass()
{
    static const Class cls = BuildWindowClass();
    return cls;
}

Class NativeUIPanelClass()
{
    static const Class cls = BuildPanelClass();
    return cls;
}

id NativeUICreateWindow(Class cls, const CGRect& contentRect, unsigned long styleMask)
{
    if (cls == nullptr || !class_isSubclassOf(cls, NativeUIWindowClass()) || CX11Display::Get() == nullptr)
        return nullptr;
    id window = objc_alloc(cls);
    window = objc_msgSend<id, CGRect, unsigned long, unsigned long, BOOL>(
        window, Sel("initWithContentRect:styleMask:backing:defer:"), contentRect, styleMask, 2ul, NO);
    return window;
}

id NativeUICreateEmbeddedWindow(unsigned long hostXid)
{
    Display* display = CX11Display::Get();
    if (display == nullptr || hostXid == 0 || ByHost().count(hostXid) != 0)
        return nullptr;
    XWindowAttributes attributes{};
    {
        Corvel::Platform::CX11ErrorTrap trap(display);
        const Status status = XGetWindowAttributes(display, hostXid, &attributes);
        if (!trap.End() || status == 0)
            return nullptr;
    }
    const double scale = NativeUIDefaultBackingScale();
    int rootX = 0, rootY = 0;
    Window child = 0;
    {
        Corvel::Platform::CX11ErrorTrap trap(display);
        XTranslateCoordinates(display, hostXid, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
        if (!trap.End())
            return nullptr;
    }
    g_ScreenScale = scale;
    const CGSize size{attributes.width / scale, attributes.height / scale};
    const CGRect frame{{rootX / scale, MainScreenHeight() - rootY / scale - size.height}, size};
    id window = objc_alloc(NativeUIWindowClass());
    return InitWindow(window, frame, NSWindowStyleMaskBorderless, hostXid, attributes.visual, attributes.depth);
}

void NativeUISetWindowIsDialog(id window)
{
    WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    if (state == nullptr || state->host != 0 || state->dialog)
        return;
    state->dialog = true;
    Display* display = CX11Display::Get();
    if (display == nullptr || state->xid == 0)
        return;
    ApplyWindowType(display, *state);
    XFlush(display);
}

unsigned long NativeUITransientTargetXID(id owner)
{
    Display* display = CX11Display::Get();
    if (display == nullptr)
        return 0;
    id window = IsWindow(owner) ? owner : nullptr;
    if (window == nullptr && owner != nullptr && objc_msgSend<BOOL>(owner, Sel("respondsToSelector:"), Sel("window")))
        window = objc_msgSend<id>(owner, Sel("window"));
    const WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    return TransientTarget(display, state != nullptr && state->xid != 0 ? state : nullptr);
}

unsigned long NativeUIWindowHostXID(id window)
{
    const WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    return state != nullptr ? state->host : 0;
}

bool NativeUIWindowBorrowFocus(id window)
{
    WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    Display* display = CX11Display::Get();
    if (state == nullptr || state->host == 0 || state->closed || state->xid == 0 || !state->mapped ||
        display == nullptr)
        return false;
    Corvel::Platform::CX11ErrorTrap trap(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (!state->borrowedFocus && focus != state->xid) {
        state->focusLender = focus;
        state->borrowedFocus = true;
    }
    SelectKeys(display, *state, true);
    XSetInputFocus(display, state->xid, RevertToParent, CurrentTime);
    if (!trap.End()) {
        state->borrowedFocus = false;
        state->focusLender = 0;
        Corvel::Platform::CX11ErrorTrap again(display);
        SelectKeys(display, *state, false);
        return false;
    }
    return true;
}

void NativeUIWindowReturnFocus(id window)
{
    if (WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr)
        GiveFocusBack(*state);
}

bool NativeUIWindowHasBorrowedFocus(id window)
{
    const WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    return state != nullptr && state->borrowedFocus;
}

void NativeUIWindowViewLeaving(id window, id view)
{
    WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    if (state == nullptr || state->firstResponder == nullptr || !IsInTree(state->firstResponder, view))
        return;
    EndEditing(window, *state);
}

std::vector<id> NativeUIWindowList() { return Windows(); }

id NativeUIWindowOfXWindow(unsigned long xid)
{
    auto found = ByXID().find(static_cast<Window>(xid));
    return found != ByXID().end() ? found->second : nullptr;
}

unsigned long NativeUIWindowXID(id window)
{
    const WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    return state != nullptr ? state->xid : 0;
}

id NativeUIWindowAtScreenPoint(const CGPoint& point)
{
    for (id window : Windows()) {
        const WindowState* state = WindowStateOf(window);
        const CGRect& f = state->frame;
        if (state->visible && point.x >= f.origin.x && point.y >= f.origin.y && point.x < f.origin.x + f.size.width &&
            point.y < f.origin.y + f.size.height)
            return window;
    }
    return nullptr;
}

id NativeUIKeyWindow() { return g_KeyWindow; }

CGRect NativeUIMainScreenFrame()
{
    Display* display = CX11Display::Get();
    if (display == nullptr)
        return CGRect{};
    const int screen = DefaultScreen(display);
    const double scale = ScreenScale();
    return CGRect{{0, 0}, {DisplayWidth(display, screen) / scale, DisplayHeight(display, screen) / scale}};
}

double NativeUIDefaultBackingScale()
{
    if (g_ScaleOverride > 0)
        return g_ScaleOverride;
    Display* display = CX11Display::Get();
    if (display == nullptr)
        return 1.0;
    // The resources as the server holds them now (xrdb may have changed them since the
    // connection opened).
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    double dpi = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 16, False, XA_STRING,
                           &type, &format, &count, &left, &data) == Success &&
        data != nullptr) {
        const std::string resources(reinterpret_cast<const char*>(data), count);
        XFree(data);
        const std::size_t at = resources.find("Xft.dpi:");
        if (at != std::string::npos && (at == 0 || resources[at - 1] == '\n'))
            dpi = std::strtod(resources.c_str() + at + 8, nullptr);
    }
    return dpi >= 192 ? 2.0 : 1.0;
}

void NativeUISetBackingScaleOverride(double scale) { g_ScaleOverride = scale > 0 ? scale : 0; }

CGContextRef NativeUIWindowContext(id window)
{
    cairo_surface_t* backing = NativeUIWindowBacking(window);
    return backing != nullptr ? CGBitmapContextOfCairoSurface(backing) : nullptr;
}

_cairo_surface* NativeUIWindowBacking(id window)
{
    WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    return state != nullptr ? state->backing : nullptr;
}

void NativeUIFlushWindowRect(id window, const CGRect& rect)
{
    NativeUIFlushWindowRects(window, &rect, 1);
}

void NativeUIFlushWindowRects(id window, const CGRect* rects, std::size_t count)
{
    WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    if (state == nullptr || rects == nullptr || count == 0)
        return;
    std::vector<WindowPixelRect> pixels;
    pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        pixels.push_back(PixelsOf(*state, rects[i]));
    Flush(*state, pixels.data(), pixels.size());
}

unsigned long NativeUIScreenUpdateCount() { return g_WindowScreenUpdates; }

void NativeUISetPointerCapture(INativePointerCapture* capture) { g_Capture = capture; }
INativePointerCapture* NativeUIGetPointerCapture() { return g_Capture; }

CGPoint NativeUIWindowPointOfXPoint(id window, int x, int y)
{
    const WindowState* state = IsWindow(window) ? WindowStateOf(window) : nullptr;
    if (state == nullptr)
        return CGPoint{static_cast<double>(x), static_cast<double>(y)};
    const double height = state->frame.size.height;
    return CGPoint{x / state->scale, std::max(0.0, height - 1.0) - y / state->scale};
}

} // namespace NativeUI
