#pragma once

#include "DataModel/TConstCaptureObjectMTProxy.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TICaptureObjectProxy.h"

namespace Corvel::DataModel::Objects {

// The writable proxy: writes and capture gestures run on the source thread and
// return once the source has done the same. After a write the source's value is
// read back, so a value the source clamps or quantises is what the proxy shows.
template <class IConstXInfo>
class TCaptureObjectMTProxy
    : public virtual TICaptureObjectProxy<
          TICaptureObject<typename TMTProxyKind<IConstXInfo>::Value, IConstXInfo>>,
      public TConstCaptureObjectMTProxy<IConstXInfo>
{
    using Base = TConstCaptureObjectMTProxy<IConstXInfo>;

public:
    using T = typename Base::T;
    using IObject = TICaptureObject<T, IConstXInfo>;

    // Blocks until the proxy is connected on the source thread.
    TCaptureObjectMTProxy(IObject& source, System::IThreadInvoker* userInvoker,
                          System::IThreadInvoker& sourceInvoker)
        : Base(source, userInvoker, sourceInvoker)
        , m_pWritableSource(&source)
        , m_PushValueCommand(this, &TCaptureObjectMTProxy::PushValue)
        , m_PushTextCommand(this, &TCaptureObjectMTProxy::PushText)
        , m_BeginCaptureCommand(this, &TCaptureObjectMTProxy::BeginSourceCapture)
        , m_EndCaptureCommand(this, &TCaptureObjectMTProxy::EndSourceCapture)
    {
    }

    ~TCaptureObjectMTProxy() override { this->Shutdown(); }

    void BeginCapture() override
    {
        const bool wasCaptured = this->m_LocalCaptured.exchange(true);
        this->m_pSourceInvoker->Invoke(&m_BeginCaptureCommand, 0);
        if (!wasCaptured)
            this->m_CaptureBegunEvent.Notify();
    }

    void EndCapture() override
    {
        const bool wasCaptured = this->m_LocalCaptured.exchange(false);
        this->m_pSourceInvoker->Invoke(&m_EndCaptureCommand, 0);
        if (wasCaptured)
            this->m_CaptureEndedEvent.Notify();
    }

    void SetValue(T value) override
    {
        this->FetchFromSource(this->m_ValueStale, m_FetchValueForWrite);
        const bool differs = Base::Kind::Differs(this->m_Cache, value);
        if (differs)
            this->m_Cache.SetValue(value);
        // Pushed even when unchanged: the source may hold another value by now.
        this->m_pSourceInvoker->Invoke(&m_PushValueCommand, 0);
        if (differs)
            this->m_ValueChangedEvent.Notify();
    }

    bool SetValueFromText(const char* text) override
    {
        m_pPushedText = text;
        m_PushTextResult = false;
        this->m_pSourceInvoker->Invoke(&m_PushTextCommand, 0);
        m_pPushedText = nullptr;
        return m_PushTextResult;
    }

private:
    // Source thread. The echo of the source's own event marks the value pending
    // but posts nothing, so the write raises no second event at once.
    void PushValue()
    {
        this->m_Pushing.store(true);
        m_pWritableSource->SetValue(this->m_Cache.GetValue());
        this->FetchValue();
        this->m_Pushing.store(false);
    }

    // Source thread.
    void PushText()
    {
        this->m_TextStale.store(true);
        m_PushTextResult = m_pWritableSource->SetValueFromText(m_pPushedText);
    }

    void BeginSourceCapture() { m_pWritableSource->BeginCapture(); }
    void EndSourceCapture() { m_pWritableSource->EndCapture(); }
    void FetchValueForWrite() { this->FetchValue(); }

    IObject* m_pWritableSource;
    // Handed to the source thread while the writer waits in Invoke.
    const char* m_pPushedText = nullptr;
    bool m_PushTextResult = false;
    Core::TCommand<TCaptureObjectMTProxy> m_PushValueCommand;
    Core::TCommand<TCaptureObjectMTProxy> m_PushTextCommand;
    Core::TCommand<TCaptureObjectMTProxy> m_BeginCaptureCommand;
    Core::TCommand<TCaptureObjectMTProxy> m_EndCaptureCommand;
    Core::TCommand<TCaptureObjectMTProxy> m_FetchValueForWrite{this, &TCaptureObjectMTProxy::FetchValueForWrite};
};

using CParamMTProxy = TCaptureObjectMTProxy<IConstParamInfo>;
using CStringMTProxy = TCaptureObjectMTProxy<IConstStringInfo>;
using CCurveMTProxy = TCaptureObjectMTProxy<IConstCurveInfo>;
using CSurfaceMTProxy = TCaptureObjectMTProxy<IConstSurfaceInfo>;
using CCustomPropertyMTProxy = TCaptureObjectMTProxy<IConstCustomPropertyInfo>;

} // namespace Corvel::DataModel::Objects
