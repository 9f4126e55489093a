#include "DataModel/CCaptureSurfaceValueParam.h"

#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel::Objects {

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(const IConstCaptureSurface* surface,
                                                     const IConstCaptureParam* xParam,
                                                     const IConstCaptureParam* yParam)
    : m_X{nullptr, false, {this, &CCaptureSurfaceValueParam::OnXParamCaptureBegun},
          {this, &CCaptureSurfaceValueParam::OnXParamCaptureEnded}}
    , m_Y{nullptr, false, {this, &CCaptureSurfaceValueParam::OnYParamCaptureBegun},
          {this, &CCaptureSurfaceValueParam::OnYParamCaptureEnded}}
    , m_ValueChangedCommand(this, &CCaptureSurfaceValueParam::OnSourceValueChanged)
    , m_InfoChangedCommand(this, &CCaptureSurfaceValueParam::OnSurfaceInfoChanged)
    , m_SurfaceCaptureBegunCommand(this, &CCaptureSurfaceValueParam::OnSurfaceCaptureBegun)
    , m_SurfaceCaptureEndedCommand(this, &CCaptureSurfaceValueParam::OnSurfaceCaptureEnded)
{
    SetSurface(surface);
    SetXParam(xParam);
    SetYParam(yParam);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
{
    Disconnect();
}

void CCaptureSurfaceValueParam::Disconnect()
{
    SetSurface(nullptr);
    SetXParam(nullptr);
    SetYParam(nullptr);
}

const IConstObjectInfo& CCaptureSurfaceValueParam::GetObjectInfo() const
{
    return m_Info;
}

const IConstParamInfo& CCaptureSurfaceValueParam::GetInfo() const
{
    return m_Info;
}

double CCaptureSurfaceValueParam::GetValue() const
{
    if (m_pSurface == nullptr || m_X.param == nullptr || m_Y.param == nullptr)
        return m_Info.GetDefaultValue();
    return m_pSurface->GetValue().Evaluate(m_X.param->GetValue(), m_Y.param->GetValue());
}

char* CCaptureSurfaceValueParam::GetValueAsText() const
{
    return FormatValueWithUnit(m_Info, GetValue());
}

Core::IEventProvider& CCaptureSurfaceValueParam::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

Core::IEventProvider& CCaptureSurfaceValueParam::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CCaptureSurfaceValueParam::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CCaptureSurfaceValueParam::IsCaptured() const
{
    return m_X.captured || m_Y.captured || m_SurfaceCaptured;
}

void CCaptureSurfaceValueParam::SetSurface(const IConstCaptureSurface* surface)
{
    if (m_pSurface != nullptr)
    {
        DisconnectValueChanged(m_pSurface->GetValueChangedEvent());
        m_pSurface->GetCaptureBegunEvent().DisconnectAll(&m_SurfaceCaptureBegunCommand);
        m_pSurface->GetCaptureEndedEvent().DisconnectAll(&m_SurfaceCaptureEndedCommand);
        m_pSurface->GetInfo().GetEventProvider().DisconnectAll(&m_InfoChangedCommand);
    }
    m_pSurface = surface;
    if (surface == nullptr)
        return;
    m_Info.CopyFrom(surface->GetInfo().GetZAxisInfo());
    surface->GetValueChangedEvent().Connect(m_ValueChangedCommand);
    surface->GetCaptureBegunEvent().Connect(m_SurfaceCaptureBegunCommand);
    surface->GetCaptureEndedEvent().Connect(m_SurfaceCaptureEndedCommand);
    surface->GetInfo().GetEventProvider().Connect(m_InfoChangedCommand);
}

void CCaptureSurfaceValueParam::SetXParam(const IConstCaptureParam* param)
{
    SetParamSource(m_X, param);
}

void CCaptureSurfaceValueParam::SetYParam(const IConstCaptureParam* param)
{
    SetParamSource(m_Y, param);
}

void CCaptureSurfaceValueParam::SetParamSource(CParamSource& source, const IConstCaptureParam* param)
{
    if (source.param != nullptr)
    {
        DisconnectValueChanged(source.param->GetValueChangedEvent());
        source.param->GetCaptureBegunEvent().DisconnectAll(&source.captureBegunCommand);
        source.param->GetCaptureEndedEvent().DisconnectAll(&source.captureEndedCommand);
    }
    source.param = param;
    if (param == nullptr)
        return;
    param->GetValueChangedEvent().Connect(m_ValueChangedCommand);
    param->GetCaptureBegunEvent().Connect(source.captureBegunCommand);
    param->GetCaptureEndedEvent().Connect(source.captureEndedCommand);
}

void CCaptureSurfaceValueParam::DisconnectValueChanged(Core::IEventProvider& event)
{
    // One connection only: the command listens to every source, and both
    // parameters may be the same object.
    Core::ICommand* command = &m_ValueChangedCommand;
    event.Disconnect(command, false);
}

void CCaptureSurfaceValueParam::OnSourceValueChanged()
{
    m_ValueChangedEvent.Notify();
}

void CCaptureSurfaceValueParam::OnSurfaceInfoChanged()
{
    if (m_pSurface != nullptr)
        m_Info.CopyFrom(m_pSurface->GetInfo().GetZAxisInfo());
}

void CCaptureSurfaceValueParam::OnSurfaceCaptureBegun()
{
    SourceCaptureBegun(m_SurfaceCaptured);
}

void CCaptureSurfaceValueParam::OnSurfaceCaptureEnded()
{
    SourceCaptureEnded(m_SurfaceCaptured);
}

void CCaptureSurfaceValueParam::OnXParamCaptureBegun()
{
    SourceCaptureBegun(m_X.captured);
}

void CCaptureSurfaceValueParam::OnXParamCaptureEnded()
{
    SourceCaptureEnded(m_X.captured);
}

void CCaptureSurfaceValueParam::OnYParamCaptureBegun()
{
    SourceCaptureBegun(m_Y.captured);
}

void CCaptureSurfaceValueParam::OnYParamCaptureEnded()
{
    SourceCaptureEnded(m_Y.captured);
}

void CCaptureSurfaceValueParam::SourceCaptureBegun(bool& sourceCaptured)
{
    const bool wasCaptured = IsCaptured();
    sourceCaptured = true;
    if (!wasCaptured)
        m_CaptureBegunEvent.Notify();
}

void CCaptureSurfaceValueParam::SourceCaptureEnded(bool& sourceCaptured)
{
    const bool wasCaptured = IsCaptured();
    sourceCaptured = false;
    if (wasCaptured && !IsCaptured())
        m_CaptureEndedEvent.Notify();
}

} // namespace Corvel::DataModel::Objects
