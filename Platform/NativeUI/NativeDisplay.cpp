/*
 * Repaints windows and view trees. A window pass gathers the marked rectangles of its views,
 * clears them in the backing, draws the tree over them from superview to subviews and sends the
 * result off in one batch. Passes run at once from the display methods, or later through requests
 * queued on the main run loop. Rectangles stay in the window's bottom-up points until Clear turns
 * them into pixels, while each view is handed its own in its own system. The current graphics
 * context and the stack of running drawings are shared statics, so drawing belongs on the main
 * thread.
 */
#include "Platform/NativeUI/NativeDisplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cairo.h>

#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeControlFont.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace NativeUI {

namespace {

using Detail::Sel;
using Detail::DoNothing;

// --- graphics contexts ---

struct ContextData
{
    CGContextRef context;
    bool flipped;
};

// The data sits in extra bytes behind the object, which NativeUICreateGraphicsContext reserves
// when it makes the instance.
ContextData& ContextDataOf(id self) { return *static_cast<ContextData*>(object_getIndexedIvars(self)); }

void* Port(id self, SEL) { return ContextDataOf(self).context; }
BOOL ContextIsFlipped(id self, SEL) { return ContextDataOf(self).flipped ? YES : NO; }
void SaveState(id self, SEL) { CGContextSaveGState(ContextDataOf(self).context); }
void RestoreState(id self, SEL) { CGContextRestoreGState(ContextDataOf(self).context); }
void ContextDealloc(id self, SEL selector)
{
    CGContextRelease(ContextDataOf(self).context);
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, selector);
}

