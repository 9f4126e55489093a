/*
 * Keeps named objects in a hash map and tells listeners about each addition and removal. Removals
 * of every kind pass through NotifyAndErase, which announces the object while it is still
 * registered, then unlinks it and gives its holder to the caller to delete or unpack. Listeners
 * may change the dictionary during an event, so a change counter reveals when an iterator can no
 * longer be relied on.
 */
#include "DataModel/CDynamicObjectsDictionary.h"

#include "Containers/TStdConstValueIterator.h"
#include "Core/StringHelpers.h"
#include "DataModel/TStdConstIterator.h"
#include "DataModel/TStdIterator.h"

#include <new>

namespace Corvel::Runtime {

CDynamicObjectsDictionary::CDynamicObjectsDictionary()
{
    // Out of memory for the buckets leaves a working map that grows on first insert.
    try
    {
        m_Objects.max_load_factor(1.0f);
        m_Objects.rehash(16);
    }
    catch (const std::bad_alloc&)
    {
    }
}

CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
{
    // Clearing through RemoveAll means listeners still connected at destruction hear of every
    // object that goes.
    RemoveAll();
}

IDynamicObject* CDynamicObjectsDictionary::GetObject(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = m_Objects.find(name);
    return found != m_Objects.end() ? found->second->Get() : nullptr;
}

Containers::IIterator<IDynamicObject>* CDynamicObjectsDictionary::NewIterator() const
{
    return new (std::nothrow) Containers::TStdIterator<IDynamicObject, Map, CDicoConverter>(m_Objects);
}

Containers::IConstIterator<IDynamicObject>* CDynamicObjectsDictionary::NewConstIterator() const
{
    return new (std::nothrow) Containers::TStdConstIterator<IDynamicObject, Map, CDicoConstConverter>(m_Objects);
}

Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::NewNameIterator() const
{
    return new (std::nothrow) Containers::TStdConstValueIterator<const char*, Map>(m_Objects);
}

Core::TIArgEventProvider<IConstDynamicObjectsDictionary::Entry&>& CDynamicObjectsDictionary::GetObjectAddedEvent() const
{
    return m_ObjectAddedEvent;
}

Core::TIArgEventProvider<IConstDynamicObjectsDictionary::Entry&>& CDynamicObjectsDictionary::GetObjectRemovedEvent() const
{
    return m_ObjectRemovedEvent;
}

void CDynamicObjectsDictionary::RemoveAll()
{
    while (!m_Objects.empty())
    {
        // Starts again from the beginning each time, because a listener may have changed the map
        // during the last removal. If it removed this very entry, the result is null and the
        // delete does nothing.
        const auto first = m_Objects.begin();
        delete NotifyAndErase(first->first, first);
    }
}

bool CDynamicObjectsDictionary::AddObject(const char* name, IDynamicObject* object, std::int32_t owned)
{
    Holder* holder = new (std::nothrow) Holder(object, owned);
    if (holder == nullptr)
    {
        // No holder exists yet to destroy an owned object, so it is done here; later failures
        // leave that to the holder.
        if (owned == 1)
            delete object;
        return false;
    }
    char* key = (name != nullptr && object != nullptr) ? Core::DuplicateString(name) : nullptr;
    bool inserted = false;
    if (key != nullptr)
    {
        try
        {
            inserted = m_Objects.emplace(key, holder).second;
        }
        catch (const std::bad_alloc&)
        {
            inserted = false;
        }
    }
    // Covers a null name or object, a taken name and lack of memory. Deleting the holder also
    // destroys the new object if it was added as owned.
    if (!inserted)
    {
        delete[] key;
        delete holder;
        return false;
    }
    // Counted before the event, so that a removal under way notices an object added by one of its
    // listeners. The entry carries the dictionary's copy of the name, not the caller's.
    ++m_Changes;
    Entry entry{key, object};
    m_ObjectAddedEvent.Notify(entry);
    return true;
}

void CDynamicObjectsDictionary::RemoveObject(const char* name)
{
    if (name == nullptr)
        return;
    const auto found = m_Objects.find(name);
    if (found != m_Objects.end())
        delete NotifyAndErase(name, found);
}

IDynamicObject* CDynamicObjectsDictionary::DetachObject(const char* name, std::int32_t& owned)
{
    if (name == nullptr)
        return nullptr;
    const auto found = m_Objects.find(name);
    if (found == m_Objects.end())
        return nullptr;
    Holder* holder = NotifyAndErase(name, found);
    // A listener that removed the object itself leaves nothing to hand out.
    if (holder == nullptr)
        return nullptr;
    IDynamicObject* object = holder->Get();
    owned = holder->GetOwned();
    // Ownership is cleared before the holder is deleted; otherwise an owned object would be
    // destroyed just before being returned. The caller learns from the owned flag whether it must
    // now destroy the object.
    holder->SetOwned(0);
    delete holder;
    return object;
}

CDynamicObjectsDictionary::Holder* CDynamicObjectsDictionary::NotifyAndErase(const char* name, Map::iterator position)
{
    Holder* holder = position->second;
    Entry entry{name, holder->Get()};
    // If the count is 7 here and a listener removes another object, it reads 8 after the event and
    // the entry is searched for again.
    const std::uint64_t changes = m_Changes;
    m_ObjectRemovedEvent.Notify(entry);
    if (m_Changes != changes)
    {
        // The listeners changed the map: the position (and perhaps the name) is stale.
        position = m_Objects.begin();
        // Searches by holder address, which is compared but never dereferenced, since a listener
        // may have had both holder and name freed.
        while (position != m_Objects.end() && position->second != holder)
            ++position;
        if (position == m_Objects.end())
            return nullptr;
    }
    // The key is fetched before the erase, which invalidates the position, and freed after it, so
    // that the map never holds a dangling key while it is being changed.
    const char* key = position->first;
    m_Objects.erase(position);
    ++m_Changes;
    delete[] key;
    return holder;
}

} // namespace Corvel::Runtime
