#pragma once

#include <cstddef>
#include <cstdint>

namespace Corvel::CoreUtilities {

// Hash of a C string for the dictionaries keyed by text: 64-bit FNV-1a over the
// bytes, the upper half folded into the lower one. Null hashes as the empty text.
struct CCharStringHash
{
    static std::uint64_t Hash(const char* text)
    {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        if (text != nullptr)
        {
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
            {
                h ^= *p;
                h *= 0x100000001b3ULL;
            }
        }
        return h ^ (h >> 32);
    }

    std::size_t operator()(const char* text) const { return static_cast<std::size_t>(Hash(text)); }
};

// Key equality of those dictionaries: byte-wise (strcmp) equality.
struct CCharEquals
{
    bool operator()(const char* a, const char* b) const;
};

} // namespace Corvel::CoreUtilities
