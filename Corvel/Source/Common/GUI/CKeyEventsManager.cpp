#include "GUI/CKeyEventsManager.h"

#include <algorithm>

namespace Corvel::GUI {

template <class Visit>
void CKeyEventsManager::Walk(Visit&& visit) const
{
    ++m_Walks;
    const std::size_t count = m_Entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read again each time: a listener may have added entries and moved the table.
        Provider* provider = m_Entries[i].second.get();
        if (provider->GetListenerCount() == 0) {
            m_HasEmptyEntries = true;
            continue;
        }
        const IKeyEventFilter* filter = m_Entries[i].first;
        if ((filter == nullptr || filter->IsHandled(*visit.event)) && !visit(*provider))
            break;
    }
    if (--m_Walks == 0 && m_HasEmptyEntries)
        RemoveEmptyEntries();
}

void CKeyEventsManager::RemoveEmptyEntries() const
{
    m_HasEmptyEntries = false;
    for (const Entry& entry : m_Entries)
        if (entry.second->GetListenerCount() == 0)
            m_Index.erase(entry.first);
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [](const Entry& entry) { return entry.second->GetListenerCount() == 0; }),
                    m_Entries.end());
}

bool CKeyEventsManager::IsHandled(const IKeyEvent& event) const
{
    struct
    {
        const IKeyEvent* event;
        bool handled;
        bool operator()(Provider&)
        {
            handled = true;
            return false;
        }
    } visit{&event, false};
    Walk(visit);
    return visit.handled;
}

CKeyEventsManager::KeyEvents& CKeyEventsManager::GetKeyEvents(const IKeyEventFilter* filter)
{
    auto found = m_Index.find(filter);
    if (found != m_Index.end())
        return *found->second;
    m_Entries.emplace_back(filter, std::make_unique<Provider>());
    Provider* provider = m_Entries.back().second.get();
    m_Index.emplace(filter, provider);
    return *provider;
}

void CKeyEventsManager::Notify(const IKeyEvent& event)
{
    struct
    {
        const IKeyEvent* event;
        bool operator()(Provider& provider)
        {
            provider.Notify(*event);
            return true;
        }
    } visit{&event};
    Walk(visit);
}

} // namespace Corvel::GUI
