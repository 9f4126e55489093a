#pragma once

#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "DataModel/IDisconnect.h"

namespace Corvel::AppEngine
{

// Remembers one listener on one event so that the model can take it off when it
// disconnects its objects. Its creator makes the connection; destroying the record
// leaves it in place.
class CEventConnector : public virtual Core::IDisconnect
{
public:
    // Neither is owned.
    CEventConnector(Core::IEventProvider* provider, Core::ICommand* listener)
        : m_pProvider(provider), m_pListener(listener)
    {
    }

    // Removes every connection of the listener; later calls find nothing to remove.
    void Disconnect() override
    {
        if (m_pProvider != nullptr && m_pListener != nullptr)
            m_pProvider->DisconnectAll(m_pListener);
    }

private:
    Core::IEventProvider* m_pProvider;
    Core::ICommand* m_pListener;
};

} // namespace Corvel::AppEngine
