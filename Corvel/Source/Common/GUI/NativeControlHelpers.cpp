/*
 * Casts a control's view to a button, takes its action target away and manages the font copy a
 * control holds. The callers own the target and font pointers and pass them by reference, so these
 * functions can replace or clear them in place.
 */
#include "GUI/NativeControlHelpers.h"

#include <cmath>

#include "Graphics/CFontManager.h"
#include "Graphics/IFont.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeButton.h"

namespace Corvel::GUI::Widgets {

using NativeUI::id;
using NativeUI::sel_registerName;

id AsNativeButton(void* view)
{
    return Private::OSXDynamicCast(static_cast<id>(view), NativeUI::NativeUIButtonClass());
}

void ReleaseActionTarget(void* view, id& target)
{
    // A control does not retain its target, so the button must forget it before the release below
    // may destroy it.
    if (id button = AsNativeButton(view))
        objc_msgSend<void, id>(button, sel_registerName("setTarget:"), nullptr);
    objc_msgSend(target, sel_registerName("release"));
    target = nullptr;
}

Graphics::IFont* HoldFontCopy(Graphics::IFont*& held, const Graphics::IFont& font)
{
    // Pointers given out earlier for the held font end here.
    delete held;
    held = font.Clone();
    return held;
}

Graphics::IFont* GetHeldFont(Graphics::IFont*& held)
{
    // A failed copy leaves the pointer null, so the next call tries again.
    if (held == nullptr)
        held = Graphics::CFontManager::GetDefaultFont().Clone();
    return held;
}

bool FitsRoundedBezel(const Graphics::IFont& font)
{
    const double standard = Graphics::CFontManager::GetDefaultFont().GetNativeFontSize(nullptr);
    // With a default size of 13, sizes from 12 to 14 fit and 15 does not.
    return std::fabs(font.GetNativeFontSize(nullptr) - standard) <= 1;
}

} // namespace Corvel::GUI::Widgets
