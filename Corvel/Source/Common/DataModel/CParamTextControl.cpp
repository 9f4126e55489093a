#include "DataModel/CParamTextControl.h"

namespace Corvel::DataModel::Controls {

CParamTextControl::CParamTextControl(ControlledObject* object) : CBaseParamTextViewer(object)
{
    m_pControlled = object;
}

void CParamTextControl::Connect(ControlledObject* object)
{
    m_pControlled = object;
    SetViewedObject(object);
}

void CParamTextControl::BeginCapture()
{
    if (m_Captured)
        return;
    m_Captured = true;
    GetOwnCaptureBegunEvent().Notify();
    if (m_pControlled != nullptr)
        m_pControlled->BeginCapture();
}

void CParamTextControl::SetValue(const char* text)
{
    StoreText(text);
    if (m_pControlled != nullptr)
        m_pControlled->SetValueFromText(text);
    NotifyTextChanged();
    Update();
}

void CParamTextControl::EndCapture()
{
    if (!m_Captured)
        return;
    m_Captured = false;
    if (m_pControlled != nullptr)
        m_pControlled->EndCapture();
    GetOwnCaptureEndedEvent().Notify();
}

CParamTextControl::ControlledObject* CParamTextControl::GetControlledObject() const { return m_pControlled; }

Core::IEventProvider& CParamTextControl::GetCaptureBegunEvent() const { return GetOwnCaptureBegunEvent(); }

Core::IEventProvider& CParamTextControl::GetCaptureEndedEvent() const { return GetOwnCaptureEndedEvent(); }

bool CParamTextControl::IsCaptured() const { return m_Captured; }

void CParamTextControl::Disconnect()
{
    m_pControlled = nullptr;
    CBaseParamTextViewer::Disconnect();
}

} // namespace Corvel::DataModel::Controls
