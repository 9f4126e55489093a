#pragma once
// The "NSView" class: frames with the origin at the bottom left of the superview (or at its
// top left when the superview answers "isFlipped" YES), ordered subviews, the hidden flag
// and the rectangles marked for redisplay. Views need no X window: a window draws its
// content view's tree into its backing. They keep the types registered for drops and start
// dragging sessions (NativeDragging.h).
#include <cstddef>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

// Places for "addSubview:positioned:relativeTo:".
enum NSWindowOrderingMode : long {
    NSWindowBelow = -1,
    NSWindowOut = 0,
    NSWindowAbove = 1,
};

// The registered "NSView" class (made on first use). Subclasses come from
// objc_allocateClassPair over it; objects from objc_alloc and "initWithFrame:".
Class NativeUIViewClass();
// A new view (count 1) with the frame.
id NativeUICreateView(const CGRect& frame);

// Subviews back to front; the view keeps them retained.
std::size_t NativeUIViewSubviewCount(id view);
id NativeUIViewSubviewAt(id view, std::size_t index);
// The rectangles marked since the last take, in the view's own coordinates; a whole-view
// mark gives the bounds. Taking clears the marks.
std::vector<CGRect> NativeUITakeViewDirtyRects(id view);
// The types "registerForDraggedTypes:" added, in registration order.
std::vector<std::string> NativeUIViewRegisteredDraggedTypes(id view);
// The window layer sets the window of a content view; subviews answer their root's.
void NativeUISetViewWindow(id view, id window);
// A view whose marks are displayed ahead of the work already queued on the main run loop
// (the other views' wait their turn); off at first.
void NativeUISetViewRedrawsFirst(id view, bool first);
bool NativeUIViewRedrawsFirst(id view);

} // namespace NativeUI
