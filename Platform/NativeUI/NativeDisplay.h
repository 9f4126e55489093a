#pragma once
// Drawing views into their window's backing, as the platform displays them: the rectangles
// marked since the last pass are cleared to the window's background, then every visible
// view over them, back to front, gets "viewWillDraw" and "drawRect:" with "NSGraphicsContext"
// current over the window's bitmap context (transform: device scale, view origin, and the
// flip of a flipped view; clip: the view's marked rectangles, which "getRectsBeingDrawn:count:"
// gives), and the rectangles go to the screen. A mark schedules one pass on the main run loop
// in every mode; "displayIfNeeded" and "display" of a view or window run one at once.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

typedef struct _cairo cairo_t;

namespace NativeUI {

// The window's background where views draw nothing.
constexpr unsigned kNativeUIWindowBackground = 0xECECEC;

// "NSGraphicsContext": "CGContext" and "graphicsPort" (the CGContextRef), "isFlipped",
// "saveGraphicsState", "restoreGraphicsState". The platform's class methods are these:
id NativeUICurrentGraphicsContext();
void NativeUISetCurrentGraphicsContext(id context); // retained while current
// A new context (count 1) over a CG context, as "graphicsContextWithCGContext:flipped:".
id NativeUICreateGraphicsContext(CGContextRef context, bool flipped);

// One pass at the next turn of the main run loop (once, however often asked); first: ahead
// of the work already queued there, once more when only a pass behind it is waiting.
void NativeUIScheduleWindowDisplay(id window, bool first = false);
// The pass, now; `everything` marks the whole content view first.
void NativeUIDisplayWindow(id window, bool everything);
// How many passes have drawn marked rectangles so far (passes with nothing marked are not
// counted), for tests and benchmarks.
unsigned long NativeUIDisplayPassCount();

// Draws a view and its subviews, as a pass draws them, into a context whose device (at the
// scale) spans the view's rectangle (the view's own system); nothing is cleared first.
void NativeUIDrawViewTree(id view, const CGRect& rect, CGContextRef context, double scale);

// A cairo context over a bitmap context's pixels in its user space (its transform) and
// clipped to its clip box; null without pixels. Destroy it, then CGContextFlush the port.
cairo_t* NativeUICreateCairoForContext(CGContextRef port);


// The display methods of the view and window classes being built.
void NativeUIAddViewDisplayMethods(Class viewClass);
void NativeUIAddWindowDisplayMethods(Class windowClass);

} // namespace NativeUI
