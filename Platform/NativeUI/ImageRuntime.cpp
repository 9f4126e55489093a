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
} // namespace

const SImageRuntime& NativeUIGetImageRuntime()
{
    static const SImageRuntime runtime{&objc_getClass,        &sel_registerName,
                                       &class_getMethodImplementation,
                                       &object_getClass,      &class_createInstance,
                                       &NativeUICreateEmbeddedWindow,
                                       &RunMainLoopOnce,      &Corvel::Platform::CX11Display::Close};
    return runtime;
}

} // namespace NativeUI
