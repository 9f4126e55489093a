#pragma once

#include "Math/TLUTFunction.h"
#include "Math/TLookupTableDeSerializer.h"
#include "Math/TLookupTableSerializer.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cmath>
#include <new>

namespace Corvel::Math {

// The older ring reading of a table: the argument is shifted by offsetValue
// (argument units) and wrapped once by the range length. Kept so that documents
// that name it still read.
template <class Table>
class TDeprecatedCircularLUTFunction : public TLUTFunction<Table>
{
    using Base = TLUTFunction<Table>;

public:
    using T = typename Table::ValueType;

    TDeprecatedCircularLUTFunction() = default;
    TDeprecatedCircularLUTFunction(const TDeprecatedCircularLUTFunction&) = default;
    TDeprecatedCircularLUTFunction& operator=(const TDeprecatedCircularLUTFunction&) = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = stream.WriteObject("table", Serialization::TLookupTableSerializer<Table>(&this->GetTable()));
        result = stream.WriteFloat("offsetValue", m_OffsetValue) && result;
        return result;
    }

    ~TDeprecatedCircularLUTFunction() override = default;

    const char* GetTypeID() const override { return Runtime::TTypeInfo<TDeprecatedCircularLUTFunction>::GetID(); }

    double Evaluate(double x) const override // audio thread
    {
        const Table& table = this->GetTable();
        float shifted = static_cast<float>(x) + m_OffsetValue;
        if (table.GetMax() < shifted)
            shifted = shifted - table.GetMax() + table.GetMin();
        return static_cast<double>(table.Evaluate(static_cast<T>(shifted)));
    }

    IFunction* Clone() const override { return new (std::nothrow) TDeprecatedCircularLUTFunction(*this); }

    // A non-finite offset or a rejected table leaves the function as it was and
    // reads as false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        float offsetValue = m_OffsetValue;
        const bool offsetRead = stream.ReadFloat("offsetValue", offsetValue);
        if (!std::isfinite(offsetValue))
            return false;
        Serialization::TLookupTableDeSerializer<Table> reader(&this->GetTable());
        const bool tableRead = stream.ReadObject("table", reader);
        if (reader.IsRejected())
            return false;
        m_OffsetValue = offsetValue;
        return tableRead && offsetRead;
    }

    float GetOffsetValue() const { return m_OffsetValue; }

private:
    float m_OffsetValue = 0.0f;
};

} // namespace Corvel::Math
