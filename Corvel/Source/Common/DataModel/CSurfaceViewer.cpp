/*
 * Views a surface object through three axis configurations that translate between values and
 * display positions. Binding an object connects listeners to its value and gesture events and
 * points each configuration at the matching axis descriptor. Incoming events are raised again as
 * the viewer's own, so its users need not reconnect when the object changes. The viewer does not
 * own the object, which must stay alive until it is unbound or the viewer is gone.
 */
#include "DataModel/CSurfaceViewer.h"

#include "Math/IBinaryFunction.h"

namespace Corvel::DataModel::Controls {

CSurfaceViewer::CSurfaceViewer(const ViewedObject* object)
    : m_ValueListener(this, &CSurfaceViewer::OnObjectChanged)
    , m_CaptureBegunListener(this, &CSurfaceViewer::OnObjectCaptureBegun)
    , m_CaptureEndedListener(this, &CSurfaceViewer::OnObjectCaptureEnded)
    , m_ConfigListener(this, &CSurfaceViewer::OnConfigChanged)
    , m_ZoomListener(this, &CSurfaceViewer::OnConfigZoomChanged)
{
    // The three axes share the same two listeners, so the handlers cannot tell which axis changed.
    // These connections last as long as the viewer, whatever object is bound.
    for (CParamViewerConfig* config : {&m_XConfig, &m_YConfig, &m_ZConfig})
    {
        config->GetEventProvider().Connect(m_ConfigListener);
        config->GetZoomChangedEvent().Connect(m_ZoomListener);
    }
    // Comes after the loop, so that events the configurations raise while taking their descriptors
    // already reach the handlers.
    SetViewedObject(object);
}

CSurfaceViewer::~CSurfaceViewer()
{
    // Calls into the bound object, so that object must still exist here.
    DetachFromObject();
    for (CParamViewerConfig* config : {&m_XConfig, &m_YConfig, &m_ZConfig})
    {
        config->GetEventProvider().DisconnectAll(&m_ConfigListener);
        config->GetZoomChangedEvent().DisconnectAll(&m_ZoomListener);
    }
}

Core::IEventProvider& CSurfaceViewer::GetCaptureBegunEvent() const { return m_CaptureBegunEvent; }

Core::IEventProvider& CSurfaceViewer::GetCaptureEndedEvent() const { return m_CaptureEndedEvent; }

bool CSurfaceViewer::IsCaptured() const
{
    // Asks the object each time; the viewer keeps no gesture state of its own.
    return m_pObject != nullptr && m_pObject->IsCaptured();
}

IParamViewerConfig& CSurfaceViewer::GetXConfig() { return m_XConfig; }

const IParamViewerConfig& CSurfaceViewer::GetXConfig() const { return m_XConfig; }

IParamViewerConfig& CSurfaceViewer::GetYConfig() { return m_YConfig; }

const IParamViewerConfig& CSurfaceViewer::GetYConfig() const { return m_YConfig; }

IParamViewerConfig& CSurfaceViewer::GetZConfig() { return m_ZConfig; }

const IParamViewerConfig& CSurfaceViewer::GetZConfig() const { return m_ZConfig; }

// Goes from positions to values, through the surface function and back to a position. If the x and
// y positions stand for the values 10 and 5 and the function gives 15 there, the result is the
// place of 15 on the z axis.
double CSurfaceViewer::GetZPosition(bool clamp, double xPosition, double yPosition) const
{
    if (m_pObject == nullptr)
        return 0.0;
    const double x = m_XConfig.PositionToValue(xPosition);
    const double y = m_YConfig.PositionToValue(yPosition);
    // The clamp flag affects only the z result; the x and y positions are converted as given.
    return m_ZConfig.ValueToPosition(clamp, m_pObject->GetValue().Evaluate(x, y));
}

void CSurfaceViewer::ResetStepsCounts()
{
    m_XConfig.ResetStepsCount();
    m_YConfig.ResetStepsCount();
    m_ZConfig.ResetStepsCount();
}

Core::IEventProvider& CSurfaceViewer::GetEventProvider() const { return m_ChangedEvent; }

Core::IEventProvider& CSurfaceViewer::GetConfigChangedEvent() const { return m_ConfigChangedEvent; }

Core::IEventProvider& CSurfaceViewer::GetZoomChangedEvent() const { return m_ZoomChangedEvent; }

const CSurfaceViewer::ViewedObject* CSurfaceViewer::GetViewedObject() const { return m_pObject; }

void CSurfaceViewer::Connect(ViewedObject* object)
{
    SetViewedObject(object);
}

void CSurfaceViewer::Disconnect()
{
    SetViewedObject(nullptr);
}

bool CSurfaceViewer::Update()
{
    m_ChangedEvent.Notify();
    return true;
}

void CSurfaceViewer::SetViewedObject(const ViewedObject* object)
{
    // Uses the old pointer, so it must run before m_pObject is replaced. It also makes binding the
    // same object again harmless: its listeners are removed and then connected once.
    DetachFromObject();
    m_pObject = object;
    if (object == nullptr)
    {
        // The configurations point at axis descriptors of the former object and must let go of
        // them, as that object may be destroyed after unbinding.
        m_XConfig.Disconnect();
        m_YConfig.Disconnect();
        m_ZConfig.Disconnect();
        return;
    }
    object->GetValueChangedEvent().Connect(m_ValueListener);
    object->GetCaptureBegunEvent().Connect(m_CaptureBegunListener);
    object->GetCaptureEndedEvent().Connect(m_CaptureEndedListener);
    const Objects::IConstSurfaceInfo& info = object->GetInfo();
    // Each configuration keeps a pointer into the object's descriptor, so that descriptor has to
    // live as long as the binding.
    m_XConfig.SetParamInfo(&info.GetXAxisInfo());
    m_YConfig.SetParamInfo(&info.GetYAxisInfo());
    m_ZConfig.SetParamInfo(&info.GetZAxisInfo());
}

void CSurfaceViewer::DetachFromObject()
{
    // Nothing was connected without an object. The pointer itself is left as it is;
    // SetViewedObject overwrites it straight after this call.
    if (m_pObject == nullptr)
        return;
    m_pObject->GetValueChangedEvent().DisconnectAll(&m_ValueListener);
    m_pObject->GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegunListener);
    m_pObject->GetCaptureEndedEvent().DisconnectAll(&m_CaptureEndedListener);
}

void CSurfaceViewer::OnObjectChanged()
{
    Update();
}

void CSurfaceViewer::OnObjectCaptureBegun()
{
    m_CaptureBegunEvent.Notify();
}

void CSurfaceViewer::OnObjectCaptureEnded()
{
    m_CaptureEndedEvent.Notify();
}

void CSurfaceViewer::OnConfigChanged()
{
    // A changed configuration moves the displayed positions even though the surface values stay
    // the same, so the general change event follows the specific one.
    m_ConfigChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

void CSurfaceViewer::OnConfigZoomChanged()
{
    // Raises the zoom event alone; a listener that redraws on zoom has to connect to this event as
    // well.
    m_ZoomChangedEvent.Notify();
}

} // namespace Corvel::DataModel::Controls
