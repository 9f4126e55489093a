/*
 * Passes writes and gestures on to a bound object, while the base class views that same object.
 */
#include "DataModel/CStringControl.h"

namespace Corvel::DataModel::Controls {

CStringControl::CStringControl(ControlledObject* object) : CBaseStringViewer(object), m_pControlled(object) {}

void CStringControl::SetValue(const char* text)
{
    if (m_pControlled != nullptr)
        m_pControlled->SetValue(text);
}

void CStringControl::BeginCapture()
{
    // Without an accepted state change neither the event nor the object's gesture starts.
    if (!SetCaptured(true))
        return;
    GetOwnCaptureBegunEvent().Notify();
    if (m_pControlled != nullptr)
        m_pControlled->BeginCapture();
}

void CStringControl::EndCapture()
{
    if (!SetCaptured(false))
        return;
    // Mirrors BeginCapture: the object ends first, so the control's own two events enclose the
    // object's gesture.
    if (m_pControlled != nullptr)
        m_pControlled->EndCapture();
    GetOwnCaptureEndedEvent().Notify();
}

bool CStringControl::SetValueFromText(const char* text)
{
    return m_pControlled != nullptr && m_pControlled->SetValueFromText(text);
}

void CStringControl::Connect(ControlledObject* object)
{
    // Both pointers change together, so that writes and the view concern one object.
    m_pControlled = object;
    SetViewedObject(object);
}

void CStringControl::Disconnect()
{
    m_pControlled = nullptr;
    SetViewedObject(nullptr);
}

} // namespace Corvel::DataModel::Controls
