#pragma once
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::GUI {

// The classes this image built at run time, by name. One per image, made on first use;
// the image's static clean-up disposes of every class it recorded, so no class of an
// unloaded image stays in the runtime.
class CObjCClassRegistry
{
public:
    // Registers the class with the runtime and records it, unless a class of that name is
    // already recorded (then the new class stays unregistered). False only for null.
    static bool RegisterClass(NativeUI::Class cls);
    // The recorded class, or null (also for a null name).
    static NativeUI::Class FindClass(const char* name);
};

} // namespace Corvel::GUI
