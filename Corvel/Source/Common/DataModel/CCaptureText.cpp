/*
 * Holds a text and tells listeners when it is set and when an edit gesture begins or ends; each
 * state is stored before its event fires, so a listener reads the new one.
 */
#include "DataModel/CCaptureText.h"

namespace Corvel::DataModel {

CCaptureText::CCaptureText(const char* text)
    : m_Text(text)
{
}

Core::IEventProvider& CCaptureText::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

const char* CCaptureText::GetValue() const
{
    return m_Text.GetString();
}

void CCaptureText::SetValue(const char* text)
{
    m_Text.SetText(text);
    m_ValueChangedEvent.Notify();
}

Core::IEventProvider& CCaptureText::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CCaptureText::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CCaptureText::IsCaptured() const
{
    return m_Captured;
}

// Captures do not nest: after two begins, the first end releases the text and a second does
// nothing.
void CCaptureText::BeginCapture()
{
    if (m_Captured)
        return;
    m_Captured = true;
    m_CaptureBegunEvent.Notify();
}

void CCaptureText::EndCapture()
{
    if (!m_Captured)
        return;
    m_Captured = false;
    m_CaptureEndedEvent.Notify();
}

} // namespace Corvel::DataModel
