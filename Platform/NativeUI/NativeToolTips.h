#pragma once
// Tooltip rectangles of views: "addToolTipRect:owner:userData:" (a rectangle in the view's
// own system, the owner, an untyped pointer; answers a tag above 0), "removeToolTip:" (the
// tag) and "removeAllToolTips". Owners are not retained. When the pointer rests 700 ms in
// a rectangle of the view under it (or of one of that view's ancestors), the owner is sent
// "view:stringForToolTip:point:userData:" (view, tag, point in the view's system, user
// data; it answers a string object it keeps) and the text shows in an override-redirect
// window of type _NET_WM_WINDOW_TYPE_TOOLTIP below the pointer, kept on screen, until the
// pointer leaves the rectangle, a button is pressed or a key is.
#include <string>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

constexpr int kNativeUIToolTipDelayMs = 700;
// The layer's tooltip colours, packed 0xRRGGBB.
constexpr unsigned kNativeUIToolTipBackground = 0xFFFFE1;
constexpr unsigned kNativeUIToolTipBorder = 0x767676;

// The tooltip methods of the view class being built, and what a view leaves at its end.
void NativeUIAddToolTipMethods(Class viewClass);
void NativeUIForgetToolTips(id view);

// The rectangles a view holds now.
std::size_t NativeUIToolTipCount(id view);
// The text the owner of the view's last-added rectangle holding the point (the view's own
// system) gives now, as the rest would ask for it; "" when none holds it or no text comes.
std::string NativeUIToolTipTextAtPoint(id view, const CGPoint& point);

// The window layer's calls: the pointer moved in a window (its base system), or a press,
// a key or leaving the window ends what is pending or shown.
void NativeUIToolTipPointerMoved(id window, const CGPoint& point);
void NativeUIToolTipDismiss();

// The window shown now (0 when none) and its text.
unsigned long NativeUIToolTipWindowXID();
std::string NativeUIShownToolTipText();

} // namespace NativeUI
