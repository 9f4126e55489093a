/*
 * Makes an Objective-C window whose frame sits in extra bytes behind the object and whose content
 * view sits in an instance variable. MakeFakeWindow registers the class on first use, creates the
 * object and fills both stores; the methods then read and write them directly.
 */
#pragma once
// A window of the platform's window class that keeps only its frame and content view, for
// tests that need no display.
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/BareAppKitClasses.h"

namespace Corvel::Test {

namespace FakeWindowMethods {
inline CGRect Frame(NativeUI::id self, NativeUI::SEL) { return *static_cast<CGRect*>(NativeUI::object_getIndexedIvars(self)); }
// Takes the frame exactly as given, with no limit from a screen or minimum size, and ignores the
// display flag.
inline void SetFrameDisplay(NativeUI::id self, NativeUI::SEL, CGRect frame, NativeUI::BOOL)
{
    *static_cast<CGRect*>(NativeUI::object_getIndexedIvars(self)) = frame;
}
inline void SetFrameOrigin(NativeUI::id self, NativeUI::SEL, CGPoint origin)
{
    // Changes just the origin, so a move keeps the size.
    static_cast<CGRect*>(NativeUI::object_getIndexedIvars(self))->origin = origin;
}
inline NativeUI::id ContentView(NativeUI::id self, NativeUI::SEL)
{
    void* view = nullptr;
    NativeUI::object_getInstanceVariable(self, "m_content", &view);
    return static_cast<NativeUI::id>(view);
}
} // namespace FakeWindowMethods

// A new window (count 1) with the frame; a content view is told its window.
inline NativeUI::id MakeFakeWindow(const CGRect& frame, NativeUI::id content)
{
    using namespace NativeUI;
    static Class cls = [] {
        // The superclass is seen to first, because the next line looks it up by name.
        BareAppKitClass("NSWindow");
        Class window = GUI::Private::OSXAllocateClass("TestsFakeWindow", "NSWindow");
        class_addIvar(window, "m_content", sizeof(void*), 3, "@");
        class_addMethod(window, sel_registerName("frame"), reinterpret_cast<IMP>(&FakeWindowMethods::Frame),
                        "{CGRect}@:");
        class_addMethod(window, sel_registerName("setFrame:display:"),
                        reinterpret_cast<IMP>(&FakeWindowMethods::SetFrameDisplay), "v@:{CGRect}c");
        class_addMethod(window, sel_registerName("setFrameOrigin:"),
                        reinterpret_cast<IMP>(&FakeWindowMethods::SetFrameOrigin), "v@:{CGPoint}");
        class_addMethod(window, sel_registerName("contentView"),
                        reinterpret_cast<IMP>(&FakeWindowMethods::ContentView), "@@:");
        GUI::Private::OSXRegisterClass(window);
        return window;
    }();
    // Creating the instance directly skips NSWindow's own initialisers. The extra size must match
    // the CGRect that the frame methods read and write behind the object.
    id window = class_createInstance(cls, sizeof(CGRect));
    *static_cast<CGRect*>(object_getIndexedIvars(window)) = frame;
    object_setInstanceVariable(window, "m_content", content);
    // A window without content is allowed, and contentView then answers null.
    if (content != nullptr)
        NativeUISetViewWindow(content, window);
    return window;
}

} // namespace Corvel::Test
