#pragma once

#include <type_traits>

#include "Audio/Plugin/TMTCaptureObjectFactoryBase.h"
#include "Core/StringHelpers.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/TValueFactory.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin {

// The output side of a filter's string, curve, surface or custom property. After each
// refresh of the filter's outputs the plug-in core makes the factory refer to the
// filter's own output object (ReferenceValue, no copy); readers on other threads get
// copies made under the shared lock (the plug-in core's output lock). The changed mark
// says that a change is still to be announced.
template <class IConstXInfo, class CInfo>
class TMTCaptureObjectFactory
    : public TMTCaptureObjectFactoryBase<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value, IConstXInfo,
                                         CInfo>
{
public:
    using Kind = DataModel::TCaptureObjectKind<IConstXInfo>;
    using T = typename Kind::Value;
    using Copy = typename Core::TValueCopy<T>::Type;

    TMTCaptureObjectFactory() = default;

    // A copy that the caller owns: a held null text gives null, objects a clone. Null
    // while nothing was ever held.
    Copy CreateValue() const override
    {
        this->LockShared();
        Copy copy = m_Value.CreateValue();
        this->UnlockShared();
        return copy;
    }

    // Strings: a copy of the text (null for none); the other kinds: the descriptor's
    // text of the value (null while nothing was ever held).
    char* GetValueAsText() const override
    {
        this->LockShared();
        char* text = nullptr;
        if constexpr (std::is_same_v<T, const char*>)
            text = Core::DuplicateString(m_Value.GetHolder().GetValue());
        else if (m_Value.GetHolder().HasValue())
            text = Kind::ToText(this->m_Info, m_Value.GetHolder().GetValue());
        this->UnlockShared();
        return text;
    }

    // Stores a copy when the value differs (the inner value's listeners hear of it);
    // marks the change and notifies the factory's listeners either way.
    void SetValue(T value) override
    {
        this->LockShared();
        m_Value.SetValue(value);
        this->m_Changed.store(true);
        this->UnlockShared();
        this->m_ValueChangedEvent.Notify();
    }

    // Refers to the filter's object (for strings its text pointer) without copying or
    // owning it; the inner value's listeners hear of it only when it differs. Marks the
    // change. Runs under the shared lock, which the caller holds.
    void ReferenceValue(T value) // audio thread
    {
        m_Value.GetHolder().ReferenceValue(value);
        this->m_Changed.store(true);
    }

    void NotifyValueChanged() { this->m_ValueChangedEvent.Notify(); }

    // The inner value, whose listeners hear of real changes inside the shared lock.
    Core::IEventProvider& GetInnerValueChangedEvent() const { return m_Value.GetValueChangedEvent(); }

private:
    Core::TValueFactory<T, System::CMTEventProvider, typename Kind::Equal> m_Value;
};

} // namespace Corvel::Audio::Plugin
