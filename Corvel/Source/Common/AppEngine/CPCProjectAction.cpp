/*
 * Places the current parameter values as a point on the map of a stored analysis and writes its
 * coordinates to two parameters. Connect must have resolved the property and both targets; Execute
 * then converts each value into a position, projects the set and clamps the result. Nothing is
 * written unless the number of parameters equals the number of analysed variables.
 */
#include "AppEngine/CPCProjectAction.h"

#include "AppEngine/CPCADataPropertyValue.h"
#include "AppEngine/ParamPositions.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Corvel::AppEngine::ModelActions
{

void CPCProjectAction::Execute()
{
    if (m_pProperty == nullptr || m_pXParam == nullptr || m_pYParam == nullptr)
        return;
    const CPCADataPropertyValue* analysis = CPCADataPropertyValue::Cast(m_pProperty->GetValue());
    if (analysis == nullptr || analysis->GetAnalysis().GetSamples().rows() == 0)
        return;
    const std::int32_t variables = analysis->GetAnalysis().GetVariablesCount();
    // Project receives a bare pointer without a length, so the number of values has to be checked
    // here. A plane also needs at least two variables.
    if (variables <= 1 || static_cast<std::size_t>(variables) != m_Params.size())
        return;
    // An entry that did not resolve has no position: the point would be made up.
    if (std::find(m_Params.begin(), m_Params.end(), nullptr) != m_Params.end())
        return;
    try
    {
        m_Values.resize(m_Params.size());
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    for (std::size_t i = 0; i < m_Params.size(); ++i)
        m_Values[i] = ParamValueToPosition(m_Params[i]->GetInfo(), m_Params[i]->GetValue());

    double x = 0.0;
    double y = 0.0;
    analysis->GetMap().Project(m_Values.data(), x, y);
    // Settings unlike the analysed samples can land beyond the edge of the map; the clamp turns
    // 1.2 into 1.0.
    x = std::clamp(x, 0.0, 1.0);
    y = std::clamp(y, 0.0, 1.0);

    // Both captures open before either value is set and close after both are.
    m_pXParam->BeginCapture();
    m_pYParam->BeginCapture();
    m_pXParam->SetValue(ParamPositionToValue(m_pXParam->GetInfo(), x));
    m_pYParam->SetValue(ParamPositionToValue(m_pYParam->GetInfo(), y));
    m_pXParam->EndCapture();
    m_pYParam->EndCapture();
}

bool CPCProjectAction::Connect(IAppModelConnect& model)
{
    m_pProperty = ResolveObject<DataModel::Objects::IConstCaptureCustomProperty>(model, m_PropertyId, "property");
    m_pXParam = ResolveObject<IParam>(model, m_XParamId, "param");
    m_pYParam = ResolveObject<IParam>(model, m_YParamId, "param");
    try
    {
        m_Params.clear();
        m_Params.reserve(10);
        ResolveObjectList(model, m_ParamIds, "parameter", m_Params);
    }
    catch (const std::bad_alloc&)
    {
        // With no parameters the count check in Execute fails, so the action stays idle even if
        // Connect returns true.
        m_Params.clear();
    }
    return m_pProperty != nullptr && m_pXParam != nullptr && m_pYParam != nullptr;
}

// The pointers in m_Params stay, but Execute returns on the null property before using them.
void CPCProjectAction::Disconnect()
{
    m_pProperty = nullptr;
    m_pXParam = nullptr;
    m_pYParam = nullptr;
}

ICustomActionFactory* CPCProjectActionFactory::Clone() const
{
    return new (std::nothrow) CPCProjectActionFactory();
}

ICustomAction* CPCProjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return MakeAction<CPCProjectAction>(
        [&](CPCProjectAction& action)
        {
            action.m_PropertyId = attributes.GetValue("property_id");
            action.m_ParamIds = attributes.GetValue("param_ids");
            action.m_XParamId = attributes.GetValue("x_param_id");
            action.m_YParamId = attributes.GetValue("y_param_id");
        });
}

} // namespace Corvel::AppEngine::ModelActions
