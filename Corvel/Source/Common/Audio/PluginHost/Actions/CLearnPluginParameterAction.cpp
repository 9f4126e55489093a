#include "Audio/PluginHost/Actions/CLearnPluginParameterAction.h"

#include "Core/NamedAttributesHelpers.h"

#include <new>

namespace Corvel::Audio::PluginHost {

CLearnPluginParameterAction::~CLearnPluginParameterAction()
{
    Disconnect();
}

bool CLearnPluginParameterAction::ConnectTargets(AppEngine::IAppModelConnect& model)
{
    // The mapping index is optional: a skin may only want the parameter.
    m_pPluginIndexParam = ResolveObject<IParam>(model, m_PluginIndexParamId, "object");
    m_pParamIndexParam = ResolveObject<IParam>(model, m_ParamIndexParamId, "object");
    return m_pParamIndexParam != nullptr;
}

void CLearnPluginParameterAction::DisconnectTargets()
{
    m_pPluginIndexParam = nullptr;
    m_pParamIndexParam = nullptr;
}

void CLearnPluginParameterAction::OnParameterTouched(std::int32_t index)
{
    BeginEdit();
    if (m_pPluginIndexParam != nullptr)
        SetInGesture(*m_pPluginIndexParam, GetMappingIndex());
    if (m_pParamIndexParam != nullptr)
        SetInGesture(*m_pParamIndexParam, index);
    EndEdit();
}

AppEngine::ICustomActionFactory* CLearnPluginParameterActionFactory::Clone() const
{
    return new (std::nothrow) CLearnPluginParameterActionFactory();
}

AppEngine::ICustomAction* CLearnPluginParameterActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return MakeAction<CLearnPluginParameterAction>([&](CLearnPluginParameterAction& action) {
        action.m_SlotId = attributes.GetValue("plugin_property_id");
        action.m_ConfiguredMappingIndex = Containers::GetIntAttribute(attributes, "plugin_param_mapping_index", -1);
        action.m_PluginIndexParamId = attributes.GetValue("plugin_index_param_id");
        action.m_ParamIndexParamId = attributes.GetValue("param_index_param_id");
        action.m_StatusParamId = attributes.GetValue("learning_status_param_id");
    });
}

} // namespace Corvel::Audio::PluginHost
