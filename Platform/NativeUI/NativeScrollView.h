#pragma once
// The "NSScrollView" and "NSClipView" classes. A clip view shows part of its document view
// (a subview it keeps retained) from a scroll point in the document's system, as the
// platform's bounds origin: the document's frame origin is the negated point, kept within
// the document (a flipped clip view starts at the document's top, a plain one at its
// bottom). A scroll view tiles its replaceable content (clip) view and its scrollers:
// a scroller shows while the scroll view has it and, with "setAutohidesScrollers:" YES,
// only while the document does not fit; the wheel scrolls by the line steps (10 points
// unless set), a press on a thumb drags it, a press beside it pages. Scrollers are drawn
// by the scroll view with cairo in the layer's colours. The scroll view is flipped.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

// Width of a scroller, the shortest thumb, and the layer's scroller colours (0xRRGGBB).
constexpr double kNativeUIScrollerWidth = 15;
constexpr double kNativeUIScrollerMinThumb = 20;
constexpr unsigned kNativeUIScrollerTrack = 0xF4F4F4;
constexpr unsigned kNativeUIScrollerThumb = 0xA8A8A8;

// The registered classes, subclasses of "NSView" (made on first use).
Class NativeUIScrollViewClass();
Class NativeUIClipViewClass();

// Read-outs for tests, in the scroll view's own (flipped) points: whether a scroller shows,
// and its thumb (empty when it does not show).
bool NativeUIScrollViewShowsScroller(id scrollView, bool vertical);
CGRect NativeUIScrollViewThumbRect(id scrollView, bool vertical);

} // namespace NativeUI
