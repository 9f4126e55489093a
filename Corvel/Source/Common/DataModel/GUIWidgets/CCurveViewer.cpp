/*
 * Evaluates a bound curve in axis positions and relays what happens to the curve and its two axes.
 * SetCurve does all binding: it moves the listeners from the old curve to the new one and points
 * the axis configurations at the new curve's descriptors. Curve and axis events then arrive at the
 * private handlers, which raise the viewer's own events for the widgets that listen to it.
 */
#include "DataModel/GUIWidgets/CCurveViewer.h"

#include "Math/IFunction.h"

namespace Corvel::DataModel::Controls {

CCurveViewer::CCurveViewer(const ViewedCurve* curve)
    : m_ValueListener(this, &CCurveViewer::OnCurveChanged)
    , m_CaptureBegunListener(this, &CCurveViewer::OnCurveCaptureBegun)
    , m_CaptureEndedListener(this, &CCurveViewer::OnCurveCaptureEnded)
    , m_ConfigListener(this, &CCurveViewer::OnConfigChanged)
    , m_ZoomListener(this, &CCurveViewer::OnConfigZoomChanged)
{
    for (CParamViewerConfig* config : {&m_XConfig, &m_YConfig})
    {
        config->GetEventProvider().Connect(m_ConfigListener);
        config->GetZoomChangedEvent().Connect(m_ZoomListener);
    }
    SetCurve(curve);
}

CCurveViewer::~CCurveViewer()
{
    // The curve must still be alive here, since its events are used to disconnect.
    DetachFromCurve();
    // The listeners are declared after the configurations and are destroyed before them, so they
    // are disconnected while both exist.
    for (CParamViewerConfig* config : {&m_XConfig, &m_YConfig})
    {
        config->GetEventProvider().DisconnectAll(&m_ConfigListener);
        config->GetZoomChangedEvent().DisconnectAll(&m_ZoomListener);
    }
}

Core::IEventProvider& CCurveViewer::GetCaptureBegunEvent() const { return m_CaptureBegunEvent; }

Core::IEventProvider& CCurveViewer::GetCaptureEndedEvent() const { return m_CaptureEndedEvent; }

bool CCurveViewer::IsCaptured() const
{
    return m_pCurve != nullptr && m_pCurve->IsCaptured();
}

void CCurveViewer::SetVertical(bool vertical)
{
    if (vertical == m_Vertical)
        return;
    m_Vertical = vertical;
    // Turning the view counts as a configuration change and raises both events.
    OnConfigChanged();
}

bool CCurveViewer::IsVertical() const { return m_Vertical; }

const IParamViewerConfig& CCurveViewer::GetXConfig() const { return m_XConfig; }

IParamViewerConfig& CCurveViewer::GetXConfig() { return m_XConfig; }

const IParamViewerConfig& CCurveViewer::GetYConfig() const { return m_YConfig; }

IParamViewerConfig& CCurveViewer::GetYConfig() { return m_YConfig; }

const CCurveViewer::ViewedCurve* CCurveViewer::GetCurve() const { return m_pCurve; }

double CCurveViewer::GetYPosition(bool clamp, double xPosition) const
{
    if (m_pCurve == nullptr)
        return m_YConfig.GetDefaultPosition(clamp);
    // Position to x value, value through the curve, result back to a y position. The clamp applies
    // to y only; the x position is passed on as given.
    const double x = m_XConfig.PositionToValue(xPosition);
    return m_YConfig.ValueToPosition(clamp, m_pCurve->GetValue().Evaluate(x));
}

void CCurveViewer::RefreshConfigs()
{
    m_XConfig.ResetStepsCount();
    m_YConfig.ResetStepsCount();
}

Core::IEventProvider& CCurveViewer::GetChangedEvent() const { return m_ChangedEvent; }

Core::IEventProvider& CCurveViewer::GetConfigChangedEvent() const { return m_ConfigChangedEvent; }

Core::IEventProvider& CCurveViewer::GetZoomChangedEvent() const { return m_ZoomChangedEvent; }

void CCurveViewer::Connect(ViewedCurve* curve)
{
    SetCurve(curve);
}

void CCurveViewer::Disconnect()
{
    SetCurve(nullptr);
}

bool CCurveViewer::Update()
{
    m_ChangedEvent.Notify();
    return true;
}

void CCurveViewer::SetCurve(const ViewedCurve* curve)
{
    // Detaching first also keeps the listeners from being connected twice when the same curve is
    // bound again.
    DetachFromCurve();
    // Stored before the configurations change, because a change they report is relayed at once and
    // listeners may then read the curve.
    m_pCurve = curve;
    if (curve == nullptr)
    {
        m_XConfig.Disconnect();
        m_YConfig.Disconnect();
        return;
    }
    curve->GetValueChangedEvent().Connect(m_ValueListener);
    curve->GetCaptureBegunEvent().Connect(m_CaptureBegunListener);
    curve->GetCaptureEndedEvent().Connect(m_CaptureEndedListener);
    const Objects::IConstCurveInfo& info = curve->GetInfo();
    m_XConfig.SetParamInfo(&info.GetXAxisInfo());
    m_YConfig.SetParamInfo(&info.GetYAxisInfo());
    m_ChangedEvent.Notify();
}

void CCurveViewer::DetachFromCurve()
{
    // Leaves m_pCurve as it is: SetCurve replaces it next, and the destructor has no further use
    // for it.
    if (m_pCurve == nullptr)
        return;
    m_pCurve->GetValueChangedEvent().DisconnectAll(&m_ValueListener);
    m_pCurve->GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegunListener);
    m_pCurve->GetCaptureEndedEvent().DisconnectAll(&m_CaptureEndedListener);
}

void CCurveViewer::OnCurveChanged()
{
    Update();
}

void CCurveViewer::OnCurveCaptureBegun()
{
    m_CaptureBegunEvent.Notify();
}

void CCurveViewer::OnCurveCaptureEnded()
{
    m_CaptureEndedEvent.Notify();
}

void CCurveViewer::OnConfigChanged()
{
    // Listeners to the configuration hear of the change before those that merely follow the
    // changed event.
    m_ConfigChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

void CCurveViewer::OnConfigZoomChanged()
{
    // Zoom has its own event and does not raise the changed event here.
    m_ZoomChangedEvent.Notify();
}

} // namespace Corvel::DataModel::Controls
