#pragma once

#include "Containers/ICount.h"
#include "Math/IFunction.h"
#include "Math/TLUTFunction.h"
#include "Math/TLookupTableDeSerializer.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstdint>
#include <new>

namespace Corvel::Math {

// A lookup table read as a ring: the argument min lands on sample `offset`,
// positions past the end wrap once, and only the window [currentIndex, limit)
// (wrapping when currentIndex > limit, everything when they are equal) is
// interpolated; outside it the sample at currentIndex stands in.
template <class Table>
class TCircularLUTFunction : public virtual IFunction, public virtual Containers::ICount
{
public:
    using TableType = Table;
    using T = typename Table::ValueType;

    TCircularLUTFunction() = default;
    TCircularLUTFunction(const TCircularLUTFunction&) = default;
    TCircularLUTFunction& operator=(const TCircularLUTFunction&) = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = stream.WriteObject("function", m_Function);
        result = stream.WriteInt32("offset", m_Offset) && result;
        result = stream.WriteInt32("currentIndex", m_CurrentIndex) && result;
        result = stream.WriteInt32("count", m_Count) && result;
        result = stream.WriteInt32("limit", m_Limit) && result;
        return result;
    }

    ~TCircularLUTFunction() override = default;

    const char* GetTypeID() const override { return Runtime::TTypeInfo<TCircularLUTFunction>::GetID(); }

    double Evaluate(double x) const override // audio thread
    {
        const Table& table = m_Function.GetTable();
        if (m_Count <= 0)
            return 0.0;
        const T end = static_cast<T>(m_Count - 1);
        T pos = static_cast<T>(m_Offset) + table.GetPosition(static_cast<T>(x));
        if (!(pos < end))
            pos -= end;
        if (!IsInWindow(pos))
            return static_cast<double>(table.GetValue(m_CurrentIndex));
        return static_cast<double>(table.EvaluateAtPosition(pos));
    }

    IFunction* Clone() const override { return new (std::nothrow) TCircularLUTFunction(*this); }

    // The whole document is checked before anything changes: the table as its
    // reader checks it, the count equal to the table's, the offset, the window
    // start and the window end inside the ring. A rejected document leaves the
    // function as it was and reads as false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        TLUTFunction<Table> function(m_Function);
        CFunctionReader functionReader(function);
        bool result = stream.ReadObject("function", functionReader);
        std::int32_t offset = m_Offset;
        std::int32_t currentIndex = m_CurrentIndex;
        std::int32_t count = m_Count;
        std::int32_t limit = m_Limit;
        result = stream.ReadInt32("offset", offset) && result;
        result = stream.ReadInt32("currentIndex", currentIndex) && result;
        result = stream.ReadInt32("count", count) && result;
        result = stream.ReadInt32("limit", limit) && result;

        if (functionReader.IsRejected() || !IsUsable(function.GetTable(), offset, currentIndex, count, limit))
            return false;
        m_Function = function;
        m_Offset = offset;
        m_CurrentIndex = currentIndex;
        m_Count = count;
        m_Limit = limit;
        return result || stream.IsPartial();
    }

    std::int32_t GetCount() const override { return m_Count; }

    // The offset, like the window start, is brought back into a smaller ring.
    void SetCount(std::int32_t count) override
    {
        Table& table = m_Function.GetTable();
        table.SetCount(count);
        m_Count = table.GetCount();
        if (m_CurrentIndex >= m_Count)
            m_CurrentIndex = 0;
        if (m_Offset > LastOffset(m_Count))
            m_Offset = 0;
    }

    const TLUTFunction<Table>& GetFunction() const { return m_Function; }
    std::int32_t GetOffset() const { return m_Offset; }
    std::int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    std::int32_t GetLimit() const { return m_Limit; }

private:
    // Reads the held function's table and remembers whether its reader refused it.
    class CFunctionReader : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CFunctionReader(TLUTFunction<Table>& function)
            : m_Reader(&function.GetTable())
        {
        }

        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            return stream.ReadObject("table", m_Reader);
        }

        bool IsRejected() const { return m_Reader.IsRejected(); }

    private:
        Serialization::TLookupTableDeSerializer<Table> m_Reader;
    };

    // Offsets up to count - 1 keep every wrapped position inside the samples.
    static std::int32_t LastOffset(std::int32_t count) { return count > 0 ? count - 1 : 0; }

    static bool IsUsable(const Table& table, std::int32_t offset, std::int32_t currentIndex, std::int32_t count,
                         std::int32_t limit)
    {
        if (count != table.GetCount())
            return false;
        const std::int32_t ringEnd = count > 0 ? count : 1;
        return offset >= 0 && offset <= LastOffset(count) && currentIndex >= 0 && currentIndex < ringEnd
            && limit >= 0 && limit <= count;
    }

    bool IsInWindow(T pos) const // audio thread
    {
        const T current = static_cast<T>(m_CurrentIndex);
        const T limit = static_cast<T>(m_Limit);
        if (m_CurrentIndex == m_Limit)
            return true;
        if (m_CurrentIndex < m_Limit)
            return current <= pos && pos < limit;
        return pos < limit || pos >= current;
    }

    TLUTFunction<Table> m_Function;
    std::int32_t m_Offset = 0;
    std::int32_t m_CurrentIndex = 0;
    std::int32_t m_Count = 0;
    std::int32_t m_Limit = 0;
};

} // namespace Corvel::Math
