#include "DataModel/CCaptureParamLink.h"

#include <algorithm>

#include "DataModel/ResponseCurves.h"
#include "Math/DefaultFunctions.h"

namespace Corvel::DataModel::Objects {

CCaptureParamLink::CCaptureParamLink(const ISourceParam* source, ITargetParam* target)
    : TCaptureObjectLink(source, target)
    , m_TransferFunction(&Math::GetIdentityFunction(), 0)
    , m_TargetInfoCommand(this, &CCaptureParamLink::OnTargetInfoChanged)
{
    OnTargetConnected();
}

CCaptureParamLink::~CCaptureParamLink()
{
    Disconnect();
}

void CCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
        return;
    m_Reverse = reverse;
    TransferUnlessOnModificationOnly();
    m_ReverseChangedEvent.Notify();
}

bool CCaptureParamLink::IsReverse() const
{
    return m_Reverse;
}

Core::IEventProvider& CCaptureParamLink::GetReverseChangedEvent() const
{
    return m_ReverseChangedEvent;
}

void CCaptureParamLink::SetNormalised(bool normalised)
{
    if (normalised == m_Normalised)
        return;
    m_Normalised = normalised;
    TransferUnlessOnModificationOnly();
}

bool CCaptureParamLink::IsNormalised() const
{
    return m_Normalised;
}

void CCaptureParamLink::SetRelative(bool relative)
{
    if (relative == m_Relative)
        return;
    m_Relative = relative;
    if (!relative)
        TransferUnlessOnModificationOnly();
}

bool CCaptureParamLink::IsRelative() const
{
    return m_Relative;
}

void CCaptureParamLink::SetResponseCurve(std::int32_t index)
{
    SetTransferFunction(GetResponseCurve(index).curve, 0);
}

void CCaptureParamLink::SetTransferFunction(const Math::IFunction* function, std::int32_t owned)
{
    if (function == nullptr)
    {
        function = &Math::GetIdentityFunction();
        owned = 0;
    }
    m_TransferFunction.Set(function, owned);
    TransferUnlessOnModificationOnly();
}

const Math::IFunction& CCaptureParamLink::GetTransferFunction() const
{
    return *m_TransferFunction.Get();
}

double CCaptureParamLink::Map(double sourceValue) const
{
    const ISourceParam* source = GetSource();
    const ITargetParam* target = GetTarget();
    const Math::IFunction& function = GetTransferFunction();
    if (source == nullptr || target == nullptr)
        return function.Evaluate(sourceValue);
    const IConstParamInfo& targetInfo = target->GetInfo();
    if (m_Normalised)
    {
        const double position = source->GetInfo().GetPositionMapper()->ValueToPosition(sourceValue);
        double curved = function.Evaluate(position);
        if (m_Reverse)
            curved = 1.0 - curved;
        return targetInfo.GetPositionMapper()->PositionToValue(curved);
    }
    const double curved = function.Evaluate(sourceValue);
    if (m_Reverse)
        return (targetInfo.GetMaxValue() - curved) + targetInfo.GetMinValue();
    return curved;
}

void CCaptureParamLink::Transfer()
{
    const ISourceParam* source = GetSource();
    if (source == nullptr)
        return;
    const double value = source->GetValue();
    const double last = m_LastSourceValue;
    m_LastSourceValue = value;
    if (IsOnModificationOnly() && value == last)
        return;
    ITargetParam* target = GetTarget();
    if (target == nullptr)
        return;
    if (m_Relative)
    {
        const IConstParamInfo& info = target->GetInfo();
        const double moved = target->GetValue() + Map(value) - Map(last);
        target->SetValue(std::max(info.GetMinValue(), std::min(info.GetMaxValue(), moved)));
    }
    else
    {
        target->SetValue(Map(value));
    }
}

void CCaptureParamLink::OnEnabled()
{
    if (GetSource() != nullptr)
        m_LastSourceValue = GetSource()->GetValue();
}

void CCaptureParamLink::OnTargetDisconnecting()
{
    if (GetTarget() != nullptr)
        GetTarget()->GetInfo().GetEventProvider().DisconnectAll(&m_TargetInfoCommand);
}

void CCaptureParamLink::OnTargetConnected()
{
    if (GetTarget() != nullptr)
        GetTarget()->GetInfo().GetEventProvider().Connect(m_TargetInfoCommand);
}

void CCaptureParamLink::OnTargetInfoChanged()
{
    if (!IsOnModificationOnly())
        OnSourceValueChanged();
}

void CCaptureParamLink::TransferUnlessOnModificationOnly()
{
    if (!IsOnModificationOnly())
        Transfer();
}

} // namespace Corvel::DataModel::Objects