Class ContextClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NSGraphicsContext", 0);
        if (c == nullptr)
            return objc_getClass("NSGraphicsContext");
        class_addMethod(c, Sel("CGContext"), reinterpret_cast<IMP>(&Port), "^v@:");
        class_addMethod(c, Sel("graphicsPort"), reinterpret_cast<IMP>(&Port), "^v@:");
        class_addMethod(c, Sel("isFlipped"), reinterpret_cast<IMP>(&ContextIsFlipped), "c@:");
        class_addMethod(c, Sel("saveGraphicsState"), reinterpret_cast<IMP>(&SaveState), "v@:");
        class_addMethod(c, Sel("restoreGraphicsState"), reinterpret_cast<IMP>(&RestoreState), "v@:");
        class_addMethod(c, Sel("dealloc"), reinterpret_cast<IMP>(&ContextDealloc), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

id g_CurrentGraphicsContext = nullptr; // retained; main thread only
unsigned long g_WindowDisplayPasses = 0;      // main thread only

// --- the pass ---

// The rectangles a view is drawing, for "getRectsBeingDrawn:count:" (nested passes stack).
struct Drawing
{
    id view;
    std::vector<CGRect> rects; // in the view's system
};
// Holds pointers to locals of running DrawTree calls, so each must be popped before its call
// returns.
std::vector<Drawing*>& Drawings()
{
    static std::vector<Drawing*> drawings;
    return drawings;
}

// Rectangles that only touch, such as x 0 to 10 and 10 to 20, give the zero rectangle, so callers
// need to test the width alone.
CGRect Intersect(const CGRect& a, const CGRect& b)
{
    const double x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return x1 > x0 && y1 > y0 ? CGRect{{x0, y0}, {x1 - x0, y1 - y0}} : CGRect{};
}

// Covers the gaps as well: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}.
CGRect BoundingRect(const std::vector<CGRect>& rects)
{
    if (rects.empty())
        return CGRect{};
    double x0 = rects[0].origin.x, y0 = rects[0].origin.y;
    double x1 = x0 + rects[0].size.width, y1 = y0 + rects[0].size.height;
    for (const CGRect& r : rects) {
        x0 = std::min(x0, r.origin.x);
        y0 = std::min(y0, r.origin.y);
        x1 = std::max(x1, r.origin.x + r.size.width);
        y1 = std::max(y1, r.origin.y + r.size.height);
    }
    return CGRect{{x0, y0}, {x1 - x0, y1 - y0}};
}

// Takes the marks of a tree, in the window's base system, each cut to what the view's
// ancestors leave visible (a scrolled document is mostly outside its clip view).
void CollectMarks(id view, std::vector<CGRect>& region, const CGRect* visible = nullptr)
{
    static const SEL toView = Sel("convertRect:toView:"), boundsSel = Sel("bounds");
    CGRect shown = objc_msgSend<CGRect, CGRect, id>(view, toView, objc_msgSend<CGRect>(view, boundsSel), nullptr);
    if (visible != nullptr)
        shown = Intersect(shown, *visible);
    // Unlike DrawTree this does not test for hidden views: a mark on one still enters the region,
    // so its area is cleared and painted without it.
    for (const CGRect& rect : NativeUITakeViewDirtyRects(view)) {
        const CGRect mark = Intersect(objc_msgSend<CGRect, CGRect, id>(view, toView, rect, nullptr), shown);
        if (mark.size.width > 0)
            region.push_back(mark);
    }
    // Runs even when nothing of this view shows, so marks out of sight are taken and dropped
    // instead of waiting for a later pass.
    for (std::size_t i = 0; i < NativeUIViewSubviewCount(view); ++i)
        CollectMarks(NativeUIViewSubviewAt(view, i), region, &shown);
}

// The base a tree draws against: the window (null base) or a view, with the origin of the
// drawn rectangle in it.
struct Base
{
    id view;
    CGPoint origin;
};

// Moves a rectangle from the view's system to the one being drawn in. With a base origin of {10,
// 20}, a converted origin of {15, 25} becomes {5, 5}.
CGRect ToDrawingBase(id view, const CGRect& rect, const Base& base)
{
    static const SEL toView = Sel("convertRect:toView:");
    CGRect r = objc_msgSend<CGRect, CGRect, id>(view, toView, rect, base.view);
    r.origin.x -= base.origin.x;
    r.origin.y -= base.origin.y;
    return r;
}

CGRect FromDrawingBase(id view, CGRect rect, const Base& base)
{
    static const SEL fromView = Sel("convertRect:fromView:");
    rect.origin.x += base.origin.x;
    rect.origin.y += base.origin.y;
    return objc_msgSend<CGRect, CGRect, id>(view, fromView, rect, base.view);
}

// Draws a view, then its subviews over it, each confined to the part of the region inside its
// superview. A hidden view, or one the region misses, ends its whole branch: neither it nor
// anything below it gets viewWillDraw or drawRect:.
void DrawTree(id view, CGContextRef context, double scale, const std::vector<CGRect>& region, const Base& base)
{
    static const SEL isHidden = Sel("isHidden"), boundsSel = Sel("bounds"), flippedSel = Sel("isFlipped"),
                     willDraw = Sel("viewWillDraw"), drawRect = Sel("drawRect:");
    if (view == nullptr || objc_msgSend<BOOL>(view, isHidden) == YES)
        return;
    const CGRect bounds = objc_msgSend<CGRect>(view, boundsSel);
    const CGRect inBase = ToDrawingBase(view, bounds, base);
    Drawing drawing{view, {}};
    // Subviews show only inside their superview, as a clip view's document does.
    std::vector<CGRect> inside;
    for (const CGRect& rect : region) {
        const CGRect common = Intersect(rect, inBase);
        if (common.size.width > 0) {
            // The same area in two systems: the base's for the subviews, the view's own for the
            // clip and getRectsBeingDrawn:count:.
            inside.push_back(common);
            drawing.rects.push_back(FromDrawingBase(view, common, base));
        }
    }
    if (drawing.rects.empty())
        return;
    objc_msgSend(view, willDraw);
    const bool flipped = objc_msgSend<BOOL>(view, flippedSel) == YES;
    CGContextSaveGState(context);
    CGContextScaleCTM(context, scale, scale);
    CGContextTranslateCTM(context, inBase.origin.x, inBase.origin.y);
    // The context runs bottom-up. For a flipped view 100 high, y = 0 goes to 100, its top edge,
    // and y = 30 to 70.
    if (flipped) {
        CGContextTranslateCTM(context, 0, bounds.size.height);
        CGContextScaleCTM(context, 1, -1);
    }
    // Clipped after the transforms, because the rectangles are in the view's own system. drawRect:
    // gets just one bounding rectangle; this clip keeps it from painting in the gaps between the
    // marks.
    CGContextClipToRects(context, drawing.rects.data(), drawing.rects.size());
    id graphics = NativeUICreateGraphicsContext(context, flipped);
    // The outer context comes back after drawRect:, so a pass started from within another leaves
    // that one's context current. The new object lives on its creation reference until the release
    // below.
    id previous = g_CurrentGraphicsContext;
    g_CurrentGraphicsContext = graphics;
    Drawings().push_back(&drawing);
    objc_msgSend<void, CGRect>(view, drawRect, BoundingRect(drawing.rects));
    Drawings().pop_back();
    g_CurrentGraphicsContext = previous;
    objc_msgSend(graphics, Sel("release"));
    // Restored before the subviews, as each places itself from the base and would otherwise be
    // scaled and shifted twice.
    CGContextRestoreGState(context);
    for (std::size_t i = 0; i < NativeUIViewSubviewCount(view); ++i)
        DrawTree(NativeUIViewSubviewAt(view, i), context, scale, inside, base);
}

// Marks land in the whole-pixel rectangles they touch.
void Clear(cairo_surface_t* backing, double scale, double height, const std::vector<CGRect>& region)
{
    cairo_t* cairo = cairo_create(backing);
    NativeUISetSourceRGB(cairo, kNativeUIWindowBackground);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    for (const CGRect& r : region) {
        const double x0 = std::floor(r.origin.x * scale), x1 = std::ceil((r.origin.x + r.size.width) * scale);
        // Turns bottom-up points into top-down pixels: at height 230 and scale 1, a mark at y 30
        // and 20 high covers rows 180 to 200.
        const double y0 = std::floor((height - r.origin.y - r.size.height) * scale);
        const double y1 = std::ceil((height - r.origin.y) * scale);
        cairo_rectangle(cairo, x0, y0, x1 - x0, y1 - y0);
    }
    cairo_fill(cairo);
    cairo_destroy(cairo);
    // Cairo's work has to reach the pixels before the Core Graphics calls draw on them.
    cairo_surface_flush(backing);
}

// --- scheduling ---

// The windows with a pass queued, behind the run loop's other work or ahead of it.
std::vector<id>& Scheduled(bool first)
{
    // One list for each queue position; a window may stand in both.
    static std::vector<id> windows;
    static std::vector<id> firstWindows;
    return first ? firstWindows : windows;
}

class CDisplayRequest final : public Corvel::Platform::IRunLoopRequest
{
public:
    CDisplayRequest(id window, bool first) : m_Window(window), m_First(first) { objc_msgSend(m_Window, Sel("retain")); }
    ~CDisplayRequest() override
    {
        Forget();
        objc_msgSend(m_Window, Sel("release"));
    }
    void Perform() override
    {
        // Taken off the list before drawing, so that marks made by the drawing can queue a further
        // pass.
        Forget();
        NativeUIDisplayWindow(m_Window, false);
    }

private:
    void Forget()
    {
        auto& list = Scheduled(m_First);
        list.erase(std::remove(list.begin(), list.end(), m_Window), list.end());
    }

    id m_Window;
    bool m_First;
};

// --- the methods ---

void GetRectsBeingDrawn(id self, SEL, const CGRect** rects, long* count)
{
    // Searched from the innermost pass outwards. The pointer handed out leads into that pass's own
    // list and is good only until its drawRect: returns.
    for (auto d = Drawings().rbegin(); d != Drawings().rend(); ++d)
        if ((*d)->view == self) {
            if (rects != nullptr)
                *rects = (*d)->rects.data();
            if (count != nullptr)
                *count = static_cast<long>((*d)->rects.size());
            return;
        }
    if (rects != nullptr)
        *rects = nullptr;
    if (count != nullptr)
        *count = 0;
}

void ViewDisplayIfNeeded(id self, SEL)
{
    if (id window = objc_msgSend<id>(self, Sel("window")))
        NativeUIDisplayWindow(window, false);
}

void ViewDisplay(id self, SEL)
{
    objc_msgSend<void, BOOL>(self, Sel("setNeedsDisplay:"), YES);
    ViewDisplayIfNeeded(self, nullptr);
}

void WindowDisplayIfNeeded(id self, SEL) { NativeUIDisplayWindow(self, false); }
void WindowDisplay(id self, SEL) { NativeUIDisplayWindow(self, true); }
void DoNothingRect(id, SEL, CGRect) {}
void DoNothingFlag(id, SEL, BOOL) {}
id NoLayer(id, SEL) { return nullptr; }

} // namespace

