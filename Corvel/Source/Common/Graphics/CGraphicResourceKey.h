#pragma once

#include "Core/CCharString.h"
#include "Core/CCharStringHash.h"

#include <cstdint>
#include <cstring>

namespace Corvel::Graphics
{

// A cache key: a file path (or a name derived from one) and the scale of the rendition.
struct CGraphicResourceKey
{
    Core::CCharString name;
    double scale = 1.0;

    CGraphicResourceKey() = default;
    CGraphicResourceKey(const char* keyName, double keyScale) : name(keyName), scale(keyScale) {}
};

// A key looked up without copying its name.
struct CGraphicResourceKeyView
{
    const char* name;
    double scale;
};

// Scales equal as doubles and names equal byte by byte; keys and views mix freely.
struct CGraphicResourceKeyEquals
{
    static const char* NameOf(const CGraphicResourceKey& key) { return key.name.GetString(); }
    static const char* NameOf(const CGraphicResourceKeyView& key) { return key.name != nullptr ? key.name : ""; }

    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return a.scale == b.scale && std::strcmp(NameOf(a), NameOf(b)) == 0;
    }
};

// The text hash of the name combined with the scale's bit pattern (0 for either zero).
struct CGraphicResourceKeyHash
{
    static std::uint64_t Hash(const char* name, double scale)
    {
        std::uint64_t h = CoreUtilities::CCharStringHash::Hash(name);
        std::uint64_t s = 0;
        if (scale != 0.0)
            std::memcpy(&s, &scale, sizeof s);
        h ^= (h >> 2) + (h << 6) + s + 0x9e3779b9ULL;
        return h;
    }

    std::size_t operator()(const CGraphicResourceKey& key) const
    {
        return static_cast<std::size_t>(Hash(key.name.GetString(), key.scale));
    }
    std::size_t operator()(const CGraphicResourceKeyView& key) const
    {
        return static_cast<std::size_t>(Hash(key.name, key.scale));
    }
};

} // namespace Corvel::Graphics
