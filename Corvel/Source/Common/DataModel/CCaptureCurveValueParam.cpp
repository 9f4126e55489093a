#include "DataModel/CCaptureCurveValueParam.h"

#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel::Objects {

CCaptureCurveValueParam::CCaptureCurveValueParam(const IConstCaptureCurve* curve,
                                                 const TIConstCaptureObject<double, IConstParamInfo>* param)
    : m_ValueChangedCommand(this, &CCaptureCurveValueParam::OnSourceValueChanged)
    , m_InfoChangedCommand(this, &CCaptureCurveValueParam::OnCurveInfoChanged)
    , m_ParamCaptureBegunCommand(this, &CCaptureCurveValueParam::OnParamCaptureBegun)
    , m_ParamCaptureEndedCommand(this, &CCaptureCurveValueParam::OnParamCaptureEnded)
    , m_CurveCaptureBegunCommand(this, &CCaptureCurveValueParam::OnCurveCaptureBegun)
    , m_CurveCaptureEndedCommand(this, &CCaptureCurveValueParam::OnCurveCaptureEnded)
{
    SetCurve(curve);
    SetParam(param);
}

CCaptureCurveValueParam::~CCaptureCurveValueParam()
{
    Disconnect();
}

void CCaptureCurveValueParam::Disconnect()
{
    SetCurve(nullptr);
    SetParam(nullptr);
}

const IConstObjectInfo& CCaptureCurveValueParam::GetObjectInfo() const
{
    return m_Info;
}

const IConstParamInfo& CCaptureCurveValueParam::GetInfo() const
{
    return m_Info;
}

double CCaptureCurveValueParam::GetValue() const
{
    if (m_pCurve == nullptr || m_pParam == nullptr)
        return m_Info.GetDefaultValue();
    return m_pCurve->GetValue().Evaluate(m_pParam->GetValue());
}

char* CCaptureCurveValueParam::GetValueAsText() const
{
    return FormatValueWithUnit(m_Info, GetValue());
}

Core::IEventProvider& CCaptureCurveValueParam::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

Core::IEventProvider& CCaptureCurveValueParam::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CCaptureCurveValueParam::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CCaptureCurveValueParam::IsCaptured() const
{
    return m_ParamCaptured || m_CurveCaptured;
}

void CCaptureCurveValueParam::SetCurve(const IConstCaptureCurve* curve)
{
    if (m_pCurve != nullptr)
    {
        DisconnectValueChanged(m_pCurve->GetValueChangedEvent());
        m_pCurve->GetCaptureBegunEvent().DisconnectAll(&m_CurveCaptureBegunCommand);
        m_pCurve->GetCaptureEndedEvent().DisconnectAll(&m_CurveCaptureEndedCommand);
        m_pCurve->GetInfo().GetEventProvider().DisconnectAll(&m_InfoChangedCommand);
    }
    m_pCurve = curve;
    if (curve == nullptr)
        return;
    m_Info.CopyFrom(curve->GetInfo().GetYAxisInfo());
    curve->GetValueChangedEvent().Connect(m_ValueChangedCommand);
    curve->GetCaptureBegunEvent().Connect(m_CurveCaptureBegunCommand);
    curve->GetCaptureEndedEvent().Connect(m_CurveCaptureEndedCommand);
    curve->GetInfo().GetEventProvider().Connect(m_InfoChangedCommand);
}

void CCaptureCurveValueParam::SetParam(const TIConstCaptureObject<double, IConstParamInfo>* param)
{
    if (m_pParam != nullptr)
    {
        DisconnectValueChanged(m_pParam->GetValueChangedEvent());
        m_pParam->GetCaptureBegunEvent().DisconnectAll(&m_ParamCaptureBegunCommand);
        m_pParam->GetCaptureEndedEvent().DisconnectAll(&m_ParamCaptureEndedCommand);
    }
    m_pParam = param;
    if (param == nullptr)
        return;
    param->GetValueChangedEvent().Connect(m_ValueChangedCommand);
    param->GetCaptureBegunEvent().Connect(m_ParamCaptureBegunCommand);
    param->GetCaptureEndedEvent().Connect(m_ParamCaptureEndedCommand);
}

void CCaptureCurveValueParam::DisconnectValueChanged(Core::IEventProvider& event)
{
    // One connection only: the command listens to every source.
    Core::ICommand* command = &m_ValueChangedCommand;
    event.Disconnect(command, false);
}

void CCaptureCurveValueParam::OnSourceValueChanged()
{
    m_ValueChangedEvent.Notify();
}

void CCaptureCurveValueParam::OnCurveInfoChanged()
{
    if (m_pCurve != nullptr)
        m_Info.CopyFrom(m_pCurve->GetInfo().GetYAxisInfo());
}

void CCaptureCurveValueParam::OnCurveCaptureBegun()
{
    SourceCaptureBegun(m_CurveCaptured);
}

void CCaptureCurveValueParam::OnCurveCaptureEnded()
{
    SourceCaptureEnded(m_CurveCaptured);
}

void CCaptureCurveValueParam::OnParamCaptureBegun()
{
    SourceCaptureBegun(m_ParamCaptured);
}

void CCaptureCurveValueParam::OnParamCaptureEnded()
{
    SourceCaptureEnded(m_ParamCaptured);
}

void CCaptureCurveValueParam::SourceCaptureBegun(bool& sourceCaptured)
{
    const bool wasCaptured = IsCaptured();
    sourceCaptured = true;
    if (!wasCaptured)
        m_CaptureBegunEvent.Notify();
}

void CCaptureCurveValueParam::SourceCaptureEnded(bool& sourceCaptured)
{
    const bool wasCaptured = IsCaptured();
    sourceCaptured = false;
    if (wasCaptured && !IsCaptured())
        m_CaptureEndedEvent.Notify();
}

} // namespace Corvel::DataModel::Objects
