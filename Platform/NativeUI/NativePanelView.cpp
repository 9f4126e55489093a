#include "Platform/NativeUI/NativePanelView.h"

#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"

namespace NativeUI::Detail {

namespace {

const char* const kPanelVariable = "nativeUIPanelOfView";

BOOL AcceptsFirstResponder(id, SEL) { return YES; }

} // namespace

Class MakePanelViewClass(const char* name, const SPanelViewMethods& methods)
{
    Class c = objc_allocateClassPair(NativeUIViewClass(), name, 0);
    if (c == nullptr)
        return objc_getClass(name);
    class_addIvar(c, kPanelVariable, sizeof(void*), 3, "^v");
    const struct
    {
        const char* selector;
        IMP method;
        const char* types;
    } entries[] = {
        {"drawRect:", AsIMP(methods.drawRect), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}"},
        {"mouseDown:", AsIMP(methods.mouseDown), "v@:@"},
        {"mouseDragged:", AsIMP(methods.mouseDragged), "v@:@"},
        {"mouseUp:", AsIMP(methods.mouseUp), "v@:@"},
        {"keyDown:", AsIMP(methods.keyDown), "v@:@"},
        {"scrollWheel:", AsIMP(methods.scrollWheel), "v@:@"},
    };
    for (const auto& entry : entries)
        if (entry.method != nullptr)
            class_addMethod(c, Sel(entry.selector), entry.method, entry.types);
    class_addMethod(c, Sel("acceptsFirstResponder"), AsIMP(&AcceptsFirstResponder), "c@:");
    objc_registerClassPair(c);
    return c;
}

id AttachPanelView(id panel, Class viewClass, const CGSize& size)
{
    id view = objc_msgSend<id, CGRect>(objc_alloc(viewClass), Sel("initWithFrame:"), CGRect{{0, 0}, size});
    object_setInstanceVariable(view, kPanelVariable, panel);
    objc_msgSend<void, id>(panel, Sel("setContentView:"), view);
    Release(view); // the window keeps it
    return view;
}

id PanelOfView(id view) { return Variable<objc_object>(view, kPanelVariable); }

void DetachPanelView(id view)
{
    if (view != nullptr)
        object_setInstanceVariable(view, kPanelVariable, nullptr);
}

CGPoint PanelEventPoint(id event, double height)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    if (record == nullptr)
        return CGPoint{-1, -1};
    return CGPoint{record->locationInWindow.x, height - 1 - record->locationInWindow.y};
}

} // namespace NativeUI::Detail
