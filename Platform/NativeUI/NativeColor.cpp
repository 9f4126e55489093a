/*
 * Makes immutable colour objects for the runtime: NativeUICreateColor allocates an instance with
 * room for four doubles behind it and fills them once, and the registered methods only read them
 * back. The class is built on first use.
 */
#include "Platform/NativeUI/NativeColor.h"

#include <algorithm>
#include <cstring>

#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace NativeUI {

const char* const NSCalibratedRGBColorSpace = "NSCalibratedRGBColorSpace";
const char* const NSDeviceRGBColorSpace = "NSDeviceRGBColorSpace";

namespace {

using Detail::Sel;

struct Components
{
    double red, green, blue, alpha;
};

// Valid only for objects from NativeUICreateColor: an instance allocated without the extra bytes
// has no components behind it.
Components& ComponentsOf(id self) { return *static_cast<Components*>(object_getIndexedIvars(self)); }

double Red(id self, SEL) { return ComponentsOf(self).red; }
double Green(id self, SEL) { return ComponentsOf(self).green; }
double Blue(id self, SEL) { return ComponentsOf(self).blue; }
double Alpha(id self, SEL) { return ComponentsOf(self).alpha; }

id UsingColorSpaceName(id self, SEL, const char* name)
{
    // Names are compared by content, so a caller's own copy of the text matches too; null is
    // turned away before strcmp could read it.
    if (name == nullptr || (std::strcmp(name, NSCalibratedRGBColorSpace) != 0 && std::strcmp(name, NSDeviceRGBColorSpace) != 0))
        return nullptr;
    // The same object comes back without a new reference, so the caller must retain it to keep it.
    return self;
}

Class BuildColorClass()
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSColor", 0);
    if (cls == nullptr)
        return objc_getClass("NSColor");
    class_addMethod(cls, Sel("redComponent"), reinterpret_cast<IMP>(&Red), "d@:");
    class_addMethod(cls, Sel("greenComponent"), reinterpret_cast<IMP>(&Green), "d@:");
    class_addMethod(cls, Sel("blueComponent"), reinterpret_cast<IMP>(&Blue), "d@:");
    class_addMethod(cls, Sel("alphaComponent"), reinterpret_cast<IMP>(&Alpha), "d@:");
    class_addMethod(cls, Sel("colorUsingColorSpaceName:"), reinterpret_cast<IMP>(&UsingColorSpaceName), "@@:*");
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

Class NativeUIColorClass()
{
    static const Class cls = BuildColorClass();
    return cls;
}

id NativeUICreateColor(double red, double green, double blue, double alpha)
{
    id colour = class_createInstance(NativeUIColorClass(), sizeof(Components));
    // Out-of-range input is pulled to the nearest end: 1.5 becomes 1 and -0.2 becomes 0.
    ComponentsOf(colour) = Components{std::clamp(red, 0.0, 1.0), std::clamp(green, 0.0, 1.0),
                                      std::clamp(blue, 0.0, 1.0), std::clamp(alpha, 0.0, 1.0)};
    return colour;
}

} // namespace NativeUI
