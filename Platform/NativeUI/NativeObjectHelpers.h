#pragma once
// Small helpers shared by the layer's classes: selectors, method bodies, and state kept
// behind one variable.
#include <new>

#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI::Detail {

inline SEL Sel(const char* name) { return sel_registerName(name); }

// The object behind a handle that the layers above keep untyped.
inline id Native(void* handle) { return static_cast<id>(handle); }

template <class F>
IMP AsIMP(F function)
{
    return reinterpret_cast<IMP>(function);
}

template <class F>
void AddMethod(Class cls, const char* selector, F function, const char* types)
{
    class_addMethod(cls, Sel(selector), AsIMP(function), types);
}

// Method bodies that several of the layer's classes answer with.
inline BOOL AnswerYes(id, SEL) { return YES; }
inline BOOL AnswerNoToEvent(id, SEL, id) { return NO; }
inline void DoNothing(id, SEL) {}
inline void DoNothingWithEvent(id, SEL, id) {}

// The object's variable as a pointer to T (null when unset or absent).
template <class T>
T* Variable(id object, const char* name)
{
    void* value = nullptr;
    object_getInstanceVariable(object, name, &value);
    return static_cast<T*>(value);
}

inline bool IsKind(id object, Class cls)
{
    return object != nullptr && class_isSubclassOf(object_getClass(object), cls);
}

// The state of an object of the class kept behind a variable, made on first use; null for
// an object of another class or without memory.
template <class T>
T* StateOf(id object, Class cls, const char* name)
{
    if (!IsKind(object, cls))
        return nullptr;
    T* state = Variable<T>(object, name);
    if (state == nullptr) {
        state = new (std::nothrow) T;
        object_setInstanceVariable(object, name, state);
    }
    return state;
}

inline void Retain(id object) { objc_msgSend(object, Sel("retain")); }
inline void Release(id object) { objc_msgSend(object, Sel("release")); }

inline CGRect Bounds(id view) { return objc_msgSend<CGRect>(view, Sel("bounds")); }
inline CGSize BoundsSize(id view) { return Bounds(view).size; }
inline void Redraw(id view) { objc_msgSend<void, BOOL>(view, Sel("setNeedsDisplay:"), YES); }

// Frees the object's state kept behind a variable with `destroy`, then lets the root
// class free the object.
template <class T, class Destroy>
void DeallocWithState(id self, const char* name, Destroy destroy)
{
    if (T* state = Variable<T>(self, name)) {
        destroy(*state);
        delete state;
        object_setInstanceVariable(self, name, nullptr);
    }
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

} // namespace NativeUI::Detail
