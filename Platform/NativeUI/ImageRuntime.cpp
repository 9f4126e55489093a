/*
 * Fills one constant table with function pointers into this image's runtime, window, main loop and
 * display code, so that a host holding the table reaches this image's copies and not its own.
 */
#include "Platform/NativeUI/ImageRuntime.h"

#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"

namespace NativeUI {

namespace {
bool RunMainLoopOnce()
{
    return Corvel::Platform::CX11MainLoop::GetMain().RunOnce();
}

bool ConformsToNamedProtocol(Class cls, const char* protocolName)
{
    // A null or unregistered name gives false, just like a class that does not conform.
    Protocol* protocol = protocolName != nullptr ? objc_getProtocol(protocolName) : nullptr;
    return cls != nullptr && protocol != nullptr && class_conformsToProtocol(cls, protocol);
}
} // namespace

const SImageRuntime& NativeUIGetImageRuntime()
{
    // Built once, on the first call. The entries are positional and must follow the order of the
    // fields in SImageRuntime.
    static const SImageRuntime runtime{&objc_getClass,        &sel_registerName,
                                       &class_getMethodImplementation,
                                       &object_getClass,      &class_createInstance,
                                       &NativeUICreateEmbeddedWindow,
                                       &RunMainLoopOnce,      &Corvel::Platform::CX11Display::Close,
                                       &ConformsToNamedProtocol};
    return runtime;
}

} // namespace NativeUI
