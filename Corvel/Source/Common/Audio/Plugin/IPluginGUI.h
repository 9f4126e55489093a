#pragma once

#include "Core/C2DSize.h"
#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The native face of a plug-in's own editor: what a plug-in hands its host to open,
// scale and size the view. The skinned editor implements it beside ICustomPluginGUI.
class IPluginGUI
{
public:
    // Opens the view inside the native parent view; false when it could not.
    virtual bool Open(void* parentView) = 0;
    virtual void Close() = 0;
    // False when the editor does not scale itself.
    virtual bool SetScaleFactor(double scale) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual Core::C2DSize GetSize() const = 0;
    // Notified whenever GetSize changes.
    virtual Core::IEventProvider& GetResizeEvent() = 0;
    virtual ~IPluginGUI() = default;
};

} // namespace Corvel::Audio::Plugin
