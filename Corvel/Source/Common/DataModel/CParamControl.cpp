#include "DataModel/CParamControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvel::DataModel::Controls {

CParamControl::CParamControl(ControlledObject* object)
{
    Connect(object);
}

CParamControl::~CParamControl() = default;

void CParamControl::SetEnabled(bool enabled) { m_Enable.SetEnabled(enabled); }

bool CParamControl::IsEnabled() const { return m_Enable.IsEnabled(); }

Core::IEventProvider& CParamControl::GetEnableChangedEvent() const { return m_Enable.GetEnableChangedEvent(); }

void CParamControl::Connect(ControlledObject* object)
{
    m_pControlled = object;
    SetViewedObject(object);
}

void CParamControl::BeginCapture()
{
    if (!BeginOwnCapture())
        return;
    if (m_pControlled != nullptr)
        m_pControlled->BeginCapture();
}

void CParamControl::SetPosition(double position)
{
    if (!IsEnabled() || m_pControlled == nullptr)
        return;
    // A position that is not a number stands nowhere on the travel: nothing to write.
    if (std::isnan(position))
        return;
    m_pControlled->SetValue(PositionToValue(std::clamp(position, 0.0, 1.0)));
}

void CParamControl::ResetToDefault()
{
    if (!IsEnabled() || m_pControlled == nullptr)
        return;
    m_pControlled->SetValue(m_pControlled->GetInfo().GetDefaultValue());
}

void CParamControl::EndCapture()
{
    if (!EndOwnCapture())
        return;
    if (m_pControlled != nullptr)
        m_pControlled->EndCapture();
    NotifyOwnCaptureEnded();
}

CParamControl::ControlledObject* CParamControl::GetControlledObject() const { return m_pControlled; }

double CParamControl::GetPageSteps() const { return kPageSteps; }

void CParamControl::SetFineMode(bool fine)
{
    if (fine == m_FineMode)
        return;
    m_FineMode = fine;
    const std::int32_t steps = GetStepsCount();
    if (steps == -1)
        return;
    if (fine)
    {
        const std::int64_t wanted64 = static_cast<std::int64_t>(m_FineFactor) * (steps - 1) + 1;
        const std::int32_t wanted =
            static_cast<std::int32_t>(std::min<std::int64_t>(wanted64, std::numeric_limits<std::int32_t>::max()));
        SetStepsCount(wanted);
        // The parameter's own number of values caps the count: no finer steps exist.
        if (GetStepsCount() != wanted)
        {
            SetStepsCount(steps);
            m_FineMode = false;
        }
        return;
    }
    ApplyStepsCount((steps - 1) / m_FineFactor + 1);
}

bool CParamControl::IsFineMode() const { return m_FineMode; }

void CParamControl::SetFineFactor(std::int32_t factor)
{
    factor = std::max(factor, 1);
    if (factor == m_FineFactor)
        return;
    if (!m_FineMode)
    {
        m_FineFactor = factor;
        return;
    }
    SetFineMode(false);
    m_FineFactor = factor;
    SetFineMode(true);
}

std::int32_t CParamControl::GetFineFactor() const { return m_FineFactor; }

Core::ICapture& CParamControl::GetCapture() { return GetMirrorCapture(); }

void CParamControl::Disconnect()
{
    m_pControlled = nullptr;
    CBaseParamViewer::Disconnect();
}

} // namespace Corvel::DataModel::Controls
