#pragma once
// A titled window of the layer whose content holds a plain view (no drawer) for native
// widgets to be created in; the view and the window go with it. Needs the layer's display.
#include <cairo.h>

#include "GUI/CWidget.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/RecordingWidget.h"

namespace Corvel::Test {

class CParentedWindow
{
public:
    // The top-left corner at (left, top) of the screen.
    explicit CParentedWindow(Core::C2DSize size, int left = 40, int top = 40)
    {
        using namespace NativeUI;
        const double screenHeight = NativeUIMainScreenFrame().size.height;
        window = NativeUICreateWindow(
            NativeUIWindowClass(),
            CGRect{{double(left), screenHeight - top - size.height}, {double(size.width), double(size.height)}},
            NSWindowStyleMaskTitled);
        parent.SetSize(size);
        if (window != nullptr)
            parent.Create(objc_msgSend<id>(window, sel_registerName("contentView")));
    }
    ~CParentedWindow()
    {
        parent.DestroyNativeObject();
        NativeUI::objc_msgSend(window, NativeUI::sel_registerName("release"));
    }
    CParentedWindow(const CParentedWindow&) = delete;
    CParentedWindow& operator=(const CParentedWindow&) = delete;

    bool IsReady() { return window != nullptr && parent.GetNativeObject() != nullptr; }
    // Shown, and drawn in full once.
    void Display()
    {
        NativeUI::objc_msgSend<void, NativeUI::id>(window, NativeUI::sel_registerName("orderFront:"), nullptr);
        NativeUI::NativeUIDisplayWindow(window, true);
    }
    cairo_surface_t* Backing() const { return NativeUI::NativeUIWindowBacking(window); }

    NativeUI::id window = nullptr;
    CRecordingWidget parent{false};
};

} // namespace Corvel::Test
