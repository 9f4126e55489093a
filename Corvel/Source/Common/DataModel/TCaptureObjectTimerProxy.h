#pragma once

#include "DataModel/TConstCaptureObjectTimerProxy.h"
#include "DataModel/TICaptureObjectFactory.h"
#include "DataModel/TICaptureObjectTimerProxy.h"

namespace Corvel::DataModel {

// The writable object timer proxy: writes and gestures go straight through to the
// source on the caller's thread (the timer provider's, or a widget's on that thread)
// and are announced to the proxy's listeners at once. After a write the proxy shows
// what the source kept, read back as a fresh copy.
template <class T, class IConstXInfo>
class TCaptureObjectTimerProxy : public virtual TICaptureObjectTimerProxy<TICaptureObject<T, IConstXInfo>>,
                                 public TConstCaptureObjectTimerProxy<T, IConstXInfo>
{
    using Base = TConstCaptureObjectTimerProxy<T, IConstXInfo>;

public:
    using Source = typename Base::Source;
    using WritableSource = TICaptureObjectFactory<T, IConstXInfo>;

    // The source and its writable view are the same factory.
    TCaptureObjectTimerProxy(const Source* source, System::ITimerProvider* timerProvider,
                             WritableSource* writableSource)
        : Base(source, timerProvider), m_pWritableSource(writableSource)
    {
    }

    void BeginCapture() override
    {
        const bool wasCaptured = this->m_Captured.exchange(true);
        m_pWritableSource->BeginCapture();
        if (!wasCaptured)
            this->m_CaptureBegunEvent.Notify();
    }

    void EndCapture() override
    {
        const bool wasCaptured = this->m_Captured.exchange(false);
        m_pWritableSource->EndCapture();
        if (wasCaptured)
            this->m_CaptureEndedEvent.Notify();
    }

    // Notifies even when the source kept its value. The source's own notification
    // during the write is absorbed, so the next tick does not repeat it.
    void SetValue(T value) override
    {
        m_pWritableSource->SetValue(value);
        Announce();
    }

    // Kinds that ignore text still re-read and notify once.
    bool SetValueFromText(const char* text) override
    {
        const bool result = m_pWritableSource->SetValueFromText(text);
        Announce();
        return result;
    }

private:
    void Announce()
    {
        this->ReadBack();
        this->m_ChangePending.store(false);
        this->m_ValueChangedEvent.Notify();
    }

    WritableSource* m_pWritableSource;
};

} // namespace Corvel::DataModel
