#pragma once

#include "DataModel/PropertyValueConversion.h"
#include "DataModel/TCaptureValueWrapperBase.h"
#include "DataModel/TMemberAccessor.h"

namespace Corvel::DataModel {

// Exposes one property of a host object (a widget, a layout cell, a drawer...) as a
// read-only parameter (IConstParamInfo/CParamInfo, value double) or string
// (IConstStringInfo/CStringInfo, value text). No copy of the value is kept: every read
// calls the host's getter, which returns T. The host is not owned and must outlive the
// wrapper; without one, reads give the descriptor's default. Used on the host's thread.
template <class Host, class IConstInfo, class CInfo, class T>
class TConstCaptureValueWrapper : public TCaptureValueWrapperBase<IConstInfo, CInfo>
{
    using Base = TCaptureValueWrapperBase<IConstInfo, CInfo>;

public:
    using ValueType = typename Base::ValueType;
    using Getter = TMemberAccessor<Host, T>;

    TConstCaptureValueWrapper(Host* host, Getter getter, Core::IEventProvider* valueChangedEvent = nullptr,
                              Core::IConstCapture* capture = nullptr)
        : Base(valueChangedEvent, capture), m_pHost(host), m_Getter(getter)
    {
    }

    ValueType GetValue() const override
    {
        if (m_pHost == nullptr || !m_Getter.IsSet())
            return TCaptureObjectKind<IConstInfo>::GetDefault(this->m_Info);
        return ToPropertyValue<ValueType>(m_Getter(*m_pHost));
    }

protected:
    Host* m_pHost;
    Getter m_Getter;
};

} // namespace Corvel::DataModel
