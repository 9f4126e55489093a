#pragma once
// Where light widgets and native widgets are on screen, read through their interfaces
// alone. Main thread only.
#include "Core/C2DPoint.h"
#include "Core/C2DRectangle.h"

namespace Corvel::GUI {

class ILightWidget;
class IWidget;

// Top-left screen coordinates to the widget's and back, in place; the point stays when
// the widget has no view.
void ScreenToWidget(IWidget* widget, Core::C2DPoint& point);
void WidgetToScreen(IWidget* widget, Core::C2DPoint& point);
// The window holding the widget is the application's key window.
bool IsInKeyWindow(IWidget* widget);

// The widget's top-left corner on screen; (0, 0) outside a hosted tree.
Core::C2DPoint GetLightWidgetScreenPosition(ILightWidget* widget);
// A point of the widget's own coordinates to the screen, in place; unchanged outside a
// hosted tree.
void LightWidgetToScreen(ILightWidget* widget, Core::C2DPoint& point);
// The part of the widget its ancestors leave, in the host's coordinates; empty at the
// origin when it or an ancestor is hidden.
Core::C2DRectangle GetLightWidgetVisibleRect(ILightWidget* widget);

} // namespace Corvel::GUI
