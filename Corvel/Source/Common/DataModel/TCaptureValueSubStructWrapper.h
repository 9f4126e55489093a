#pragma once

#include "DataModel/TConstCaptureValueSubStructWrapper.h"
#include "DataModel/TWritableCaptureValueWrapperBase.h"

namespace Corvel::DataModel {

// The read-and-write form of TConstCaptureValueSubStructWrapper. A write reads the
// struct from the host, sets the field on that copy and writes the whole struct back,
// so the host gets every other field as it reported it just before. With the host or
// any of the four accessors missing nothing is written. Notification follows
// TCaptureValueWrapper.
template <class Host, class IConstInfo, class CInfo, class Struct, class Field, class SetField>
class TCaptureValueSubStructWrapper : public TConstCaptureValueSubStructWrapper<Host, IConstInfo, CInfo, Struct, Field>,
                                      public TWritableCaptureValueWrapperBase<IConstInfo>
{
    using ReadOnly = TConstCaptureValueSubStructWrapper<Host, IConstInfo, CInfo, Struct, Field>;
    using Writable = TWritableCaptureValueWrapperBase<IConstInfo>;

public:
    using StructGetter = typename ReadOnly::StructGetter;
    using FieldGetter = typename ReadOnly::FieldGetter;
    using FieldSetter = TMemberAccessor<Struct, void, SetField>;
    using StructSetter = TMemberAccessor<Host, void, const Struct&>;

    TCaptureValueSubStructWrapper(Host* host, StructGetter structGetter, FieldGetter fieldGetter,
                                  FieldSetter fieldSetter, StructSetter structSetter,
                                  Core::IEventProvider* valueChangedEvent = nullptr,
                                  Core::ICapture* capture = nullptr)
        : ReadOnly(host, structGetter, fieldGetter, valueChangedEvent, capture),
          Writable(capture != nullptr ? capture : this->GetOwnedCapture()),
          m_FieldSetter(fieldSetter),
          m_StructSetter(structSetter)
    {
    }

    void SetValue(double value) override
    {
        if (this->m_pHost != nullptr && this->m_StructGetter.IsSet() && m_FieldSetter.IsSet() &&
            m_StructSetter.IsSet())
        {
            Struct edited = this->m_StructGetter(*this->m_pHost);
            m_FieldSetter(edited, FromPropertyValue<SetField>(value));
            m_StructSetter(*this->m_pHost, edited);
        }
        this->NotifyOwnedEvent();
    }

private:
    FieldSetter m_FieldSetter;
    StructSetter m_StructSetter;
};

} // namespace Corvel::DataModel
