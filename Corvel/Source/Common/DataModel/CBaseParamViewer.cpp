/*
 * Turns the value of one parameter object into a widget position and follows it. Changes of the
 * value or of the viewer's own settings lead through OnChanged to Update, which stores the new
 * position and notifies if it moved. Two gestures are kept apart: m_ObjectCapture mirrors the
 * capture of the viewed object, while m_Captured is the gesture of this widget, begun and ended by
 * the protected methods.
 */
#include "DataModel/CBaseParamViewer.h"

#include <cmath>

namespace Corvel::DataModel::Controls {

CBaseParamViewer::CBaseParamViewer(const ViewedObject* object)
    : m_ValueListener(this, &CBaseParamViewer::OnChanged)
    , m_CaptureBegunListener(this, &CBaseParamViewer::OnObjectCaptureBegun)
    , m_CaptureEndedListener(this, &CBaseParamViewer::OnObjectCaptureEnded)
    , m_SettingsListener(this, &CBaseParamViewer::OnChanged)
{
    // The viewer listens to its own settings, so that a changed mapping moves the position even
    // though the value stays the same.
    GetEventProvider().Connect(m_SettingsListener);
    SetViewedObject(object);
}

CBaseParamViewer::~CBaseParamViewer()
{
    DetachFromObject();
    GetEventProvider().DisconnectAll(&m_SettingsListener);
}

Core::IEventProvider& CBaseParamViewer::GetPositionChangedEvent() const { return m_PositionChangedEvent; }

const CBaseParamViewer::ViewedObject* CBaseParamViewer::GetViewedObject() const { return m_pObject; }

double CBaseParamViewer::GetPosition() const { return m_Position; }

const Core::IConstCapture& CBaseParamViewer::GetObjectCapture() const { return m_ObjectCapture; }

bool CBaseParamViewer::IsOutOfRange() const
{
    if (m_pObject == nullptr)
        return false;
    const double value = m_pObject->GetValue();
    const Objects::IConstParamInfo& info = m_pObject->GetInfo();
    // NaN needs its own test, since both comparisons are false for it and it would pass as in
    // range.
    return std::isnan(value) || value < info.GetMinValue() || value > info.GetMaxValue();
}

bool CBaseParamViewer::IsInView() const
{
    if (m_pObject == nullptr)
        return false;
    // Passes false where Update passes true: the test below needs a position that may lie outside
    // 0..1.
    const double position = ValueToPosition(false, m_pObject->GetValue());
    return position >= 0.0 && position <= 1.0;
}

Core::IEventProvider& CBaseParamViewer::GetCaptureBegunEvent() const { return m_CaptureBegunEvent; }

Core::IEventProvider& CBaseParamViewer::GetCaptureEndedEvent() const { return m_CaptureEndedEvent; }

bool CBaseParamViewer::IsCaptured() const { return m_Captured; }

bool CBaseParamViewer::Update()
{
    if (m_pObject != nullptr)
        SetCurrentPosition(ValueToPosition(true, m_pObject->GetValue()));
    return true;
}

void CBaseParamViewer::Disconnect()
{
    SetViewedObject(nullptr);
}

void CBaseParamViewer::SetViewedObject(const ViewedObject* object)
{
    // The listeners must leave the old object while m_pObject still points to it; after the next
    // line it can no longer be reached from here.
    DetachFromObject();
    m_pObject = object;
    if (object == nullptr)
    {
        SetParamInfo(nullptr);
        // An unbound widget shows the start of its travel and nobody's gesture.
        m_ObjectCapture.EndCapture();
        // Set directly, because Update does nothing without an object.
        SetCurrentPosition(0.0);
        return;
    }
    object->GetValueChangedEvent().Connect(m_ValueListener);
    object->GetCaptureBegunEvent().Connect(m_CaptureBegunListener);
    object->GetCaptureEndedEvent().Connect(m_CaptureEndedListener);
    // The mirror starts from the new object's state, not the old one's.
    if (object->IsCaptured())
        m_ObjectCapture.BeginCapture();
    else
        m_ObjectCapture.EndCapture();
    SetParamInfo(&object->GetInfo());
    // Sets the position from the new object's value, which has not sent a change event for being
    // bound.
    Update();
}

// Starts this widget's gesture. False means that one is already running, and the begin event is
// not sent a second time.
bool CBaseParamViewer::BeginOwnCapture()
{
    if (m_Captured)
        return false;
    m_Captured = true;
    m_CaptureBegunEvent.Notify();
    return true;
}

// Only clears the flag. The end event is sent separately by NotifyOwnCaptureEnded, so a caller can
// finish its work in between; IsCaptured is already false by then.
bool CBaseParamViewer::EndOwnCapture()
{
    if (!m_Captured)
        return false;
    m_Captured = false;
    return true;
}

void CBaseParamViewer::NotifyOwnCaptureEnded()
{
    m_CaptureEndedEvent.Notify();
}

// Needs the bound object alive. The settings listener is not touched, as it belongs to the viewer
// and not to the object.
void CBaseParamViewer::DetachFromObject()
{
    if (m_pObject == nullptr)
        return;
    m_pObject->GetValueChangedEvent().DisconnectAll(&m_ValueListener);
    m_pObject->GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegunListener);
    m_pObject->GetCaptureEndedEvent().DisconnectAll(&m_CaptureEndedListener);
}

void CBaseParamViewer::OnChanged()
{
    Update();
}

void CBaseParamViewer::OnObjectCaptureBegun()
{
    m_ObjectCapture.BeginCapture();
}

void CBaseParamViewer::OnObjectCaptureEnded()
{
    m_ObjectCapture.EndCapture();
}

void CBaseParamViewer::SetCurrentPosition(double position)
{
    // Values that map to the same position, such as two beyond the same end when the mapping
    // limits them, cause no notification.
    if (position == m_Position)
        return;
    m_Position = position;
    m_PositionChangedEvent.Notify();
}

} // namespace Corvel::DataModel::Controls
