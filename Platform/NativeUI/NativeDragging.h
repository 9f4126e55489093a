#pragma once
// Drag and drop between the process's own views: "NSDraggingItem" (a pasteboard item
// with the frame and picture it is dragged with), the dragging information a destination
// reads ("draggingLocation", "draggingSourceOperationMask", "draggingPasteboard",
// "draggingSource") and the session a view's "beginDraggingSessionWithItems:event:source:"
// starts. One session runs at a time. It puts the items on the dragging pasteboard, asks
// the source for its operation mask ("draggingSession:sourceOperationMaskForDraggingContext:",
// narrowed by Option to Copy, Control to Link, Command to Generic unless the source answers
// "ignoreModifierKeysForDraggingSession:" YES), sends "draggingEntered:", "draggingUpdated:",
// "draggingExited:", "prepareForDragOperation:" and "performDragOperation:" to the view under
// the pointer that registered a type on the pasteboard, and ends with the source's
// "draggingSession:endedAtPoint:operation:". Item lists cross as null-terminated arrays.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

enum NSDragOperation : unsigned long {
    NSDragOperationNone = 0,
    NSDragOperationCopy = 1,
    NSDragOperationLink = 2,
    NSDragOperationGeneric = 4,
    NSDragOperationPrivate = 8,
    NSDragOperationMove = 16,
    NSDragOperationDelete = 32,
};

enum NSDraggingContext : long {
    NSDraggingContextOutsideApplication = 0,
    NSDraggingContextWithinApplication = 1,
};

// "initWithPasteboardWriter:" (a pasteboard item), "setDraggingFrame:contents:" (a rectangle
// in the dragging view's coordinates and a CGImageRef, retained), "draggingFrame", "item".
Class NativeUIDraggingItemClass();
id NativeUICreateDraggingItem(id pasteboardItem);
CGImageRef NativeUIDraggingItemContents(id item);

Class NativeUIDraggingInfoClass();
// A new dragging information object (count 1); the location is in the destination's
// window coordinates.
id NativeUICreateDraggingInfo(const CGPoint& location, unsigned long mask, id pasteboard, id source);

// What "beginDraggingSessionWithItems:event:source:" does: null when a session runs or
// nothing can be dragged. The session belongs to the layer until it ends.
id NativeUIBeginDraggingSession(id view, const id* items, id event, id source);
id NativeUICurrentDraggingSession();
// The pointer of the running session is over the view (the deepest one hit; null for
// none) at a point of its window (points, bottom-left origin) with the modifier flags held.
void NativeUIDraggingSessionMove(id hitView, const CGPoint& windowPoint, unsigned long modifierFlags);
// The button went up: the destination under the last move takes the drop or refuses it.
void NativeUIDraggingSessionDrop();
// Ends the session without a drop.
void NativeUIDraggingSessionCancel();
// The drag image's X window while a session with a picture runs under a display, else 0.
unsigned long NativeUIDraggingImageWindow();

} // namespace NativeUI
