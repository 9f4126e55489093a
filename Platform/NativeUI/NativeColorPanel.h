#pragma once
// The "NSColorPanel" class (a subclass of "NSPanel"): a window of its own, made with alloc and
// "init" (null without a display), titled "Colors" with its close button, showing the colour in
// a swatch over red, green and blue sliders (0 to 255) and an "OK" button. Dragging a slider
// changes the colour; a continuous panel ("setContinuous:", "isContinuous"; off at first) posts
// NSColorPanelColorDidChangeNotification through the default centre at every change, another
// once when the slider is let go. "OK", Return and Escape close the panel as its close button
// does ("performClose:", which posts NSWindowWillCloseNotification); the panel stays for its
// owner to release, closed for good as every window of the layer. "setColor:" takes an "NSColor" (alpha ignored) without a notification;
// "color" answers an "NSColor" the panel keeps until its colour next changes.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

extern const char* const NSColorPanelColorDidChangeNotification;

Class NativeUIColorPanelClass();

// Where its parts are, in window points with the top-left origin: for the sliders, the track
// whose left end is 0 and right end 255.
enum ENativeUIColorPanelPart { kColorPanelSwatch, kColorPanelRedSlider, kColorPanelGreenSlider, kColorPanelBlueSlider, kColorPanelOKButton };
CGRect NativeUIColorPanelPartRect(id panel, ENativeUIColorPanelPart part);

} // namespace NativeUI
