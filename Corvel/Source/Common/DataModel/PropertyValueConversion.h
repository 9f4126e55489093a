#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Conversions between the types of a host's property accessors and the value a
// property wrapper exposes (a double for parameters, a text for strings).

namespace Corvel::DataModel {

// Host to exposed value.
template <class V, class T>
V ToPropertyValue(T hostValue)
{
    if constexpr (std::is_same_v<V, double>)
    {
        if constexpr (std::is_same_v<T, bool>)
            return hostValue ? 1.0 : 0.0;
        else if constexpr (std::is_enum_v<T>)
            return static_cast<double>(static_cast<std::uint32_t>(hostValue));
        else
            return static_cast<double>(hostValue);
    }
    else
    {
        // Texts pass through: the host's pointer, no copy.
        return hostValue;
    }
}

// Double to an integer type, truncating toward zero. Values beyond the type's range take
// the nearest limit and a not-a-number value gives 0, where a plain cast is undefined.
template <class Integer>
Integer SaturatingTruncate(double value)
{
    static_assert(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>);
    if (std::isnan(value))
        return 0;
    // 2^digits is the first value above the maximum; it and the minimum are exact doubles.
    constexpr double kAboveMax = static_cast<double>(std::numeric_limits<Integer>::max() / 2 + 1) * 2.0;
    constexpr double kMin = static_cast<double>(std::numeric_limits<Integer>::min());
    if (value >= kAboveMax)
        return std::numeric_limits<Integer>::max();
    if (value <= kMin)
        return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(value);
}

// Exposed value to the type the host's setter takes.
template <class SetT, class V>
SetT FromPropertyValue(V value)
{
    if constexpr (std::is_same_v<V, double>)
    {
        if constexpr (std::is_same_v<SetT, bool>)
            return !std::isnan(value) && value != 0.0;
        else if constexpr (std::is_integral_v<SetT>)
            return SaturatingTruncate<SetT>(value);
        else if constexpr (std::is_enum_v<SetT>)
            return static_cast<SetT>(SaturatingTruncate<std::underlying_type_t<SetT>>(value));
        else
            // float: the nearest float; finite doubles beyond its range become its infinities.
            return static_cast<SetT>(value);
    }
    else
    {
        return value;
    }
}

} // namespace Corvel::DataModel
