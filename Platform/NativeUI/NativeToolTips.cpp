/*
 * Shows a text window once the pointer has rested in a rectangle that a view registered.
 * Rectangles are kept per view in one map. Each pointer move looks up the rectangle under it,
 * stores that as the target and restarts a timer on the main run loop. When the timer fires, the
 * rectangle is looked up again, its owner is asked for text, and the text is drawn into a pixmap
 * that becomes the window's background. Target, timer and shown window are single globals, so one
 * tooltip at most is pending or visible, and dismissing resets all three.
 */
#include "Platform/NativeUI/NativeToolTips.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include "Platform/NativeUI/NativeControlFont.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace NativeUI {

namespace {

using Corvel::Platform::CRunLoopTimer;
using Corvel::Platform::CThreadRunLoop;
using Corvel::Platform::CX11Display;
using Detail::AsIMP;
using Detail::Sel;

// Adding and removing the timer must use the same modes. The modal one lets tooltips appear while
// a modal panel runs.
constexpr unsigned kTimerModes = Corvel::Platform::kRunLoopDefaultMode | Corvel::Platform::kRunLoopModalPanelMode;
constexpr double kFontPixels = 12;
constexpr int kPadding = 4;
// Below the pointer, clear of the cursor's shape.
constexpr int kPointerGap = 20;

struct ToolTipRect
{
    long tag;
    CGRect rect;
    id owner; // not retained
    void* userData;
};

// A view has an entry only while it holds a rectangle: RemoveToolTip drops emptied lists, so an
// empty map means that there is nothing to track.
std::unordered_map<id, std::vector<ToolTipRect>>& Rects()
{
    static std::unordered_map<id, std::vector<ToolTipRect>> rects;
    return rects;
}

// Shared by all views, so a tag is not reused when another view adds a rectangle. Starting at 1
// leaves 0 free for "refused" and for "whichever tag" in EndIfTarget.
long g_NextTag = 1;

// The rectangle the pointer is in, and what the rest will ask.
struct Target
{
    // Not retained; NativeUIForgetToolTips clears it when the view goes.
    id view = nullptr;
    long tag = 0;
    CGPoint point{0, 0}; // the view's own system
};

Target g_Target;
// Owned here while the run loop is handed the bare pointer, so it has to be taken off the loop
// before it is destroyed.
std::unique_ptr<CRunLoopTimer> g_Timer;

struct ShownWindow
{
    // 0 means that no tooltip is up; the pixmap lives and dies with the window.
    Window xid = 0;
    Pixmap pixmap = 0;
    std::string text;
};

ShownWindow g_Shown;

// The far edges are outside: with x 10 and width 20, 10 is in and 30 is not, so rectangles that
// touch do not both hold the shared edge.
bool Contains(const CGRect& rect, const CGPoint& point)
{
    return point.x >= rect.origin.x && point.y >= rect.origin.y && point.x < rect.origin.x + rect.size.width &&
           point.y < rect.origin.y + rect.size.height;
}

// The answer points into the view's vector and goes stale as soon as a rectangle is added or
// removed, hence the copies callers take before messaging an owner.
const ToolTipRect* FindRect(id view, const CGPoint& point)
{
    const auto found = Rects().find(view);
    if (found == Rects().end())
        return nullptr;
    // The last added lies on top.
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it)
        if (Contains(it->rect, point))
            return &*it;
    return nullptr;
}

// Lets the timer find its rectangle again by tag, since a pointer kept through the rest could be
// left dangling by changes to the list.
const ToolTipRect* FindTag(id view, long tag)
{
    const auto found = Rects().find(view);
    if (found == Rects().end())
        return nullptr;
    for (const ToolTipRect& rect : found->second)
        if (rect.tag == tag)
            return &rect;
    return nullptr;
}

// Runs the owner's code, which may change the map, so `rect` must be a copy and not an element of
// it. A missing text becomes "", which ShowWindow declines to show.
std::string AskText(id view, const ToolTipRect& rect, const CGPoint& point)
{
    static const SEL request = Sel("view:stringForToolTip:point:userData:");
    id text = objc_msgSend<id, id, long, CGPoint, void*>(rect.owner, request, view, rect.tag, point, rect.userData);
    const char* utf8 = NativeUIStringText(text);
    return utf8 != nullptr ? utf8 : "";
}

void StopTimer()
{
    if (g_Timer != nullptr)
        CThreadRunLoop::GetMain().RemoveTimer(g_Timer.get(), kTimerModes);
    g_Timer.reset();
}

// Without a display only the record is reset.
void HideWindow()
{
    Display* display = CX11Display::Get();
    if (display != nullptr && g_Shown.xid != 0) {
        XDestroyWindow(display, g_Shown.xid);
        XFreePixmap(display, g_Shown.pixmap);
        XFlush(display);
    }
    g_Shown = ShownWindow();
}

