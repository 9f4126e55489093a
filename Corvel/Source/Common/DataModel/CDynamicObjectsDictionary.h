#pragma once

#include "Containers/TOwnership.h"
#include "Core/CCharStringHash.h"
#include "DataModel/IDynamicObjectsDictionary.h"
#include "DataModel/TArgEventProvider.h"

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace Corvel::Runtime {

// The name-to-object registry of the framework. It owns copies of the names and the
// holders; each holder owns its object when the object was added as owned.
// Single-threaded: events are told synchronously on the thread that adds or removes.
class CDynamicObjectsDictionary : public virtual IDynamicObjectsDictionary
{
public:
    using Holder = Core::TOwnership<IDynamicObject>;
    using Map = boost::unordered_map<const char*, Holder*, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

    // Map entry to its object, for the object iterators.
    struct CDicoConverter
    {
        IDynamicObject& operator()(const Map::value_type& entry) const { return *entry.second->Get(); }
    };
    struct CDicoConstConverter
    {
        const IDynamicObject& operator()(const Map::value_type& entry) const { return *entry.second->Get(); }
    };

    CDynamicObjectsDictionary();
    ~CDynamicObjectsDictionary() override;
    CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
    CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;

    IDynamicObject* GetObject(const char* name) const override;
    Containers::IIterator<IDynamicObject>* NewIterator() const override;
    Containers::IConstIterator<IDynamicObject>* NewConstIterator() const override;
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override;
    Core::TIArgEventProvider<Entry&>& GetObjectAddedEvent() const override;
    Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvent() const override;

    void RemoveAll() override;
    // A null object is refused like a taken name.
    bool AddObject(const char* name, IDynamicObject* object, std::int32_t owned) override;
    void RemoveObject(const char* name) override;
    IDynamicObject* DetachObject(const char* name, std::int32_t& owned) override;

private:
    // Tells the removed event, then takes the entry out when a listener has not
    // already done so. Returns the holder now owned by the caller, or null.
    Holder* NotifyAndErase(const char* name, Map::iterator position);

    Map m_Objects;
    mutable Core::TArgEventProvider<Entry&> m_ObjectAddedEvent;
    mutable Core::TArgEventProvider<Entry&> m_ObjectRemovedEvent;
    // Counts changes to the map, so that a removal notices listeners that changed it.
    std::uint64_t m_Changes = 0;
};

} // namespace Corvel::Runtime
