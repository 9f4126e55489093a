/*
 * Builds an Objective-C view class at run time whose methods find a handler through a pointer
 * stored in the view and pass the message on. DragDropTestViewClass makes the class on first use,
 * and CreateDragDropTestView makes a view of it and ties view and handler together in both
 * directions. The forwarding methods use the pointer without checking it, so the handler has to be
 * set before a message arrives and has to live as long as messages can come.
 */
#pragma once
// Views of the layer that stand in for native widgets: their left-button and
// dragging-destination messages go to the drag and drop handler in their variable, as a
// widget's view class forwards them.
#include "GUI/COSXDragDropHandler.h"
#include "GUI/COSXMouseEvent.h"
#include "GUI/COSXNativeEvent.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::Test {

// Gives null for a view whose variable has not been set yet, since a new object's variables start
// as zero.
inline GUI::Private::COSXDragDropHandler* DragDropHandlerOf(NativeUI::id view)
{
    void* handler = nullptr;
    NativeUI::object_getInstanceVariable(view, "m_testDragDropHandler", &handler);
    return static_cast<GUI::Private::COSXDragDropHandler*>(handler);
}

inline NativeUI::Class DragDropTestViewClass()
{
    using namespace NativeUI;
    // A function-local static runs this once, even with several threads, so the class is
    // registered a single time and later calls just return it.
    static const Class cls = [] {
        // Allocation fails when the name is already registered; the class found under that name is
        // then used.
        Class made = objc_allocateClassPair(NativeUIViewClass(), "DragDropTestView", 0);
        if (made == nullptr)
            return objc_getClass("DragDropTestView");
        // Variables can be added just between allocating and registering the class. The alignment
        // is given as a power of two, so 3 means 8 bytes, and "^v" encodes a void pointer.
        class_addIvar(made, "m_testDragDropHandler", sizeof(void*), 3, "^v");
        using InfoToMask = unsigned long (*)(id, SEL, id);
        using InfoToBool = BOOL (*)(id, SEL, id);
        using InfoToVoid = void (*)(id, SEL, id);
        // A lambda without captures converts to a plain function pointer, first with its real
        // signature and then as the general IMP. The encoding lists the result and then the
        // arguments: Q for an unsigned 64-bit mask, @ for self, : for the selector and @ for the
        // dragging info.
        class_addMethod(made, sel_registerName("draggingEntered:"),
                        reinterpret_cast<IMP>(static_cast<InfoToMask>([](id self, SEL sel, id info) {
                            return DragDropHandlerOf(self)->DraggingEntered(self, sel, info);
                        })),
                        "Q@:@");
        class_addMethod(made, sel_registerName("draggingUpdated:"),
                        reinterpret_cast<IMP>(static_cast<InfoToMask>([](id self, SEL sel, id info) {
                            return DragDropHandlerOf(self)->DraggingUpdated(self, sel, info);
                        })),
                        "Q@:@");
        // This message has no answer, so the encoding starts with v for void.
        class_addMethod(made, sel_registerName("draggingExited:"),
                        reinterpret_cast<IMP>(static_cast<InfoToVoid>([](id self, SEL sel, id info) {
                            DragDropHandlerOf(self)->DraggingExited(self, sel, info);
                        })),
                        "v@:@");
        // Here the result is a BOOL, encoded as c for a signed char; the handler's answer goes
        // back to the sender unchanged.
        class_addMethod(made, sel_registerName("prepareForDragOperation:"),
                        reinterpret_cast<IMP>(static_cast<InfoToBool>([](id self, SEL sel, id info) {
                            return DragDropHandlerOf(self)->PrepareForDragOperation(self, sel, info);
                        })),
                        "c@:@");
        class_addMethod(made, sel_registerName("performDragOperation:"),
                        reinterpret_cast<IMP>(static_cast<InfoToBool>([](id self, SEL sel, id info) {
                            return DragDropHandlerOf(self)->PerformDragOperation(self, sel, info);
                        })),
                        "c@:@");
        using EventToVoid = void (*)(id, SEL, id);
        // The native event and the mouse event around it live on the stack, so the handler can use
        // them just during this call.
        class_addMethod(made, sel_registerName("mouseDown:"),
                        reinterpret_cast<IMP>(static_cast<EventToVoid>([](id self, SEL sel, id event) {
                            GUI::Private::COSXNativeNSEvent native(self, sel, event);
                            GUI::Private::COSXMouseEvent mouse(native, true, false, false);
                            DragDropHandlerOf(self)->OnMouseDown(mouse);
                        })),
                        "v@:@");
        class_addMethod(made, sel_registerName("mouseDragged:"),
                        reinterpret_cast<IMP>(static_cast<EventToVoid>([](id self, SEL sel, id event) {
                            GUI::Private::COSXNativeNSEvent native(self, sel, event);
                            GUI::Private::COSXMouseEvent mouse(native, true, false, false);
                            DragDropHandlerOf(self)->OnMouseDrag(mouse);
                        })),
                        "v@:@");
        // The handler's OnMouseUp takes no event, so none is wrapped here.
        class_addMethod(made, sel_registerName("mouseUp:"),
                        reinterpret_cast<IMP>(
                            static_cast<EventToVoid>([](id self, SEL, id) { DragDropHandlerOf(self)->OnMouseUp(); })),
                        "v@:@");
        // Comes last because the variable has to be in place before the class is registered and
        // instances can be made.
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

// A new view (count 1) whose messages go to the handler; the handler gets the view.
inline NativeUI::id CreateDragDropTestView(const CGRect& frame, GUI::Private::COSXDragDropHandler& handler)
{
    using namespace NativeUI;
    id view = objc_msgSend<id, CGRect>(objc_alloc(DragDropTestViewClass()), sel_registerName("initWithFrame:"), frame);
    // The pointer is stored before SetView runs, so a message sent to the view from there already
    // finds its handler. The view does not own the handler.
    object_setInstanceVariable(view, "m_testDragDropHandler", &handler);
    handler.SetView(view);
    return view;
}

} // namespace Corvel::Test
