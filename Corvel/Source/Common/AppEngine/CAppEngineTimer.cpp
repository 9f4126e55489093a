#include "AppEngine/CAppEngineTimer.h"

#include "System/ITimerProvider.h"

#include <climits>

namespace Corvel::AppEngine
{

namespace
{

// The provider counts in int milliseconds.
int ToProviderPeriod(unsigned int ms)
{
    return ms > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

} // namespace

CAppEngineTimer::CAppEngineTimer(System::ITimerProvider* provider) : m_pProvider(provider) {}

CAppEngineTimer::~CAppEngineTimer()
{
    SetEnabled(false);
}

void CAppEngineTimer::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (m_pProvider != nullptr)
    {
        if (enabled)
            m_pProvider->AddTimer(ToProviderPeriod(m_Period), AsCommand());
        else
            m_pProvider->RemoveTimer(AsCommand(), false);
    }
    m_EnabledChangedEvent.Notify();
}

void CAppEngineTimer::SetRefreshTime(unsigned int ms)
{
    if (ms == m_Period)
        return;
    m_Period = ms;
    if (m_Enabled && m_pProvider != nullptr)
    {
        m_pProvider->RemoveTimer(AsCommand(), false);
        m_pProvider->AddTimer(ToProviderPeriod(m_Period), AsCommand());
    }
}

void CAppEngineTimer::Execute()
{
    m_ElapsedEvent.Notify();
}

} // namespace Corvel::AppEngine
