#pragma once
// Questions about a native handle that the toolkit object owning it answers when there is
// one, and the native object itself otherwise. Main thread only.
#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"

namespace Corvel::GUI {

// A toolkit widget's size, else the view's frame size rounded; (0, 0) without a view.
Core::C2DSize GetWidgetNativeSize(void* view);
// A toolkit widget's position, else the view's origin in its superview; (0, 0) for a
// window's content view or without a view.
Core::C2DPoint GetWidgetPosition(void* view);
// A toolkit widget's IsShown, else neither the view nor an ancestor is hidden.
bool IsWidgetVisible(void* view);
// Moves the view under the parent view, through the widgets when both have one.
void SetParentNativeView(void* view, void* parent);
// A toolkit window's SetOpacity, else the window's alpha value.
void SetWindowOpacity(void* window, float opacity);
// A toolkit window: not IsTransparent; else the alpha value is exactly 1.
bool IsWindowOpaque(void* window);

} // namespace Corvel::GUI