id NativeUICurrentGraphicsContext() { return g_CurrentGraphicsContext; }

void NativeUISetCurrentGraphicsContext(id context)
{
    if (context == g_CurrentGraphicsContext)
        return;
    objc_msgSend(context, Sel("retain"));
    objc_msgSend(g_CurrentGraphicsContext, Sel("release"));
    g_CurrentGraphicsContext = context;
}

id NativeUICreateGraphicsContext(CGContextRef context, bool flipped)
{
    if (context == nullptr)
        return nullptr;
    id object = class_createInstance(ContextClass(), sizeof(ContextData));
    ContextDataOf(object) = ContextData{CGContextRetain(context), flipped};
    return object;
}

void NativeUIScheduleWindowDisplay(id window, bool first)
{
    if (window == nullptr)
        return;
    auto& list = Scheduled(first);
    if (std::find(list.begin(), list.end(), window) != list.end())
        return;
    list.push_back(window);
    // A pass behind the others finds nothing marked once the first one has run.
    Corvel::Platform::CThreadRunLoop::GetMain().Perform(new CDisplayRequest(window, first),
                                                        Corvel::Platform::kRunLoopCommonModes, first);
}

void NativeUIDisplayWindow(id window, bool everything)
{
    static const SEL contentViewSel = Sel("contentView"), frameSel = Sel("frame"), scaleSel = Sel("backingScaleFactor");
    id content = objc_msgSend<id>(window, contentViewSel);
    CGContextRef context = NativeUIWindowContext(window);
    cairo_surface_t* backing = NativeUIWindowBacking(window);
    // Leaving here, before any marks are taken, keeps them for a later pass, when the window may
    // have all it needs to draw.
    if (content == nullptr || context == nullptr || backing == nullptr)
        return;
    if (everything)
        objc_msgSend<void, BOOL>(content, Sel("setNeedsDisplay:"), YES);
    std::vector<CGRect> region;
    CollectMarks(content, region);
    const CGRect frame = objc_msgSend<CGRect>(window, frameSel);
    for (CGRect& rect : region)
        rect = Intersect(rect, CGRect{{0, 0}, frame.size});
    region.erase(std::remove_if(region.begin(), region.end(), [](const CGRect& r) { return r.size.width <= 0; }),
                 region.end());
    // Nothing to paint also means no count, so NativeUIDisplayPassCount tells only the passes that
    // painted.
    if (region.empty())
        return;
    const double scale = objc_msgSend<double>(window, scaleSel);
    ++g_WindowDisplayPasses;
    // View code run by the pass may release the window; this reference keeps it until its pixels
    // are sent.
    objc_msgSend(window, Sel("retain"));
    Clear(backing, scale, frame.size.height, region);
    DrawTree(content, context, scale, region, Base{nullptr, CGPoint{0, 0}});
    CGContextFlush(context);
    // Tells cairo that the pixels changed without it.
    cairo_surface_mark_dirty(backing);
    // The whole pass reaches the server as one batch, whatever the number of marks.
    NativeUIFlushWindowRects(window, region.data(), region.size());
    objc_msgSend(window, Sel("release"));
}

