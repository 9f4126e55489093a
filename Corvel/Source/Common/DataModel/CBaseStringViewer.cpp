#include "DataModel/CBaseStringViewer.h"

#include "Core/CCharString.h"

namespace Corvel::DataModel::Controls {

CBaseStringViewer::CBaseStringViewer(const ViewedObject* object)
    : m_ValueListener(this, &CBaseStringViewer::OnObjectValueChanged)
{
    SetViewedObject(object);
}

CBaseStringViewer::~CBaseStringViewer()
{
    if (m_pObject != nullptr)
        m_pObject->GetValueChangedEvent().DisconnectAll(&m_ValueListener);
}

Core::IEventProvider& CBaseStringViewer::GetValueChangedEvent() const { return m_ValueChangedEvent; }

const char* CBaseStringViewer::GetValue() const
{
    return m_pObject != nullptr ? m_pObject->GetValue() : nullptr;
}

const IConstObjectInfo& CBaseStringViewer::GetObjectInfo() const
{
    return m_pObject != nullptr ? m_pObject->GetObjectInfo() : m_EmptyInfo;
}

const Objects::IConstStringInfo& CBaseStringViewer::GetInfo() const
{
    return m_pObject != nullptr ? m_pObject->GetInfo() : m_EmptyInfo;
}

char* CBaseStringViewer::GetValueAsText() const
{
    return m_pObject != nullptr ? m_pObject->GetValueAsText() : nullptr;
}

Core::IEventProvider& CBaseStringViewer::GetCaptureBegunEvent() const { return m_CaptureBegunEvent; }

Core::IEventProvider& CBaseStringViewer::GetCaptureEndedEvent() const { return m_CaptureEndedEvent; }

bool CBaseStringViewer::IsCaptured() const { return m_Captured; }

void CBaseStringViewer::SetViewedObject(const ViewedObject* object)
{
    // A copy: the former object may change or free its text once we let go.
    Core::CCharString previous;
    if (m_pObject != nullptr)
    {
        previous = m_pObject->GetValue();
        m_pObject->GetValueChangedEvent().DisconnectAll(&m_ValueListener);
    }
    m_pObject = object;
    if (object == nullptr)
        return;
    object->GetValueChangedEvent().Connect(m_ValueListener);
    const char* text = object->GetValue();
    if (previous != (text != nullptr ? text : ""))
        m_ValueChangedEvent.Notify();
}

bool CBaseStringViewer::SetCaptured(bool captured)
{
    if (captured == m_Captured)
        return false;
    m_Captured = captured;
    return true;
}

void CBaseStringViewer::OnObjectValueChanged()
{
    m_ValueChangedEvent.Notify();
}

} // namespace Corvel::DataModel::Controls
