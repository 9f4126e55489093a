#pragma once

#include "DataModel/CEventProviderMTProxy.h"
#include "DataModel/IValueChangedEventProvider.h"

namespace Corvel::DataModel::Objects {

// Another thread's value-changed event, heard on the user's thread (or at once on
// the source thread without a user-thread invoker).
class CValueChangedEventProviderMTProxy : public virtual Core::IValueChangedEventProvider
{
public:
    CValueChangedEventProviderMTProxy(const Core::IValueChangedEventProvider& source,
                                      System::IThreadInvoker* userInvoker, System::IThreadInvoker& sourceInvoker)
        : m_Proxy(&source.GetValueChangedEvent(), userInvoker, &sourceInvoker)
    {
    }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_Proxy; }

private:
    mutable CEventProviderMTProxy m_Proxy;
};

} // namespace Corvel::DataModel::Objects
