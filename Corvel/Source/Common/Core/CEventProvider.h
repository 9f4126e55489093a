#pragma once

#include <atomic>
#include <cstdint>

#include "Core/IEventProvider.h"
#include "Core/INotify.h"

namespace Corvel::Core {

// Synchronous observer list: listeners run in connection order on the notifying
// thread. A running listener is skipped by a nested notification, and a nested
// notification ends the outer walk once the listener that started it returns.
// Listeners may connect and disconnect (themselves or others) while it runs.
// Not thread-safe: one thread at a time (see CMTEventProvider).
class CEventProvider : public IEventProvider, public virtual INotify
{
public:
    CEventProvider();
    ~CEventProvider() override;
    CEventProvider(const CEventProvider&) = delete;
    CEventProvider& operator=(const CEventProvider&) = delete;

    void Connect(ICommand* command) override;
    void Connect(ICommand& command) override;
    void Disconnect(ICommand*& command, bool destroy) override;
    void DisconnectAll(ICommand* command) override;
    void Notify() override;

    void Enable(bool enabled);
    bool IsEnabled() const;
    std::uint64_t GetListenerCount() const;

private:
    struct Entry
    {
        Entry* previous;
        Entry* next;
        ICommand* listener;
        bool running;
    };

    // One per Notify on the call stack, so a removal at any nesting depth can
    // forget the entry in every walk that is executing it.
    struct Walk
    {
        Entry* current;
        Walk* outer;
    };

    void Remove(Entry* entry);

    Entry m_End;  // sentinel of the circular list
    std::uint64_t m_Count = 0;
    Entry* m_Cursor;
    Walk* m_Walk = nullptr;
    // Atomic so that switching a shared provider off from another thread is no race.
    std::atomic<bool> m_Enabled{true};
};

} // namespace Corvel::Core
