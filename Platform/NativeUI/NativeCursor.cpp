#include "Platform/NativeUI/NativeCursor.h"

#include <cstdint>
#include <map>

#include <X11/Xlib.h>

#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11ErrorTrap.h"

namespace NativeUI {

namespace {

const char* const g_ShapeVariable = "m_shape";
const char* const g_HandleVariable = "m_xCursor";

// The connection's thread only, so plain statics.
id g_CurrentCursor = nullptr;
std::map<unsigned, id>& Cursors()
{
    static std::map<unsigned, id> cursors;
    return cursors;
}

// X shows a window's own cursor while the pointer is over it: the current cursor goes to
// every window of the process (never the root, which belongs to the desktop). An embedded
// window's host may already be gone, hence the trap.
void SetCursor(id self, SEL)
{
    // Off the connection's thread there is no display to show it on, and the current cursor
    // is the connection thread's.
    Display* display = Corvel::Platform::CX11Display::Get();
    if (display == nullptr)
        return;
    g_CurrentCursor = self;
    const unsigned long handle = NativeUICursorHandle(self);
    if (handle == 0)
        return;
    Corvel::Platform::CX11ErrorTrap trap(display);
    for (id window : NativeUIWindowList()) {
        const unsigned long xid = NativeUIWindowXID(window);
        if (xid != 0)
            XDefineCursor(display, xid, handle);
    }
    trap.End();
}

Class BuildCursorClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSCursor", 0);
    if (cls == nullptr)
        return objc_getClass("NSCursor");
    class_addIvar(cls, g_ShapeVariable, sizeof(void*), 3, "Q");
    class_addIvar(cls, g_HandleVariable, sizeof(void*), 3, "Q");
    class_addMethod(cls, sel_registerName("set"), reinterpret_cast<IMP>(&SetCursor), "v@:");
    objc_registerClassPair(cls);
    return cls;
}

bool IsCursor(id object)
{
    return object != nullptr && class_isSubclassOf(object_getClass(object), NativeUICursorClass());
}

} // namespace

Class NativeUICursorClass()
{
    static const Class cls = BuildCursorClass();
    return cls;
}

id NativeUIFontCursor(unsigned shape)
{
    Display* display = Corvel::Platform::CX11Display::Get();
    if (display == nullptr)
        return nullptr;
    auto& cursors = Cursors();
    auto found = cursors.find(shape);
    if (found != cursors.end())
        return found->second;
    // Cursor-font shapes are even numbers below 154; anything else would be an X error.
    if (shape >= 154 || shape % 2 != 0)
        return nullptr;
    id cursor = class_createInstance(NativeUICursorClass(), 0);
    object_setInstanceVariable(cursor, g_ShapeVariable, reinterpret_cast<void*>(static_cast<std::uintptr_t>(shape)));
    const Cursor handle = XCreateFontCursor(display, shape);
    object_setInstanceVariable(cursor, g_HandleVariable, reinterpret_cast<void*>(static_cast<std::uintptr_t>(handle)));
    cursors.emplace(shape, cursor);
    return cursor;
}

int NativeUICursorShape(id cursor)
{
    void* shape = nullptr;
    if (!IsCursor(cursor) || !object_getInstanceVariable(cursor, g_ShapeVariable, &shape))
        return -1;
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(shape));
}

unsigned long NativeUICursorHandle(id cursor)
{
    void* handle = nullptr;
    if (!IsCursor(cursor) || !object_getInstanceVariable(cursor, g_HandleVariable, &handle))
        return 0;
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

void NativeUIReleaseCursors(Display* display)
{
    for (auto& entry : Cursors()) {
        if (display != nullptr)
            XFreeCursor(display, static_cast<Cursor>(NativeUICursorHandle(entry.second)));
        objc_msgSend(entry.second, sel_registerName("release"));
    }
    Cursors().clear();
    g_CurrentCursor = nullptr;
}

id NativeUICurrentCursor() { return g_CurrentCursor; }

} // namespace NativeUI
