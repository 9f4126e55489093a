#pragma once
// What the native controls share: their view as the platform's button, their action target,
// and the font each holds (its own copy; the default font's copy until one is set).
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::Graphics {
class IFont;
}

namespace Corvel::GUI::Widgets {

// The view as the platform's button (pop-up buttons are buttons too), or null.
NativeUI::id AsNativeButton(void* view);
// Detaches the action target from the view, which may outlive the control in its superview
// for a moment, and releases it.
void ReleaseActionTarget(void* view, NativeUI::id& target);

// Replaces the held copy (owned) by a copy of the font; the result may be null.
Graphics::IFont* HoldFontCopy(Graphics::IFont*& held, const Graphics::IFont& font);
// The held copy, made from the default font on first use.
Graphics::IFont* GetHeldFont(Graphics::IFont*& held);
// The rounded bezel only fits fonts within a point of the default size.
bool FitsRoundedBezel(const Graphics::IFont& font);

} // namespace Corvel::GUI::Widgets
