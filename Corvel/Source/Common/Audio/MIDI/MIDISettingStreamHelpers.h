#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "Serialization/IReadDataStream.h"
#include "Serialization/StreamValueAccess.h"

// Helpers shared by the stored MIDI settings.

namespace Corvel::Audio::Plugin::SettingStream
{

// A missing value keeps the field: a failure in a complete document, none in a
// partial snapshot, where absent means unchanged.
template <class T> bool ReadOrKeep(const Serialization::IReadDataStream& stream, const char* name, T& value)
{
    return Serialization::ReadStreamValue(stream, name, value) || stream.IsPartial();
}

// Stores value; true when that changed the field.
template <class T> bool Exchange(std::atomic<T>& field, T value)
{
    return field.exchange(value, std::memory_order_acq_rel) != value;
}

enum class ETextLookup
{
    kAbsent,
    kUnknown,
    kFound
};

// Looks the stored text up in names (compared exactly); index receives its
// position when found.
inline ETextLookup ReadNamedIndex(const Serialization::IReadDataStream& stream, const char* name,
                                  const char* const* names, std::int32_t count, std::int32_t& index)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return ETextLookup::kAbsent;
    ETextLookup result = ETextLookup::kUnknown;
    for (std::int32_t i = 0; text != nullptr && i < count; ++i)
    {
        if (std::strcmp(text, names[i]) == 0)
        {
            index = i;
            result = ETextLookup::kFound;
            break;
        }
    }
    delete[] text;
    return result;
}

} // namespace Corvel::Audio::Plugin::SettingStream