// Runs as the connection closes, so it uses the display it is given, and also drops the pending
// rest, which would otherwise try to show a window later.
void ForgetToolTipConnection(Display* display)
{
    StopTimer();
    if (g_Shown.xid != 0) {
        XDestroyWindow(display, g_Shown.xid);
        XFreePixmap(display, g_Shown.pixmap);
    }
    g_Shown = ShownWindow();
    g_Target = Target();
}

// The caller unrefs the layout. The absolute size is in device units, so text is 12 pixels high
// whatever the screen's resolution setting.
PangoLayout* MakeLayout(cairo_t* cairo, const std::string& text)
{
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(description, kFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}


// The window's picture is its background pixmap, so the server repaints it on its own.
void ShowWindow(const std::string& text)
{
    Display* display = CX11Display::Get();
    if (display == nullptr || text.empty())
        return;
    CX11Display::AddCloseHook(&ForgetToolTipConnection);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Window child = 0, rootReturn = 0;
    int pointerX = 0, pointerY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display, root, &rootReturn, &child, &pointerX, &pointerY, &x, &y, &mask);

    // The text has to be measured before the pixmap can be sized, so a throwaway 1 by 1 image
    // supplies the cairo context.
    cairo_surface_t* measure = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measuring = cairo_create(measure);
    PangoLayout* layout = MakeLayout(measuring, text);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);
    cairo_destroy(measuring);
    cairo_surface_destroy(measure);

    const int width = textWidth + 2 * kPadding, height = textHeight + 2 * kPadding;
    const int screenWidth = DisplayWidth(display, screen), screenHeight = DisplayHeight(display, screen);
    // On a 1920 wide screen a 200 wide tooltip with the pointer at 1800 starts at 1720. The inner
    // max keeps clamp's bounds in order when the text is wider than the screen.
    int left = std::clamp(pointerX, 0, std::max(0, screenWidth - width));
    int top = pointerY + kPointerGap;
    // Flips above the pointer when there is no room below: height 23, pointer at 1070, screen 1080
    // gives 1090 + 23 > 1080, so the top becomes 1070 - 10 - 23 = 1037.
    if (top + height > screenHeight)
        top = std::max(0, pointerY - kPointerGap / 2 - height);

    // Must come before g_Shown is filled again, or the old window's ids would be lost. It also
    // clears g_Shown.text, so `text` may not refer to that string.
    HideWindow();
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    // X requires a background pixmap to have the depth of its window, so both use the screen's
    // default depth.
    g_Shown.pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                   static_cast<unsigned>(depth));
    cairo_surface_t* surface = cairo_xlib_surface_create(display, g_Shown.pixmap, visual, width, height);
    CX11Display::KeepCairoDevice(surface);
    cairo_t* cairo = cairo_create(surface);
    NativeUISetSourceRGB(cairo, kNativeUIToolTipBackground);
    cairo_paint(cairo);
    NativeUISetSourceRGB(cairo, kNativeUIToolTipBorder);
    cairo_set_line_width(cairo, 1);
    // The half-pixel offset centres the 1 wide line on whole pixels: at width 100 it runs from 0.5
    // to 99.5 and fills columns 0 and 99 sharply.
    cairo_rectangle(cairo, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cairo);
    NativeUISetSourceRGB(cairo, 0);
    layout = MakeLayout(cairo, text);
    cairo_move_to(cairo, kPadding, kPadding);
    pango_cairo_show_layout(cairo, layout);
    g_object_unref(layout);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);

    XSetWindowAttributes attributes{};
    // Keeps the window manager from placing, framing or focusing the window.
    attributes.override_redirect = True;
    attributes.background_pixmap = g_Shown.pixmap;
    attributes.border_pixel = 0;
    g_Shown.xid = XCreateWindow(display, root, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                depth, InputOutput, visual, CWOverrideRedirect | CWBackPixmap | CWBorderPixel,
                                &attributes);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    // Format 32 data is read as an array of longs, which is what an Atom is, so its address can be
    // passed directly.
    XChangeProperty(display, g_Shown.xid, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&tooltip), 1);
    XMapRaised(display, g_Shown.xid);
    XFlush(display);
    g_Shown.text = text;
}

void Fire(void*)
{
    // The rectangle may have been removed during the rest; then nothing is shown.
    const ToolTipRect* rect = FindTag(g_Target.view, g_Target.tag);
    if (rect == nullptr)
        return;
    // The owner may remove rectangles while it answers.
    const ToolTipRect copy = *rect;
    ShowWindow(AskText(g_Target.view, copy, g_Target.point));
}

