#pragma once

#include "Core/C2DSize.h"
#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin {

// The editor view of a plug-in, owned by the plug-in. The size queries come first, as
// the graphics layer's read-only size interface orders them; that layer sits above the
// plug-in interfaces, so the editor declares them itself.
class IPluginEditor
{
public:
    virtual Core::C2DSize GetSize() const = 0;
    // Notified whenever GetSize changes.
    virtual Core::IEventProvider& GetSizeChangedEvent() = 0;
    virtual ~IPluginEditor() = default;

    // Opens the view inside the native parent view; false when it could not.
    virtual bool Open(void* parentView) = 0;
    virtual void Close() = 0;
    // False when the editor does not scale itself.
    virtual bool SetScaleFactor(double scale) = 0;
    // Called regularly on the main thread while the view is open.
    virtual void Idle() = 0;
};

} // namespace Corvel::Audio::Plugin
