#pragma once
// Titled windows whose content views parent an editor's view, released with the set.

#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "X11/LayerLoop.h"

#include <vector>

namespace Corvel::Test
{

class CEditorWindows
{
public:
    CEditorWindows() = default;
    ~CEditorWindows() { Release(); }
    CEditorWindows(const CEditorWindows&) = delete;
    CEditorWindows& operator=(const CEditorWindows&) = delete;

    // The content view of a new window shown at (100, 100).
    void* NewParent()
    {
        using namespace NativeUI;
        id window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{100.0, 100.0}, {400.0, 300.0}},
                                         NSWindowStyleMaskTitled);
        m_Windows.push_back(window);
        objc_msgSend<void, id>(window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        DrainLayer();
        return objc_msgSend<id>(window, sel_registerName("contentView"));
    }
    void Release()
    {
        for (NativeUI::id window : m_Windows)
            NativeUI::objc_msgSend(window, NativeUI::sel_registerName("release"));
        m_Windows.clear();
    }

private:
    std::vector<NativeUI::id> m_Windows;
};

} // namespace Corvel::Test