void StartTimer()
{
    StopTimer();
    CThreadRunLoop& main = CThreadRunLoop::GetMain();
    // Off the main thread no new timer is made, so this rest brings no tooltip.
    if (!main.IsCurrentThread())
        return;
    g_Timer = std::make_unique<CRunLoopTimer>(main.Now() + std::chrono::milliseconds(kNativeUIToolTipDelayMs), 0.0,
                                              &Fire, nullptr);
    main.AddTimer(g_Timer.get(), kTimerModes);
}

// A null owner is refused with 0, which is not a valid tag. The owner is kept as a bare pointer,
// so the rectangle must be removed before the owner goes.
long AddToolTipRect(id self, SEL, CGRect rect, id owner, void* userData)
{
    if (owner == nullptr)
        return 0;
    const long tag = g_NextTag++;
    Rects()[self].push_back(ToolTipRect{tag, rect, owner, userData});
    return tag;
}

// Tag 0 matches whatever rectangle of the view is the target, which is how a whole view is
// forgotten.
void EndIfTarget(id view, long tag)
{
    if (g_Target.view == view && (tag == 0 || g_Target.tag == tag))
        NativeUIToolTipDismiss();
}

void RemoveToolTip(id self, SEL, long tag)
{
    const auto found = Rects().find(self);
    if (found == Rects().end())
        return;
    auto& list = found->second;
    list.erase(std::remove_if(list.begin(), list.end(), [tag](const ToolTipRect& r) { return r.tag == tag; }), list.end());
    if (list.empty())
        Rects().erase(found);
    EndIfTarget(self, tag);
}

void RemoveAllToolTips(id self, SEL) { NativeUIForgetToolTips(self); }

} // namespace

void NativeUIAddToolTipMethods(Class viewClass)
{
    // In the type string q is the returned tag, @ and : are self and selector, and ^v is the user
    // data pointer.
    class_addMethod(viewClass, Sel("addToolTipRect:owner:userData:"), AsIMP(&AddToolTipRect), "q@:{CGRect}@^v");
    class_addMethod(viewClass, Sel("removeToolTip:"), AsIMP(&RemoveToolTip), "v@:q");
    class_addMethod(viewClass, Sel("removeAllToolTips"), AsIMP(&RemoveAllToolTips), "v@:");
}

// ViewDealloc relies on this to clear the view's pointer from both the map and the target.
void NativeUIForgetToolTips(id view)
{
    Rects().erase(view);
    EndIfTarget(view, 0);
}

std::size_t NativeUIToolTipCount(id view)
{
    const auto found = Rects().find(view);
    return found != Rects().end() ? found->second.size() : 0;
}

std::string NativeUIToolTipTextAtPoint(id view, const CGPoint& point)
{
    const ToolTipRect* rect = FindRect(view, point);
    if (rect == nullptr)
        return std::string();
    // Copied for the same reason as in Fire.
    const ToolTipRect copy = *rect;
    return AskText(view, copy, point);
}

void NativeUIToolTipPointerMoved(id window, const CGPoint& point)
{
    if (Rects().empty()) {
        if (g_Target.view != nullptr)
            NativeUIToolTipDismiss();
        return;
    }
    id content = objc_msgSend<id>(window, Sel("contentView"));
    Target now;
    // Starts at the deepest view hit and climbs, so a child's rectangle wins over one of its
    // ancestors at the same point.
    for (id view = objc_msgSend<id, CGPoint>(content, Sel("hitTest:"), point); view != nullptr;
         view = objc_msgSend<id>(view, Sel("superview"))) {
        const CGPoint local = objc_msgSend<CGPoint, CGPoint, id>(view, Sel("convertPoint:fromView:"), point, nullptr);
        if (const ToolTipRect* rect = FindRect(view, local)) {
            now = Target{view, rect->tag, local};
            break;
        }
    }
    const bool same = now.view == g_Target.view && now.tag == g_Target.tag;
    // Moving about inside the rectangle leaves a visible tooltip where it first appeared.
    if (same && g_Shown.xid != 0)
        return;
    if (!same)
        HideWindow();
    // Set before the timer starts, because Fire reads view, tag and point from here.
    g_Target = now;
    // Every move restarts the rest.
    if (now.view != nullptr)
        StartTimer();
    else
        StopTimer();
}

// Clearing the target too means that the next move in the same rectangle begins a fresh rest.
void NativeUIToolTipDismiss()
{
    StopTimer();
    HideWindow();
    g_Target = Target();
}

unsigned long NativeUIToolTipWindowXID() { return g_Shown.xid; }

std::string NativeUIShownToolTipText() { return g_Shown.text; }

} // namespace NativeUI
