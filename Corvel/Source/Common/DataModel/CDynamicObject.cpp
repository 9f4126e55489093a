/*
 * Files interface holders in a hash map under private copies of their identifier texts, and
 * answers lookups through the accessor stored beside each holder. The accessor is picked while the
 * interface type is still known, which lets the untyped map give back the right pointer later.
 * AddHolder takes over the holder whether or not it succeeds.
 */
#include "DataModel/CDynamicObject.h"

#include "Core/StringHelpers.h"

#include <new>

namespace Corvel::Runtime {

namespace {

std::size_t BucketCountFor(std::uint32_t capacity)
{
    // Doubles from 4 until the capacity fits: 0 to 4 give 4 buckets, 5 gives 8 and 9 gives 16.
    std::size_t buckets = 4;
    while (buckets < capacity)
        buckets <<= 1;
    return buckets;
}

} // namespace

CDynamicObject::CDynamicObject()
    : CDynamicObject(4)
{
}

CDynamicObject::CDynamicObject(std::uint32_t capacity)
{
    // Out of memory for the buckets leaves a working map that grows on first insert.
    try
    {
        m_Interfaces.max_load_factor(1.0f);
        m_Interfaces.rehash(BucketCountFor(capacity));
    }
    catch (const std::bad_alloc&)
    {
    }
}

CDynamicObject::~CDynamicObject()
{
    for (auto& [interfaceID, entry] : m_Interfaces)
    {
        delete entry.holder;
        // The map still holds the freed keys after this, so no lookup may follow the loop.
        delete[] interfaceID;
    }
}

bool CDynamicObject::AddHolder(Core::IVoid* holder, Accessor get, const char* interfaceID)
{
    if (holder == nullptr)
        return false;
    char* key = interfaceID != nullptr ? Core::DuplicateString(interfaceID) : nullptr;
    if (key == nullptr)
    {
        delete holder;
        return false;
    }
    bool inserted = false;
    try
    {
        inserted = m_Interfaces.emplace(key, Entry{holder, get}).second;
    }
    catch (const std::bad_alloc&)
    {
        inserted = false;
    }
    // Reached for a duplicate identifier as well as for lack of memory; the map refers to neither
    // the new key nor the new holder, so both are released here.
    if (!inserted)
    {
        delete[] key;
        delete holder;
    }
    return inserted;
}

void* CDynamicObject::Find(const char* interfaceID) const
{
    if (interfaceID == nullptr)
        return nullptr;
    const auto found = m_Interfaces.find(interfaceID);
    if (found == m_Interfaces.end())
        return nullptr;
    return found->second.get(*found->second.holder);
}

const void* CDynamicObject::GetInterface(const char* interfaceID) const
{
    return Find(interfaceID);
}

void* CDynamicObject::GetInterface(const char* interfaceID)
{
    return Find(interfaceID);
}

} // namespace Corvel::Runtime
