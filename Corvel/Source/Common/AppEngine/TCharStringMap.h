#pragma once

#include "Core/CCharStringHash.h"
#include "Core/StringHelpers.h"

#include <boost/unordered_map.hpp>

#include <memory>
#include <utility>

namespace Corvel::AppEngine {

// The skin parser's registries: values by text key, each key an owned copy freed with
// its entry; case-sensitive, content-hashed. A null key is never stored.
template <class V>
class TCharStringMap
{
public:
    TCharStringMap()
        : m_Map(16)
    {
        m_Map.max_load_factor(1.0f);
    }
    TCharStringMap(const TCharStringMap&) = delete;
    TCharStringMap& operator=(const TCharStringMap&) = delete;

    V* Find(const char* key)
    {
        if (!key)
            return nullptr;
        const auto found = m_Map.find(key);
        return found == m_Map.end() ? nullptr : &found->second.value;
    }
    const V* Find(const char* key) const { return const_cast<TCharStringMap*>(this)->Find(key); }

    // Replaces the value of an existing key; false for a null key.
    bool Set(const char* key, V value)
    {
        if (!key)
            return false;
        if (V* existing = Find(key))
        {
            // The old value goes only after the new one is in place.
            [[maybe_unused]] const V previous = std::exchange(*existing, std::move(value));
            return true;
        }
        Entry entry{std::unique_ptr<char[]>(Core::DuplicateString(key)), std::move(value)};
        if (!entry.key)
            return false;
        const char* stored = entry.key.get();
        m_Map.emplace(stored, std::move(entry));
        return true;
    }

    // Stores only when the key is new; false otherwise (the value is then dropped).
    bool Add(const char* key, V value)
    {
        if (!key || Find(key))
            return false;
        return Set(key, std::move(value));
    }

    // The value taken out of the map (a default value when absent).
    V Take(const char* key)
    {
        if (!key)
            return V();
        const auto found = m_Map.find(key);
        if (found == m_Map.end())
            return V();
        V value = std::move(found->second.value);
        m_Map.erase(found);
        return value;
    }

    bool Remove(const char* key)
    {
        if (!key)
            return false;
        const auto found = m_Map.find(key);
        if (found == m_Map.end())
            return false;
        m_Map.erase(found);
        return true;
    }

    void Clear() { m_Map.clear(); }
    std::size_t Count() const { return m_Map.size(); }

    // visit(key, value) for every entry, in the map's order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& [key, entry] : m_Map)
            visit(key, entry.value);
    }

private:
    struct Entry
    {
        std::unique_ptr<char[]> key;
        V value;
    };

    boost::unordered_map<const char*, Entry, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals> m_Map;
};

} // namespace Corvel::AppEngine
