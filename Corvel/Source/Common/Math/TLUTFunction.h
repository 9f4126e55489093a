/*
 * Wraps a lookup table held by value so that it can be used wherever a curve is expected.
 * Evaluation, saving and loading are all passed on to the table or its serialiser classes, and
 * copies and clones take their own copy of the table object.
 */
#pragma once

#include "Math/IFunction.h"
#include "Math/TLookupTableDeSerializer.h"
#include "Math/TLookupTableSerializer.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <new>

namespace Corvel::Math {

// A lookup table seen as a curve. Its class identifier is that of its
// TTypeInfo; the registered instances are listed in LookupTableFunctions.h.
template <class Table>
class TLUTFunction : public virtual IFunction
{
public:
    using TableType = Table;
    using T = typename Table::ValueType;

    TLUTFunction() = default;

    explicit TLUTFunction(const Table& table)
        : m_Table(table)
    {
    }

    TLUTFunction(const TLUTFunction& other)
        : m_Table(other.m_Table)
    {
    }

    TLUTFunction& operator=(const TLUTFunction& other)
    {
        m_Table = other.m_Table;
        return *this;
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteObject("table", Serialization::TLookupTableSerializer<Table>(&m_Table));
    }

    ~TLUTFunction() override = default;

    const char* GetTypeID() const override { return Runtime::TTypeInfo<TLUTFunction>::GetID(); }

    double Evaluate(double x) const override // audio thread
    {
        // The position is narrowed to the table's value type before the lookup. With float,
        // 16777217.0 is looked up as 16777216.
        return static_cast<double>(m_Table.Evaluate(static_cast<T>(x)));
    }

    IFunction* Clone() const override { return new (std::nothrow) TLUTFunction(*this); }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::TLookupTableDeSerializer<Table> reader(&m_Table);
        // The key must match the one in Serialize. The reader works directly on m_Table, so no
        // temporary table stands between the stream and the member.
        return stream.ReadObject("table", reader);
    }

    Table& GetTable() { return m_Table; }
    const Table& GetTable() const { return m_Table; }

private:
    Table m_Table;
};

} // namespace Corvel::Math