unsigned long NativeUIDisplayPassCount() { return g_WindowDisplayPasses; }

// Draws into a given context without clearing it or taking marks. For rect {50, 20, 100, 40} the
// region is {0, 0, 100, 40}, and an unflipped view's point {50, 20} lands at the context's origin.
void NativeUIDrawViewTree(id view, const CGRect& rect, CGContextRef context, double scale)
{
    if (view == nullptr || context == nullptr || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    const std::vector<CGRect> region{CGRect{{0, 0}, rect.size}};
    DrawTree(view, context, scale, region, Base{view, rect.origin});
    CGContextFlush(context);
}


void NativeUIAddViewDisplayMethods(Class viewClass)
{
    class_addMethod(viewClass, Sel("getRectsBeingDrawn:count:"), reinterpret_cast<IMP>(&GetRectsBeingDrawn), "v@:^^{CGRect}^q");
    class_addMethod(viewClass, Sel("displayIfNeeded"), reinterpret_cast<IMP>(&ViewDisplayIfNeeded), "v@:");
    class_addMethod(viewClass, Sel("display"), reinterpret_cast<IMP>(&ViewDisplay), "v@:");
    class_addMethod(viewClass, Sel("viewWillDraw"), reinterpret_cast<IMP>(&DoNothing), "v@:");
    class_addMethod(viewClass, Sel("drawRect:"), reinterpret_cast<IMP>(&DoNothingRect), "v@:{CGRect}");
    // Views draw into their window's backing: layers are not kept.
    class_addMethod(viewClass, Sel("setWantsLayer:"), reinterpret_cast<IMP>(&DoNothingFlag), "v@:c");
    class_addMethod(viewClass, Sel("layer"), reinterpret_cast<IMP>(&NoLayer), "@@:");
}

void NativeUIAddWindowDisplayMethods(Class windowClass)
{
    class_addMethod(windowClass, Sel("displayIfNeeded"), reinterpret_cast<IMP>(&WindowDisplayIfNeeded), "v@:");
    class_addMethod(windowClass, Sel("display"), reinterpret_cast<IMP>(&WindowDisplay), "v@:");
}

cairo_t* NativeUICreateCairoForContext(CGContextRef port)
{
    cairo_surface_t* target = CGBitmapContextCreateCairoSurface(port);
    if (target == nullptr)
        return nullptr;
    // The context's device runs bottom-up, its pixels top-down.
    const CGAffineTransform m = CGContextGetCTM(port);
    const double height = cairo_image_surface_get_height(target);
    cairo_t* cairo = cairo_create(target);
    // The cairo context holds its own reference to the surface, so this one can go.
    cairo_surface_destroy(target);
    cairo_matrix_t matrix;
    // Core Graphics' matrix followed by y' = height - y: with the identity and a height of 100, y
    // = 30 lands on row 70.
    cairo_matrix_init(&matrix, m.a, -m.b, m.c, -m.d, m.tx, height - m.ty);
    cairo_set_matrix(cairo, &matrix);
    // Given in user coordinates, hence after the matrix is set. Only the box around the clip is
    // carried over, so a clip of several rectangles becomes the single one enclosing them.
    const CGRect clip = CGContextGetClipBoundingBox(port);
    cairo_rectangle(cairo, clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
    cairo_clip(cairo);
    return cairo;
}

} // namespace NativeUI
