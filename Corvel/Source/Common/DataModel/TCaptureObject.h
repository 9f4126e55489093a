#pragma once

#include <atomic>

#include "Core/ILock.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/TValue.h"

namespace Corvel::DataModel {

// The implementation of every capture object: an embedded descriptor, the value
// holder, the value-set and capture events, the captured flag and an optional lock
// (not owned) that serialises the object's writes with those of the objects sharing
// it. Listeners run while the lock is held: the object's lock comes before any lock
// of its event providers.
template <class IConstXInfo, class CXInfo, class EventProvider>
class TCaptureObject : public virtual TICaptureObject<typename TCaptureObjectKind<IConstXInfo>::Value, IConstXInfo>
{
public:
    using Kind = TCaptureObjectKind<IConstXInfo>;
    using ValueType = typename Kind::Value;
    using ValueHolder = Core::TValue<ValueType, EventProvider, typename Kind::Equal>;

    // The value starts at the descriptor's default; nobody can hear that first change.
    explicit TCaptureObject(Core::ILock* lock = nullptr) : m_pLock(lock)
    {
        m_Value.SetValue(Kind::GetDefault(m_Info));
    }
    TCaptureObject(const TCaptureObject&) = delete;
    TCaptureObject& operator=(const TCaptureObject&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_Value.GetValueChangedEvent(); }

    ValueType GetValue() const override { return GetStoredValue(); }

    const IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const IConstXInfo& GetInfo() const override { return m_Info; }
    // The writable face, through which owners configure the descriptor.
    CXInfo& GetInfo() { return m_Info; }

    char* GetValueAsText() const override { return Kind::ToText(m_Info, GetValue()); }

    bool SetValueFromText(const char* text) override { return Kind::FromText(*this, text); }

    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_CaptureBegunEvent; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_CaptureEndedEvent; }

    bool IsCaptured() const override { return m_Captured.load(std::memory_order_acquire); }

    void BeginCapture() override
    {
        CLockScope scope(m_pLock);
        // Without an object lock two threads may begin at once: one of them wins.
        bool idle = false;
        if (m_Captured.compare_exchange_strong(idle, true, std::memory_order_acq_rel))
            m_CaptureBegunEvent.Notify();
    }

    void EndCapture() override
    {
        CLockScope scope(m_pLock);
        bool captured = true;
        if (m_Captured.compare_exchange_strong(captured, false, std::memory_order_acq_rel))
            m_CaptureEndedEvent.Notify();
    }

    // The kind's rule (ApplyValue), then the value-set event, also when nothing changed.
    void SetValue(ValueType value) override
    {
        CLockScope scope(m_pLock);
        ApplyValue(value);
        m_ValueSetEvent.Notify();
    }

    // Stores through the value holder alone: no kind rule (no clamping) and no
    // value-set event, so values published by the processing side are not taken for
    // user edits.
    virtual void StoreValue(ValueType value)
    {
        CLockScope scope(m_pLock);
        m_Value.SetValue(value);
    }

    // StoreValue under the name the thread-safe twins use.
    void AssignValue(ValueType value) { StoreValue(value); }

    // No copy: a text or an object belongs to the holder until the next change.
    virtual ValueType GetStoredValue() const { return m_Value.GetValue(); }

    // The kind's hook, run by SetValue under the object's lock; takes no lock itself.
    virtual void ApplyValue(ValueType value) { m_Value.SetValue(value); }

    Core::IEventProvider& GetValueSetEvent() const { return m_ValueSetEvent; }

protected:
    class CLockScope
    {
    public:
        explicit CLockScope(Core::ILock* lock) : m_pLock(lock)
        {
            if (m_pLock != nullptr)
                m_pLock->Lock();
        }
        ~CLockScope()
        {
            if (m_pLock != nullptr)
                m_pLock->Unlock();
        }
        CLockScope(const CLockScope&) = delete;
        CLockScope& operator=(const CLockScope&) = delete;

    private:
        Core::ILock* m_pLock;
    };

    CXInfo m_Info;
    ValueHolder m_Value;
    mutable EventProvider m_ValueSetEvent;
    mutable EventProvider m_CaptureBegunEvent;
    mutable EventProvider m_CaptureEndedEvent;
    // Read by any thread without the lock.
    std::atomic<bool> m_Captured{false};
    Core::ILock* m_pLock;
};

} // namespace Corvel::DataModel
