#pragma once
#include "Core/C2DRectangle.h"
#include "Core/C2DSize.h"
#include "Core/IEventProvider.h"
#include "Core/TIArgCommand.h"
#include "GUI/ISystemObjectDestroy.h"

namespace Corvel::GUI {

// A widget or window over a native object that it creates and destroys.
class ISystemObject : public virtual ISystemObjectDestroy
{
public:
    virtual Core::IEventProvider& GetNativeCreatedEvent() = 0;
    virtual Core::IEventProvider& GetNativeDestroyedEvent() = 0;
    virtual bool IsCreated() const = 0;
    virtual Core::C2DSize GetClientSize() = 0;
    virtual Core::C2DRectangle GetClientRect() = 0;
    // The backing scale of the native object's window; 1.0 without one.
    virtual double GetScaleFactor() const = 0;
    // Runs the callback with the native object when it exists.
    virtual void ProcessNativeObject(Core::TIArgCommand<void*>& callback) = 0;
};

} // namespace Corvel::GUI
