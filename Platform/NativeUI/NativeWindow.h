#pragma once
// The "NSWindow" and "NSPanel" classes: one X top-level each, whose frame is its content
// rectangle (decorations belong to the window manager), in screen points with the origin at
// the bottom left of the main screen. Each window keeps an ARGB32 backing in device pixels
// (points times its backing scale) that it copies to X on expose and on "flushWindow".
// The window reads its connection's key, button and motion events: keys and modifier
// changes go to the first responder, presses and wheel to the view its content view hits,
// drags and the release to the pressed view; pointer moves reach the views' tracking areas
// (and the first responder of a window that accepts moved events). Key window = the X input
// focus; WM_DELETE_WINDOW = "performClose:"; level 1000 = _NET_WM_STATE_ABOVE; the alpha value =
// _NET_WM_WINDOW_OPACITY; titles are UTF-8 C strings where the platform passes its strings.
// The style mask gives the window type (utility: _NET_WM_WINDOW_TYPE_UTILITY), the window
// manager's functions (_MOTIF_WM_HINTS: no close without the closable style, no minimise or
// maximise without their styles or with their standard buttons hidden or disabled) and a
// fixed size without the resizable style. Windows post the resize, move, will-close and
// key notifications and send themselves "becomeKeyWindow" and "resignKeyWindow"; while a
// modal session runs, the other windows get no input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

union _XEvent;
using XEvent = _XEvent;
struct _cairo_surface;

namespace NativeUI {

enum NSWindowStyleMask : unsigned long {
    NSWindowStyleMaskBorderless = 0,
    NSWindowStyleMaskTitled = 1ul << 0,
    NSWindowStyleMaskClosable = 1ul << 1,
    NSWindowStyleMaskMiniaturizable = 1ul << 2,
    NSWindowStyleMaskResizable = 1ul << 3,
    NSWindowStyleMaskUtilityWindow = 1ul << 4,
};

constexpr long kNativeUIFloatingLevel = 1000;

enum NSWindowButton : unsigned long {
    NSWindowCloseButton = 0,
    NSWindowMiniaturizeButton = 1,
    NSWindowZoomButton = 2,
};

// The registered classes (made on first use); "NSPanel" derives from "NSWindow".
Class NativeUIWindowClass();
Class NativeUIPanelClass();
// A new window (count 1, not shown) of the class or a subclass, with its content rectangle
// in screen points and an empty content view; null without a display. The same as sending
// "initWithContentRect:styleMask:backing:defer:" to objc_alloc of the class.
id NativeUICreateWindow(Class cls, const CGRect& contentRect, unsigned long styleMask);

// The platform's class method of the same name (the runtime has no class methods): frame
// and content are one rectangle here.
inline CGRect NativeUIContentRectForFrameRect(const CGRect& frame, unsigned long) { return frame; }

// A window inside a host's X window (a plug-in's editor in its host): borderless, at the
// host window's top-left corner with its size (and following it), the host's visual,
// XEmbed info set; its content view stands for the host's view. Null without a display or
// when the host window is gone or already has one. When the host window goes, the embedded
// window's X side goes with it, without an X error.
id NativeUICreateEmbeddedWindow(unsigned long hostXid);
// The host window of an embedded window, else 0.
unsigned long NativeUIWindowHostXID(id window);
// The host keeps its keyboard: a click makes an embedded window key for its views without
// taking the X input focus, and the window selects no keys, so they reach the host's
// windows. A view being edited (a text field) borrows the focus: the window takes it and
// its keys, and remembers who had it. Returning gives it back to that window (or the host's
// window when that one has gone) unless someone else took it meanwhile; someone else taking
// it, a click beside the first responder and closing the window end the editing (the first
// responder resigns) and the loan. Borrowing answers false for windows that are not
// embedded or not shown; returning without a loan does nothing.
bool NativeUIWindowBorrowFocus(id window);
void NativeUIWindowReturnFocus(id window);
bool NativeUIWindowHasBorrowedFocus(id window);
// A view leaves the window's tree: a first responder inside it resigns first, so the window
// never keeps a responder that may be gone.
void NativeUIWindowViewLeaving(id window, id view);

// Windows of ours stay above the host: a window names its parent in WM_TRANSIENT_FOR, or the
// host's top-level (walked up from the host window with XQueryTree) when the parent is an
// embedded window or when it has none and an editor is open (the one made or clicked last).
// What a new top-level of the owner (a window, a view of one, or null) is transient for;
// 0 for none.
unsigned long NativeUITransientTargetXID(id owner);
// A window run modally: _NET_WM_WINDOW_TYPE_DIALOG from now on (embedded windows excepted).
void NativeUISetWindowIsDialog(id window);

// Windows that are not closed, front to back as this process ordered them.
std::vector<id> NativeUIWindowList();
// The window whose X top-level is the id, or null.
id NativeUIWindowOfXWindow(unsigned long xid);
unsigned long NativeUIWindowXID(id window);
// The frontmost visible window whose frame holds the screen point (in points), or null.
id NativeUIWindowAtScreenPoint(const CGPoint& point);
// The key window, or null.
id NativeUIKeyWindow();

// The main screen (the root window) in points; zeros without a display.
CGRect NativeUIMainScreenFrame();
// The scale of new windows: the override when one is set (tests), else 2 when the server's
// Xft.dpi is at least 192, else 1.
double NativeUIDefaultBackingScale();
void NativeUISetBackingScaleOverride(double scale); // 0 removes it

// The window's backing (device pixels, ARGB32, premultiplied); null without one. The
// surface stays the window's and changes when its size or scale does.
_cairo_surface* NativeUIWindowBacking(id window);
// The bitmap context the backing draws into (the views' port); null without one.
CGContextRef NativeUIWindowContext(id window);
// Copies the backing's rectangle (window points, bottom-left origin) to the X window.
void NativeUIFlushWindowRect(id window, const CGRect& rect);
// The same for several rectangles, sent to the server as one batch of requests.
void NativeUIFlushWindowRects(id window, const CGRect* rects, std::size_t count);
// How many batches windows have sent to the server to show their backings, so far.
unsigned long NativeUIScreenUpdateCount();

// While set, pointer events of the process's windows go to the capture instead of their
// views (a drag session tracking the pointer). The capture gets them untranslated.
class INativePointerCapture
{
public:
    virtual void HandlePointerEvent(const XEvent& event) = 0;
    virtual ~INativePointerCapture() = default;
};
void NativeUISetPointerCapture(INativePointerCapture* capture);
INativePointerCapture* NativeUIGetPointerCapture();

// A point of an X event of the window (device pixels, top-left origin) in the window's
// points with the bottom-left origin, flipped as the framework flips (max(0, H - 1) - y).
CGPoint NativeUIWindowPointOfXPoint(id window, int x, int y);

} // namespace NativeUI
