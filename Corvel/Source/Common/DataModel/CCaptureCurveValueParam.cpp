#include "DataModel/CCaptureCurveValueParam.h"

namespace Corvel::DataModel::Objects {

CCaptureCurveValueParam::CCaptureCurveValueParam(const IConstCaptureCurve* curve,
                                                 const TIConstCaptureObject<double, IConstParamInfo>* param)
    : m_InfoChangedCommand(this, &CCaptureCurveValueParam::OnCurveInfoChanged)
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

double CCaptureCurveValueParam::GetValue() const
{
    if (m_pCurve == nullptr || m_pParam == nullptr)
        return m_Info.GetDefaultValue();
    return m_pCurve->GetValue().Evaluate(m_pParam->GetValue());
}

bool CCaptureCurveValueParam::IsCaptured() const
{
    return m_ParamSource.IsCaptured() || m_CurveSource.IsCaptured();
}

void CCaptureCurveValueParam::SetCurve(const IConstCaptureCurve* curve)
{
    if (m_pCurve != nullptr)
    {
        m_CurveSource.Disconnect(*m_pCurve);
        m_pCurve->GetInfo().GetEventProvider().DisconnectAll(&m_InfoChangedCommand);
    }
    m_pCurve = curve;
    if (curve == nullptr)
        return;
    m_Info.CopyFrom(curve->GetInfo().GetYAxisInfo());
    m_CurveSource.Connect(*curve);
    curve->GetInfo().GetEventProvider().Connect(m_InfoChangedCommand);
}

void CCaptureCurveValueParam::SetParam(const TIConstCaptureObject<double, IConstParamInfo>* param)
{
    if (m_pParam != nullptr)
        m_ParamSource.Disconnect(*m_pParam);
    m_pParam = param;
    if (param != nullptr)
        m_ParamSource.Connect(*param);
}

void CCaptureCurveValueParam::OnCurveInfoChanged()
{
    if (m_pCurve != nullptr)
        m_Info.CopyFrom(m_pCurve->GetInfo().GetYAxisInfo());
}

} // namespace Corvel::DataModel::Objects
