#pragma once

#include <atomic>
#include <type_traits>

#include "Core/StringHelpers.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/TICaptureObjectFactory.h"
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
    : public virtual DataModel::TICaptureObjectFactory<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value,
                                                       IConstXInfo>,
      public virtual Core::ILock
{
public:
    using Kind = DataModel::TCaptureObjectKind<IConstXInfo>;
    using T = typename Kind::Value;
    using Copy = typename Core::TValueCopy<T>::Type;

    TMTCaptureObjectFactory() = default;
    TMTCaptureObjectFactory(const TMTCaptureObjectFactory&) = delete;
    TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedEvent; }

    // A copy that the caller owns: a held null text gives null, objects a clone. Null
    // while nothing was ever held.
    Copy CreateValue() const override
    {
        LockShared();
        Copy copy = m_Value.CreateValue();
        UnlockShared();
        return copy;
    }

    const DataModel::IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const IConstXInfo& GetInfo() const override { return m_Info; }
    CInfo& GetInfo() { return m_Info; }

    // Strings: a copy of the text (null for none); the other kinds: the descriptor's
    // text of the value (null while nothing was ever held).
    char* GetValueAsText() const override
    {
        LockShared();
        char* text = nullptr;
        if constexpr (std::is_same_v<T, const char*>)
            text = Core::DuplicateString(m_Value.GetHolder().GetValue());
        else if (m_Value.GetHolder().HasValue())
            text = Kind::ToText(m_Info, m_Value.GetHolder().GetValue());
        UnlockShared();
        return text;
    }

    bool SetValueFromText(const char* text) override
    {
        if constexpr (std::is_same_v<T, const char*>)
        {
            SetValue(text);
            return true;
        }
        else
        {
            (void)text;
            return false;
        }
    }

    void Lock() override { LockShared(); }
    void Unlock() override { UnlockShared(); }

    // Stores a copy when the value differs (the inner value's listeners hear of it);
    // marks the change and notifies the factory's listeners either way.
    void SetValue(T value) override
    {
        LockShared();
        m_Value.SetValue(value);
        m_Changed.store(true);
        UnlockShared();
        m_ValueChangedEvent.Notify();
    }

    void BeginCapture() override
    {
        if (!m_Captured.exchange(true))
            m_CaptureBegunEvent.Notify();
    }

    void EndCapture() override
    {
        if (m_Captured.exchange(false))
            m_CaptureEndedEvent.Notify();
    }

    bool IsCaptured() const override { return m_Captured.load(); }
    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_CaptureBegunEvent; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_CaptureEndedEvent; }

    // Not owned.
    void SetLock(Core::ILock* lock) { m_pLock = lock; }

    // Refers to the filter's object (for strings its text pointer) without copying or
    // owning it; the inner value's listeners hear of it only when it differs. Marks the
    // change. Runs under the shared lock, which the caller holds.
    void ReferenceValue(T value) // audio thread
    {
        m_Value.GetHolder().ReferenceValue(value);
        m_Changed.store(true);
    }

    bool IsValueChanged() const { return m_Changed.load(); }

    void ClearValueChanged()
    {
        LockShared();
        m_Changed.store(false);
        UnlockShared();
    }

    void NotifyValueChanged() { m_ValueChangedEvent.Notify(); }

    // The inner value, whose listeners hear of real changes inside the shared lock.
    Core::IEventProvider& GetInnerValueChangedEvent() const { return m_Value.GetValueChangedEvent(); }

private:
    void LockShared() const
    {
        if (m_pLock != nullptr)
            m_pLock->Lock();
    }

    void UnlockShared() const
    {
        if (m_pLock != nullptr)
            m_pLock->Unlock();
    }

    Core::TValueFactory<T, System::CMTEventProvider, typename Kind::Equal> m_Value;
    Core::ILock* m_pLock = nullptr;
    CInfo m_Info;
    mutable System::CMTEventProvider m_ValueChangedEvent;
    mutable System::CMTEventProvider m_CaptureBegunEvent;
    mutable System::CMTEventProvider m_CaptureEndedEvent;
    std::atomic<bool> m_Captured{false};
    std::atomic<bool> m_Changed{true};
};

} // namespace Corvel::Audio::Plugin
