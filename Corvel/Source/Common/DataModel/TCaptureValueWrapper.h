#pragma once

#include "DataModel/TConstCaptureValueWrapper.h"
#include "DataModel/TWritableCaptureValueWrapperBase.h"

namespace Corvel::DataModel {

// The read-and-write form of TConstCaptureValueWrapper: every write converts the value
// to SetT (the setter's argument type; int for enumerations) and calls the host's
// setter, whose result, if any, is ignored. Integer conversions truncate toward zero
// and saturate at the type's limits, a not-a-number value giving 0 (false for bool).
// After each SetValue the wrapper's own value-changed event is notified, changed value
// or not; a creator-given event is the host's to raise.
template <class Host, class IConstInfo, class CInfo, class T, class SetT>
class TCaptureValueWrapper : public TConstCaptureValueWrapper<Host, IConstInfo, CInfo, T>,
                             public TWritableCaptureValueWrapperBase<IConstInfo>
{
    using ReadOnly = TConstCaptureValueWrapper<Host, IConstInfo, CInfo, T>;
    using Writable = TWritableCaptureValueWrapperBase<IConstInfo>;

public:
    using ValueType = typename ReadOnly::ValueType;
    using Getter = typename ReadOnly::Getter;
    using Setter = TMemberAccessor<Host, void, SetT>;

    // The given capture state serves both faces; without one, the wrapper's own does.
    TCaptureValueWrapper(Host* host, Getter getter, Setter setter,
                         Core::IEventProvider* valueChangedEvent = nullptr, Core::ICapture* capture = nullptr)
        : ReadOnly(host, getter, valueChangedEvent, capture),
          Writable(capture != nullptr ? capture : this->GetOwnedCapture()),
          m_Setter(setter)
    {
    }

    void SetValue(ValueType value) override
    {
        if (this->m_pHost != nullptr && m_Setter.IsSet())
            m_Setter(*this->m_pHost, FromPropertyValue<SetT>(value));
        this->NotifyOwnedEvent();
    }

private:
    Setter m_Setter;
};

} // namespace Corvel::DataModel
