#pragma once
// Snapshots of views: "NSBitmapImageRep" (32-bit premultiplied pixels over a bitmap context,
// "pixelsWide", "pixelsHigh", "size" in points, "bitmapData", "bytesPerRow"), "NSImage"
// ("initWithSize:", "addRepresentation:", "size", "drawAtPoint:fromRect:operation:fraction:",
// "drawInRect:fromRect:operation:fraction:" into the current graphics context, bottom-up as
// the platform draws images) and the views' "bitmapImageRepForCachingDisplayInRect:" (at the
// view's window scale, 1 without a window) and "cacheDisplayInRect:toBitmapImageRep:".
// Pools release nothing here, so "bitmapImageRepForCachingDisplayInRect:" gives its rep
// retained: the caller releases it.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

enum NSCompositingOperation : unsigned long {
    NSCompositingOperationCopy = 1,
    NSCompositingOperationSourceOver = 2,
};

Class NativeUIBitmapImageRepClass();
Class NativeUIImageClass();
// A new rep (count 1) of the size in points at the scale, cleared; null for an empty size.
id NativeUICreateBitmapImageRep(const CGSize& size, double scale);
// The rep's bitmap context (no reference taken), or null.
CGContextRef NativeUIBitmapImageRepContext(id rep);
// A new image (count 1) of the size, without representations.
id NativeUICreateImage(const CGSize& size);

// The views' snapshot methods for the view class being built.
void NativeUIAddViewSnapshotMethods(Class viewClass);

} // namespace NativeUI
