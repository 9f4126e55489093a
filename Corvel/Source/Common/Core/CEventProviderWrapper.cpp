/*
 * Listens to one source at a time and repeats its notifications to its own listeners.
 */
#include "Core/CEventProviderWrapper.h"

namespace Corvel::Core {

CEventProviderWrapper::CEventProviderWrapper()
    : m_Forward(this, &CEventProviderWrapper::Notify)
{
}

CEventProviderWrapper::~CEventProviderWrapper()
{
    SetProvider(nullptr);
}

void CEventProviderWrapper::SetProvider(IEventProvider* provider)
{
    // The old source must still exist here, since it is called to disconnect.
    if (m_Source != nullptr)
        m_Source->DisconnectAll(&m_Forward);
    m_Source = provider;
    if (m_Source != nullptr)
        m_Source->Connect(m_Forward);
}

} // namespace Corvel::Core
