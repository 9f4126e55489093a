#pragma once

#include "DataModel/TIArgEventProvider.h"
#include "DataModel/TIArgNotify.h"

#include <cstdint>
#include <new>

namespace Corvel::Core {

// Synchronous observer list whose listeners receive one argument: listeners run in
// connection order on the notifying thread, and one that is still running is not
// entered again by a nested notification. Listeners may connect and disconnect
// (themselves or others) while it runs. Not thread-safe: one thread at a time.
template <class T>
class TArgEventProvider : public virtual TIArgEventProvider<T>, public virtual TIArgNotify<T>
{
public:
    using Listener = TIArgCommand<T>;

    TArgEventProvider() = default;
    TArgEventProvider(const TArgEventProvider&) = delete;
    TArgEventProvider& operator=(const TArgEventProvider&) = delete;

    // Frees the entries without running or destroying the listeners.
    ~TArgEventProvider() override
    {
        Entry* entry = m_End.next;
        while (entry != &m_End)
        {
            Entry* next = entry->next;
            delete entry;
            entry = next;
        }
    }

    void Connect(Listener* listener) override
    {
        if (listener == nullptr)
            return;
        // Connect reports nothing; out of memory leaves the listener unconnected.
        Entry* entry = new (std::nothrow) Entry{m_End.previous, &m_End, listener, false};
        if (entry == nullptr)
            return;
        m_End.previous->next = entry;
        m_End.previous = entry;
        ++m_Count;
    }

    void Connect(Listener& listener) override { Connect(&listener); }

    void Disconnect(Listener*& listener, bool destroy) override
    {
        if (listener == nullptr)
            return;
        DisconnectAll(listener);
        if (destroy)
        {
            delete listener;
            listener = nullptr;
        }
    }

    void DisconnectAll(Listener* listener) override
    {
        Entry* entry = m_End.next;
        while (entry != &m_End)
        {
            Entry* next = entry->next;
            if (entry->listener == listener)
                Remove(entry);
            entry = next;
        }
    }

    void Notify(T argument) override
    {
        Walk walk{nullptr, m_End.next, m_pWalk};
        m_pWalk = &walk;
        while (walk.next != &m_End)
        {
            Entry* entry = walk.next;
            walk.current = entry;
            walk.next = entry->next;
            if (entry->running)
                continue;
            entry->running = true;
            entry->listener->Execute(argument);
            // A listener removed during its own call is gone: its entry is not touched.
            // Otherwise the walk goes on from its entry as it is now, so a listener
            // connected during the call is reached in this walk.
            if (walk.current == entry)
            {
                entry->running = false;
                walk.next = entry->next;
            }
        }
        m_pWalk = walk.outer;
    }

    std::uint64_t GetListenerCount() const { return m_Count; }

private:
    struct Entry
    {
        Entry* previous;
        Entry* next;
        Listener* listener;
        bool running;
    };

    // One per Notify on the call stack; each walk keeps its own position so that a
    // removal at any nesting depth is seen by every walk.
    struct Walk
    {
        Entry* current;
        Entry* next;
        Walk* outer;
    };

    void Remove(Entry* entry)
    {
        for (Walk* walk = m_pWalk; walk != nullptr; walk = walk->outer)
        {
            if (walk->current == entry)
                walk->current = nullptr;
            if (walk->next == entry)
                walk->next = entry->next;
        }
        entry->previous->next = entry->next;
        entry->next->previous = entry->previous;
        --m_Count;
        delete entry;
    }

    Entry m_End{&m_End, &m_End, nullptr, false};  // sentinel of the circular list
    std::uint64_t m_Count = 0;
    Walk* m_pWalk = nullptr;
};

} // namespace Corvel::Core
