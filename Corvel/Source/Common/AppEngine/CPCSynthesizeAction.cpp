#include "AppEngine/CPCSynthesizeAction.h"

#include "AppEngine/CPCADataPropertyValue.h"
#include "AppEngine/ParamPositions.h"
#include "DataModel/ObjectMetadataHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace Corvel::AppEngine::ModelActions
{

namespace
{

// Positions this close to an end or to the default land exactly on it, so that a
// synthesized preset shows round values.
constexpr double kSnap = 1e-10;

double SnapPosition(double position, double defaultPosition)
{
    position = std::clamp(position, 0.0, 1.0);
    if (position < kSnap)
        return 0.0;
    if (position > 1.0 - kSnap)
        return 1.0;
    if (std::fabs(position - defaultPosition) <= kSnap)
        return defaultPosition;
    return position;
}

} // namespace

CPCSynthesizeAction::CPCSynthesizeAction()
    : m_CaptureBegunListener(this, &CPCSynthesizeAction::OnCaptureBegun),
      m_CaptureEndedListener(this, &CPCSynthesizeAction::OnCaptureEnded)
{
}

void CPCSynthesizeAction::OnCaptureBegun()
{
    EnterCapture();
}

void CPCSynthesizeAction::OnCaptureEnded()
{
    LeaveCapture();
}

void CPCSynthesizeAction::EnterCapture()
{
    if (m_CaptureDepth++ != 0)
        return;
    for (IParam* param : m_Params)
        if (param != nullptr)
            param->BeginCapture();
}

void CPCSynthesizeAction::LeaveCapture()
{
    if (--m_CaptureDepth != 0)
        return;
    for (IParam* param : m_Params)
        if (param != nullptr)
            param->EndCapture();
}

bool CPCSynthesizeAction::IsLeftAlone(const IParam& param) const
{
    return m_IgnoreLockedParams && DataModel::IsObjectLocked(param.GetInfo());
}

void CPCSynthesizeAction::Execute()
{
    if (m_pProperty == nullptr || m_pXParam == nullptr || m_pYParam == nullptr)
        return;
    const CPCADataPropertyValue* analysis = CPCADataPropertyValue::Cast(m_pProperty->GetValue());
    if (analysis == nullptr)
        return;
    const std::int32_t variables = analysis->GetAnalysis().GetVariablesCount();
    const std::size_t n = std::min(m_Params.size(), static_cast<std::size_t>(std::max(variables, 0)));
    if (n == 0)
        return;

    const double x = ParamValueToPosition(m_pXParam->GetInfo(), m_pXParam->GetValue());
    const double y = ParamValueToPosition(m_pYParam->GetInfo(), m_pYParam->GetValue());
    try
    {
        m_Values.assign(static_cast<std::size_t>(variables), 0.0);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    const std::int32_t closest = analysis->GetMap().Synthesize(m_Values.data(), x, y);
    if (closest < 0)
        return;

    EnterCapture();
    for (std::size_t i = 0; i < m_Params.size(); ++i)
    {
        IParam* param = m_Params[i];
        if (param == nullptr || IsLeftAlone(*param))
            continue;
        const DataModel::Objects::IConstParamInfo& info = param->GetInfo();
        if (i < n)
        {
            const double position = SnapPosition(m_Values[i], ParamValueToPosition(info, info.GetDefaultValue()));
            param->SetValue(ParamPositionToValue(info, position));
        }
        else
        {
            // Parameters beyond the analysed variables have no place on the plane.
            param->SetValue(info.GetDefaultValue());
        }
    }
    LeaveCapture();

    if (m_pClosestItemParam != nullptr)
    {
        m_pClosestItemParam->BeginCapture();
        m_pClosestItemParam->SetValue(static_cast<double>(closest));
        m_pClosestItemParam->EndCapture();
    }
}

bool CPCSynthesizeAction::Connect(IAppModelConnect& model)
{
    m_pProperty = ResolveObject<DataModel::Objects::IConstCaptureCustomProperty>(model, m_PropertyId, "property");
    m_pXParam = ResolveObject<IConstParam>(model, m_XParamId, "param");
    m_pYParam = ResolveObject<IConstParam>(model, m_YParamId, "param");
    if (!m_ClosestItemParamId.IsEmpty())
        m_pClosestItemParam = ResolveObject<IParam>(model, m_ClosestItemParamId, "param");
    try
    {
        m_Params.clear();
        m_Params.reserve(10);
        ResolveObjectList(model, m_ParamIds, "parameter", m_Params);
    }
    catch (const std::bad_alloc&)
    {
        m_Params.clear();
    }
    for (IConstParam* point : {m_pXParam, m_pYParam})
    {
        if (point == nullptr)
            continue;
        point->GetCaptureBegunEvent().Connect(m_CaptureBegunListener);
        point->GetCaptureEndedEvent().Connect(m_CaptureEndedListener);
    }
    return m_pProperty != nullptr && m_pXParam != nullptr && m_pYParam != nullptr;
}

void CPCSynthesizeAction::Disconnect()
{
    m_pProperty = nullptr;
    m_pClosestItemParam = nullptr;
    for (IConstParam* point : {m_pXParam, m_pYParam})
    {
        if (point == nullptr)
            continue;
        point->GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegunListener);
        point->GetCaptureEndedEvent().DisconnectAll(&m_CaptureEndedListener);
    }
    m_pXParam = nullptr;
    m_pYParam = nullptr;
}

ICustomActionFactory* CPCSynthesizeActionFactory::Clone() const
{
    return new (std::nothrow) CPCSynthesizeActionFactory();
}

ICustomAction* CPCSynthesizeActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return MakeAction<CPCSynthesizeAction>(
        [&](CPCSynthesizeAction& action)
        {
            action.m_PropertyId = attributes.GetValue("property_id");
            action.m_XParamId = attributes.GetValue("x_param_id");
            action.m_YParamId = attributes.GetValue("y_param_id");
            action.m_ParamIds = attributes.GetValue("param_ids");
            action.m_ClosestItemParamId = attributes.GetValue("closest_item_param_id");
            // Exactly "true": the attribute turns on what is off by default.
            const char* ignoreLocked = attributes.GetValue("ignore_locked_params");
            action.m_IgnoreLockedParams = ignoreLocked != nullptr && std::strcmp(ignoreLocked, "true") == 0;
        });
}

} // namespace Corvel::AppEngine::ModelActions
