#include "GUI/CKeyEventsManager.h"

namespace Corvel::GUI {

namespace {
bool Passes(const IKeyEventFilter* filter, const IKeyEvent& event)
{
    return filter == nullptr || filter->IsHandled(event);
}
} // namespace

void CKeyEventsManager::TakeSnapshot(Snapshot& snapshot) const
{
    snapshot.clear();
    for (const auto& [filter, provider] : m_Entries)
        snapshot.emplace_back(filter, provider.get());
}

void CKeyEventsManager::RemoveEmptyEntries() const
{
    for (auto entry = m_Entries.begin(); entry != m_Entries.end();) {
        if (entry->second->GetListenerCount() == 0)
            entry = m_Entries.erase(entry);
        else
            ++entry;
    }
}

bool CKeyEventsManager::IsHandled(const IKeyEvent& event) const
{
    Snapshot nested;
    Snapshot& snapshot = m_Walks == 0 ? m_Scratch : nested;
    ++m_Walks;
    TakeSnapshot(snapshot);
    bool handled = false;
    for (const auto& [filter, provider] : snapshot) {
        if (provider->GetListenerCount() != 0 && Passes(filter, event)) {
            handled = true;
            break;
        }
    }
    if (--m_Walks == 0)
        RemoveEmptyEntries();
    return handled;
}

CKeyEventsManager::KeyEvents& CKeyEventsManager::GetKeyEvents(const IKeyEventFilter* filter)
{
    std::unique_ptr<Provider>& provider = m_Entries[filter];
    if (provider == nullptr)
        provider = std::make_unique<Provider>();
    return *provider;
}

void CKeyEventsManager::Notify(const IKeyEvent& event)
{
    Snapshot nested;
    Snapshot& snapshot = m_Walks == 0 ? m_Scratch : nested;
    ++m_Walks;
    TakeSnapshot(snapshot);
    for (const auto& [filter, provider] : snapshot)
        if (provider->GetListenerCount() != 0 && Passes(filter, event))
            provider->Notify(event);
    if (--m_Walks == 0)
        RemoveEmptyEntries();
}

} // namespace Corvel::GUI
