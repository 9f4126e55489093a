#include "DataModel/CCaptureParamTimerProxy.h"

namespace Corvel::DataModel::Objects {

CCaptureParamTimerProxy::CCaptureParamTimerProxy(Param* source, System::ITimerProvider* timerProvider)
    : CConstCaptureParamTimerProxy(source, timerProvider)
    , m_pWritableSource(source)
{
}

CCaptureParamTimerProxy::~CCaptureParamTimerProxy() = default;

void CCaptureParamTimerProxy::BeginCapture()
{
    const bool wasCaptured = m_ReportedCaptured.exchange(true);
    if (m_pWritableSource != nullptr)
        m_pWritableSource->BeginCapture();
    if (!wasCaptured)
        m_CaptureBegunEvent.Notify();
}

void CCaptureParamTimerProxy::EndCapture()
{
    const bool wasCaptured = m_ReportedCaptured.exchange(false);
    if (m_pWritableSource != nullptr)
        m_pWritableSource->EndCapture();
    if (wasCaptured)
        m_CaptureEndedEvent.Notify();
}

void CCaptureParamTimerProxy::SetValue(double value)
{
    // Read before the write: the source's own notification marks the value dirty.
    const bool wasDirty = m_ValueDirty.load();
    const double previous = m_CachedValue.exchange(value);
    if (m_pWritableSource != nullptr)
        m_pWritableSource->SetValue(value);
    m_ValueDirty.store(false);
    if (value != previous || wasDirty)
        m_ValueChangedEvent.Notify();
}

bool CCaptureParamTimerProxy::SetValueFromText(const char* text)
{
    const bool result = m_pWritableSource != nullptr && m_pWritableSource->SetValueFromText(text);
    OnTimer();
    return result;
}

} // namespace Corvel::DataModel::Objects
