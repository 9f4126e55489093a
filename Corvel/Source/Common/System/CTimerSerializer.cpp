#include "System/CTimerSerializer.h"

#include <numeric>

namespace Corvel::System {
namespace {

constexpr int kGranularityMs = 10;

// Below 11 ms a timer ticks every 10 ms; otherwise its period rounds up to the
// next multiple of 10 ms.
int RoundPeriod(int ms)
{
    if (ms < kGranularityMs + 1)
        return kGranularityMs;
    return (ms / kGranularityMs + (ms % kGranularityMs != 0 ? 1 : 0)) * kGranularityMs;
}

} // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider* timerProvider, bool enabled)
    : m_Cursor(m_Entries.end())
    , m_pTimerProvider(timerProvider)
    , m_Enabled(enabled)
{
}

CTimerSerializer::~CTimerSerializer()
{
    // The underlying provider must not tick a destroyed serializer.
    Unregister();
}

void CTimerSerializer::Execute()
{
    const int basePeriod = m_BasePeriod;
    m_Cursor = m_Entries.begin();
    while (m_Cursor != m_Entries.end())
    {
        // Step first, so a command that removes its own or the next entry leaves
        // the walk on the entry after it.
        Entry& entry = *m_Cursor;
        ++m_Cursor;
        entry.elapsed += basePeriod;
        if (entry.elapsed >= entry.period)
        {
            entry.elapsed = 0;
            entry.command->Execute();
        }
    }
}

void CTimerSerializer::AddTimer(int periodMs, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    const int period = RoundPeriod(periodMs);
    // Adding a timer again changes its period: a second entry would keep
    // ticking a command that RemoveTimer has destroyed.
    for (Entry& entry : m_Entries)
    {
        if (entry.command == command)
        {
            entry.period = period;
            entry.elapsed = 0;
            SetBasePeriod(ComputeBasePeriod());
            return;
        }
    }
    m_Entries.push_back({command, 0, period});
    const int basePeriod = m_BasePeriod < 0 ? period : std::gcd(m_BasePeriod, period);
    SetBasePeriod(basePeriod == 0 ? kGranularityMs : basePeriod);
}

void CTimerSerializer::RemoveTimer(Core::ICommand* command, bool destroy)
{
    if (command == nullptr)
        return;
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->command == command)
        {
            if (m_Cursor == it)
                ++m_Cursor;
            m_Entries.erase(it);
            break;
        }
    }
    if (destroy)
        delete command;
    if (m_Entries.empty())
    {
        Unregister();
        m_BasePeriod = -1;
        return;
    }
    SetBasePeriod(ComputeBasePeriod());
}

void CTimerSerializer::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled.load())
        return;
    m_Enabled.store(enabled);
    if (enabled)
        Register();
    else
        Unregister();
    m_EnableChangedEvent.Notify();
}

bool CTimerSerializer::IsEnabled() const
{
    return m_Enabled.load();
}

Core::IEventProvider& CTimerSerializer::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

void CTimerSerializer::ResetCounters()
{
    for (Entry& entry : m_Entries)
        entry.elapsed = 0;
}

void CTimerSerializer::SetTimerProvider(ITimerProvider* timerProvider)
{
    const bool enabled = m_Enabled.load();
    SetEnabled(false);
    m_pTimerProvider = timerProvider;
    SetEnabled(enabled);
}

void CTimerSerializer::Register()
{
    if (m_pTimerProvider != nullptr && m_BasePeriod > 0)
    {
        m_pTimerProvider->AddTimer(m_BasePeriod, this);
        m_Registered = true;
    }
}

void CTimerSerializer::Unregister()
{
    // Only a registered serializer calls its provider, which may already be gone
    // when a switched-off or empty serializer is destroyed.
    if (m_Registered && m_pTimerProvider != nullptr)
        m_pTimerProvider->RemoveTimer(this, false);
    m_Registered = false;
}

void CTimerSerializer::SetBasePeriod(int basePeriod)
{
    if (basePeriod == m_BasePeriod)
        return;
    m_BasePeriod = basePeriod;
    if (m_Enabled.load())
    {
        Unregister();
        Register();
    }
}

int CTimerSerializer::ComputeBasePeriod() const
{
    int basePeriod = 0;
    for (const Entry& entry : m_Entries)
        basePeriod = std::gcd(basePeriod, entry.period);
    return basePeriod < kGranularityMs ? kGranularityMs : basePeriod;
}

} // namespace Corvel::System
