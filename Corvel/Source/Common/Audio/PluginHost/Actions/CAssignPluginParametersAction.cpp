#include "Audio/PluginHost/Actions/CAssignPluginParametersAction.h"

#include "Audio/PluginHost/Actions/CParamsMappingTable.h"
#include "Core/NamedAttributesHelpers.h"

#include <new>

namespace Corvel::Audio::PluginHost {

CAssignPluginParametersAction::~CAssignPluginParametersAction()
{
    Disconnect();
}

bool CAssignPluginParametersAction::ConnectTargets(AppEngine::IAppModelConnect& model)
{
    m_pMappingProperty = ResolveObject<DataModel::Objects::ICaptureCustomProperty>(model, m_MappingPropertyId, "object");
    return m_pMappingProperty != nullptr;
}

void CAssignPluginParametersAction::DisconnectTargets()
{
    m_pMappingProperty = nullptr;
}

void CAssignPluginParametersAction::OnParameterTouched(std::int32_t index)
{
    BeginEdit();
    if (m_pMappingProperty != nullptr) {
        auto* current = static_cast<const CParamsMappingTable*>(
            const_cast<DataModel::Objects::IDynamicPropertyValue&>(m_pMappingProperty->GetValue())
                .GetInterface(CParamsMappingTable::kClassID));
        m_pMappingProperty->BeginCapture();
        CParamsMappingTable table;
        bool copied = true;
        try {
            if (current != nullptr)
                table = *current;
        } catch (...) {
            copied = false;
        }
        const std::int32_t mappingIndex = GetMappingIndex();
        bool held = false;
        if (m_Row < table.GetCount()) {
            const PluginParamIndexes& row = table[m_Row];
            for (std::int32_t i = 0; i < row.GetCount() && !held; ++i)
                held = row[i].pluginPropIndex == mappingIndex && row[i].paramIndex == index;
        }
        // Assigning never removes a pair: touching a held one again changes nothing.
        if (copied && !held && table.EnsureCount(m_Row + 1) && table[m_Row].AddTie(mappingIndex, index))
            m_pMappingProperty->SetValue(table);
        m_pMappingProperty->EndCapture();
    }
    EndEdit();
}

AppEngine::ICustomActionFactory* CAssignPluginParametersActionFactory::Clone() const
{
    return new (std::nothrow) CAssignPluginParametersActionFactory();
}

AppEngine::ICustomAction* CAssignPluginParametersActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    const std::int32_t row = Containers::GetIntAttribute(attributes, "mapped_parameter_index", -1);
    // The row is where the table grows to: a mapping table never holds more.
    if (row < 0 || row >= CParamsMappingTable::kMaxEntries) {
        if (Core::IMessageLog* log = GetMessageLog())
            log->Log(0, "cannot create action: mapped_parameter_index attribute should be a valid positive integer value", 0);
        return nullptr;
    }
    return MakeAction<CAssignPluginParametersAction>([&](CAssignPluginParametersAction& action) {
        action.m_SlotId = attributes.GetValue("plugin_property_id");
        action.m_ConfiguredMappingIndex = Containers::GetIntAttribute(attributes, "plugin_param_mapping_index", -1);
        action.m_MappingPropertyId = attributes.GetValue("param_mapping_property_id");
        action.m_StatusParamId = attributes.GetValue("learning_status_param_id");
        action.m_Row = row;
    });
}

} // namespace Corvel::Audio::PluginHost
