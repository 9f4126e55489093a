#pragma once
// The "NSTabView" and "NSTabViewItem" classes: a strip of labels over a content area that
// shows the selected item's view, drawn with cairo and Pango in the layer's colours and
// font. A click on a label selects its item; every change of the selection (a click, a
// program's select, removing the selected item) sends the delegate
// "tabView:didSelectTabViewItem:" when it answers it. Items keep their view retained; the
// tab view keeps its items retained. The tab view is flipped; the selected view fills the
// content area, whose own system starts at its top-left corner. Labels cross as UTF-8 C
// strings; "indexOfTabViewItem:" answers -1 for an item the tab view lacks.
#include <cstddef>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

// Height of the label strip, and the room a label takes beside its text on either side.
constexpr double kNativeUITabStripHeight = 24;
constexpr double kNativeUITabLabelPadding = 12;
constexpr double kNativeUITabStripIndent = 4;
// The layer's colours of tabs, packed 0xRRGGBB.
constexpr unsigned kNativeUITabBorder = 0x8E8E8E;
constexpr unsigned kNativeUITabSelectedFill = 0xFFFFFF;
constexpr unsigned kNativeUITabFill = 0xDCDCDC;
constexpr unsigned kNativeUITabContentFill = 0xF6F6F6;

// The registered classes (made on first use): the tab view, a subclass of "NSView", and
// the item, a subclass of the root class ("initWithIdentifier:").
Class NativeUITabViewClass();
Class NativeUITabViewItemClass();

// The label of the item at the index, in the tab view's own (flipped) points; empty for a
// bad index or anything but a tab view.
CGRect NativeUITabViewLabelRect(id tabView, std::size_t index);

} // namespace NativeUI
