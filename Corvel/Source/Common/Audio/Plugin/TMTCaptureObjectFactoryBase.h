#pragma once

#include <atomic>
#include <cstdint>

#include "Containers/IConstVector.h"
#include "Core/ILock.h"
#include "DataModel/MTProxyKinds.h"
#include "DataModel/TICaptureObjectFactory.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin {

// What the plug-in core's input and output factories share: the descriptor, the
// shared lock (not owned), the gesture state, the value-changed event and the
// changed mark that says a change is still to be taken over or announced.
template <class T, class IConstXInfo, class CInfo>
class TMTCaptureObjectFactoryBase : public virtual DataModel::TICaptureObjectFactory<T, IConstXInfo>,
                                    public virtual Core::ILock
{
public:
    TMTCaptureObjectFactoryBase(const TMTCaptureObjectFactoryBase&) = delete;
    TMTCaptureObjectFactoryBase& operator=(const TMTCaptureObjectFactoryBase&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedEvent; }

    const DataModel::IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const IConstXInfo& GetInfo() const override { return m_Info; }
    // The writable descriptor, which the collection fills when it is built.
    CInfo& GetInfo() { return m_Info; }

    bool SetValueFromText(const char* text) override { return DataModel::SetFactoryValueFromText(*this, text); }

    // The shared lock; nothing when none is set.
    void Lock() override { LockShared(); }
    void Unlock() override { UnlockShared(); }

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

    bool IsValueChanged() const { return m_Changed.load(); } // audio thread

    // Takes the shared lock again: the audio thread already holds it, and it is recursive.
    void ClearValueChanged() // audio thread
    {
        LockShared();
        m_Changed.store(false);
        UnlockShared();
    }

protected:
    TMTCaptureObjectFactoryBase() = default;
    ~TMTCaptureObjectFactoryBase() override = default;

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

    CInfo m_Info;
    mutable System::CMTEventProvider m_ValueChangedEvent;
    std::atomic<bool> m_Changed{true};

private:
    Core::ILock* m_pLock = nullptr;
    mutable System::CMTEventProvider m_CaptureBegunEvent;
    mutable System::CMTEventProvider m_CaptureEndedEvent;
    std::atomic<bool> m_Captured{false};
};

// Fills a collection of factories that is built once and never resized: each factory
// copies its descriptor, shares the descriptor's metadata, takes its first value from
// setFirstValue(factory, index, descriptor) and then uses the shared lock.
template <class Factories, class IConstXInfo, class SetFirstValue>
void FillCaptureObjectFactories(Factories& factories, const Containers::IConstVector<IConstXInfo>& infos,
                                Core::ILock* lock, SetFirstValue setFirstValue)
{
    const std::int32_t count = infos.GetCount();
    factories.SetSize(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto& factory = factories[i];
        const IConstXInfo& info = infos.GetAt(i);
        DataModel::Objects::TMTProxyKind<IConstXInfo>::CopyInfo(factory.GetInfo(), info);
        factory.GetInfo().AttachMetadata(info.GetMetadata(), false);
        setFirstValue(factory, i, info);
        factory.SetLock(lock);
    }
}

} // namespace Corvel::Audio::Plugin
