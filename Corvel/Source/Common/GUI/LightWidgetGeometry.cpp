/*
 * Converts points and rectangles between light widgets, the native widget that hosts them and the
 * screen. A light widget's point is first moved by its absolute position into the host's
 * coordinates, and the host's native view then takes it to the screen. Missing widgets, hosts or
 * views leave a point as it was.
 */
#include "GUI/LightWidgetGeometry.h"

#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "GUI/NativePlatform.h"

namespace Corvel::GUI {

void ScreenToWidget(IWidget* widget, Core::C2DPoint& point)
{
    if (widget != nullptr && widget->GetNativeObject() != nullptr)
        ScreenToView(widget->GetNativeObject(), point);
}

void WidgetToScreen(IWidget* widget, Core::C2DPoint& point)
{
    if (widget != nullptr && widget->GetNativeObject() != nullptr)
        ViewToScreen(widget->GetNativeObject(), point);
}

bool IsInKeyWindow(IWidget* widget)
{
    if (widget == nullptr)
        return false;
    // Null is ruled out first, since a widget without a window would otherwise match an
    // application without a key window.
    void* window = widget->GetOwningWindow();
    return window != nullptr && window == GetKeyWindow();
}

Core::C2DPoint GetLightWidgetScreenPosition(ILightWidget* widget)
{
    Core::C2DPoint point(0, 0);
    LightWidgetToScreen(widget, point);
    return widget != nullptr && widget->GetNativeParent() != nullptr ? point : Core::C2DPoint(0, 0);
}

void LightWidgetToScreen(ILightWidget* widget, Core::C2DPoint& point)
{
    IWidget* native = widget != nullptr ? widget->GetNativeParent() : nullptr;
    if (native == nullptr)
        return;
    // For a widget at (30, 40) in its host, the point (5, 5) becomes (35, 45) before the host's
    // view is asked.
    point = point + widget->GetAbsolutePosition();
    WidgetToScreen(native, point);
}

Core::C2DRectangle GetLightWidgetVisibleRect(ILightWidget* widget)
{
    if (widget == nullptr || !widget->IsVisible())
        return {};
    Core::C2DRectangle rect(widget->GetPosition(), widget->GetSize());
    for (ILightWidget* ancestor = widget->GetLightParent(); ancestor != nullptr; ancestor = ancestor->GetLightParent()) {
        if (!ancestor->IsVisible())
            return {};
        const Core::C2DPoint origin = ancestor->GetPosition();
        // The rectangle is moved into the coordinates the ancestor's own position is in before it
        // is clipped, so both sides of the intersection match. A 50 x 50 widget at (10, 10) in a
        // 40 x 40 parent at (100, 0) leaves (110, 10) with size 30 x 30.
        rect.Offset(origin);
        rect = rect.Intersect(Core::C2DRectangle(origin, ancestor->GetSize()));
    }
    return rect;
}

} // namespace Corvel::GUI
