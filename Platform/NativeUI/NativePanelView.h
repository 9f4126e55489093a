#pragma once
// The content view of the layer's panels, which draw and take input in their own code: a view
// that names its panel and hands drawing and events to the panel's functions.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI::Detail {

// Null where the view does nothing (the view's own behaviour stays).
struct SPanelViewMethods
{
    void (*drawRect)(id view, SEL, CGRect) = nullptr;
    void (*mouseDown)(id view, SEL, id event) = nullptr;
    void (*mouseDragged)(id view, SEL, id event) = nullptr;
    void (*mouseUp)(id view, SEL, id event) = nullptr;
    void (*keyDown)(id view, SEL, id event) = nullptr;
    void (*scrollWheel)(id view, SEL, id event) = nullptr;
};

// A subclass of "NSView" under the name (the one registered before when there is one); its
// views accept first responder.
Class MakePanelViewClass(const char* name, const SPanelViewMethods& methods);
// A view of the class over the panel's content, set as its content view (the window keeps it).
id AttachPanelView(id panel, Class viewClass, const CGSize& size);
// The panel of the view; null once the panel let go of it.
id PanelOfView(id view);
// Called by a panel that goes while its view may live on.
void DetachPanelView(id view);
// The event's location with the top-left origin of a panel of that height; (-1, -1) for none.
CGPoint PanelEventPoint(id event, double height);

} // namespace NativeUI::Detail
