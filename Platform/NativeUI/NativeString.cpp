/*
 * Wraps a heap-allocated std::string in a runtime object through one pointer variable: creation
 * stores the copy, the readers look it up, and dealloc deletes it.
 */
#include "Platform/NativeUI/NativeString.h"

#include <string>

#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace NativeUI {

namespace {

using Detail::Sel;

const char* const g_TextVariable = "m_nativeStringText";

// Null for an instance allocated without NativeUICreateString, so the readers treat a missing text
// as empty.
std::string* StoredText(id self)
{
    void* text = nullptr;
    object_getInstanceVariable(self, g_TextVariable, &text);
    return static_cast<std::string*>(text);
}

const char* UTF8String(id self, SEL)
{
    const std::string* text = StoredText(self);
    return text != nullptr ? text->c_str() : "";
}

// Code points, as the platform counts its characters closely enough for the layer's users.
unsigned long Length(id self, SEL)
{
    unsigned long count = 0;
    // Skips UTF-8 continuation bytes, which have the form 10xxxxxx: "é" is the bytes C3 A9, and
    // only C3 is counted.
    if (const std::string* text = StoredText(self))
        for (unsigned char c : *text)
            count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

void StringDealloc(id self, SEL)
{
    delete StoredText(self);
    // Cleared so that no pointer to the deleted text remains while the root class's dealloc runs.
    object_setInstanceVariable(self, g_TextVariable, nullptr);
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, Sel("dealloc"));
}

Class BuildStringClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSString", 0);
    if (cls == nullptr)
        return objc_getClass("NSString");
    // The alignment is given as a power of two: 3 means 8 bytes, enough for a pointer.
    class_addIvar(cls, g_TextVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("UTF8String"), reinterpret_cast<IMP>(&UTF8String), "*@:");
    class_addMethod(cls, Sel("length"), reinterpret_cast<IMP>(&Length), "Q@:");
    class_addMethod(cls, Sel("dealloc"), reinterpret_cast<IMP>(&StringDealloc), "v@:");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUIStringClass()
{
    static const Class cls = BuildStringClass();
    return cls;
}

id NativeUICreateString(const char* utf8)
{
    id string = objc_alloc(NativeUIStringClass());
    object_setInstanceVariable(string, g_TextVariable, new std::string(utf8 != nullptr ? utf8 : ""));
    return string;
}

// The class test comes first, because the variable lookup makes sense only for this class and its
// subclasses.
const char* NativeUIStringText(id string)
{
    if (string == nullptr || !class_isSubclassOf(object_getClass(string), NativeUIStringClass()))
        return nullptr;
    return UTF8String(string, nullptr);
}

} // namespace NativeUI
