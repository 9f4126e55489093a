#pragma once

#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"

#include <cstdint>
#include <type_traits>

// Reads and writes one collection element with the stream operation of its kind:
// serializers and deserializers as nested objects, strings as new[] texts, the
// scalar kinds as themselves.

namespace Corvel::Serialization {

template <class T>
inline constexpr bool kUnsupportedElementKind = false;

template <class T>
bool WriteStreamValue(IWriteDataStream& stream, const char* name, const T& value)
{
    if constexpr (std::is_base_of_v<ISerialize, T>)
        return stream.WriteObject(name, value);
    else if constexpr (std::is_same_v<T, bool>)
        return stream.WriteBool(name, value);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return stream.WriteInt32(name, value);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return stream.WriteInt64(name, value);
    else if constexpr (std::is_same_v<T, float>)
        return stream.WriteFloat(name, value);
    else if constexpr (std::is_same_v<T, double>)
        return stream.WriteDouble(name, value);
    else if constexpr (std::is_same_v<T, char*> || std::is_same_v<T, const char*>)
        // A stream never takes a null text; a missing string is stored empty.
        return stream.WriteString(name, value != nullptr ? value : "");
    else
        static_assert(kUnsupportedElementKind<T>, "no stream operation for this element kind");
}

template <class T>
bool ReadStreamValue(const IReadDataStream& stream, const char* name, T& value)
{
    if constexpr (std::is_base_of_v<IDeSerialize, T>)
        return stream.ReadObject(name, value);
    else if constexpr (std::is_same_v<T, bool>)
        return stream.ReadBool(name, value);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return stream.ReadInt32(name, value);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return stream.ReadInt64(name, value);
    else if constexpr (std::is_same_v<T, float>)
        return stream.ReadFloat(name, value);
    else if constexpr (std::is_same_v<T, double>)
        return stream.ReadDouble(name, value);
    else if constexpr (std::is_same_v<T, char*>) {
        // The element owns its text: the old one goes only once a new one arrived.
        char* text = nullptr;
        if (!stream.ReadString(name, text))
            return false;
        delete[] value;
        value = text;
        return true;
    } else
        static_assert(kUnsupportedElementKind<T>, "no stream operation for this element kind");
}

// Releases what an element owns when a collection reader drops it.
template <class T>
void ReleaseStreamValue(T& value)
{
    if constexpr (std::is_same_v<T, char*>) {
        delete[] value;
        value = nullptr;
    }
}

} // namespace Corvel::Serialization
