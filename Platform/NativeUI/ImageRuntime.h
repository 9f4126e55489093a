#pragma once
// What another image (a host) calls of this image's own copy of the runtime, where the
// platform has one runtime for the whole process: the class lookup by name, selectors,
// methods and instances, and what a host window does here for a view of this image: an
// embedded window over the host's X window, passes of this image's main loop, and the end
// of its connection.
#include <cstddef>

#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

struct SImageRuntime
{
    Class (*getClass)(const char* name);
    SEL (*registerName)(const char* name);
    IMP (*getMethodImplementation)(Class cls, SEL selector);
    Class (*getObjectClass)(id object);
    id (*createInstance)(Class cls, std::size_t extraBytes);
    // NativeUICreateEmbeddedWindow; the window is the caller's to release.
    id (*createEmbeddedWindow)(unsigned long hostXid);
    // One non-blocking pass of the main loop; whether anything was handled.
    bool (*runOnce)();
    // Ends this image's connection to the window server, for a host whose server goes
    // before the process does.
    void (*closeDisplay)();
    // Whether the class or a superclass declares the protocol of that name.
    bool (*conformsToProtocol)(Class cls, const char* protocolName);
};

// The entry points of this image's runtime.
const SImageRuntime& NativeUIGetImageRuntime();

} // namespace NativeUI
