#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DataModel/TArgEventProvider.h"
#include "GUI/IKeyEventFilter.h"

namespace Corvel::GUI {

// Key events by filter: callers subscribe to the event of a filter (null passes every
// key), and a key reaches the listeners of each filter that passes it. Filters whose
// listeners have all gone are forgotten.
class CKeyEventsManager : public IKeyEventFilter, public Core::TIArgNotify<const IKeyEvent&>
{
public:
    using KeyEvents = Core::TIArgEventProvider<const IKeyEvent&>;

    CKeyEventsManager() = default;
    CKeyEventsManager(const CKeyEventsManager&) = delete;
    CKeyEventsManager& operator=(const CKeyEventsManager&) = delete;

    // True when a filter with listeners passes the key.
    bool IsHandled(const IKeyEvent& event) const override;
    // Made on first request.
    KeyEvents& GetKeyEvents(const IKeyEventFilter* filter);
    // Fires the event of every filter with listeners that passes the key.
    void Notify(const IKeyEvent& event) override;
    // The filters currently kept, emptied ones until a walk forgets them.
    std::size_t GetFilterCount() const { return m_Entries.size(); }

private:
    using Provider = Core::TArgEventProvider<const IKeyEvent&>;
    using Entry = std::pair<const IKeyEventFilter*, std::unique_ptr<Provider>>;

    // Listeners may subscribe new filters or leave while a walk runs: walks go by index
    // over the entries there were when they began, and only the outermost one removes
    // emptied entries, after it has finished.
    template <class Visit>
    void Walk(Visit&& visit) const;
    void RemoveEmptyEntries() const;

    // In subscription order; the index finds a filter's entry.
    mutable std::vector<Entry> m_Entries;
    mutable std::unordered_map<const IKeyEventFilter*, Provider*> m_Index;
    mutable int m_Walks = 0;
    mutable bool m_HasEmptyEntries = false;
};

} // namespace Corvel::GUI
