#pragma once

#include "Math/TLookupTableSerializer.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Corvel::Serialization {

namespace LookupTableFormat {

template <class T>
bool ReadBound(const IReadDataStream& stream, const char* name, T& value)
{
    if constexpr (std::is_same_v<T, float>)
        return stream.ReadFloat(name, value);
    else
        return stream.ReadDouble(name, value);
}

} // namespace LookupTableFormat

// Reads one table from the current stream level. The whole entry is checked
// before the table changes: a document whose bounds are not finite, whose span
// gives no finite scale, whose count is negative, or whose samples do not
// match their count (or whose count changes without samples) is rejected, and
// the table keeps what it held. Absent entries follow the stream: a partial one
// keeps the current setting, a full one resets it to 0.
template <class Table>
class TLookupTableDeSerializer : public virtual IDeSerialize
{
public:
    using T = typename Table::ValueType;

    explicit TLookupTableDeSerializer(Table* table)
        : m_pTable(table)
    {
    }

    // True once a read found the entry unusable.
    bool IsRejected() const { return m_bRejected; }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_bRejected = false;
        if (m_pTable == nullptr)
            return false;
        Table& table = *m_pTable;
        const bool partial = stream.IsPartial();

        T min = table.GetMin();
        const bool minRead = LookupTableFormat::ReadBound(stream, "min", min);
        if (!minRead && !partial)
            min = T(0);
        T max = table.GetMax();
        const bool maxRead = LookupTableFormat::ReadBound(stream, "max", max);
        if (!maxRead && !partial)
            max = T(0);
        std::int32_t count = table.GetCount();
        if (!stream.ReadInt32("valuesCount", count) && !partial)
            count = 0;

        void* data = nullptr;
        std::int32_t size = 0;
        const bool valuesRead = stream.ReadData("values", data, size);

        if (!IsUsable(table, min, max, count, valuesRead, size))
        {
            delete[] static_cast<char*>(data);
            m_bRejected = true;
            return false;
        }

        table.SetCount(count);
        table.SetMin(min);
        table.SetMax(max);
        if (valuesRead && count > 0)
        {
            LookupTableFormat::CopyLittleEndian<T>(table.GetData() + Table::kLeadingGuards, data, count);
            table.RefreshGuards();
        }
        delete[] static_cast<char*>(data);
        return (minRead && maxRead && valuesRead) || partial;
    }

private:
    static bool IsUsable(const Table& table, T min, T max, std::int32_t count, bool valuesRead, std::int32_t size)
    {
        if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min))
            return false;
        if (count < 0 || count > Table::kMaxCount)
            return false;
        if (min != max && !std::isfinite(static_cast<T>(count - 1) / (max - min)))
            return false;
        if (valuesRead)
            return static_cast<std::int64_t>(size) == static_cast<std::int64_t>(count) * static_cast<std::int64_t>(sizeof(T));
        // Without samples the count may only stay, or empty the table.
        return count == table.GetCount() || count == 0;
    }

    Table* m_pTable;
    bool m_bRejected = false;
};

} // namespace Corvel::Serialization
