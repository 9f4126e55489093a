#pragma once

#include "DataModel/TConstCaptureObjectSelector.h"

namespace Corvel::DataModel {

// The writable selector: writes, text input and edit gestures go to the selected
// target and are dropped without one. It records no gesture itself: its capture state
// and events are the target's, seen through the relays.
template <class IObject, class IConstObject, class CInfo>
class TCaptureObjectSelector : public virtual IObject,
                               public TConstCaptureObjectSelector<IConstObject, CInfo, IObject>
{
    using Base = TConstCaptureObjectSelector<IConstObject, CInfo, IObject>;

public:
    using ValueType = typename Base::ValueType;

    TCaptureObjectSelector() = default;
    ~TCaptureObjectSelector() override = default;

    void BeginCapture() override
    {
        typename Base::CForwardScope scope(*this);
        if (IObject* target = scope.Get())
            target->BeginCapture();
    }

    void EndCapture() override
    {
        typename Base::CForwardScope scope(*this);
        if (IObject* target = scope.Get())
            target->EndCapture();
    }

    void SetValue(ValueType value) override
    {
        typename Base::CForwardScope scope(*this);
        if (IObject* target = scope.Get())
            target->SetValue(value);
    }

    // False when there is no target to take the text.
    bool SetValueFromText(const char* text) override
    {
        typename Base::CForwardScope scope(*this);
        IObject* target = scope.Get();
        return target != nullptr && target->SetValueFromText(text);
    }
};

} // namespace Corvel::DataModel
