/*
 * Keeps a flag and signals its event on changes.
 */
#include "Core/CEnable.h"

namespace Corvel::Core {

bool CEnable::IsEnabled() const
{
    return m_Enabled;
}

IEventProvider& CEnable::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

void CEnable::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Stored before notifying, so listeners read the new value.
    m_Enabled = enabled;
    m_EnableChangedEvent.Notify();
}

} // namespace Corvel::Core
