#pragma once

#include "Runtime/IDynamicObject.h"
#include "System/IThreadInvoker.h"
#include "System/ITimerProvider.h"

namespace Corvel::AppEngine
{

// The skin's model as an action sees it while it resolves its objects.
class IAppModelConnect
{
public:
    // The object registered under the identifier, or null; the caller asks it for the
    // interface it needs and never owns it.
    virtual Runtime::IDynamicObject* GetObject(const char* identifier) = 0;
    // The thread that owns the model: background work posts its results here.
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;
    // Where actions that poll install their timers.
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    virtual ~IAppModelConnect() = default;
};

} // namespace Corvel::AppEngine
