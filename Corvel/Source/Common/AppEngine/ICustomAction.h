#pragma once

#include "AppEngine/IAppModelConnect.h"
#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "Core/IMessageLog.h"

namespace Corvel::AppEngine
{

// An action that a skin declares by type name. Execute (the command) runs it.
class ICustomAction : public virtual Core::ICommand
{
public:
    ~ICustomAction() override = default;
    // Where Connect writes its messages; not owned, null for none. Returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    // Resolves the model objects the action needs; true when every given one resolved.
    virtual bool Connect(IAppModelConnect& model) = 0;
    // Forgets resolved objects, removes its listeners and stops its background work.
    virtual void Disconnect() = 0;
    // Notified when a run that outlives Execute is over; null when runs end with Execute.
    virtual Core::IEventProvider* GetCompletionEvent() = 0;
};

} // namespace Corvel::AppEngine
