#pragma once
// The part of the Objective-C runtime the native GUI layer calls, as plain records: classes
// made at run time (name, superclass, selector -> function, named pointer variables),
// counted objects and message sends. The functions keep the platform's names inside this
// namespace, so that nothing collides with a real runtime that a host may have loaded.
#include <cstddef>
#include <cstdint>

namespace NativeUI {

struct objc_class;
struct objc_object;
struct objc_selector;
struct Protocol;

using Class = objc_class*;
using id = objc_object*;
using SEL = const objc_selector*;
using IMP = void (*)();
using BOOL = signed char;
constexpr BOOL YES = 1;
constexpr BOOL NO = 0;

// Receiver and the class where a super send starts looking.
struct objc_super
{
    id receiver;
    Class super_class;
};

// Selectors are interned names: one pointer per text for the life of the process.
SEL sel_registerName(const char* name);
const char* sel_getName(SEL selector);

// Registered classes only; null for a null or unknown name.
Class objc_getClass(const char* name);
// Null when the name is null or already taken by a registered class.
Class objc_allocateClassPair(Class superclass, const char* name, std::size_t extraBytes);
void objc_registerClassPair(Class cls);
// Removes a registered or unregistered class; instances of it must be gone.
void objc_disposeClassPair(Class cls);

const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
// The encoding is kept with the method and never read.
bool class_addMethod(Class cls, SEL selector, IMP function, const char* types);
// The function found for the selector on the class or its superclasses, or null.
IMP class_getMethodImplementation(Class cls, SEL selector);
bool class_respondsToSelector(Class cls, SEL selector);
// Methods the class itself adds, superclasses not counted.
std::size_t NativeUIMethodCount(Class cls);
// Variables are pointer-sized slots (size at most 8), added before registration only.
bool class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment, const char* types);
bool class_isSubclassOf(Class cls, Class ancestor);

// Protocols are names that the layer declares; conformance is recorded, never checked.
Protocol* objc_getProtocol(const char* name);
Protocol* NativeUIDeclareProtocol(const char* name);
bool class_addProtocol(Class cls, Protocol* protocol);
bool class_conformsToProtocol(Class cls, Protocol* protocol);

// A new object with a count of 1 and every variable null.
id class_createInstance(Class cls, std::size_t extraBytes);
// The root class's "alloc": the same as class_createInstance without extra bytes.
id objc_alloc(Class cls);
Class object_getClass(id object);
// Swaps the record the object answers from; the previous class, or null for a null object.
Class object_setClass(id object, Class cls);
bool object_getInstanceVariable(id object, const char* name, void** value);
bool object_setInstanceVariable(id object, const char* name, void* value);
void* object_getIndexedIvars(id object);
// The slot a class's own variable takes in every instance of the class and its subclasses
// (superclasses' variables come first), or -1; with NativeUIObjectSlot, the hot paths of
// the layer's own classes reach their state without a lookup by name.
long NativeUIVariableSlot(Class cls, const char* name);
// The object's variable in that slot, or null when the object has no such slot.
void** NativeUIObjectSlot(id object, long slot);

// The root class "NSObject": "init", "retain", "release", "autorelease" (a no-op: pools
// release nothing), "retainCount", "dealloc", "respondsToSelector:", "isKindOfClass:".
// "NSAutoreleasePool" is a plain subclass of it.
Class NativeUIRootClass();
// The count of live objects, for tests that prove nothing leaks.
std::int64_t NativeUILiveObjectCount();
// An object that lives as long as the process (the layer's shared centre and application):
// no longer counted as live, so tests see the same count whichever of them made it first.
void NativeUIKeepForever(id object);

// The load address of the image that holds `address` ("_%p" of it makes names unique per
// loaded copy of the system); null when the loader does not know the address.
void* NativeUIImageBase(const void* address);

namespace Detail {
IMP LookUpMethod(Class cls, SEL selector);
}

// Message sends. The caller names the result and argument types the method was added
// with, as with the platform's casts of its send function. A null receiver or a selector
// nobody answers gives a value-initialised result.
template <class R = void, class... A>
R objc_msgSend(id self, SEL selector, A... args)
{
    if (self == nullptr)
        return R();
    IMP function = Detail::LookUpMethod(object_getClass(self), selector);
    if (function == nullptr)
        return R();
    return reinterpret_cast<R (*)(id, SEL, A...)>(function)(self, selector, args...);
}

// Looks up from `super->super_class` and runs the method on `super->receiver`.
template <class R = void, class... A>
R objc_msgSendSuper(const objc_super* super, SEL selector, A... args)
{
    if (super == nullptr || super->receiver == nullptr || super->super_class == nullptr)
        return R();
    IMP function = Detail::LookUpMethod(super->super_class, selector);
    if (function == nullptr)
        return R();
    return reinterpret_cast<R (*)(id, SEL, A...)>(function)(super->receiver, selector, args...);
}

} // namespace NativeUI
