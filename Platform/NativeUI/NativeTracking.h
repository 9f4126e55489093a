#pragma once
// "NSTrackingArea": a rectangle of a view whose owner gets "mouseEntered:", "mouseExited:"
// and "mouseMoved:" as the pointer crosses and moves in it, by the platform's options. The
// view retains its areas ("addTrackingArea:", "removeTrackingArea:"); areas do not retain
// their owner. The window hands every pointer motion and leave to `NativeUITrackPointer`.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

enum NSTrackingAreaOptions : unsigned long {
    NSTrackingMouseEnteredAndExited = 0x01,
    NSTrackingMouseMoved = 0x02,
    NSTrackingCursorUpdate = 0x04,
    NSTrackingActiveWhenFirstResponder = 0x10,
    NSTrackingActiveInKeyWindow = 0x20,
    NSTrackingActiveInActiveApp = 0x40,
    NSTrackingActiveAlways = 0x80,
    NSTrackingAssumeInside = 0x100,
    NSTrackingInVisibleRect = 0x200,
    NSTrackingEnabledDuringMouseDrag = 0x400,
};

Class NativeUITrackingAreaClass();
// A new area (count 1), as "initWithRect:options:owner:userInfo:" makes it.
id NativeUICreateTrackingArea(const CGRect& rect, unsigned long options, id owner);

// The pointer at the motion event's point of the window (`inside` false when it left the
// window): owners get the motion event itself as moves, and events made from it as crossings.
void NativeUITrackPointer(id window, id motion, bool inside);
// Areas of views that leave the window or go.
void NativeUIForgetTrackingAreas(id view);
// "addTrackingArea:" and "removeTrackingArea:" for the view class being built.
void NativeUIAddTrackingMethods(Class viewClass);

} // namespace NativeUI
