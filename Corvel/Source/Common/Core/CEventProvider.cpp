/*
 * Keeps listeners in a circular doubly linked list closed by a sentinel member and executes them
 * in connection order. Connecting appends an entry, and both disconnect calls unlink through
 * Remove. Notify walks with a shared cursor that Remove repairs, so a listener can unlink entries,
 * its own included, in mid-walk.
 */
#include "Core/CEventProvider.h"

#include <new>

namespace Corvel::Core {

CEventProvider::CEventProvider()
    : m_End{&m_End, &m_End, nullptr, false}
    , m_Cursor(&m_End)
{
}

CEventProvider::~CEventProvider()
{
    Entry* entry = m_End.next;
    while (entry != &m_End)
    {
        Entry* next = entry->next;
        delete entry;
        entry = next;
    }
}

void CEventProvider::Connect(ICommand* command)
{
    if (command == nullptr)
        return;
    // Connect reports nothing; out of memory simply leaves the command unconnected.
    Entry* entry = new (std::nothrow) Entry{m_End.previous, &m_End, command, false};
    if (entry == nullptr)
        return;
    m_End.previous->next = entry;
    m_End.previous = entry;
    ++m_Count;
}

void CEventProvider::Connect(ICommand& command)
{
    Connect(&command);
}

void CEventProvider::Disconnect(ICommand*& command, bool destroy)
{
    if (command == nullptr)
        return;
    // Only the oldest connection goes; a command connected twice stays connected once.
    for (Entry* entry = m_End.next; entry != &m_End; entry = entry->next)
    {
        if (entry->listener == command)
        {
            Remove(entry);
            break;
        }
    }
    if (destroy)
    {
        delete command;
        command = nullptr;
    }
}

void CEventProvider::DisconnectAll(ICommand* command)
{
    Entry* entry = m_End.next;
    while (entry != &m_End)
    {
        // Read first, because Remove frees the entry.
        Entry* next = entry->next;
        if (entry->listener == command)
            Remove(entry);
        entry = next;
    }
}

void CEventProvider::Notify()
{
    if (!m_Enabled.load(std::memory_order_relaxed))
        return;

    Walk walk{nullptr, m_Walk};
    m_Walk = &walk;

    // The cursor is shared with nested walks on purpose: a nested walk leaves it
    // at the end, which ends this walk too.
    m_Cursor = m_End.next;
    while (m_Cursor != &m_End)
    {
        Entry* entry = m_Cursor;
        walk.current = entry;
        // Moved on before Execute, which may free this entry or move the cursor itself.
        m_Cursor = entry->next;
        // With A, B and C connected and B notifying again, the nested walk runs A and C; the outer
        // walk then stops, so C runs once.
        if (entry->running)
            continue;
        entry->running = true;
        entry->listener->Execute();
        // Null here means the entry was removed while its listener ran and is already freed.
        if (walk.current == entry)
            entry->running = false;
    }

    m_Walk = walk.outer;
}

void CEventProvider::Enable(bool enabled)
{
    m_Enabled.store(enabled, std::memory_order_relaxed);
}

bool CEventProvider::IsEnabled() const
{
    return m_Enabled.load(std::memory_order_relaxed);
}

std::uint64_t CEventProvider::GetListenerCount() const
{
    return m_Count;
}

void CEventProvider::Remove(Entry* entry)
{
    for (Walk* walk = m_Walk; walk != nullptr; walk = walk->outer)
    {
        if (walk->current == entry)
            walk->current = nullptr;
    }
    // Keeps Notify from stepping onto the freed entry.
    if (m_Cursor == entry)
        m_Cursor = entry->next;
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    --m_Count;
    delete entry;
}

} // namespace Corvel::Core
