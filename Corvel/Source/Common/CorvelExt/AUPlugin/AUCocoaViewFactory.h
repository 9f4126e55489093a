#pragma once

// The unit's Cocoa view: a factory class made at run time under a name unique to the
// loaded image, which reads the editor through the unit's private property and hands
// the host the editor's own view. Main thread.

#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::Audio::Plugin
{
class ICustomPluginGUI;
}

namespace CorvelExt::AUPlugin
{

// "CorvelAUCocoaViewFactory" and the image's suffix. The first call in a process makes
// and registers the class; later calls find it.
const char* RegisterCocoaViewFactoryClass();

// The bundle folder that holds the factory class as a file URL, and the class name:
// both new objects for the host to release. fnfErr when the URL cannot be made.
OSStatus GetCocoaViewInfo(AudioUnitCocoaViewInfo& info);

// The editor opened and shown, its view taken out of a temporary parent and retained for
// the caller; null when there is no editor or it gives no view.
NativeUI::id CreateEditorView(Corvel::Audio::Plugin::ICustomPluginGUI* editor);

} // namespace CorvelExt::AUPlugin
