#pragma once
// A titled window of the layer placed on the screen, and its first showing. Needs the
// layer's display.
#include "Core/C2DSize.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "X11/LayerLoop.h"

namespace Corvel::Test {

// The top-left corner at (left, top) of the screen, the size in points; null when none.
inline NativeUI::id NewTitledWindow(Core::C2DSize size, int left = 100, int top = 100)
{
    using namespace NativeUI;
    const double screenHeight = NativeUIMainScreenFrame().size.height;
    return NativeUICreateWindow(
        NativeUIWindowClass(),
        CGRect{{double(left), screenHeight - top - size.height}, {double(size.width), double(size.height)}},
        NSWindowStyleMaskTitled);
}

inline NativeUI::id ContentViewOf(NativeUI::id window)
{
    return NativeUI::objc_msgSend<NativeUI::id>(window, NativeUI::sel_registerName("contentView"));
}

// Orders the window front and draws it once.
inline void ShowTitledWindow(NativeUI::id window)
{
    using namespace NativeUI;
    objc_msgSend<void, id>(window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
    DrainLayer();
    NativeUIDisplayWindow(window, true);
    DrainLayer();
}

} // namespace Corvel::Test
