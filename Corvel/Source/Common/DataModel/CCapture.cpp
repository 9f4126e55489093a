#include "DataModel/CCapture.h"

namespace Corvel::Core {

IEventProvider& CCapture::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

IEventProvider& CCapture::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CCapture::IsCaptured() const
{
    return m_Captured;
}

void CCapture::BeginCapture()
{
    if (m_Captured)
        return;
    m_Captured = true;
    m_CaptureBegunEvent.Notify();
}

void CCapture::EndCapture()
{
    if (!m_Captured)
        return;
    m_Captured = false;
    m_CaptureEndedEvent.Notify();
}

} // namespace Corvel::Core
