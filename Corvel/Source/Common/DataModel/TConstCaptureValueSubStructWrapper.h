#pragma once

#include <type_traits>

#include "DataModel/PropertyValueConversion.h"
#include "DataModel/TCaptureValueWrapperBase.h"
#include "DataModel/TMemberAccessor.h"

namespace Corvel::DataModel {

// Exposes one field of a struct-valued host property (the height of a size, the red of
// a colour...) as a read-only parameter: each read fetches the whole Struct from the
// host by value and asks that copy for its Field. With the host or an accessor missing,
// reads give the descriptor's default.
template <class Host, class IConstInfo, class CInfo, class Struct, class Field>
class TConstCaptureValueSubStructWrapper : public TCaptureValueWrapperBase<IConstInfo, CInfo>
{
    using Base = TCaptureValueWrapperBase<IConstInfo, CInfo>;
    static_assert(std::is_same_v<typename Base::ValueType, double>, "fields are exposed as parameters");

public:
    using StructGetter = TMemberAccessor<Host, Struct>;
    using FieldGetter = TMemberAccessor<Struct, Field>;

    TConstCaptureValueSubStructWrapper(Host* host, StructGetter structGetter, FieldGetter fieldGetter,
                                       Core::IEventProvider* valueChangedEvent = nullptr,
                                       Core::IConstCapture* capture = nullptr)
        : Base(valueChangedEvent, capture), m_pHost(host), m_StructGetter(structGetter), m_FieldGetter(fieldGetter)
    {
    }

    double GetValue() const override
    {
        if (m_pHost == nullptr || !m_StructGetter.IsSet() || !m_FieldGetter.IsSet())
            return this->m_Info.GetDefaultValue();
        Struct value = m_StructGetter(*m_pHost);
        return ToPropertyValue<double>(m_FieldGetter(value));
    }

protected:
    Host* m_pHost;
    StructGetter m_StructGetter;
    FieldGetter m_FieldGetter;
};

} // namespace Corvel::DataModel
