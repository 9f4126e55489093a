/*
 * Passes a hosted parameter's gestures and value changes on to a control. A begin opens a gesture
 * on the control, changes during it move the control, and the end or Unlink closes it. m_Captured
 * says that the hosted side is in a gesture, m_ControlCaptureBegun that the control's gesture was
 * begun here.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionMappedParameter.h"

#include "AppEngine/ParamPositions.h"

#include <algorithm>

namespace Corvel::Audio::PluginHost
{

CLoadAudioPluginAction::CMappedParameter::CMappedParameter(const IConstParameter* hosted, IParam* control,
                                                           double minimum, double maximum,
                                                           System::IThreadInvoker* invoker)
    : CParameterListener(hosted, invoker), m_pControl(control), m_Minimum(minimum), m_Maximum(maximum)
{
}

CLoadAudioPluginAction::CMappedParameter::~CMappedParameter() = default;

double CLoadAudioPluginAction::CMappedParameter::MapPosition(double hostedPosition, double minimum,
                                                             double maximum)
{
    // An empty sub-range pins the control at its start instead of dividing by zero.
    const double position = minimum == maximum ? minimum : (hostedPosition - minimum) / (maximum - minimum);
    // With a sub-range of 0.25 to 0.75, hosted 0.5 gives 0.5, and hosted 0.9 gives 1.3, limited to
    // 1. A minimum above the maximum reverses the direction: with 1 to 0, hosted 0.25 gives 0.75.
    return std::clamp(position, 0.0, 1.0);
}

void CLoadAudioPluginAction::CMappedParameter::Unlink()
{
    CParameterListener::Unlink();
    EndControlCapture();
    m_Captured = false;
}

void CLoadAudioPluginAction::CMappedParameter::HandleCaptureBegun()
{
    // A gesture handed over after Unlink would never see its end: the control stays free.
    if (!m_Active || m_pControl == nullptr || GetParameter() == nullptr)
        return;
    m_Captured = true;
    if (!m_ControlCaptureBegun)
    {
        m_ControlCaptureBegun = true;
        m_pControl->BeginCapture();
    }
}

void CLoadAudioPluginAction::CMappedParameter::HandleValueChanged()
{
    const IConstParameter* hosted = GetParameter();
    // SetCaptured can make m_Captured true without a gesture begun here; the control then follows,
    // and no gesture is ended on it.
    if (!m_Active || !m_Captured || m_pControl == nullptr || hosted == nullptr)
        return;
    const double hostedPosition = AppEngine::ParamValueToPosition(hosted->GetInfo(), hosted->GetValue());
    const double position = MapPosition(hostedPosition, m_Minimum, m_Maximum);
    m_pControl->SetValue(AppEngine::ParamPositionToValue(m_pControl->GetInfo(), position));
}

void CLoadAudioPluginAction::CMappedParameter::HandleCaptureEnded()
{
    if (!m_Active)
        return;
    m_Captured = false;
    EndControlCapture();
}

void CLoadAudioPluginAction::CMappedParameter::EndControlCapture()
{
    if (m_ControlCaptureBegun && m_pControl != nullptr)
        m_pControl->EndCapture();
    m_ControlCaptureBegun = false;
}

} // namespace Corvel::Audio::PluginHost
