#pragma once

#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Corvel::Serialization {

// Stored form of a lookup table's scalars and samples; the samples are IEEE 754
// numbers in little-endian order whatever the host's byte order.
namespace LookupTableFormat {

template <class T>
bool WriteBound(IWriteDataStream& stream, const char* name, T value)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>, "tables hold float or double samples");
    if constexpr (std::is_same_v<T, float>)
        return stream.WriteFloat(name, value);
    else
        return stream.WriteDouble(name, value);
}

// Copies count samples between native and little-endian byte order (the same
// operation both ways).
template <class T>
void CopyLittleEndian(void* destination, const void* source, std::int32_t count)
{
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
    if (bytes == 0)
        return;
    if constexpr (std::endian::native == std::endian::little)
    {
        std::memcpy(destination, source, bytes);
    }
    else
    {
        auto* out = static_cast<unsigned char*>(destination);
        const auto* in = static_cast<const unsigned char*>(source);
        for (std::size_t sample = 0; sample < bytes; sample += sizeof(T))
            for (std::size_t b = 0; b < sizeof(T); ++b)
                out[sample + b] = in[sample + sizeof(T) - 1 - b];
    }
}

} // namespace LookupTableFormat

// Writes one table into the current stream level: "min", "max", "valuesCount"
// and the samples as "values". Guard slots are never written.
template <class Table>
class TLookupTableSerializer : public virtual ISerialize
{
public:
    using T = typename Table::ValueType;

    explicit TLookupTableSerializer(const Table* table)
        : m_pTable(table)
    {
    }

    bool Serialize(IWriteDataStream& stream) const override
    {
        if (m_pTable == nullptr)
            return false;
        const Table& table = *m_pTable;
        const std::int32_t count = table.GetCount();
        bool result = LookupTableFormat::WriteBound(stream, "min", table.GetMin());
        result = LookupTableFormat::WriteBound(stream, "max", table.GetMax()) && result;
        result = stream.WriteInt32("valuesCount", count) && result;

        const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T);
        const T* samples = table.GetData() + Table::kLeadingGuards;
        if constexpr (std::endian::native == std::endian::little)
        {
            result = stream.WriteData("values", samples, bytes) && result;
        }
        else
        {
            unsigned char* buffer = new (std::nothrow) unsigned char[bytes];
            bool written = false;
            if (buffer != nullptr)
            {
                LookupTableFormat::CopyLittleEndian<T>(buffer, samples, count);
                written = stream.WriteData("values", buffer, bytes);
                delete[] buffer;
            }
            result = written && result;
        }
        return result;
    }

private:
    const Table* m_pTable;
};

} // namespace Corvel::Serialization
