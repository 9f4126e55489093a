#pragma once
// The AppKit classes these tests need, as bare records; the window-system layer gives them
// their behaviour.
#include "Platform/NativeUI/NativeCursor.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/ObjCRuntime.h"

inline NativeUI::Class BareAppKitClass(const char* name)
{
    // The layer's own classes first, so that no bare record takes their names.
    NativeUI::NativeUIViewClass();
    NativeUI::NativeUICursorClass();
    NativeUI::NativeUIPanelClass();
    if (NativeUI::Class cls = NativeUI::objc_getClass(name))
        return cls;
    NativeUI::Class cls = NativeUI::objc_allocateClassPair(NativeUI::NativeUIRootClass(), name, 0);
    NativeUI::objc_registerClassPair(cls);
    return cls;
}
